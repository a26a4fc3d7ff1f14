#pragma once
// The demo game's data set: what the game reads, made by code. Pictures are drawn with Cairo,
// the sprite fonts are rendered from the Debian DejaVu fonts with FreeType, sounds are
// synthesised, and every file is written by the project's own writers (sprite files, place
// files with their scenes, the sound writer, the archive writer). Nothing is read from
// elsewhere, so the same set comes out of every run.
//
// The set so far is what the game shell and the level read: "Locale.xml" (the window title,
// the level's texts and the eighteen font descriptions), "xml/global.xml", "xml/sound.xml"
// with its sounds, the common resource set (the loading scene, the controls' sprites with the
// cursors, the game tools' portraits, the fonts), the splash (an empty "splash" sprite, so
// that the logo scene "place/kv_snail.place" plays with the effect "splash"), the main menu's
// animated background with its particle file; what the game controls read: the help and
// options dialogs of "place/controls.place" with their sprites, texts and text colours; and
// the level: the hotel's scene file "place/level01.place" with its sprite and particle files
// (Level.h).
//
// Building place files needs the reflected types: run App::RunStartupRegistration first.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace DemoGame {

struct SFile
{
    std::string name; // archive path, '/' separators
    std::vector<uint8_t> bytes;
};

// The intro: its sub-scenes' lengths in seconds, further sub-scenes, and a script that
// replaces the demo's "xml/intro.xml" when not empty.
struct SIntroOptions
{
    double roadSeconds = 3.0;
    double talkSeconds = 4.0;
    double hotelSeconds = 2.5;
    std::vector<std::string> extraSubScenes;
    std::string script;
};

struct SOptions
{
    // Frames of the sprite "splash" (full-screen pictures of splashWidth x splashHeight);
    // with none the splash plays the logo scene.
    int splashImages = 0;
    int splashWidth = 1024;
    int splashHeight = 768;
    // The logo scene's length in seconds (the sub-scene's time span at scene speed 1).
    double logoSeconds = 5.0;
    // The named values of "xml/global.xml" the screen changes read.
    std::string fadeTime = "0.5";
    std::string miniGameFadeTime = "0.3";
    std::string dialogBelowBlackAlpha = "0.6";
    // Further named values, added to those of the set (or replacing them).
    std::map<std::string, std::string> globalValues;
    // The intro's scene and script.
    SIntroOptions intro;
};

// The folder of the Debian fonts the sprite fonts are rendered from.
inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// The whole data set. Throws std::runtime_error when a font cannot be read.
std::vector<SFile> MakeDataSet(const SOptions& options = {});

// The files under a folder (folders made as needed), or into one archive.
bool WriteFolder(const std::vector<SFile>& files, const std::string& folder, std::string& error);
bool WriteArchive(const std::vector<SFile>& files, const std::string& path, std::string& error);

// ---- Pieces, for the tests ----

// The help dialog's pages (HELP_1 .. HELP_3) and the sky colour (0xRRGGBB) over the top of each
// page's picture (a frame of "help-pages", 240 x 160, the sky above y 90 at every x).
inline constexpr int kHelpPages = 3;
inline constexpr uint32_t kHelpPageSky[kHelpPages] = {0xF0A868, 0x74B2E8, 0x1A2A5C};

// One glyph cell of a sprite font as the locale describes it.
struct SGlyph
{
    char16_t symbol = 0;
    int32_t offsetX = 0;
    int32_t advance = 0;
    int32_t frameWidth = 0;
};

// A sprite font: its name, the sprite of "spr/fonts.spr" that holds its glyph cells, the
// metrics written into "Locale.xml", and the glyphs in frame order.
struct SFontMetrics
{
    std::string name;
    int32_t ascent = 0;
    int32_t lineHeight = 0;
    int32_t padding = 0; // texture padding on every side of a cell
    int32_t cellHeight = 0;
    std::vector<SGlyph> glyphs;

    // The frame of a character, -1 when the font lacks it.
    int32_t FrameOf(char16_t symbol) const;
    // The advance of a text of single-unit characters.
    int32_t Measure(const std::u16string& text) const;
};

// The fonts of the set, in the order of the locale file (the seventeen the game's common set
// asks for, then "splash_title_font").
std::vector<SFontMetrics> MakeFontMetrics();

// "xml/global.xml" of the set with these options.
std::string GlobalXml(const SOptions& options);

// The locale file for the fonts.
std::string LocaleXml(const std::vector<SFontMetrics>& fonts);

} // namespace DemoGame
