/*
 * Keeps an ordered list of owned player profiles with a plain pointer to the current one, and
 * stores both through an archive. The archive names the current profile by its position, so saving
 * turns the pointer into an index and loading turns it back once the profiles exist. Records carry
 * neither type nor length, so the objects made by CreateNewProfile must read exactly the bytes
 * that their counterparts wrote.
 */
#include "engine/core/io/Profile.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"

namespace Engine {

CStdGamePlayerProfile::~CStdGamePlayerProfile() = default;

void CStdGamePlayerProfile::Serialize(::CArchive& archive, int32_t /*version*/)
{
    if (archive.IsStoring())
        archive.WriteString(m_name);
    else
        archive.ReadString(m_name);
}

CStdGamePlayerProfiles::CStdGamePlayerProfiles(IPlayerProfileFactory* application) : m_application(application)
{
}

CStdGamePlayerProfiles::~CStdGamePlayerProfiles()
{
    m_current = nullptr;
    m_profiles.clear();
}

CStdGamePlayerProfile* CStdGamePlayerProfiles::CreateNewProfile()
{
    return m_application ? m_application->CreatePlayerProfile() : new CStdGamePlayerProfile();
}

int CStdGamePlayerProfiles::GetProfileIndexSafe(const CStdGamePlayerProfile* profile) const
{
    for (size_t i = 0; i < m_profiles.size(); ++i) {
        if (m_profiles[i].get() == profile)
            return static_cast<int>(i);
    }
    throw CException("CStdGamePlayerProfiles::GetProfileIndexSafe(...) : FAILED : Can't find profile index (Name = '%s')",
                     profile ? profile->GetName().c_str() : "");
}

bool CStdGamePlayerProfiles::HasProfile(const CString& name) const
{
    for (const auto& profile : m_profiles) {
        // This ignores case while IsNameUnique does not: with "Anna" in the list, "anna" is found
        // here yet still counts as unique there.
        if (profile->GetName().CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

bool CStdGamePlayerProfiles::IsNameUnique(const CStdGamePlayerProfile* profile, const CString& name) const
{
    for (const auto& other : m_profiles) {
        if (other.get() != profile && other->GetName() == name)
            return false;
    }
    return true;
}

CStdGamePlayerProfile* CStdGamePlayerProfiles::CreateProfile(const CString& name)
{
    // Owned from the start, so the object is released if naming or appending it throws.
    std::unique_ptr<CStdGamePlayerProfile> profile(CreateNewProfile());
    profile->SetName(name);
    m_profiles.push_back(std::move(profile));
    CStdGamePlayerProfile* added = m_profiles.back().get();
    GetProfileIndexSafe(added);
    m_current = added;
    return added;
}

void CStdGamePlayerProfiles::EraseProfile(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // The current pointer does not own its profile, so it has to be dropped before the erase
    // destroys the object.
    if (m_profiles[static_cast<size_t>(index)].get() == m_current)
        m_current = nullptr;
    m_profiles.erase(m_profiles.begin() + index);
}

void CStdGamePlayerProfiles::Serialize(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(m_profiles.size()));
        for (const auto& profile : m_profiles)
            profile->Serialize(archive, version);
        archive.WriteInt(m_current ? GetProfileIndexSafe(m_current) : -1);
        return;
    }

    // Every profile record holds at least the length byte of its name.
    const int32_t count = ReadStoredCount(archive, 1);
    // Cleared before the list, whose profiles it may point into; a record that throws while being
    // read then leaves no current profile.
    m_current = nullptr;
    m_profiles.clear();
    m_profiles.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        m_profiles.emplace_back(CreateNewProfile());
        m_profiles.back()->Serialize(archive, version);
    }
    const int32_t index = archive.ReadInt();
    if (index >= 0 && index < count)
        m_current = m_profiles[static_cast<size_t>(index)].get();
    else if (index != -1)
        CLog::Get().WriteLine("CStdGamePlayerProfiles::Serialize(...) : Current profile index %d is out of range "
                              "(%d profiles), no profile is current",
                              index, count);
}

int32_t ReadStoredCount(Engine::CArchive& archive, int32_t bytesPerItem)
{
    const int32_t count = archive.ReadInt();
    CAbstractFile* stream = archive.GetStream();
    // Measured after the count has been read, so its own four bytes are not included.
    const int64_t left = int64_t(stream->GetSize()) - stream->Tell();
    const int64_t perItem = bytesPerItem > 1 ? bytesPerItem : 1;
    // The product is taken in 64 bits so that a huge count cannot wrap and pass. With 10 bytes
    // left and 4 per item, a count of 2 passes (8) and 3 throws (12).
    if (count < 0 || int64_t(count) * perItem > left)
        throw CException("CArchive : FAILED : Stored count %d is out of range (%d bytes left)", count,
                         static_cast<int>(left < 0 ? 0 : left));
    return count;
}

} // namespace Engine
