/*
 * Drives the locale manager through small XML texts and checks what it holds, or which exception
 * it throws, afterwards. The fixture mounts a temporary folder in the shared file manager, and its
 * Load() writes the text there as "Locale.xml" before the manager reads it back by that relative
 * name. Later tests narrow in on single rules: lookup errors, malformed input, integer ranges,
 * warnings about missing strings, choice of the active locale and storage of large texts. Expected
 * messages are compared in full, so rewording one in the engine means changing it here too. Tests
 * that look at warnings must create their log capture before they load.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Locale.h"
#include "engine/core/text/Utf8.h"
#include "tests/engine/core/io/IoTestSupport.h"

using Engine::CLocaleManager;
using Engine::CString;
using Engine::CWideString;

namespace {

// "Locale.xml" in a mounted data folder.
class LocaleFile : public ::testing::Test
{
protected:
    // The file manager is shared by the whole process, so folders left by another test are dropped
    // before this one is added; otherwise a different "Locale.xml" could be found.
    void SetUp() override
    {
        CFileManager::Get().Clear();
        CFileManager::Get().AddFolder(m_dir.Path().c_str());
        CFileManager::Get().SetFoldersEnabled(true);
    }
    // Runs before m_dir is destroyed, so the file manager no longer refers to the folder when it
    // is deleted.
    void TearDown() override { CFileManager::Get().Clear(); }

    // Each call truncates and rewrites the same file, so one test can load many texts in turn. A
    // failed write is reported by the helper but does not stop the load that follows.
    void Load(CLocaleManager& manager, const std::string& text)
    {
        IoTest::WriteText(m_dir / "Locale.xml", text);
        manager.Load("Locale.xml");
    }
    // The message of the exception that loading the text throws.
    std::string LoadError(const std::string& text)
    {
        // A fresh manager for each text keeps the locales of one case from influencing the next.
        CLocaleManager manager;
        try {
            Load(manager, text);
        } catch (const Engine::CException& e) {
            return e.what();
        }
        // Equals none of the expected messages, so a load that wrongly succeeds shows up as a
        // plain mismatch in the caller.
        return "no exception";
    }

    // Its path is also part of the message expected for a file that is not well-formed.
    IoTest::TempDir m_dir;
};

// Copies by the stored length instead of stopping at a terminator, so a wrong length makes the
// comparison fail as well.
std::u16string Wide(const CWideString& text)
{
    return std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

// "DE" is active but comes second, and it lacks "QUOTE", "EMPTY" and all fonts, so a lookup that
// fell back to "EN" would be noticed. The line break and two spaces inside "QUOTE" belong to its
// value; reindenting this literal breaks the test. The google_docs, images and fonts_strings
// elements are there to show that they do not make the load fail.
const char* const kFull = R"(<?xml version="1.0" encoding="UTF-8"?>
<locales active="DE">
  <google_docs><doc key="abc">ignored text</doc></google_docs>
  <images><image name="x"><layer id="1"/></image></images>
  <locale lang="EN">
    <strings>
      <string id="WINDOW_TITLE">Orvanta</string>
      <string id="QUOTE">Tom &amp; &quot;Jerry&quot;
  second line</string>
      <string id="EMPTY"></string>
    </strings>
    <fonts>
      <font id="main" ascent="12" sprite="fonts/main.spr">
        <char symbol="A" bitmap_offset_x="3" bitmap_offset_y="4" horz_advance="9"/>
        <char symbol="&#x00C4;"/>
        <kern_pair first="A" second="V" amount="-2"/>
      </font>
      <font id="big" ascent="30" height="40" sprite="fonts/big.spr"
            texture_padding_left="1" texture_padding_top="2" texture_padding_right="3" texture_padding_bottom="4"
            letter_padding_left="5" letter_padding_top="6" letter_padding_right="7" letter_padding_bottom="8"/>
    </fonts>
  </locale>
  <locale lang="DE">
    <strings>
      <string id="WINDOW_TITLE">Orvanta – Hotel</string>
    </strings>
  </locale>
  <fonts_strings><font_strings><font_string>x</font_string></font_strings></fonts_strings>
</locales>
)";

} // namespace

// Walks one manager through its whole life: load, look up in "DE", switch to "EN", drop the other
// locale, clear. The steps depend on each other, because each lookup goes to whichever locale is
// active at that moment.
TEST_F(LocaleFile, StringsFontsAndTheActiveLocale)
{
    CLocaleManager manager;
    Load(manager, kFull);
    ASSERT_EQ(manager.GetLocaleCount(), 2);
    ASSERT_NE(manager.GetActiveLocale(), nullptr);
    EXPECT_STREQ(manager.GetActiveLocale()->GetName().c_str(), "DE");
    // The dash is one UTF-16 unit, U+2013, in the wide text and the three bytes E2 80 93 in the
    // narrow one, so this pair checks both stored forms of the same string.
    EXPECT_EQ(Wide(manager.FindStringText("WINDOW_TITLE")), u"Orvanta \u2013 Hotel");
    EXPECT_STREQ(manager.FindString("WINDOW_TITLE").c_str(), "Orvanta \xE2\x80\x93 Hotel");
    // The string exists in "EN" only, and the active locale is "DE": there is no fallback to
    // another locale.
    EXPECT_FALSE(manager.HasString("QUOTE"));

    manager.SetActiveLocale("EN");
    EXPECT_TRUE(manager.HasString("QUOTE"));
    EXPECT_FALSE(manager.HasString(nullptr));
    // Entities resolved, whitespace and line breaks kept.
    {
        // Copies share the arena buffer; they must not outlive the manager's locales.
        const CString quote = manager.FindString("QUOTE");
        EXPECT_STREQ(quote.c_str(), "Tom & \"Jerry\"\n  second line");
        EXPECT_EQ(quote.GetSizeClass(), CString::kArenaSizeClass);
    }
    EXPECT_EQ(manager.FindStringText("QUOTE").GetSizeClass(), CWideString::kArenaSizeClass);
    EXPECT_EQ(Wide(manager.FindStringByKey(CString("QUOTE"))), u"Tom & \"Jerry\"\n  second line");
    // An empty string element gives the shared empty strings.
    EXPECT_TRUE(manager.FindString("EMPTY").IsSharedEmpty());
    EXPECT_TRUE(manager.FindStringText("EMPTY").IsSharedEmpty());

    const CLocaleManager::CFontInfo& main = manager.FindFont("main");
    EXPECT_EQ(main.ascent, 12);
    // This font gives no height, and -1 marks that; paddings left out become 0 instead.
    EXPECT_EQ(main.height, -1);
    EXPECT_STREQ(main.sprite.c_str(), "fonts/main.spr");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(main.texturePadding[i], 0);
        EXPECT_EQ(main.letterPadding[i], 0);
    }
    ASSERT_EQ(main.chars.size(), 2u);
    EXPECT_EQ(main.chars[0].symbol, u'A');
    EXPECT_EQ(main.chars[0].bitmapOffsetX, 3);
    EXPECT_EQ(main.chars[0].bitmapOffsetY, 4);
    EXPECT_EQ(main.chars[0].horzAdvance, 9);
    // One multi-byte UTF-8 character is one unit.
    EXPECT_EQ(main.chars[1].symbol, u'\u00C4');
    // Only the symbol was given for this character: the offsets fall back to 0 but the advance to
    // -1, so a missing advance can be told from a real 0.
    EXPECT_EQ(main.chars[1].bitmapOffsetX, 0);
    EXPECT_EQ(main.chars[1].horzAdvance, -1);
    ASSERT_EQ(main.kerningPairs.size(), 1u);
    EXPECT_EQ(main.kerningPairs[0].first, u'A');
    EXPECT_EQ(main.kerningPairs[0].second, u'V');
    EXPECT_EQ(main.kerningPairs[0].amount, -2);

    const CLocaleManager::CFontInfo& big = manager.FindFont("big");
    EXPECT_EQ(big.height, 40);
    // The array order is left, top, right, bottom: texture_padding_left="1" lands in index 0 and
    // texture_padding_bottom="4" in index 3.
    const int texture[4] = {1, 2, 3, 4};
    const int letter[4] = {5, 6, 7, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(big.texturePadding[i], texture[i]);
        EXPECT_EQ(big.letterPadding[i], letter[i]);
    }

    // The active locale must survive with its pointer still matching the list; "DE" goes and the
    // count falls from 2 to 1.
    manager.KeepActiveLocaleOnly();
    ASSERT_EQ(manager.GetLocaleCount(), 1);
    EXPECT_EQ(manager.GetLocale(0), manager.GetActiveLocale());
    EXPECT_STREQ(manager.GetActiveLocale()->GetName().c_str(), "EN");
    // The active pointer has to be reset together with the list, or it would refer to a destroyed
    // locale.
    manager.Clear();
    EXPECT_EQ(manager.GetLocaleCount(), 0);
    EXPECT_EQ(manager.GetActiveLocale(), nullptr);
}

// Every lookup here runs with "DE" active, which is why even "main", a font that "EN" does have,
// cannot be found.
TEST_F(LocaleFile, LookupFailures)
{
    CLocaleManager manager;
    Load(manager, kFull);
    const struct
    {
        // The lambdas hold the manager by reference and run inside the try block below, so that
        // each exception is caught for its own case.
        std::function<void()> lookup;
        const char* message;
    } cases[] = {
        {[&] { manager.FindString("NOPE"); }, "Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for 'NOPE'"},
        {[&] { manager.FindStringText("NOPE"); },
         "Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for 'NOPE'"},
        {[&] { manager.FindStringByKey(CString()); },
         "Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for ''"},
        {[&] { manager.FindFont("main"); }, "Engine::CLocaleManager::FindFont(...) : FAILED: Can't find font 'main'"},
        {[&] { manager.SetActiveLocale("FR"); }, "CLocaleManager::SetActiveLocale(...) : FAILED : Can't find 'FR' locale"},
        {[&] { manager.SetActiveLocale(""); }, "CLocaleManager::SetActiveLocale(...) : FAILED : Can't find '' locale"},
    };
    for (const auto& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << "no exception: " << c.message;
        } catch (const Engine::CException& e) {
            // FindStringText and FindStringByKey report themselves under the name FindString, so
            // the three share one wording.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_FALSE(manager.HasLocale(""));
    // Locale names are compared with case: "de" does not match "DE".
    EXPECT_FALSE(manager.HasLocale("de"));
    EXPECT_TRUE(manager.HasLocale("DE"));
}

// Each text breaks one rule of the format and must produce exactly the message beside it.
TEST_F(LocaleFile, ErrorsWhileLoading)
{
    // Elements are refused by position, not only by name: "string" is valid inside "strings" but
    // not directly under "locale". A symbol must be a single character, so 'AB' with two and ''
    // with none both fail. A missing 'lang' and an empty one give different messages. Two empty
    // strings with the same id still count as duplicates.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"<strings/>", "Unable to parse 'strings' element in locale file"},
        {"<locales><locale lang='EN'><strings><string id='A'>x<b/></string></strings></locale></locales>",
         "Unable to parse 'b' element in locale file"},
        {"<locales><locale lang='EN'><strings><string id='A'/><string id='A'/></strings></locale></locales>",
         "Engine::CLocaleManager::Load(...) : FAILED : Duplicate string has been found for 'EN' locale, id = 'A'"},
        {"<locales><locale lang='EN'><fonts><font id='f' ascent='1' sprite='s'/><font id='f' ascent='1' sprite='s'/>"
         "</fonts></locale></locales>",
         "Engine::CLocaleManager::Load(...) : FAILED : Duplicate font has been found for 'EN' locale, id = 'f'"},
        {"<locales><locale lang='EN'><fonts><font id='f' ascent='1' sprite='s'><char symbol='AB'/></font>"
         "</fonts></locale></locales>",
         "Font symbol is invalid (id = 'f')"},
        {"<locales><locale lang='EN'><fonts><font id='f' ascent='1' sprite='s'><kern_pair first='A' second='' amount='1'/>"
         "</font></fonts></locale></locales>",
         "Font kerning pair is invalid (id = 'f')"},
        {"<locales><locale lang='EN'><fonts><font id='f' sprite='s'/></fonts></locale></locales>",
         "Unable to find attribute 'ascent'"},
        {"<locales><locale><strings/></locale></locales>", "Unable to find attribute 'lang'"},
        {"<locales><locale lang=''/></locales>", "Engine::CLocaleManager::Load(...) : FAILED : Attribute 'lang' is undefined"},
        {"<locales active='FR'><locale lang='EN'/></locales>",
         "CLocaleManager::SetActiveLocale(...) : FAILED : Can't find 'FR' locale"},
        {"<locales><locale lang='EN'><string id='A'/></locale></locales>", "Unable to parse 'string' element in locale file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadError(c.text), c.message) << c.text;

    // LoadError() would write "Locale.xml" first, so the case of a file that does not exist needs
    // its own load with a name that was never written.
    CLocaleManager manager;
    try {
        manager.Load("Missing.xml");
        ADD_FAILURE() << "no exception";
    } catch (const Engine::CException& e) {
        EXPECT_STREQ(e.what(), "Engine::CLocaleManager::Load(...) : FAILED : Can't open 'Missing.xml' for reading");
    }
}

// Separates two kinds of failure: a well-formed file with bad content keeps the locales finished
// before the error, while a file with broken XML leaves nothing behind.
TEST_F(LocaleFile, LocalesReadBeforeAnErrorStay)
{
    CLocaleManager manager;
    EXPECT_THROW(Load(manager, "<locales><locale lang='EN'><strings><string id='A'>a</string></strings></locale>"
                               "<locale lang='DE'><strings><string id='A'/><string id='A'/></strings></locale></locales>"),
                 Engine::CException);
    // "EN" was complete when the duplicate id in "DE" stopped the load; the half-read "DE" is not
    // added.
    ASSERT_EQ(manager.GetLocaleCount(), 1);
    EXPECT_STREQ(manager.GetLocale(0)->GetName().c_str(), "EN");

    // A file that is not well-formed fails as a whole: nothing of it is kept, not even the
    // locales that were complete before the error, nor the active one it named.
    IoTest::LogCapture log;
    // The three texts break in different places: a mismatched end tag, a second root element after
    // the first, and an end of file with the root still open. In each one "EN" is complete before
    // the error.
    for (const char* text : {"<locales active='EN'><locale lang='EN'><strings><string id='A'>a</string></strings></locale>"
                             "<locale lang='DE'><strings><string id='A'>b</strings></locale></locales>",
                             "<locales active='EN'><locale lang='EN'><strings><string id='A'>a</string></strings></locale>"
                             "</locales><junk/>",
                             "<locales><locale lang='EN'><strings><string id='A'>a</string></strings></locale>"}) {
        // LoadError() checks the message with a manager of its own that is gone on return, so the
        // text is loaded again here to inspect what a failed load leaves.
        CLocaleManager broken;
        EXPECT_EQ(LoadError(text), "Unable to parse locale file 'Locale.xml' in the folder '" + m_dir.Path() + "'") << text;
        try {
            Load(broken, text);
        } catch (const Engine::CException&) {
        }
        EXPECT_EQ(broken.GetLocaleCount(), 0) << text;
        EXPECT_EQ(broken.GetActiveLocale(), nullptr) << text;
    }
    // The exception names only the file and folder; the parser's own report goes to the log.
    EXPECT_TRUE(log.Contains("XML error"));
}

// Integer attributes read their leading digits as before ("12px" is 12, letters are 0); a
// value outside the 32-bit range is refused with a log line and the attribute's default
// (0 for the required ones) is kept.
TEST_F(LocaleFile, IntegerAttributesOutOfRangeKeepTheirDefaults)
{
    IoTest::LogCapture log;
    CLocaleManager manager;
    // The values sit on or just past the 32-bit limits: -2147483649 and 2147483648 are each one
    // too far, while -2147483648 is the lowest value still accepted.
    Load(manager, "<locales><locale lang='EN'><fonts>"
                  "<font id='f' ascent='99999999999' height='12px' sprite='s' texture_padding_left='-2147483649'"
                  " texture_padding_top=' +7' letter_padding_left='abc'>"
                  "<char symbol='A' bitmap_offset_x='2147483648' horz_advance='-2147483648'/>"
                  "<kern_pair first='A' second='V' amount='4294967296'/>"
                  "</font></fonts></locale></locales>");
    manager.SetActiveLocale("EN");
    const CLocaleManager::CFontInfo& font = manager.FindFont("f");
    EXPECT_EQ(font.ascent, 0);
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.texturePadding[0], 0);
    // A leading space and a plus sign are accepted, so ' +7' gives 7.
    EXPECT_EQ(font.texturePadding[1], 7);
    EXPECT_EQ(font.letterPadding[0], 0);
    ASSERT_EQ(font.chars.size(), 1u);
    EXPECT_EQ(font.chars[0].bitmapOffsetX, 0);
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would not have type int.
    EXPECT_EQ(font.chars[0].horzAdvance, -2147483647 - 1);
    ASSERT_EQ(font.kerningPairs.size(), 1u);
    // 4294967296 is 2 to the power 32 and would also become 0 if cut to 32 bits; only the warning
    // checked below proves that it was refused.
    EXPECT_EQ(font.kerningPairs[0].amount, 0);
    for (const char* line : {"Value '99999999999' of attribute 'ascent' is out of range",
                             "Value '-2147483649' of attribute 'texture_padding_left' is out of range",
                             "Value '2147483648' of attribute 'bitmap_offset_x' is out of range",
                             "Value '4294967296' of attribute 'amount' is out of range"})
        EXPECT_TRUE(log.Contains(std::string("Engine::CLocaleManager::Load(...) : WARNING : ") + line)) << log.Text();
    // Trailing letters, as in '12px', are not a range error and must stay silent.
    EXPECT_FALSE(log.Contains("'height'"));
}

// The first locale serves as the reference for the later ones. "DE" has only B and X, so A, C and
// D are reported missing.
TEST_F(LocaleFile, MissingStringsOfLaterLocalesAreLoggedInKeyOrder)
{
    IoTest::LogCapture log;
    CLocaleManager manager;
    Load(manager, "<locales>"
                  "<locale lang='EN'><strings><string id='C'/><string id='A'/><string id='D'/><string id='B'/></strings></locale>"
                  "<locale lang='DE'><strings><string id='B'/><string id='X'/></strings></locale>"
                  "<locale lang='EN'><strings><string id='A'>second EN</string><string id='B'/><string id='C'/>"
                  "<string id='D'/></strings></locale>"
                  "</locales>");
    const std::string text = log.Text();
    const std::string prefix = "Engine::CLocaleManager::Load(...) : WARNING : String '";
    // The file lists the ids as C, A, D, B, so finding the warnings at rising positions shows that
    // they are sorted and not in file order.
    const size_t a = text.find(prefix + "A' not found in 'DE' locale");
    const size_t c = text.find(prefix + "C' not found in 'DE' locale");
    const size_t d = text.find(prefix + "D' not found in 'DE' locale");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    ASSERT_NE(d, std::string::npos);
    EXPECT_LT(a, c);
    EXPECT_LT(c, d);
    // A string that only a later locale has is no reason for a warning, and the second "EN" has
    // all four ids, so it causes none either.
    EXPECT_EQ(text.find("'X'"), std::string::npos);
    EXPECT_EQ(text.find("in 'EN' locale"), std::string::npos);

    // Two locales with one name are both kept; the first is found.
    EXPECT_EQ(manager.GetLocaleCount(), 3);
    manager.SetActiveLocale("EN");
    EXPECT_EQ(manager.GetActiveLocale(), manager.GetLocale(0));
    // "A" is empty in the first "EN" and "second EN" in the other, so the empty result shows which
    // of the two was used.
    EXPECT_TRUE(manager.FindString("A").IsSharedEmpty());
}

// An unknown code leads to "EN" and not to the default the file names: "PL" gives "EN" although
// the file says "DE". Only an empty code asks for the file's default.
TEST_F(LocaleFile, ChoiceOfTheActiveLocale)
{
    const char* const file = "<locales active='DE'><locale lang='EN'/><locale lang='DE'/><locale lang='FR'/></locales>";
    const struct
    {
        const char* file;
        const char* code;
        const char* chosen;
    } cases[] = {
        {file, "FR", "FR"},   // the settings' code
        {file, "", "DE"},     // the locale file's default
        {file, "PL", "EN"},   // a code the file does not know
        {"<locales><locale lang='EN'/><locale lang='DE'/></locales>", "", "EN"},
    };
    for (const auto& c : cases) {
        CLocaleManager manager;
        Load(manager, c.file);
        EXPECT_STREQ(manager.ChooseActiveLocale(c.code).c_str(), c.chosen) << c.code;
        // The call must activate the locale as well as return its name.
        EXPECT_STREQ(manager.GetActiveLocale()->GetName().c_str(), c.chosen);
    }
    // Without "EN" an unknown code is an error, and so is a file without any locale.
    for (const char* text : {"<locales><locale lang='DE'/></locales>", "<locales/>"}) {
        CLocaleManager manager;
        Load(manager, text);
        try {
            manager.ChooseActiveLocale("PL");
            ADD_FAILURE() << "no exception";
        } catch (const Engine::CException& e) {
            // The message names 'EN', the fallback that could not be found, and not the requested
            // 'PL'.
            EXPECT_STREQ(e.what(), "CLocaleManager::SetActiveLocale(...) : FAILED : Can't find 'EN' locale") << text;
        }
    }
}

// Checks that texts of very different sizes stay intact when they share the arena of one locale.
TEST_F(LocaleFile, LongTextsAndManyTextsFitTheArena)
{
    // A text larger than an arena block, between ordinary texts.
    std::string longText;
    for (int i = 0; longText.size() < 3 * CLocaleManager::CLocale::kBlockSize; ++i)
        longText += "line " + std::to_string(i) + " \xC3\xA4\n";
    std::string file = "<locales><locale lang='EN'><strings>";
    // The short texts come first so that the long one arrives when the arena is already in use.
    for (int i = 0; i < 2000; ++i)
        file += "<string id='K" + std::to_string(i) + "'>text number " + std::to_string(i) + "</string>";
    file += "<string id='LONG'>" + longText + "</string>";
    file += "<string id='Z'>after</string></strings></locale></locales>";

    CLocaleManager manager;
    Load(manager, file);
    manager.SetActiveLocale("EN");
    EXPECT_EQ(std::string(manager.FindString("LONG").c_str()), longText);
    EXPECT_EQ(manager.FindStringText("LONG"), Engine::UTF8ToWide(CString(longText.c_str())));
    EXPECT_STREQ(manager.FindString("K1999").c_str(), "text number 1999");
    // Stored after the oversized text, this string shows that ordinary allocation goes on
    // correctly behind it.
    EXPECT_STREQ(manager.FindString("Z").c_str(), "after");
    EXPECT_GT(manager.GetActiveLocale()->GetBlockCount(), 3);
}
