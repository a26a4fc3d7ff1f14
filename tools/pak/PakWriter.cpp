/*
 * Gathers named files in memory and lays them out as one archive image: a header, an index of
 * fixed-size entries, then the contents. AddFile checks the names on which the layout later
 * relies, Build turns the collected files into bytes, and WriteToFile saves them. PackFolder
 * drives all of this from a directory tree. Failures come back as false with a reason, and the
 * output file is not opened until the whole image has been built.
 */
#include "tools/pak/PakWriter.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Tools {

namespace Pak = Engine::Pak;

bool CPakWriter::AddFile(const std::string& name, std::vector<uint8_t> data, std::string* error)
{
    // Separators are unified before the checks, so "a\b" and "a/b" count as the same name.
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '\\', '/');
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (stored.empty())
        return fail("empty file name");
    // The length is counted in bytes, so a name with multi-byte characters reaches the limit
    // sooner. A name of exactly the maximum length passes.
    if (stored.size() > static_cast<size_t>(Pak::kMaxNameLength))
        return fail("file name longer than 64 characters: " + stored);
    // The comparison below works on C strings and would stop at a zero byte.
    if (stored.find('\0') != std::string::npos)
        return fail("file name holds a zero byte");
    for (const File& file : m_files) {
        if (::strcasecmp(file.name.c_str(), stored.c_str()) == 0)
            return fail("file name given twice: " + stored);
    }
    m_files.push_back(File{stored, std::move(data)});
    return true;
}

bool CPakWriter::Build(int32_t flags, std::vector<uint8_t>& image, std::string* error, int32_t version) const
{
    image.clear();
    // Sizes are summed in 64 bits so that the total can't wrap before it is compared with the
    // limit. Passing that check is also what makes the later casts of offsets and sizes to int32_t
    // lossless.
    const int64_t indexBytes = int64_t(m_files.size()) * Pak::kEntrySize;
    int64_t total = Pak::kHeaderSize + indexBytes;
    for (const File& file : m_files)
        total += int64_t(file.data.size());
    if (total > INT32_MAX) {
        if (error)
            *error = "archive larger than 2 GiB";
        return false;
    }

    image.resize(static_cast<size_t>(total));
    Pak::Header header;
    std::copy(std::begin(Pak::kMagic), std::end(Pak::kMagic), header.magic);
    header.version = version;
    header.flags = flags;
    header.count = static_cast<int32_t>(m_files.size());
    Pak::EncodeHeader(header, image.data());

    uint8_t* index = image.data() + Pak::kHeaderSize;
    int64_t offset = Pak::kHeaderSize + indexBytes;
    const uint8_t* table = Pak::SubstituteTable();
    for (size_t i = 0; i < m_files.size(); ++i) {
        const File& file = m_files[i];
        // Value-initialised, so the bytes after a short name are zero. The copy into the name has
        // no bounds check of its own; AddFile has already limited the length.
        Pak::Entry entry{};
        std::copy(file.name.begin(), file.name.end(), entry.name);
        // Offsets count from the start of the image. With two files of 10 and 5 bytes, the first
        // starts at kHeaderSize + 2 * kEntrySize and the second 10 bytes later.
        entry.offset = static_cast<int32_t>(offset);
        entry.size = static_cast<int32_t>(file.data.size());
        Pak::EncodeEntry(entry, index + i * Pak::kEntrySize);

        uint8_t* out = image.data() + offset;
        if (flags & Pak::kFlagContentsSubstituted) {
            // Substitution replaces byte for byte, so offsets and sizes are the same with or
            // without the flag.
            for (size_t k = 0; k < file.data.size(); ++k)
                out[k] = table[file.data[k]];
        } else {
            std::copy(file.data.begin(), file.data.end(), out);
        }
        offset += int64_t(file.data.size());
    }
    // Scrambling comes last because it works in place over the whole index, which must be fully
    // encoded by then. The header lies outside the range.
    if (flags & Pak::kFlagIndexScrambled)
        Pak::ScrambleIndex(index, static_cast<size_t>(indexBytes));
    return true;
}

bool CPakWriter::WriteToFile(const std::string& path, int32_t flags, std::string* error) const
{
    std::vector<uint8_t> image;
    if (!Build(flags, image, error))
        return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        if (error)
            *error = "cannot create " + path;
        return false;
    }
    // Write and close are tested separately so that the file is closed even after a short write; a
    // partial archive is then removed.
    const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool PackFolder(const std::string& folder, const std::string& output, int32_t flags, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder;
        return false;
    }
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            names.push_back(fs::relative(it->path(), folder, ec).generic_string());
    }
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    // Directory iteration has no specified order; sorting makes the same folder give the same
    // archive.
    std::sort(names.begin(), names.end());

    CPakWriter writer;
    for (const std::string& name : names) {
        std::ifstream in(fs::path(folder) / name, std::ios::binary);
        if (!in) {
            error = "cannot read " + name;
            return false;
        }
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            error = "cannot read " + name;
            return false;
        }
        // Names that differ only in case can coexist in a folder on some file systems, but they
        // stop the packing here.
        if (!writer.AddFile(name, std::move(data), &error))
            return false;
    }
    return writer.WriteToFile(output, flags, &error);
}

} // namespace Tools
