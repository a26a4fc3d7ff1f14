/*
 * Turns a data name into an open stream. CFileManager::OpenFile asks the index of each mounted
 * archive, then the folders; the place that has the name opens a C stream of its own and gives it
 * to CFile::Attach, which puts a windowed reader on it, and SetOrigin then records where it was
 * found. Files opened from one archive therefore never share a read position. CPakFile::Open has
 * to succeed before an archive can be searched; it keeps the index in memory but leaves no stream
 * open.
 */
#include "engine/core/io/File.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/DataPath.h"
#include "engine/core/io/Log.h"

namespace Engine {

// --- CFile --------------------------------------------------------------------------------

CFile::CFile() = default;

CFile::~CFile()
{
    Close();
}

bool CFile::Open(const char* name)
{
    Close();
    if (name && *name && CFileManager::Get().OpenFile(*this, name)) {
        // Stored only after success, because Attach starts with Close, which empties the name.
        m_name = name;
        return true;
    }
    CLog::Get().WriteLine("CFile::Open(...) : Unable to open file '%s'", name ? name : "");
    return false;
}

bool CFile::Open(const CString& name)
{
    return Open(name.c_str());
}

CString CFile::Describe() const
{
    if (m_container.IsEmpty())
        return FormatString("'%s'", m_name.c_str());
    return FormatString("'%s' in the %s '%s'", m_name.c_str(), m_inArchive ? "archive" : "folder",
                        m_container.c_str());
}

void CFile::SetOrigin(const CString& container, bool archive)
{
    // Close resets both values and Attach calls Close, so the origin has to be set after Attach.
    m_container = container;
    m_inArchive = archive;
}

void CFile::Close()
{
    m_name.Empty();
    m_container.Empty();
    m_inArchive = false;
    // The reader was built on the object in m_stdio, so it goes first, before the stream under it
    // is closed.
    m_reader.reset();
    if (m_stdio) {
        if (std::FILE* stream = m_stdio->GetStream())
            std::fclose(stream);
        m_stdio.reset();
    }
    m_substituted = false;
}

void CFile::Attach(std::FILE* stream, int32_t start, int32_t length, bool substituted)
{
    Close();
    m_stdio = std::make_unique<CStdioFile>(stream);
    try {
        m_reader = std::make_unique<CInFile>(m_stdio.get(), length, start);
    } catch (...) {
        // The reader's constructor throws when it refuses the window. The stream already belongs
        // to this object, so it is released here and the caller must not close it again.
        Close();
        throw;
    }
    m_substituted = substituted;
}

int32_t CFile::Read(void* buffer, int32_t count)
{
    if (!m_reader)
        return 0;
    const int32_t got = m_reader->Read(buffer, count);
    // Each byte is mapped by its value alone, without regard to its position, so reads may have
    // any length and start anywhere after a Seek. Only the bytes really read are touched.
    if (m_substituted && got > 0) {
        const uint8_t* table = Pak::UnsubstituteTable();
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        for (int32_t i = 0; i < got; ++i)
            bytes[i] = table[bytes[i]];
    }
    return got;
}

int32_t CFile::Write(const void*, int32_t)
{
    return 0;
}

int32_t CFile::Seek(int32_t offset, int origin)
{
    // Without a reader, Seek and Tell answer -1, while GetSize and Read answer 0, so a loop
    // bounded by the size simply does not run.
    return m_reader ? m_reader->Seek(offset, origin) : -1;
}

int32_t CFile::Tell()
{
    return m_reader ? m_reader->Tell() : -1;
}

int32_t CFile::GetSize()
{
    return m_reader ? m_reader->GetSize() : 0;
}

// --- Path helpers -------------------------------------------------------------------------

CString CombinePath(const char* file, const char* folder)
{
    if (!folder || !*folder)
        return CString(file);

    // Only the folder decides whether the result is absolute. A leading slash in `file` merely
    // yields an empty part, so "data" and "/a.png" give "data/a.png".
    const bool absolute = folder[0] == '/' || folder[0] == '\\';
    std::vector<std::string> parts;
    auto add = [&parts, absolute](const char* text) {
        std::string part;
        for (const char* p = text;; ++p) {
            // The terminating zero passes through the part handling like a separator before the
            // loop ends; otherwise the last part would be lost.
            const char c = *p;
            if (c && c != '/' && c != '\\') {
                part += c;
                continue;
            }
            if (part == "..") {
                // ".." removes the part before it; above the root of an absolute path there
                // is nothing to remove, while a relative path keeps its leading "..".
                if (!parts.empty() && parts.back() != "..")
                    parts.pop_back();
                else if (!absolute)
                    parts.push_back(part);
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
            if (!c)
                break;
        }
    };
    // Both texts feed one list, so a ".." in the file can remove a part of the folder: "../b.png"
    // in "a/c" gives "a/b.png".
    add(folder);
    if (file)
        add(file);

    std::string joined = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            joined += '/';
        joined += parts[i];
    }
    if (joined.size() > static_cast<size_t>(kMaxPathLength))
        return CString();
    return CString(joined.c_str());
}

CString InsertFileNameSuffix(const CString& name, const CString& suffix)
{
    if (name.IsEmpty() || suffix.IsEmpty())
        return name;
    const int length = name.GetLength();
    const char* text = name.c_str();
    int position = length; // no extension: at the end
    // The search stops at a separator, so a dot in a folder name is not taken for an extension:
    // "v1.2/map" with "en" becomes "v1.2/map_en".
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] == '.') {
            position = i;
            break;
        }
        if (text[i] == '/' || text[i] == '\\')
            break;
    }
    CString result(name);
    // Only a dot at the very start drops the underscore: ".png" becomes "en.png", but "a/.png"
    // becomes "a/_en.png".
    if (position > 0)
        result.Insert(position, CString("_") + suffix);
    else
        result.Insert(0, suffix);
    return result;
}

} // namespace Engine

// --- CPakFile -----------------------------------------------------------------------------

CPakFile::CPakFile() = default;
CPakFile::~CPakFile() = default;

bool CPakFile::Open(const char* path)
{
    CLog& log = CLog::Get();
    log.Write("Opening '%s' : ", path ? path : "");
    if (!path || std::strlen(path) > static_cast<size_t>(kMaxPathLength)) {
        return Refuse("Can't open file (the path is too long)", true);
    }
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream) {
        return Refuse("Can't open file", true);
    }
    log.WriteRawLine("OK");

    bool ok;
    {
        // The wrapper lives in its own block so that it is gone before fclose ends the stream it
        // uses.
        Engine::CStdioFile file(stream);
        ok = ReadIndex(file);
    }
    std::fclose(stream);
    // OpenFile opens the archive again by this path for each entry, so the file must stay in place
    // while it is mounted.
    if (ok)
        m_path = path;
    return ok;
}

// Works on local copies and assigns the members only after the last check, so a refused archive
// leaves the index and the count as they were.
bool CPakFile::ReadIndex(Engine::CAbstractFile& stream)
{
    namespace Pak = Engine::Pak;
    CLog& log = CLog::Get();

    log.Write("Reading header : ");
    const int32_t archiveSize = stream.GetSize();
    uint8_t headerBytes[Pak::kHeaderSize];
    // The size test also guarantees that the subtraction in the count check cannot go below zero.
    if (archiveSize < Pak::kHeaderSize || stream.Read(headerBytes, Pak::kHeaderSize) != Pak::kHeaderSize) {
        return Refuse("Can't read header", true);
    }
    Pak::Header header;
    Pak::DecodeHeader(headerBytes, header);
    if (std::memcmp(header.magic, Pak::kMagic, 4) != 0) {
        return Refuse("Wrong pak file ID", true);
    }
    // The index must fit in the archive: this also bounds the allocation below.
    if (header.count < 0 || header.count > (archiveSize - Pak::kHeaderSize) / Pak::kEntrySize) {
        return Refuse("Invalid number of files", true);
    }
    log.WriteRawLine("Found %d file(s), Version 0x%08x", header.count, static_cast<unsigned>(header.version));

    const size_t indexBytes = static_cast<size_t>(header.count) * Pak::kEntrySize;
    std::vector<uint8_t> raw(indexBytes);
    // A count of zero is accepted: nothing is read and the archive is mounted without entries.
    if (indexBytes && stream.Read(raw.data(), static_cast<int32_t>(indexBytes)) != static_cast<int32_t>(indexBytes)) {
        return Refuse("Corrupted file index!", false);
    }
    // The whole index is treated in place as one block, before any entry is decoded from it.
    if (header.flags & Pak::kFlagIndexScrambled)
        Pak::ScrambleIndex(raw.data(), raw.size());

    // The stream now stands right behind the index, which makes this the lowest offset an entry
    // may have.
    const int32_t dataStart = stream.Tell();
    log.WriteLine("Data started at offset : %d", dataStart);
    log.WriteLine("Total PAK file size : %d", archiveSize);

    std::vector<Pak::Entry> index(static_cast<size_t>(header.count));
    for (int32_t i = 0; i < header.count; ++i) {
        Pak::Entry& entry = index[static_cast<size_t>(i)];
        Pak::DecodeEntry(raw.data() + static_cast<size_t>(i) * Pak::kEntrySize, entry);
        // Sizes are checked when an entry is opened: one damaged entry must not cost the
        // archive its other files.
        if (entry.offset < dataStart || entry.offset > archiveSize) {
            return Refuse("Corrupted file index!", false);
        }
    }

    m_archiveSize = archiveSize;
    m_header = header;
    m_index = std::move(index);
    m_count = header.count;
    return true;
}

bool CPakFile::Refuse(const char* reason, bool rawLine)
{
    if (rawLine)
        CLog::Get().WriteRawLine("%s", reason);
    else
        CLog::Get().WriteLine("%s", reason);
    m_error = reason;
    return false;
}

int CPakFile::FindFile(const char* name) const
{
    if (!name)
        return -1;
    const size_t length = std::strlen(name);
    auto fold = [](char c) {
        if (c == '\\')
            return '/';
        // The cast matters: tolower is undefined for negative values other than EOF, which a plain
        // char above 127 can be.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    // The search runs in index order, so of two entries with the same folded name the first is
    // found.
    for (int32_t i = 0; i < m_count; ++i) {
        const char* entryName = m_index[static_cast<size_t>(i)].name;
        // Folding replaces one character by one, so names of different length can never match.
        if (std::strlen(entryName) != length)
            continue;
        size_t k = 0;
        while (k < length && fold(entryName[k]) == fold(name[k]))
            ++k;
        if (k == length)
            return i;
    }
    return -1;
}

bool CPakFile::OpenFile(int index, Engine::CFile& file) const
{
    if (index < 0 || index >= m_count)
        return false;
    const Engine::Pak::Entry& entry = m_index[static_cast<size_t>(index)];
    // A negative size would make the window run to the end of the archive; it is as invalid
    // as a size reaching past the end, which the window itself refuses. Either way the
    // message names the entry and the archive: the window's own words name neither.
    auto damaged = [&](const Engine::CString& what) {
        return Engine::CException("%s in the entry '%s' of the archive '%s'", what.c_str(), entry.name, m_path.c_str());
    };
    if (entry.size < 0)
        throw damaged(Engine::FormatString("CInFile : Requested size is invalid (%d < %d)", m_archiveSize - entry.offset,
                                           entry.size));
    std::FILE* stream = std::fopen(m_path.c_str(), "rb");
    // An archive that can't be reopened gives false, whereas a bad entry size throws.
    if (!stream)
        return false;
    try {
        file.Attach(stream, entry.offset, entry.size, (m_header.flags & Engine::Pak::kFlagContentsSubstituted) != 0);
    } catch (const Engine::CException& exception) {
        // Attach has already closed the stream by the time it throws, so only the message is
        // rebuilt here.
        throw damaged(exception.GetMessage());
    }
    file.SetOrigin(m_path, true);
    return true;
}

// --- CFileManager -------------------------------------------------------------------------

CFileManager::CFileManager() = default;
CFileManager::~CFileManager() = default;

CFileManager& CFileManager::Get()
{
    // Built on the first call and shared by all later ones; C++ makes this initialisation happen
    // once even with several threads, but the lists themselves have no lock.
    static CFileManager instance;
    return instance;
}

bool CFileManager::AddPak(const char* path, int position)
{
    CLog& log = CLog::Get();
    log.BeginSection(Engine::FormatString("Adding PAK File '%s'", path ? path : ""));
    // The archive joins the list only after Open has succeeded, so a refused one leaves the search
    // order unchanged.
    auto pak = std::make_unique<CPakFile>();
    const bool ok = pak->Open(path);
    log.EndSection();
    if (!ok) {
        m_lastPakError = pak->GetError();
        return false;
    }
    m_lastPakError.Empty();
    // A position at or past the end appends as well: with two archives mounted, 0 and 1 insert, 2
    // and above append.
    if (position < 0 || static_cast<size_t>(position) >= m_paks.size())
        m_paks.push_back(std::move(pak));
    else
        m_paks.insert(m_paks.begin() + position, std::move(pak));
    return true;
}

void CFileManager::AddFolder(const char* path)
{
    // The folder added last is searched first and can so override files of the earlier ones.
    m_folders.insert(m_folders.begin(), Engine::CString(path));
}

void CFileManager::UseDataFolder()
{
    m_folders.clear();
    m_folders.emplace_back("data");
}

void CFileManager::Clear()
{
    m_paks.clear();
    m_lastPakError.Empty();
    m_folders.clear();
    m_foldersEnabled = false;
}

bool CFileManager::OpenFile(Engine::CFile& file, const char* name)
{
    if (!name)
        return false;
    for (const auto& pak : m_paks) {
        const int index = pak->FindFile(name);
        // Returns even when opening fails: a later archive or a folder is not tried in its place.
        if (index >= 0)
            return pak->OpenFile(index, file);
    }
    if (!m_foldersEnabled)
        return false;
    if (std::strlen(name) > static_cast<size_t>(kMaxPathLength))
        return false;

    std::FILE* stream = nullptr;
    // Stays empty for a file from the current directory, which makes Describe give the bare name.
    Engine::CString origin;
    if (m_folders.empty()) {
        const std::string path = Engine::FindDataFile(std::string(), name);
        if (!path.empty())
            stream = std::fopen(path.c_str(), "rb");
    } else {
        for (const Engine::CString& folder : m_folders) {
            const std::string path = Engine::FindDataFile(folder.c_str(), name);
            // A folder without the file, or with too long a path, is passed over and the search
            // goes on, as it does when fopen fails.
            if (path.empty() || path.size() > static_cast<size_t>(kMaxPathLength))
                continue;
            stream = std::fopen(path.c_str(), "rb");
            if (stream) {
                origin = folder;
                break;
            }
        }
    }
    if (!stream)
        return false;
    file.Attach(stream, 0, -1, false);
    file.SetOrigin(origin, false);
    return true;
}
