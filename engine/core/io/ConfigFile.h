#pragma once
// The configuration file: the player's options and profiles in one file of the user data
// folder.
//
// File layout (little-endian): the body, scrambled, followed by a 4-byte checksum of the
// unscrambled body. The body starts with the file identity and version; the record's
// Serialize writes the rest (the standard record writes identity and version once more,
// three options, two volumes and the profile list).
//
// The scrambler and the checksum keep the file from being edited by hand and catch
// damage; they are not meant to keep anything secret.
//
// Saving builds the whole image in memory first, writes it to a temporary file in the same
// folder and renames that over the old file only when everything was written, so a failed
// save never destroys the previous file. A file that exists but is refused on loading
// (damaged, of another program, of a newer version) is kept aside as "<name>.bad" before
// anything can overwrite it; when that name is taken by an earlier refused file, the next
// free one of "<name>.bad.2", "<name>.bad.3", ... is used, so no kept file is ever replaced.
// A file that exists but cannot be read at all (no permission, owned by another user, a
// folder in its place, a read error) is neither refused nor kept aside: the load reports it
// as unreadable, and the caller must then not save over it, since the profiles may all be in
// it.
//
// A record must use up its body exactly: bytes left over after it (a stored size that is too
// short, for one, makes everything after it be read from the wrong place) refuse the file as
// damaged, like any other read that does not fit.
//
// A save that was cut off (the program killed or the machine stopped between writing the
// temporary file and renaming it) leaves its temporary file "<name>.XXXXXX" behind.
// CleanUpInterruptedSaves, run before the next load, removes those that are not whole images
// (nothing of them can be read) and keeps aside, under the refused files' names, those that are
// whole: they may hold a save newer than the file itself, and the player is told.
#include <cstdint>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/Profile.h"
#include "engine/core/base/ClassDesc.h"

namespace Engine {

class CConfigFile
{
    ORV_CLASS_DESC(CConfigFile)

public:
    // Smallest image: identity, version and the checksum.
    static constexpr int32_t kMinimumImageSize = 12;

    // How the last Load ended.
    enum class ELoadResult
    {
        Loaded,
        // Nothing at the path: a first start.
        Missing,
        // Read, but not a configuration this program takes: kept aside (GetKeptAsideName).
        Refused,
        // There, but it could not be read, or it was refused and could not be kept aside:
        // it is still at the path, and saving would destroy it (GetLoadProblem says why).
        Unreadable,
    };

    // The most kept-aside names tried for one refused file.
    static constexpr int kMaximumKeptAside = 1000;

    CConfigFile(int32_t fileId, int32_t version) : m_fileId(fileId), m_version(version) {}
    virtual ~CConfigFile();

    // File level: both log their failures and return false, never throw.
    virtual bool Load(const char* path);
    virtual bool Save(const char* path);

    ELoadResult GetLoadResult() const { return m_loadResult; }
    // Why an unreadable file could not be read (the system's words, e.g. "Permission
    // denied"); empty otherwise.
    const CString& GetLoadProblem() const { return m_loadProblem; }
    // Where the last Load kept a refused file; empty when it kept none.
    const CString& GetKeptAsideName() const { return m_keptAside; }
    // Why the last Save failed (the system's words where it gave some); empty after a success.
    const CString& GetSaveProblem() const { return m_saveProblem; }
    // The record: writes or reads everything after the leading identity and version.
    virtual bool Serialize(::CArchive& archive, int32_t version) = 0;

    // Image level. Loading unscrambles the image in place.
    bool LoadFromMemory(CMemoryFile& stream);
    bool SaveToMemory(CMemoryFile& stream);

    int32_t GetFileId() const { return m_fileId; }
    int32_t GetVersion() const { return m_version; }

    // The body protection (self-inverse scrambler, 17-entry bit checksum).
    static void Scramble(uint8_t* data, int32_t size);
    static uint32_t Checksum(const uint8_t* data, int32_t size);
    // The names a refused file is kept under: the path followed by ".bad" (number 1), or by
    // ".bad.<number>" (2 and above).
    static CString GetBadFileName(const char* path, int number = 1);
    // Writes the bytes into a new file under the first free kept-aside name of the path
    // (GetBadFileName), written whole before it gets that name and never replacing a file.
    // True with the name in keptAs; false with the reason in problem (nothing is left behind).
    static bool KeepAside(const char* path, const uint8_t* data, int32_t size, CString& keptAs, CString& problem);
    // Whether the image is a whole configuration image: at least the smallest size, and its
    // stored checksum is the checksum of its unscrambled body. The image is left as it is.
    static bool IsWholeImage(const uint8_t* data, int32_t size);
    // The temporary files that cut-off saves of the file at the path left behind in its folder
    // (regular files of this user named "<file name>.XXXXXX", six letters or digits): those that
    // are not whole images are removed, whole ones are kept aside (KeepAside's names); the names
    // they were kept under are returned. Each is logged.
    static std::vector<CString> CleanUpInterruptedSaves(const char* path);

    CConfigFile(const CConfigFile&) = delete;
    CConfigFile& operator=(const CConfigFile&) = delete;

private:
    // Ends a load that found the file unreadable: logs why and returns false.
    bool Unreadable(const char* path, const CString& problem);
    // Moves the refused file aside under the first free kept-aside name; false (the file
    // stays where it is) when it cannot.
    bool KeepRefusedFile(const char* path);

    int32_t m_fileId;
    int32_t m_version;
    ELoadResult m_loadResult = ELoadResult::Missing;
    CString m_loadProblem;
    CString m_keptAside;
    CString m_saveProblem;
};

// The engine's standard record: three options, two volumes and, when the application
// attached one, the profile list.
class CStdGameConfigFile : public CConfigFile
{
    ORV_CLASS_DESC_BASE(CStdGameConfigFile, CConfigFile)

public:
    static constexpr float kDefaultVolume = 0.5f;

    CStdGameConfigFile(int32_t fileId, int32_t version) : CConfigFile(fileId, version) {}

    // Reading keeps each volume within 0..1: a value outside is clamped, one that is not a
    // number becomes the default; both are logged.
    bool Serialize(::CArchive& archive, int32_t version) override;

    bool GetFullscreen() const { return m_fullscreen; }
    void SetFullscreen(bool value) { m_fullscreen = value; }
    bool GetSecondOption() const { return m_secondOption; }
    void SetSecondOption(bool value) { m_secondOption = value; }
    bool Get32Bit() const { return m_32bit; }
    void Set32Bit(bool value) { m_32bit = value; }
    float GetVolume1() const { return m_volume1; }
    void SetVolume1(float value) { m_volume1 = value; }
    float GetVolume2() const { return m_volume2; }
    void SetVolume2(float value) { m_volume2 = value; }

    // The list is owned by the application, not by the record.
    CStdGamePlayerProfiles* GetProfiles() const { return m_profiles; }
    void SetProfiles(CStdGamePlayerProfiles* profiles) { m_profiles = profiles; }
    bool UsesProfiles() const { return m_usesProfiles; }
    void SetUsesProfiles(bool value) { m_usesProfiles = value; }

private:
    bool m_fullscreen = true;
    bool m_secondOption = false;
    bool m_32bit = false;
    static float CheckedVolume(float volume);

    float m_volume1 = kDefaultVolume;
    float m_volume2 = kDefaultVolume;
    CStdGamePlayerProfiles* m_profiles = nullptr;
    bool m_usesProfiles = true;
};

} // namespace Engine
