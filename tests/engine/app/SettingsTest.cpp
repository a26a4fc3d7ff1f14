/*
 * Checks how "Settings.xml" is turned into a settings record, and which log line each dropped
 * value or unusable file leaves. The fixture writes a text into a temporary folder and reads it
 * into a new record, while a small host supplies the driver names and takes the root attributes.
 * In the record -1 stands for "not given", so a rejected value and an absent one look the same
 * there and only the log tells them apart. The number parser and the choice of the system language
 * are also tested directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine/app/Settings.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/XML.h"
#include "tests/engine/core/io/IoTestSupport.h"

using Engine::CSettingsRecord;
using Engine::CString;

namespace {

// The application as the reader sees it: the driver list of the engine and the standard
// reading of the root.
class CTestHost : public Engine::ISettingsHost
{
public:
    int GetGraphicsDriverCount() const override { return 3; }
    // There is no range check; the index must be from 0 to 2, as given by the driver count.
    const char* GetGraphicsDriverShortName(int index) const override
    {
        static const char* const kNames[] = {"D3D8", "OpenGL", "SFTW"};
        return kNames[index];
    }
    void ReadSettingsRoot(CSettingsRecord& /*record*/, const CXMLNode& root) override
    {
        // Counted so that tests can see whether a file got as far as the host at all.
        ++rootCalls;
        // The root values are kept in the host and not in the record, so they last from one read
        // to the next within a test.
        Engine::ReadStdSettingsRoot(root, debugMode, activeLocale);
    }

    int rootCalls = 0;
    bool debugMode = false;
    CString activeLocale;
};

class SettingsFile : public ::testing::Test
{
protected:
    // Reads the text as "Settings.xml" into a fresh record.
    CSettingsRecord Read(const std::string& text)
    {
        const std::string path = m_dir / "Settings.xml";
        IoTest::WriteText(path, text);
        CSettingsRecord record;
        // The result says whether the file could be read, not whether its text was usable: empty
        // and malformed files also give true here, and false is left for a missing or locked file.
        EXPECT_TRUE(Engine::ReadSettingsFile(path.c_str(), host, record));
        return record;
    }
    // The record after reading a graphics element with one attribute.
    CSettingsRecord Graphics(const std::string& attribute) { return Read("<s><graphics " + attribute + "/></s>"); }

    CTestHost host;
    IoTest::TempDir m_dir;
};

// Sets a locale variable for the scope of a test and restores it afterwards.
class ScopedEnv
{
public:
    // The old value is copied, since the setenv below may invalidate the pointer from getenv. The
    // name is kept as a pointer and must outlive the object, which string literals do.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv(name, value, 1);
    }
    // Nested objects for the same variable unwind in reverse order, so each one restores the value
    // that was there when it was made.
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

// All fields keep their starting values: -1 for flags, numbers and driver, 1.0 for the timer
// multiplier. The host is not called.
TEST_F(SettingsFile, MissingFileChangesNothing)
{
    CSettingsRecord record;
    EXPECT_FALSE(Engine::ReadSettingsFile((m_dir / "none.xml").c_str(), host, record));
    EXPECT_EQ(record.fullscreen, -1);
    EXPECT_EQ(record.driver, -1);
    EXPECT_EQ(record.timerMultiplier, 1.0);
    EXPECT_EQ(host.rootCalls, 0);
}

// Nothing a user writes into "Settings.xml" is dropped without a word in the log: each value
// the reading cannot take, and a file that gives nothing, gets its line.
TEST_F(SettingsFile, EveryDroppedValueGetsALogLine)
{
    IoTest::LogCapture log;
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"<s><graphics vsynch='yes'/></s>", "Settings.xml : vsynch 'yes' is neither On nor Off, the default is kept"},
        {"<s><graphics fullscreen='maybe'/></s>",
         "Settings.xml : fullscreen 'maybe' is neither On nor Off, the default is kept"},
        {"<s><graphics bpp32=''/></s>", "Settings.xml : bpp32 '' is neither On nor Off, the default is kept"},
        {"<s scenecodegen='1'/>", "Settings.xml : scenecodegen '1' is neither On nor Off, the default is kept"},
        {"<s><graphics window_height='abc'/></s>", "Settings.xml : window_height 'abc' is not a number, the default is kept"},
        {"<s><graphics min_fps=''/></s>", "Settings.xml : min_fps '' is not a number, the default is kept"},
        {"<s><graphics vsync='On'/></s>", "Settings.xml : graphics key 'vsync' is unknown and ignored"},
        {"<s><graphics Fullscreen='On'/></s>", "Settings.xml : graphics key 'Fullscreen' is unknown and ignored"},
        {"", "Settings.xml : the file is empty, the defaults are used"},
        {"<s", "Settings.xml : the file is not well-formed XML, nothing of it is used"},
    };
    // The captured log grows over the whole loop. The expected lines all differ, so a match can
    // only come from the row's own read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CSettingsRecord record = Read(c.text);
        EXPECT_EQ(record.vsynch, -1);
        EXPECT_EQ(record.fullscreen, -1);
        EXPECT_EQ(record.windowHeight, -1);
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    }
    // Values that are taken, and keys that are absent, say nothing.
    const std::string before = log.Text();
    // Comparing the whole log before and after also catches messages of a wording the test does
    // not know.
    Read("<s scenecodegen='on'><graphics vsynch='Off' window_height='480' min_fps='20'/></s>");
    EXPECT_EQ(log.Text(), before);
}

TEST_F(SettingsFile, MissingOrUnreadableFileGetsALogLine)
{
    IoTest::LogCapture log;
    CSettingsRecord record;
    const std::string missing = m_dir / "none.xml";
    EXPECT_FALSE(Engine::ReadSettingsFile(missing.c_str(), host, record));
    EXPECT_TRUE(log.Contains("Settings.xml : '" + missing + "' is not there, the defaults are used"));

    const std::string locked = m_dir / "Settings.xml";
    // The content is valid, so if the file were read after all, fullscreen would become 1 and the
    // check below would fail.
    IoTest::WriteText(locked, "<s><graphics fullscreen='On'/></s>");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    {
        // Root can read a file whatever its mode, so the refusal has to be tested as an ordinary
        // user. The block keeps this to the one read.
        IoTest::ObeyFilePermissions ordinaryUser;
        EXPECT_FALSE(Engine::ReadSettingsFile(locked.c_str(), host, record));
    }
    EXPECT_EQ(record.fullscreen, -1);
    EXPECT_TRUE(log.Contains("Settings.xml : '" + locked + "' cannot be read (Permission denied), the defaults are used"));
}

TEST_F(SettingsFile, BrokenFileIsIgnoredAsAWhole)
{
    // The last text has valid attributes but no closing bracket. They must not take effect, so the
    // whole file has to parse before the first value is applied.
    for (const char* text : {"", "   \n", "no xml", "<s timer_multiplier='0.5' debug_mode='yes'"}) {
        const CSettingsRecord record = Read(text);
        EXPECT_EQ(record.timerMultiplier, 1.0) << text;
        EXPECT_EQ(host.rootCalls, 0) << text;
    }
    EXPECT_FALSE(host.debugMode);
}

// The name of the root element is free, and the words On and Off as well as the driver names
// compare without case. "sftw" gives 2, its index in the host's list.
TEST_F(SettingsFile, EveryKeyOfAFullFile)
{
    const CSettingsRecord record =
        Read("<Anything timer_multiplier='0.5' scenecodegen='Off'>\n"
             "  <graphics driver='sftw' fullscreen='on' fullscreen_topmost='OFF' vsynch='On' bpp32='Off'\n"
             "            d3d_default_pool='on' min_fps='10' max_fps='60' window_width='1024' window_height='768'/>\n"
             "</Anything>\n");
    EXPECT_NEAR(record.timerMultiplier, 0.5, 1e-7);
    EXPECT_EQ(record.sceneCodeGen, 0);
    EXPECT_EQ(record.driver, 2);
    EXPECT_EQ(record.fullscreen, 1);
    EXPECT_EQ(record.fullscreenTopmost, 0);
    EXPECT_EQ(record.vsynch, 1);
    EXPECT_EQ(record.bpp32, 0);
    EXPECT_EQ(record.d3dDefaultPool, 1);
    EXPECT_EQ(record.minFps, 10);
    EXPECT_EQ(record.maxFps, 60);
    EXPECT_EQ(record.windowWidth, 1024);
    EXPECT_EQ(record.windowHeight, 768);
    EXPECT_EQ(host.rootCalls, 1);
}

// A flag has three states: 1 for On, 0 for Off and -1 for an absent or unknown word. Numbers are
// taken without a range check, so 0 and -5 pass through to the application.
TEST_F(SettingsFile, FlagWordsAndNumbers)
{
    EXPECT_EQ(Graphics("fullscreen='ON'").fullscreen, 1);
    EXPECT_EQ(Graphics("fullscreen='oFf'").fullscreen, 0);
    EXPECT_EQ(Graphics("fullscreen='yes'").fullscreen, -1);
    EXPECT_EQ(Graphics("").fullscreen, -1);
    EXPECT_EQ(Graphics("bpp32='On'").bpp32, 1);
    EXPECT_EQ(Graphics("bpp32='Off'").bpp32, 0);
    // Attribute names compare with case.
    EXPECT_EQ(Graphics("Fullscreen='On'").fullscreen, -1);

    EXPECT_EQ(Graphics("min_fps='0'").minFps, 0);        // the application keeps its default
    EXPECT_EQ(Graphics("min_fps='-5'").minFps, -5);
    EXPECT_EQ(Graphics("min_fps='30fps'").minFps, 30);   // characters after the digits are ignored
    EXPECT_EQ(Graphics("min_fps='fast'").minFps, -1);
    // Width and height are read independently; one without the other is accepted.
    const CSettingsRecord widthOnly = Graphics("window_width='640'");
    EXPECT_EQ(widthOnly.windowWidth, 640);
    EXPECT_EQ(widthOnly.windowHeight, -1);
}

TEST_F(SettingsFile, DriverNamesAndTheFirstGraphicsElement)
{
    EXPECT_EQ(Graphics("driver='d3d8'").driver, 0);
    EXPECT_EQ(Graphics("driver='OPENGL'").driver, 1);
    EXPECT_EQ(Graphics("driver='Vulkan'").driver, -1);
    EXPECT_EQ(Graphics("").driver, -1);

    // Other elements are skipped until the first graphics child. The second one is ignored as a
    // whole, so its max_fps does not fill the gap left by the first.
    const CSettingsRecord record = Read("<s><other/><graphics min_fps='12'/><graphics min_fps='99' max_fps='5'/></s>");
    EXPECT_EQ(record.minFps, 12);
    EXPECT_EQ(record.maxFps, -1);
    // A graphics element deeper down is not the one.
    EXPECT_EQ(Read("<s><x><graphics min_fps='7'/></x></s>").minFps, -1);
}

TEST_F(SettingsFile, TimerMultiplierTexts)
{
    // A text without digits such as "x" or "-" counts as the number 0. An empty text or a lone
    // point is a failure and leaves the default 1.0 in place.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"0.5", 0.5}, {"2.", 2.0}, {".", 1.0}, {"-.5", -0.5}, {"x", 0.0}, {"-", 0.0}, {"", 1.0}, {"3", 3.0},
    };
    for (const auto& c : cases) {
        const CSettingsRecord record = Read(std::string("<s timer_multiplier='") + c.text + "'/>");
        // Fraction digits are weighted in single precision: 0.5 reads 0.50000000745.
        EXPECT_NEAR(record.timerMultiplier, c.expected, 1e-7) << c.text;
    }
    EXPECT_EQ(Read("<s/>").timerMultiplier, 1.0);
}

// In "12.25x" the parser takes five characters and leaves the position on the "x". "ab" succeeds
// with 0 and does not move the position, so success alone does not mean that a digit was read.
TEST(ParseDouble, PositionAndResult)
{
    const struct
    {
        const char* text;
        int start;
        bool ok;
        double result;
        int end;
    } cases[] = {
        {"12.25x", 0, true, 12.25, 5},
        {"-3", 0, true, -3.0, 2},
        {"-.", 0, false, 7.0, 0},   // the "-" is given back
        {".5", 0, true, 0.5, 2},
        {"ab", 0, true, 0.0, 0},
        {"1.5", 3, false, 7.0, 3},
        {"x0.1", 1, true, 0.1, 4},
    };
    for (const auto& c : cases) {
        int position = c.start;
        // The 7.0 is a marker: where it is still there after a failure, the parser has left the
        // result alone. On failure the position is also back at its start.
        double result = 7.0;
        EXPECT_EQ(Engine::ParseDouble(position, CString(c.text), result), c.ok) << c.text;
        EXPECT_NEAR(result, c.result, 1e-6) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
    // The fraction weights are single-precision steps.
    int position = 0;
    double result = 0;
    ASSERT_TRUE(Engine::ParseDouble(position, CString("0.1"), result));
    // The digit 1 is weighted with the float nearest to 0.1, so the exact result is that float
    // widened, which differs from the double 0.1.
    EXPECT_EQ(result, static_cast<double>(static_cast<float>(0.1)));
}

TEST_F(SettingsFile, RootAttributesOfTheApplication)
{
    // This attribute accepts "Yes", which the flags of the graphics element reject.
    Read("<s debug_mode='Yes'/>");
    EXPECT_TRUE(host.debugMode);
    Read("<s debug_mode='Off'/>");
    EXPECT_FALSE(host.debugMode);
    host.debugMode = true;
    Read("<s/>");
    EXPECT_TRUE(host.debugMode);   // absent: unchanged

    // An unknown word here throws and is not merely logged, so the exception passes through the
    // settings reader to its caller.
    try {
        Read("<s debug_mode='maybe'/>");
        ADD_FAILURE() << "no exception";
    } catch (const Engine::CException& e) {
        EXPECT_STREQ(e.what(), "CXMLAttr : GetBoolValue() : FAILED : Can't parse 'maybe' as bool value");
    }

    // LC_ALL outranks the other locale variables, so setting it alone decides the system language.
    ScopedEnv language("LC_ALL", "fr_FR.UTF-8");
    host.activeLocale = "";
    // A locale named in the file wins over the system's, even with use_system_locale switched on.
    Read("<s active_locale='DE' use_system_locale='On'/>");
    EXPECT_STREQ(host.activeLocale.c_str(), "DE");
    host.activeLocale = "";
    Read("<s use_system_locale='on'/>");
    EXPECT_STREQ(host.activeLocale.c_str(), "FR");
    host.activeLocale = "IT";
    // An empty active_locale counts as given and clears the "IT" from before, whereas an absent
    // debug_mode leaves its value unchanged.
    Read("<s active_locale='' use_system_locale='Off'/>");
    EXPECT_TRUE(host.activeLocale.IsEmpty());
    // "yes" is not accepted as On here; otherwise "FR" would be filled in.
    Read("<s use_system_locale='yes'/>");
    EXPECT_TRUE(host.activeLocale.IsEmpty());
}

TEST(SystemLanguage, CodesOfTheLocaleEnvironment)
{
    // Japanese maps to the country code "JP" and not to its language code. Case is ignored, and a
    // language outside the list, such as "cs", falls back to "EN".
    const struct
    {
        const char* language;
        const char* code;
    } cases[] = {
        {"de", "DE"}, {"es", "ES"}, {"fr", "FR"}, {"it", "IT"}, {"ja", "JP"}, {"nl", "NL"}, {"pl", "PL"},
        {"pt", "PT"}, {"ru", "RU"}, {"sv", "SV"}, {"SV", "SV"}, {"en", "EN"}, {"cs", "EN"}, {"", "EN"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Engine::LanguageCodeFor(c.language).c_str(), c.code) << c.language;
    EXPECT_STREQ(Engine::LanguageCodeFor(nullptr).c_str(), "EN");

    ScopedEnv all("LC_ALL", "ja_JP.UTF-8");
    EXPECT_STREQ(Engine::GetSystemLanguageCode().c_str(), "JP");
    // Covers the same variable a second time. It is destroyed first, bringing back the Japanese
    // value, and the object above then restores the original one.
    ScopedEnv posix("LC_ALL", "C");
    EXPECT_STREQ(Engine::GetSystemLanguageCode().c_str(), "EN");
}
