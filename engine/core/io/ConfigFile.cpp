#include "engine/core/io/ConfigFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"

namespace Engine {

namespace {

// --- Body protection constants --------------------------------------------------------
// All constants of the scrambler and the checksum live here and nowhere else. Changing any
// of them makes every existing configuration file unreadable.

// Seeds of the scrambler's keystream generator.
constexpr uint8_t kScrambleSeeds[4] = {0x5B, 0xC7, 0x2E, 0x91};

// The checksum's table: one entry per bit position, 17 entries used in a cycle.
constexpr uint32_t kChecksumTable[17] = {
    0x3A9C5E21u, 0x84F1B60Du, 0x1D7E4A93u, 0xC2385F6Bu, 0x6B0D97E4u, 0xF5A2130Cu,
    0x29E86DB7u, 0x907C4F52u, 0x4E13A8C9u, 0xD86B2F15u, 0x07C5E3AEu, 0xB3492D70u,
    0x5F0A9B3Du, 0xE1D67482u, 0x7238C0F6u, 0xAC5F1E49u, 0x16B4D72Bu,
};

// ------------------------------------------------------------------------------------------

void PutLE32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLE32(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Renames without ever replacing what has the new name: 0 when done, EEXIST when the name
// is taken, another error number when the rename failed.
int RenameWithoutReplacing(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without that kind of rename: a hard link refuses a taken name as well.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    if (errno != EPERM && errno != ENOTSUP)
        return errno;
    // Nor hard links: look, then rename (only a writer racing us could slip in between).
    struct stat info;
    if (::lstat(to, &info) == 0)
        return EEXIST;
    return std::rename(from, to) == 0 ? 0 : errno;
}

// Writes the whole block to the descriptor; 0, or the error number of the failed write.
int WriteAll(int descriptor, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= size_t(written);
    }
    return 0;
}

// The letters mkstemp puts in place of "XXXXXX".
bool IsTemporarySuffix(const std::string& suffix)
{
    if (suffix.size() != 6)
        return false;
    for (const char c : suffix)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

CConfigFile::~CConfigFile() = default;

void CConfigFile::Scramble(uint8_t* data, int32_t size)
{
    // A byte-wise keystream XORed over the data: applying it twice gives the data back.
    uint32_t state = uint32_t(kScrambleSeeds[0]) | uint32_t(kScrambleSeeds[1]) << 8 |
                     uint32_t(kScrambleSeeds[2]) << 16 | uint32_t(kScrambleSeeds[3]) << 24;
    for (int32_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] ^= static_cast<uint8_t>(state >> 24);
    }
}

uint32_t CConfigFile::Checksum(const uint8_t* data, int32_t size)
{
    uint32_t sum = 0;
    int entry = 0;
    for (int32_t i = 0; i < size; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            if (data[i] & (1u << bit))
                sum ^= kChecksumTable[entry];
            entry = entry == 16 ? 0 : entry + 1;
        }
    }
    return sum;
}

CString CConfigFile::GetBadFileName(const char* path, int number)
{
    if (number <= 1)
        return CString(path).Concat(".bad");
    return FormatString("%s.bad.%d", path, number);
}

bool CConfigFile::KeepAside(const char* path, const uint8_t* data, int32_t size, CString& keptAs, CString& problem)
{
    keptAs.Empty();
    problem.Empty();
    // Each name is taken only when it is free (O_EXCL): nothing kept earlier is replaced. A
    // write cut off half-way leaves a partial copy; the bytes themselves are still wherever the
    // caller took them from.
    for (int number = 1; number <= kMaximumKeptAside; ++number) {
        const CString name = GetBadFileName(path, number);
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            problem = std::strerror(errno);
            return false;
        }
        int error = WriteAll(descriptor, data, size > 0 ? size_t(size) : 0);
        if (error == 0 && ::fsync(descriptor) != 0)
            error = errno;
        if (::close(descriptor) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            ::unlink(name.c_str());
            problem = std::strerror(error);
            return false;
        }
        keptAs = name;
        return true;
    }
    problem = "every name to keep it under is taken";
    return false;
}

bool CConfigFile::IsWholeImage(const uint8_t* data, int32_t size)
{
    if (!data || size < kMinimumImageSize)
        return false;
    const int32_t bodySize = size - 4;
    std::vector<uint8_t> body(data, data + bodySize);
    Scramble(body.data(), bodySize);
    return Checksum(body.data(), bodySize) == GetLE32(data + bodySize);
}

std::vector<CString> CConfigFile::CleanUpInterruptedSaves(const char* path)
{
    CLog& log = CLog::Get();
    std::vector<CString> kept;
    const std::string whole(path);
    const size_t slash = whole.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : whole.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? whole : whole.substr(slash + 1)) + ".";
    std::vector<std::string> found;
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
                IsTemporarySuffix(name.substr(prefix.size())))
                found.push_back(name);
        }
        ::closedir(directory);
    }
    for (const std::string& name : found) {
        const std::string temporary = (slash == std::string::npos ? std::string() : folder) + name;
        struct stat info;
        if (::lstat(temporary.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        // Read whole, to tell a complete image from one cut off while it was written.
        std::vector<uint8_t> bytes;
        bool read = false;
        if (info.st_size <= 0x7FFFFFFF) {
            if (FilePtr file{std::fopen(temporary.c_str(), "rb")}) {
                bytes.resize(size_t(info.st_size));
                read = std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
            }
        }
        if (!read) {
            log.WriteLine("CConfigFile::CleanUpInterruptedSaves(...) : Cannot read '%s', it is left as it is",
                          temporary.c_str());
            continue;
        }
        if (!IsWholeImage(bytes.data(), int32_t(bytes.size()))) {
            if (::unlink(temporary.c_str()) == 0)
                log.WriteLine("CConfigFile::CleanUpInterruptedSaves(...) : Removed '%s', left incomplete by a save that "
                              "was cut off",
                              temporary.c_str());
            else
                log.WriteLine("CConfigFile::CleanUpInterruptedSaves(...) : Cannot remove '%s' (%s)", temporary.c_str(),
                              std::strerror(errno));
            continue;
        }
        bool done = false;
        for (int number = 1; number <= kMaximumKeptAside && !done; ++number) {
            const CString bad = GetBadFileName(path, number);
            const int result = RenameWithoutReplacing(temporary.c_str(), bad.c_str());
            if (result == EEXIST)
                continue;
            done = true;
            if (result == 0) {
                log.WriteLine("CConfigFile::CleanUpInterruptedSaves(...) : '%s', complete but never put in place by a "
                              "save that was cut off, kept as '%s'",
                              temporary.c_str(), bad.c_str());
                kept.push_back(bad);
            } else {
                log.WriteLine("CConfigFile::CleanUpInterruptedSaves(...) : Cannot keep '%s' as '%s' (%s)",
                              temporary.c_str(), bad.c_str(), std::strerror(result));
            }
        }
        if (!done)
            log.WriteLine("CConfigFile::CleanUpInterruptedSaves(...) : Cannot keep '%s': the names up to '%s' are all "
                          "taken",
                          temporary.c_str(), GetBadFileName(path, kMaximumKeptAside).c_str());
    }
    return kept;
}

bool CConfigFile::Unreadable(const char* path, const CString& problem)
{
    m_loadResult = ELoadResult::Unreadable;
    m_loadProblem = problem;
    CLog::Get().WriteLine("CConfigFile::Load(...) : Cannot read file '%s' (%s) : it is left as it is and not saved over",
                          path, problem.c_str());
    return false;
}

bool CConfigFile::KeepRefusedFile(const char* path)
{
    CLog& log = CLog::Get();
    // So that the defaults written at exit do not destroy the player's profiles.
    for (int number = 1; number <= kMaximumKeptAside; ++number) {
        const CString bad = GetBadFileName(path, number);
        const int result = RenameWithoutReplacing(path, bad.c_str());
        if (result == EEXIST)
            continue;
        if (result == 0) {
            m_loadResult = ELoadResult::Refused;
            m_keptAside = bad;
            log.WriteLine("CConfigFile::Load(...) : Refused file '%s' kept as '%s'", path, bad.c_str());
            return true;
        }
        log.WriteLine("CConfigFile::Load(...) : Cannot keep refused file '%s' as '%s' (%s)", path, bad.c_str(),
                      std::strerror(result));
        return Unreadable(path, FormatString("refused, and it could not be kept aside: %s", std::strerror(result)));
    }
    log.WriteLine("CConfigFile::Load(...) : Cannot keep refused file '%s': the names up to '%s' are all taken", path,
                  GetBadFileName(path, kMaximumKeptAside).c_str());
    return Unreadable(path, "refused, and every name to keep it under is taken");
}

bool CConfigFile::Load(const char* path)
{
    CLog& log = CLog::Get();
    m_loadResult = ELoadResult::Missing;
    m_loadProblem.Empty();
    m_keptAside.Empty();

    // A file that is there but cannot be read is told apart from one that is not there.
    struct stat info;
    if (::stat(path, &info) != 0) {
        const int error = errno;
        log.WriteLine("CConfigFile::Load(...) : Cannot open file '%s' for reading", path);
        return error == ENOENT ? false : Unreadable(path, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        log.WriteLine("CConfigFile::Load(...) : Cannot open file '%s' for reading", path);
        return Unreadable(path, "it is not a regular file");
    }
    FilePtr file(std::fopen(path, "rb"));
    if (!file) {
        const int error = errno;
        log.WriteLine("CConfigFile::Load(...) : Cannot open file '%s' for reading", path);
        return error == ENOENT ? false : Unreadable(path, std::strerror(error));
    }

    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        size = std::ftell(file.get());
    if (size < 0)
        return Unreadable(path, std::strerror(errno));
    std::rewind(file.get());
    if (size < kMinimumImageSize || size > 0x7FFFFFFFL) {
        log.WriteLine("CConfigFile::Load() : Wrong file size '%s'", path);
        file.reset();
        KeepRefusedFile(path);
        return false;
    }

    std::unique_ptr<uint8_t, decltype(&std::free)> block(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size))),
                                                         &std::free);
    if (!block) {
        log.WriteLine("CConfigFile::Load() : Cannot allocate memory '%s'", path);
        return Unreadable(path, "not enough memory to read it");
    }
    if (std::fread(block.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) {
        const bool failed = std::ferror(file.get()) != 0;
        const int error = errno;
        log.WriteLine("CConfigFile::Load() : Error while reading file '%s'", path);
        return Unreadable(path, failed ? std::strerror(error) : "it ended before its size");
    }
    file.reset();

    CMemoryFile image(block.get(), static_cast<int32_t>(size));
    if (!LoadFromMemory(image)) {
        KeepRefusedFile(path);
        return false;
    }
    m_loadResult = ELoadResult::Loaded;
    return true;
}

bool CConfigFile::LoadFromMemory(CMemoryFile& stream)
{
    CLog& log = CLog::Get();
    const int32_t size = stream.GetSize();
    if (size < kMinimumImageSize || stream.GetData() == nullptr)
        return false;

    uint8_t* data = stream.GetData();
    const int32_t bodySize = size - 4;
    const uint32_t stored = GetLE32(data + bodySize);
    stream.Seek(0, CAbstractFile::kSeekBegin);

    Scramble(data, bodySize);
    if (Checksum(data, bodySize) != stored) {
        log.WriteLine("CConfigFile::LoadFromMemory() : Invalid file CRC");
        return false;
    }

    // The record reads only the body: nothing it reads can reach into the checksum.
    CMemoryFile body(data, bodySize);
    try {
        ::CArchive archive(body, false);
        int32_t fileId = 0;
        archive.ReadInt(fileId);
        if (fileId != m_fileId) {
            log.WriteLine("CConfigFile::LoadFromMemory(...) : Incompatible file ID!");
            return false;
        }
        uint32_t version = 0;
        archive.ReadInt(version);
        if (version > static_cast<uint32_t>(m_version)) {
            log.WriteLine("CConfigFile::LoadFromMemory(...) : Incompatible file version!");
            return false;
        }
        if (!Serialize(archive, static_cast<int32_t>(version))) {
            log.WriteLine("CConfigFile::LoadFromMemory(...) : Serialize() : FAILED");
            return false;
        }
        // Bytes after the record mean that something in it was read from the wrong place.
        if (body.Tell() != bodySize) {
            log.WriteLine("CConfigFile::LoadFromMemory(...) : %d bytes follow the record : the file is damaged",
                          bodySize - body.Tell());
            return false;
        }
    } catch (const CException& exception) {
        log.WriteLine("CConfigFile::LoadFromMemory() : Exception : %s", exception.GetMessage().c_str());
        return false;
    } catch (const std::exception& exception) {
        // Loading never throws: anything else (memory) fails the load the same way.
        log.WriteLine("CConfigFile::LoadFromMemory() : Exception : %s", exception.what());
        return false;
    }
    return true;
}

bool CConfigFile::SaveToMemory(CMemoryFile& stream)
{
    CLog& log = CLog::Get();
    try {
        const int32_t start = stream.Tell();
        ::CArchive archive(stream, true);
        archive.WriteInt(m_fileId);
        archive.WriteInt(m_version);
        if (!Serialize(archive, m_version)) {
            log.WriteLine("CConfigFile::SaveToMemory() : Serialize() : FAILED");
            return false;
        }
        const int32_t end = stream.Tell();
        uint8_t* body = stream.GetData() + start;
        const int32_t bodySize = end - start;
        const uint32_t checksum = Checksum(body, bodySize);
        Scramble(body, bodySize);
        uint8_t bytes[4];
        PutLE32(bytes, checksum);
        archive.Write(bytes, 4);
    } catch (const CException& exception) {
        log.WriteLine("CConfigFile::SaveToMemory() : Exception : %s", exception.GetMessage().c_str());
        return false;
    } catch (const std::exception& exception) {
        log.WriteLine("CConfigFile::SaveToMemory() : Exception : %s", exception.what());
        return false;
    }
    return true;
}

#ifdef ORV_TEST_HOOKS
namespace {

// In builds with the tests only (a build for players is configured without them and has no
// such code): when ORV_TEST_PAUSE_CONFIG_WRITE names a file, a save stops once its temporary
// file is complete and before the rename, writes the temporary file's path into the named
// file and waits until that file is removed. A test can then kill the program inside the
// write, at a known point, without relying on timing.
void PauseInsideConfigWrite(const std::string& temporary)
{
    const char* marker = std::getenv("ORV_TEST_PAUSE_CONFIG_WRITE");
    if (!marker || !*marker)
        return;
    const std::string partial = std::string(marker) + ".part";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fputs(temporary.c_str(), file);
        std::fclose(file);
        std::rename(partial.c_str(), marker);
    }
    while (::access(marker, F_OK) == 0)
        ::usleep(10000);
}

} // namespace
#endif

bool CConfigFile::Save(const char* path)
{
    CLog& log = CLog::Get();
    m_saveProblem.Empty();

    // The image first: nothing on disk is touched when it cannot be built.
    CMemoryFile image;
    if (!SaveToMemory(image)) {
        log.WriteLine("CConfigFile::Save() : Cannot save file '%s'", path);
        m_saveProblem = "the configuration could not be put together";
        return false;
    }

    // A temporary file beside the old one, renamed over it once it is complete.
    std::string temporary = std::string(path) + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        m_saveProblem = std::strerror(errno);
        log.WriteLine("CConfigFile::Save(...) : Cannot open file '%s' for writing", path);
        return false;
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        m_saveProblem = std::strerror(errno);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        log.WriteLine("CConfigFile::Save(...) : Cannot open file '%s' for writing", path);
        return false;
    }

    const size_t size = static_cast<size_t>(image.GetSize());
    errno = 0;
    bool written = std::fwrite(image.GetData(), 1, size, file) == size;
    written = written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
#ifdef ORV_TEST_HOOKS
    if (written)
        PauseInsideConfigWrite(temporary);
#endif
    if (written && std::rename(temporary.c_str(), path) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        m_saveProblem = error != 0 ? std::strerror(error) : "it could not be written";
        log.WriteLine("CConfigFile::Save() : Cannot write file '%s'", path);
        return false;
    }
    return true;
}

bool CStdGameConfigFile::Serialize(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        archive.WriteInt(GetFileId());
        archive.WriteInt(version);
        archive.WriteBool(m_fullscreen);
        archive.WriteBool(m_secondOption);
        archive.WriteBool(m_32bit);
        archive.WriteFloat(m_volume1);
        archive.WriteFloat(m_volume2);
        if (m_profiles)
            m_profiles->Serialize(archive, version);
        return true;
    }

    const int32_t fileId = archive.ReadInt();
    const int32_t fileVersion = archive.ReadInt();
    if (fileId != GetFileId() || fileVersion != version)
        return false;
    archive.ReadBool(m_fullscreen);
    archive.ReadBool(m_secondOption);
    archive.ReadBool(m_32bit);
    archive.ReadFloat(m_volume1);
    archive.ReadFloat(m_volume2);
    m_volume1 = CheckedVolume(m_volume1);
    m_volume2 = CheckedVolume(m_volume2);
    if (m_profiles)
        m_profiles->Serialize(archive, version);
    return true;
}

float CStdGameConfigFile::CheckedVolume(float volume)
{
    // A volume is a factor from 0 to 1: a damaged file gets the nearest valid one, and one
    // that is no number at all the default.
    float checked = volume;
    if (std::isnan(volume))
        checked = kDefaultVolume;
    else if (volume < 0.0f)
        checked = 0.0f;
    else if (volume > 1.0f)
        checked = 1.0f;
    if (checked != volume || std::isnan(volume))
        CLog::Get().WriteLine("CStdGameConfigFile::Serialize(...) : Volume %g is out of range, %g is used",
                              static_cast<double>(volume), static_cast<double>(checked));
    return checked;
}

} // namespace Engine
