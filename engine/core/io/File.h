#pragma once
// Data files: Engine::CFile (the read-only stream handed to loaders), the mounted archives
// (CPakFile) and the process-wide CFileManager that finds a name first in the archives, in
// list order, and then, when folders are enabled, in the mounted folders.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/PakFormat.h"
#include "engine/core/text/String.h"

namespace Engine {

// A data file opened by name through the file manager. Read-only: Write returns 0.
// Contents stored substituted in an archive are mapped back while reading.
class CFile : public CAbstractFile
{
public:
    CFile();
    ~CFile() override;

    // Opens the named file (closing this one first when it is open). On failure logs
    // "CFile::Open(...) : Unable to open file '%s'" and returns false. Throws the
    // CInFile exception, naming the entry and the archive, when an archive entry no longer
    // fits in its archive.
    bool Open(const char* name);
    bool Open(const CString& name);
    // Empties the name, destroys the reader and closes the C run-time stream.
    void Close();

    bool IsOpen() const { return m_reader != nullptr; }
    const CString& GetName() const { return m_name; }
    // The file for messages, with where it was found: "'<name>' in the archive '<path>'",
    // "'<name>' in the folder '<folder>'" (the current directory: "'<name>'"). Readers that
    // refuse the contents name the file this way, so that a damaged archive is found.
    CString Describe() const;
    // Set by the file manager and the archives once the file is attached: the archive's path
    // or the folder it came from.
    void SetOrigin(const CString& container, bool archive);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t GetSize() override;

    // Used by the file manager and the archives: takes over `stream` (it is closed by
    // Close, also when this call throws) and reads the window of `length` bytes at `start`
    // (a negative length: to the end of the stream).
    void Attach(std::FILE* stream, int32_t start, int32_t length, bool substituted);

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

private:
    std::unique_ptr<CStdioFile> m_stdio;
    std::unique_ptr<CInFile> m_reader;
    bool m_substituted = false;
    CString m_name;
    CString m_container;
    bool m_inArchive = false;
};

// Joins a folder and a file name: an empty or absent folder gives the file name unchanged;
// otherwise folder + '/' + file, with '\\' written as '/', "." parts dropped and ".." parts
// resolved. A result longer than kMaxPathLength characters gives the empty string.
CString CombinePath(const char* file, const char* folder);
// Puts "_" and the suffix in front of the name's extension ("a/b.png", "en" -> "a/b_en.png");
// a name without extension gets them at its end; a name that starts with its only dot gets
// the suffix alone in front. Either argument empty: the name unchanged.
CString InsertFileNameSuffix(const CString& name, const CString& suffix);

} // namespace Engine

// The longest path or name the file layer handles, in characters.
constexpr int kMaxPathLength = 259;

// One mounted archive.
class CPakFile
{
public:
    CPakFile();
    ~CPakFile();

    // Reads the header and the index, logging each step. Refuses (false) an archive that
    // cannot be opened, is shorter than its header or index, has a wrong magic, a count out
    // of range, or an entry starting outside the data. Entry sizes are not checked here.
    bool Open(const char* path);
    // Index of the entry of that name (case ignored, '/' and '\\' equal), or -1.
    int FindFile(const char* name) const;
    // Opens the archive anew for the entry and attaches it to `file`. An entry whose size is
    // negative or reaches past the end of the archive throws Engine::CException
    // "CInFile : Requested size is invalid (%d < %d) in the entry '<name>' of the archive
    // '<path>'"; its siblings open as usual.
    bool OpenFile(int index, Engine::CFile& file) const;

    int GetCount() const { return m_count; }
    const Engine::Pak::Entry& GetEntry(int index) const { return m_index[static_cast<size_t>(index)]; }
    const Engine::Pak::Header& GetHeader() const { return m_header; }
    const Engine::CString& GetPath() const { return m_path; }
    // Why Open refused the archive: the reason it logged ("Can't open file", "Wrong pak file
    // ID", "Invalid number of files", "Corrupted file index!", ...); empty after a success.
    const Engine::CString& GetError() const { return m_error; }

    CPakFile(const CPakFile&) = delete;
    CPakFile& operator=(const CPakFile&) = delete;

private:
    bool ReadIndex(Engine::CAbstractFile& stream);
    // Logs the reason (as a raw line after the step's stamped text, or as a line of its
    // own), keeps it as the error and returns false.
    bool Refuse(const char* reason, bool rawLine);

    Engine::Pak::Header m_header{};
    std::vector<Engine::Pak::Entry> m_index;
    int32_t m_count = 0;
    int32_t m_archiveSize = 0;
    Engine::CString m_path;
    Engine::CString m_error;
};

// The process-wide file manager, made on first use with no archives, no folders and
// folders disabled.
class CFileManager
{
public:
    static CFileManager& Get();

    // Mounts an archive inside a log section "Adding PAK File '<path>'". A negative position
    // appends it; otherwise it is inserted at that index (0: searched first).
    bool AddPak(const char* path, int position = -1);
    // Why the last AddPak that failed refused its archive (CPakFile::GetError); empty after
    // a successful AddPak.
    const Engine::CString& GetLastPakError() const { return m_lastPakError; }
    // Inserts a folder at the front of the folder list.
    void AddFolder(const char* path);
    // Replaces the folder list by the single folder "data".
    void UseDataFolder();

    void SetFoldersEnabled(bool enabled) { m_foldersEnabled = enabled; }
    bool AreFoldersEnabled() const { return m_foldersEnabled; }

    // Attaches the named file to `file`: the first archive, in list order, that holds the
    // name decides; otherwise, when folders are enabled, the first folder in list order that
    // holds it (with no folder mounted, the current directory). Names in folders are looked
    // up without regard to case, with '\\' read as '/', and never above the folder.
    bool OpenFile(Engine::CFile& file, const char* name);

    int GetPakCount() const { return static_cast<int>(m_paks.size()); }
    const CPakFile& GetPak(int index) const { return *m_paks[static_cast<size_t>(index)]; }
    const std::vector<Engine::CString>& GetFolders() const { return m_folders; }

    // Unmounts every archive and folder and disables folders (the state after creation).
    void Clear();

    CFileManager(const CFileManager&) = delete;
    CFileManager& operator=(const CFileManager&) = delete;

private:
    CFileManager();
    ~CFileManager();

    std::vector<std::unique_ptr<CPakFile>> m_paks;
    Engine::CString m_lastPakError;
    bool m_foldersEnabled = false;
    std::vector<Engine::CString> m_folders;
};
