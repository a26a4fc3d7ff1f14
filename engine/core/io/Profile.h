#pragma once
// Player profiles kept in the configuration file: a named profile and the ordered list of
// profiles with the current one.
//
// The list creates the profile objects it reads through its profile factory (the
// application), so that the game's own profile class, which stores more than the name
// (looks, saved game), is the one that reads its record.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"

namespace Engine {

class CStdGamePlayerProfile
{
    ORV_CLASS_DESC(CStdGamePlayerProfile)

public:
    CStdGamePlayerProfile() = default;
    virtual ~CStdGamePlayerProfile();

    // Writes or reads the name as an archive string. Game profiles write more after it.
    virtual void Serialize(::CArchive& archive, int32_t version);

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }

    CStdGamePlayerProfile(const CStdGamePlayerProfile&) = delete;
    CStdGamePlayerProfile& operator=(const CStdGamePlayerProfile&) = delete;

private:
    CString m_name;
};

// Makes empty profile objects of the game's profile class (the application).
class IPlayerProfileFactory
{
public:
    virtual CStdGamePlayerProfile* CreatePlayerProfile() = 0;

protected:
    ~IPlayerProfileFactory() = default;
};

class CStdGamePlayerProfiles
{
    ORV_CLASS_DESC(CStdGamePlayerProfiles)

public:
    // The factory is not owned; without one, plain engine profiles are made.
    explicit CStdGamePlayerProfiles(IPlayerProfileFactory* application);
    // Destroys every profile.
    virtual ~CStdGamePlayerProfiles();

    // A new, empty profile object of the game's class (asks the application).
    virtual CStdGamePlayerProfile* CreateNewProfile();

    int GetCount() const { return static_cast<int>(m_profiles.size()); }
    CStdGamePlayerProfile* GetProfile(int index) const { return m_profiles[static_cast<size_t>(index)].get(); }
    CStdGamePlayerProfile* GetCurrentProfile() const { return m_current; }
    // The profile must belong to the list (or be null for none).
    void SetCurrentProfile(CStdGamePlayerProfile* profile) { m_current = profile; }

    // Index of the profile in the list; throws Engine::CException when it is not there.
    int GetProfileIndexSafe(const CStdGamePlayerProfile* profile) const;
    // True when some profile's name equals the name without regard to case.
    bool HasProfile(const CString& name) const;
    // True when no profile other than `profile` has exactly this name.
    bool IsNameUnique(const CStdGamePlayerProfile* profile, const CString& name) const;
    // Creates a profile with the name, appends it and makes it current.
    CStdGamePlayerProfile* CreateProfile(const CString& name);
    // Destroys the profile at the index (none is current afterwards when it was); the later
    // ones move down by one. Nothing for an index outside the list.
    void EraseProfile(int index);

    // Writing: count, each profile, index of the current one (-1 for none). Reading (into
    // an empty list): the same; an index outside the list leaves no profile current (and is
    // logged unless it is -1). A count that is negative or larger than the bytes left in the
    // stream throws.
    virtual void Serialize(::CArchive& archive, int32_t version);

    CStdGamePlayerProfiles(const CStdGamePlayerProfiles&) = delete;
    CStdGamePlayerProfiles& operator=(const CStdGamePlayerProfiles&) = delete;

private:
    std::vector<std::unique_ptr<CStdGamePlayerProfile>> m_profiles;
    CStdGamePlayerProfile* m_current = nullptr;
    IPlayerProfileFactory* m_application;
};

// Reads an int32 count of items stored in the archive's stream and checks it against what
// the stream has left: a negative count, or one whose items (at least bytesPerItem bytes
// each, never taken below 1) cannot fit in the bytes left, throws Engine::CException
// "CArchive : FAILED : Stored count %d is out of range (%d bytes left)". Profile records
// read their stored sizes (a saved game, for one) through it before allocating.
int32_t ReadStoredCount(Engine::CArchive& archive, int32_t bytesPerItem = 1);

} // namespace Engine
