// fuzzcorpus: writes the seed corpora of the fuzz targets with the project's own writers
// (the archive writer, the serializer, the configuration file), or checks the committed ones.
//   fuzzcorpus <corpus folder>          writes every seed (fuzz/corpus)
//   fuzzcorpus --check <corpus folder>  fails when a seed is missing or differs
// Seeds stay small: each shows one shape of input for the fuzzer to start from.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "tools/pak/PakWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One file of the corpus, which main puts at <corpus folder>/<target>/<name>. The pair of target
// and name must be unique: a second seed with the same pair would overwrite the first, and a later
// check would then report the first one as different.
struct Seed
{
    std::string target;
    std::string name;
    Bytes bytes;
};

// Stops at the first zero byte and leaves the terminator out, so a seed that needs a zero byte
// inside has to be built another way.
Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

// The extra first byte tells the fuzz target how to read the rest. Its meaning belongs to the
// target: for "archive" it picks strings, profiles or properties (0 to 2), for "config" a whole
// file or a plain body (0 or 1).
Bytes Prefixed(uint8_t first, const Bytes& rest)
{
    Bytes bytes{first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Copies the bytes out, so the seed does not depend on the stream, which ends with the caller's
// block.
Bytes Contents(Engine::CMemoryFile& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// --- Archives -----------------------------------------------------------------------------

Bytes Archive(int32_t flags, const std::vector<std::pair<std::string, std::string>>& files)
{
    Tools::CPakWriter writer;
    for (const auto& [name, text] : files)
        writer.AddFile(name, Bytes(text.begin(), text.end()));
    Bytes image;
    writer.Build(flags, image);
    return image;
}

void AddPakSeeds(std::vector<Seed>& seeds)
{
    // An archive without a single file, the smallest image the writer makes.
    seeds.push_back({"pak", "empty.pak", Archive(0, {})});
    seeds.push_back({"pak", "plain.pak", Archive(0, {{"Locale.xml", "<locales/>"}, {"xml/global.xml", "<g a='1'/>"}})});
    // Both flags together, with a backslash and mixed case in a name and an empty file between two
    // full ones.
    seeds.push_back({"pak", "scrambled.pak",
                     Archive(Engine::Pak::kFlagIndexScrambled | Engine::Pak::kFlagContentsSubstituted,
                             {{"a.txt", "first"}, {"Sub\\B.TXT", ""}, {"c", "third file"}})});
}

// --- Serializer ---------------------------------------------------------------------------

void AddArchiveSeeds(std::vector<Seed>& seeds)
{
    // 0: strings, each followed by a chunk header and a 16-bit value.
    {
        Engine::CMemoryFile stream;
        ::CArchive archive(stream, true);
        // The 2 written before the last value is that value's size in bytes. 0xFFFE has its top
        // bit set, so it is 65534 read as unsigned but -2 read as signed.
        for (const char* text : {"", "name", "a longer text"}) {
            archive.WriteString(text);
            archive.WriteInt(0xCDCD);
            archive.WriteInt(0x101);
            archive.WriteInt(2);
            archive.WriteUInt16(0xFFFE);
        }
        // 300 characters is more than a single length byte could count (255).
        archive.WriteString(std::string(300, 'x').c_str());
        seeds.push_back({"archive", "strings", Prefixed(0, Contents(stream))});
    }
    // 1: a profile list of two with the second current.
    {
        Engine::CStdGamePlayerProfiles profiles(nullptr);
        // Nothing here selects a profile explicitly, so the order of the two calls matters for
        // which one is current.
        profiles.CreateProfile("Anna");
        profiles.CreateProfile("Bo");
        Engine::CMemoryFile stream;
        ::CArchive archive(stream, true);
        profiles.Serialize(archive, 0x10000);
        seeds.push_back({"archive", "profiles", Prefixed(1, Contents(stream))});
    }
    // 2: property values: "count" (key 1) an int, "tags" (key 3) the composite layouts.
    {
        Engine::CMemoryFile stream;
        Engine::CArchive archive(stream, true);
        archive.BeginChunk(0xCDCD, 0x101);
        // The number of properties that follow, each written as its key and then its value: key 1
        // with 42, then key 3 with its parts. Adding a property means raising this count.
        archive.WriteInt(2);
        archive.WriteInt(1);
        archive.WriteInt(42);
        archive.WriteInt(3);
        archive.WriteInt(7);      // int and list
        // The list's length comes before its items: two items, 5 and 6. The string list below does
        // the same with a length of 1 and "c", while the three strings at the end have a fixed
        // number and so no length.
        archive.WriteInt(2);
        archive.WriteInt(5);
        archive.WriteInt(6);
        archive.WriteString("a"); // string pair and list
        archive.WriteString("b");
        archive.WriteInt(1);
        archive.WriteString("c");
        archive.WriteString("a"); // three strings
        archive.WriteString("b");
        archive.WriteString("d");
        archive.EndChunk();
        // The stream is copied only after EndChunk, so that the seed holds the finished chunk.
        seeds.push_back({"archive", "properties", Prefixed(2, Contents(stream))});
    }
}

// --- Configuration file -------------------------------------------------------------------

void AddConfigSeeds(std::vector<Seed>& seeds)
{
    // The game's identity ("HOTL") and version.
    Engine::CStdGameConfigFile config(0x4C544F48, 0x12000);
    Engine::CStdGamePlayerProfiles profiles(nullptr);
    profiles.CreateProfile("Anna");
    profiles.CreateProfile("Bo");
    config.SetProfiles(&profiles);
    config.SetVolume1(0.25f);
    config.Set32Bit(true);

    Engine::CMemoryFile image;
    config.SaveToMemory(image);
    Bytes file = Contents(image);
    seeds.push_back({"config", "file", Prefixed(0, file)});

    // The same image as a plain body: the target checksums and scrambles it itself.
    Bytes body(file.begin(), file.end() - 4);
    // The saved image is already scrambled, so this second pass is what turns it back into the
    // plain body; it relies on Scramble undoing itself. The last four bytes are left off first
    // because the target adds its own checksum.
    Engine::CConfigFile::Scramble(body.data(), static_cast<int32_t>(body.size()));
    seeds.push_back({"config", "body", Prefixed(1, body)});
    // The profiles are declared after the configuration and so are destroyed before it. Detaching
    // them here keeps the configuration from holding a pointer to a dead list.
    config.SetProfiles(nullptr);
}

// --- Text files ---------------------------------------------------------------------------

void AddTextSeeds(std::vector<Seed>& seeds)
{
    // Covers a number with a leading space, named and numeric character references (the attribute
    // x reads as "&A"), text on both sides of a child, empty elements and a comment.
    seeds.push_back({"xml", "document.xml", Text("<?xml version=\"1.0\"?>\n<root a=\"12\" b=\" 12\" c=\"1.5\" d=\"On\">\n"
                                                 "  <child x=\"&amp;&#65;\">text<leaf/>more</child>\n"
                                                 "  <child/><!-- note -->\n</root>\n")});
    // The input ends with three elements still open, and one attribute is in single quotes.
    seeds.push_back({"xml", "cut.xml", Text("<root><a k='v'><b>")});

    // Two locales of unequal content: DE has only HELLO and no fonts. The second character's
    // symbol is one letter in two UTF-8 bytes. A hex escape swallows every hex digit after it, so
    // such a byte must not be followed directly by a digit or a letter from A to F.
    seeds.push_back({"locale", "Locale.xml",
                     Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<locales active=\"EN\">\n"
                          "  <locale lang=\"EN\">\n    <strings>\n"
                          "      <string id=\"WINDOW_TITLE\">Orvanta</string>\n"
                          "      <string id=\"HELLO\">Hello &amp; welcome</string>\n      <string id=\"EMPTY\"/>\n"
                          "    </strings>\n    <fonts>\n"
                          "      <font id=\"main\" ascent=\"12\" height=\"16\" sprite=\"fonts/main\" "
                          "texture_padding_left=\"1\" letter_padding_right=\"2\">\n"
                          "        <char symbol=\"A\" bitmap_offset_x=\"3\" horz_advance=\"9\"/>\n"
                          "        <char symbol=\"\xC3\xA9\"/>\n"
                          "        <kern_pair first=\"A\" second=\"V\" amount=\"-1\"/>\n"
                          "      </font>\n    </fonts>\n  </locale>\n"
                          "  <locale lang=\"DE\">\n    <strings>\n"
                          "      <string id=\"HELLO\">Hallo</string>\n    </strings>\n  </locale>\n"
                          "  <images><image><layer/></image></images>\n"
                          "</locales>\n")});

    // One attribute for each spelling of a value. "packed" holds the same four numbers as
    // "colour", two hex digits each: FF is 255, 80 is 128, 00 is 0, FF is 255. "leading" is a
    // number with a unit behind it.
    seeds.push_back({"named_settings", "global.xml",
                     Text("<global speed=\"2.5\" count=\"12\" negative=\"-7\" colour=\"255,128,0,255\" "
                          "packed=\"0xFF8000FF\" word=\"abc\" leading=\"30px\"><ignored x=\"1\"/></global>\n")});
}

// The text layout's input: text flags, box width, then the text as UTF-16 little-endian units.
Bytes LayoutInput(uint8_t flags, uint8_t boxWidth, const char16_t* text)
{
    // The width is a single byte, so a box can be at most 255 wide.
    Bytes bytes{flags, boxWidth};
    for (const char16_t* c = text; *c; ++c)
    {
        // The low byte goes first whatever the machine's own byte order: U+4E2D becomes 2D 4E. The
        // closing zero unit is not written.
        bytes.push_back(static_cast<uint8_t>(*c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(*c >> 8));
    }
    return bytes;
}

void AddLayoutSeeds(std::vector<Seed>& seeds)
{
    seeds.push_back({"text_layout", "justified.bin",
                     LayoutInput(0x44, 60, u"To AVoid the\r\nwrap, words break at spaces and hy-phens.\n\nEnd")});
    seeds.push_back({"text_layout", "centred.bin", LayoutInput(0x21, 90, u"Title\n\tindented\nLast line")});
    // The first word has no place to break, and the rest mixes accented letters, Chinese
    // characters, brackets and curly quotes.
    seeds.push_back({"text_layout", "wide.bin",
                     LayoutInput(0x52, 20, u"Averylongwordwiderthanthebox \u00E9t\u00E9 \u4E2D\u6587 (1,5) \u201Cq\u201D!")});
}

// The pixel converter's input: two formats (size selector, four masks), width, height,
// pitch extras, dither modes, resized size, then pixel bytes.
Bytes PixelInput(uint8_t fromBits, const uint32_t from[4], uint8_t toBits, const uint32_t to[4], uint8_t dithers)
{
    Bytes bytes;
    // Writes 17 bytes: the selector, then four masks of four bytes, low byte first, so 0x0000FF00
    // becomes 00 FF 00 00.
    auto format = [&bytes](uint8_t bits, const uint32_t masks[4]) {
        bytes.push_back(bits);
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>(masks[i] >> (8 * b)));
    };
    format(fromBits, from);
    format(toBits, to);
    // In order: width 5, height 3, the pitch extras, the dither modes, and the resized size 7 by
    // 2, which is wider but lower than the source.
    for (uint8_t value : {uint8_t(5), uint8_t(3), uint8_t(0x05), dithers, uint8_t(7), uint8_t(2)})
        bytes.push_back(value);
    // A fixed formula instead of random bytes, so that a check makes the same seed again. The cast
    // wraps at 256: i = 4 gives 223, i = 5 gives 276, stored as 20.
    for (int i = 0; i < 32; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 53 + 11));
    return bytes;
}

void AddSettingsAndPixelSeeds(std::vector<Seed>& seeds)
{
    seeds.push_back({"settings", "Settings.xml",
                     Text("<?xml version=\"1.0\"?>\n<settings timer_multiplier=\"0.5\" scenecodegen=\"Off\" "
                          "debug_mode=\"no\" active_locale=\"DE\" use_system_locale=\"On\">\n"
                          "  <graphics driver=\"d3d8\" fullscreen=\"Off\" fullscreen_topmost=\"on\" vsynch=\"ON\" "
                          "bpp32=\"Off\" d3d_default_pool=\"On\" min_fps=\"30\" max_fps=\"60\" "
                          "window_width=\"1024\" window_height=\"768\"/>\n</settings>\n")});
    // Numbers at the edges: no digit before the point, letters after the digits, a lone minus
    // sign, zero, and a second graphics element. 4294967936 is 2^32 + 640, so it does not fit in
    // 32 bits and its low 32 bits are 640.
    seeds.push_back({"settings", "numbers.xml",
                     Text("<s timer_multiplier=\"-.5\"><graphics min_fps=\"30fps\" max_fps=\"-\" "
                          "window_width=\"4294967936\" window_height=\"0\"/><graphics min_fps=\"1\"/></s>")});

    // Selectors: 0 8 bits, 1 16, 2 24, 3 32 (see fuzz/pixels.cpp).
    const uint32_t rgba[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    // Masks are in the order red, green, blue, alpha; a zero mask means that the format lacks that
    // channel. The selector passed with them must match their width: these reach bit 15, so it is
    // 1.
    const uint32_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0};
    const uint32_t rgb888[4] = {0xFF0000, 0xFF00, 0xFF, 0};
    const uint32_t rgb332[4] = {0xE0, 0x1C, 0x03, 0};
    const uint32_t argb4444[4] = {0x0F00, 0x00F0, 0x000F, 0xF000};
    seeds.push_back({"pixels", "rgba-to-565", PixelInput(3, rgba, 1, rgb565, 0)});
    seeds.push_back({"pixels", "888-to-332-dithered", PixelInput(2, rgb888, 0, rgb332, 0x05)});
    seeds.push_back({"pixels", "4444-to-rgba-noise", PixelInput(1, argb4444, 3, rgba, 0x0A)});
}

// A new group of seeds must be called here to be written and checked. The groups have to give the
// same bytes on each run, since the check compares them exactly.
std::vector<Seed> AllSeeds()
{
    std::vector<Seed> seeds;
    AddPakSeeds(seeds);
    AddArchiveSeeds(seeds);
    AddConfigSeeds(seeds);
    AddTextSeeds(seeds);
    AddSettingsAndPixelSeeds(seeds);
    AddLayoutSeeds(seeds);
    return seeds;
}

// Returns false when the file cannot be opened, and then leaves the caller's bytes untouched.
bool ReadFile(const std::string& path, Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.clear();
    uint8_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return true;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a failed write. Its result counts
    // too, because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: fuzzcorpus [--check] <corpus folder>\n");
        return 2;
    }
    // The folder is the last argument in both forms of the command.
    const std::string folder = argv[argc - 1];
    int failures = 0;
    for (const Seed& seed : AllSeeds()) {
        const std::string directory = folder + "/" + seed.target;
        const std::string path = directory + "/" + seed.name;
        if (check) {
            Bytes committed;
            if (!ReadFile(path, committed) || committed != seed.bytes) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(),
                             committed.empty() ? "missing" : "differs from what the writers make");
                ++failures;
            }
            // A check goes on to the next seed, so one run reports every difference, and it
            // creates no folder or file. Files in the corpus that no seed names go unnoticed.
            continue;
        }
        ::mkdir(folder.c_str(), 0755);
        ::mkdir(directory.c_str(), 0755);
        // The results of mkdir are not looked at, because the folders already exist from the
        // second seed on; a folder that could not be made shows up here as a failed write. Only
        // the last part of the corpus path is created, so its parent must exist.
        if (!WriteFile(path, seed.bytes)) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            ++failures;
        }
    }
    // The count is reduced to 0 or 1, since an exit status keeps only its low eight bits and 256
    // failures would look like success.
    return failures == 0 ? 0 : 1;
}
