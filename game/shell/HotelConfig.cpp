/*
 * Reads and writes the game's configuration record and the player profiles inside it through one
 * archive, the same code serving both directions. The configuration adds a three-word random
 * generator state to the engine's record, and each profile adds two looks and the bytes of a saved
 * game. The configuration passes its version on to the profile list, and each profile uses it to
 * decide which fields a stored record holds. Reads and writes must stay in the same order, since
 * no field carries a tag.
 */
#include "game/shell/HotelConfig.h"

#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"
#include "game/shell/ShellConstants.h"

using namespace HotelShell;

// The three draws advance the engine's global generator. A configuration read later replaces these
// words with the stored ones.
CHotelConfig::CHotelConfig() : Engine::CStdGameConfigFile(kConfigFileId, kConfigVersion)
{
    SetCustomCursor(true);
    SetHighColour(true);
    Engine::CRandom& random = Engine::CRandom::Global();
    for (int32_t& word : m_generatorState)
        word = static_cast<int32_t>(random.Next());
}

void CHotelConfig::SetGeneratorState(const int32_t state[3])
{
    for (int i = 0; i < 3; ++i)
        m_generatorState[i] = state[i];
}

bool CHotelConfig::Serialize(::CArchive& archive, int32_t version)
{
    // The engine's record writes the options and volumes and then its profile list; the
    // generator state lies between the two, so the list is passed on by hand.
    Engine::CStdGamePlayerProfiles* profiles = GetProfiles();
    SetProfiles(nullptr);
    bool accepted = false;
    try {
        accepted = Engine::CStdGameConfigFile::Serialize(archive, version);
    } catch (...) {
        // The list goes back on the failing path too; otherwise the configuration would be left
        // without its profiles.
        SetProfiles(profiles);
        throw;
    }
    SetProfiles(profiles);
    // A refused base record ends here, before the generator state or the profiles are touched.
    if (!accepted)
        return false;
    for (int32_t& word : m_generatorState) {
        if (archive.IsStoring())
            archive.WriteInt(word);
        else
            archive.ReadInt(word);
    }
    if (profiles)
        profiles->Serialize(archive, version);
    return true;
}

CHotelProfile::CHotelProfile()
    : m_savedGame(std::make_unique<Engine::CMemoryFile>()), m_secondLook(kLookUnset), m_firstLook(kLookUnset)
{
}

CHotelProfile::~CHotelProfile() = default;

namespace {

// Setters store looks unchecked, so this covers both the unset value and one at or above
// kLookCount.
int32_t LookOrDefault(int32_t look) { return look >= 0 && look < kLookCount ? look : kDefaultLook; }

// A look read from a record: unset, or one the game has.
void CheckLook(int32_t look, const char* which)
{
    if (look != kLookUnset && (look < 0 || look >= kLookCount))
        throw Engine::CException("CHotelProfile::Serialize(...) : FAILED : The %s look %d is not one of the game's",
                                 which, look);
}

} // namespace

int32_t CHotelProfile::GetFirstLookOrDefault() const { return LookOrDefault(m_firstLook); }

int32_t CHotelProfile::GetSecondLookOrDefault() const { return LookOrDefault(m_secondLook); }

void CHotelProfile::SetSavedGame(const uint8_t* data, int32_t size)
{
    // A new file leaves no tail of a longer old save, but any reference taken earlier from
    // GetSavedGame is dead after this.
    m_savedGame = std::make_unique<Engine::CMemoryFile>();
    if (size > 0)
        m_savedGame->Write(data, size);
    // Writing leaves the position at the end; a reader has to start at the first byte.
    m_savedGame->Seek(0, Engine::CAbstractFile::kSeekBegin);
}

void CHotelProfile::Serialize(::CArchive& archive, int32_t version)
{
    Engine::CStdGamePlayerProfile::Serialize(archive, version);
    if (archive.IsStoring()) {
        archive.WriteInt(m_firstLook);
        archive.WriteInt(m_secondLook);
        const int32_t size = m_savedGame->GetSize();
        archive.WriteInt(size);
        if (size > 0)
            archive.Write(m_savedGame->GetData(), size);
        return;
    }

    if (version < kProfileSavedGameVersion)
        return;
    // A 0x11800 record, for example, goes straight from the name to the saved-game size.
    if (version >= kProfileLooksVersion) {
        archive.ReadInt(m_firstLook);
        archive.ReadInt(m_secondLook);
        CheckLook(m_firstLook, "first");
        CheckLook(m_secondLook, "second");
    }
    // The size comes from the file: it is checked against the bytes left before anything is
    // allocated, and a bad one refuses the file.
    const int32_t size = Engine::ReadStoredCount(archive, 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0)
        archive.Read(bytes.data(), size);
    // SetSavedGame rewinds the new file, so the earlier position is noted first and put back
    // afterwards.
    const int32_t position = m_savedGame->Tell();
    SetSavedGame(bytes.data(), size);
    m_savedGame->Seek(position, Engine::CAbstractFile::kSeekBegin);
}
