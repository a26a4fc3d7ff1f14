// The sample bank: value lists, "xml/sound.xml" as the tests write it (defaults, the root's
// attributes, full paths, the load's failures in their own words), and the making of the
// parts' samples (CreateSample's reuse, LoadAll with its voices, groups, silences, music
// levels and preload, and the registry counts that let a part's samples go with its last
// handle).
#include <map>

#include "engine/core/base/Exception.h"
#include "tests/engine/sound/SampleBankFixture.h"

namespace {

using namespace Engine::Sound;
using namespace SoundGen;
using namespace SoundTest;
using Engine::CString;
using Engine::ref_ptr;
using ValueList = CSampleBank::CValueList;

// The default given to the constructor stays out of the items: after "80" the list holds the one
// pair {80, 80}, with no trace of the 1.0. Each text gets a new list, so no case depends on the
// one before.
TEST(SampleBankValueList, ParsesNumbersAndRangesAndRefusesEverythingElseWithoutText)
{
    struct Case
    {
        const char* text;
        // The expected pairs are the low and high end of each item. A single number is held as a
        // range with equal ends, so "60, 80 / 100" gives {60, 60} and {80, 100}.
        std::vector<std::pair<float, float>> items;
    };
    for (const Case& c : {Case{"80", {{80, 80}}}, Case{" 50 ", {{50, 50}}}, Case{"\t7\t", {{7, 7}}},
                          Case{"80/100", {{80, 100}}}, Case{"60, 80 / 100", {{60, 60}, {80, 100}}},
                          Case{"-5,-1.5/.5", {{-5, -5}, {-1.5f, 0.5f}}}, Case{"2.", {{2, 2}}}}) {
        ValueList list(1.0f);
        list.Parse(c.text);
        EXPECT_EQ(list.GetItems(), c.items) << c.text;
    }
    // An empty text or an empty place between commas is an error, not a request for the default.
    // Exponents and a plus sign are refused too, although a minus sign and a bare leading or
    // trailing point pass above.
    for (const char* bad : {"", "  ", "50,", ",50", "5,,6", "5/", "/5", "5/6/7", "5 6", "5/6 7", "a", "5a", "-",
                            ".", "1e5", "+5", "1.5.2", "999999999999999999999999999999999999999999999"}) {
        ValueList list(1.0f);
        EXPECT_EQ(ThrownMessage([&] { list.Parse(bad); }), "") << '"' << bad << '"';
    }
}

TEST(SampleBankValueList, PicksFromItemsAndRanges)
{
    // The seed makes every draw below repeatable, and the expected number further down is worked
    // out from the same 77, so the two seeds must change together.
    Engine::CRandom::Global().Seed(77);
    // Nothing is parsed into this list, so its pick falls back on the constructor's value.
    ValueList none(100.0f);
    EXPECT_EQ(none.Pick(), 100.0f);

    ValueList fixed(0.0f);
    fixed.Parse("80");
    // A separate generator with the same seed tells what the global one gives on its first draw.
    // The comparison after the loop fails if any pick up to then, the empty list's included, has
    // used up a number.
    const uint32_t before = Engine::CRandom(77).Next();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(fixed.Pick(), 80.0f);
    // One fixed value draws nothing from the generator.
    EXPECT_EQ(Engine::CRandom::Global().Next(), before);

    ValueList range(0.0f);
    range.Parse("80/100");
    // The two extremes start at the opposite ends of the range, so the first value picked already
    // moves them into place.
    float low = 100.0f;
    float high = 80.0f;
    for (int i = 0; i < 1000; ++i) {
        const float value = range.Pick();
        ASSERT_GE(value, 80.0f);
        ASSERT_LE(value, 100.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Both ends must be approached, not just respected. With an even spread, 1000 picks would all
    // miss the lowest tenth, 80 to 82, with a chance of 0.9 to the power of 1000, which is
    // practically none.
    EXPECT_LT(low, 82.0f);
    EXPECT_GT(high, 98.0f);

    ValueList mixed(0.0f);
    // An item is chosen first and a value within it second, so the single 60 weighs as much as the
    // whole range 80/100. Were the choice made by width, 60 would hardly come up.
    mixed.Parse("60,80/100");
    int sixty = 0;
    for (int i = 0; i < 2000; ++i) {
        const float value = mixed.Pick();
        if (value == 60.0f)
            ++sixty;
        else
            ASSERT_TRUE(value >= 80.0f && value <= 100.0f) << value;
    }
    // Half of 2000 picks is 1000, with a standard deviation of about 22, so the margin of 150
    // leaves room for another seed or generator but not for uneven weights.
    EXPECT_NEAR(sixty, 1000, 150);
}

// Adds nothing to the base fixture but a name of its own for the tests of loading.
class SampleBankLoad : public CSampleBankTest
{
};

// One description covers entries that leave out nearly everything and one entry, "door", that sets
// nearly everything, so defaults and parsed values are checked side by side.
TEST_F(SampleBankLoad, ReadsPartsEntriesDefaultsAndFullPaths)
{
    // The file names differ throughout because the bank refuses a file used twice, even in
    // different parts; ids may repeat across parts. An attribute the bank doesn't know, such as
    // "unknown", is passed over without an error.
    CSampleBank& bank = LoadBank({{"music_fade_duration", "2.5"}, {"music_cross_fade", "no"}, {"file_prefix", "snd/"}},
                                 {{"menu",
                                   {Sample("click", "click.wav"),
                                    Sample("door", "door",
                                           {{"delay", "0.5"}, {"post_delay", "0.1/0.2"}, {"volume", "60,80/100"},
                                            {"loop", "yes"}, {"pan", "-30"}, {"channels", "3"},
                                            {"music_fade_volume", "30"}, {"music_fade_out_duration", "0.5"},
                                            {"music_fade_in_duration", "1"}, {"music_fade_duration", "4"},
                                            {"unknown", "ignored"}}),
                                    SoundGen::Music("click", "menu.ogg"), SoundGen::Music("theme", "theme", {{"loop", "0"}, {"preload", "1"}})}},
                                  {"game", {Sample("click", "game-click.wav", {{"music_fade_depth", "40"}})}}});
    EXPECT_EQ(bank.GetMusicFadeDuration(), 2.5f);
    EXPECT_FALSE(bank.GetMusicCrossFade());
    EXPECT_EQ(bank.GetFilePrefix(), CString("snd/"));
    ASSERT_EQ(bank.GetPartCount(), 2);
    EXPECT_EQ(bank.FindPart("game"), 1);
    // Part names are compared with their case, and -1 stands for a part that isn't there.
    EXPECT_EQ(bank.FindPart("Game"), -1);
    const CSampleBank::CPart& menu = bank.GetPart(0);
    EXPECT_TRUE(menu.IsReady());

    // The id spaces of effects and music are separate.
    const CSampleBank::CSampleBankSample* click = bank.FindFX(menu, "click");
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->loop);
    EXPECT_EQ(click->channels, 1);
    EXPECT_EQ(click->volume.Pick(), 100.0f);
    EXPECT_EQ(click->pan.Pick(), 0.0f);
    EXPECT_EQ(click->delay.Pick(), 0.0f);
    EXPECT_EQ(click->musicFadeDepth, 0.0f);
    // The full path is the root's prefix put straight before the file name, so the slash has to be
    // part of the prefix.
    EXPECT_EQ(click->fullPath, CString("snd/click.wav"));

    const CSampleBank::CSampleBankSample* door = bank.FindFX(menu, "door");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->loop);
    EXPECT_EQ(door->channels, 3);
    // The depth is the complement of the volume: 100 - 30 = 70. The "game" entry gives 40 as a
    // depth, which is kept as it is.
    EXPECT_EQ(door->musicFadeDepth, 70.0f);
    EXPECT_EQ(door->musicFadeOutDuration, 0.5f);
    EXPECT_EQ(door->musicFadeInDuration, 1.0f);
    EXPECT_EQ(door->musicFadeDuration, 4.0f);
    EXPECT_EQ(door->delay.GetItems(), (std::vector<std::pair<float, float>>{{0.5f, 0.5f}}));
    EXPECT_EQ(door->postDelay.GetItems(), (std::vector<std::pair<float, float>>{{0.1f, 0.2f}}));
    EXPECT_EQ(door->pan.GetItems(), (std::vector<std::pair<float, float>>{{-30.0f, -30.0f}}));
    // A name written without an extension keeps none in its full path; the bank doesn't look for
    // the file while it loads the description.
    EXPECT_EQ(door->fullPath, CString("snd/door"));

    const CSampleBank::CSampleBankMusic* clickMusic = bank.FindMusic(menu, "click");
    ASSERT_NE(clickMusic, nullptr);
    // Music loops unless told otherwise, while the effect "click" above, equally without the
    // attribute, does not.
    EXPECT_TRUE(clickMusic->loop);
    EXPECT_FALSE(clickMusic->preload);
    const CSampleBank::CSampleBankMusic* theme = bank.FindMusic(menu, "theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_FALSE(theme->loop);
    EXPECT_TRUE(theme->preload);
    EXPECT_EQ(bank.FindMusic(menu, "door"), nullptr);

    // The same id in another part is another entry.
    const CSampleBank::CSampleBankSample* gameClick = bank.FindFX(bank.GetPart(1), "click");
    ASSERT_NE(gameClick, nullptr);
    EXPECT_EQ(gameClick->musicFadeDepth, 40.0f);
}

// The root is lenient where the entries are strict: an unreadable number or bool here leaves the
// default, while the same mistake in a sample or a music makes the load throw.
TEST_F(SampleBankLoad, RootDefaultsHoldForBadValuesAndAMissingPartsElement)
{
    // The last argument leaves the "parts" element out of the description, which gives a bank of
    // no parts and no error.
    WriteBank(SoundBankXml({{"music_fade_duration", "soon"}, {"music_cross_fade", "perhaps"}}, {}, false));
    CSampleBank bank(m_system);
    bank.LoadFromFile();
    EXPECT_EQ(bank.GetMusicFadeDuration(), 0.0f);
    EXPECT_TRUE(bank.GetMusicCrossFade());
    EXPECT_TRUE(bank.GetFilePrefix().IsEmpty());
    EXPECT_EQ(bank.GetPartCount(), 0);

    // A fade that runs backwards or never ends keeps the default as well.
    for (const char* seconds : {"-2", "1e40", "inf"}) {
        // The number 1e40 is beyond the largest float, about 3.4e38, so it would become an endless
        // fade.
        WriteBank(SoundBankXml({{"music_fade_duration", seconds}}, {}, false));
        CSampleBank odd(m_system);
        odd.LoadFromFile();
        EXPECT_EQ(odd.GetMusicFadeDuration(), 0.0f) << seconds;
    }

    // Only "part" elements of the first "parts" count.
    WriteBank("<sound><parts><part name='a'/><group name='b'/></parts><parts><part name='c'/></parts></sound>");
    CSampleBank second(m_system);
    second.LoadFromFile();
    // The "group" element is stepped over silently, unlike an unknown element inside a part, which
    // fails the load.
    ASSERT_EQ(second.GetPartCount(), 1);
    EXPECT_EQ(second.GetPart(0).GetName(), CString("a"));
}

TEST_F(SampleBankLoad, EveryBadDescriptionFailsWithItsOwnMessage)
{
    struct Case
    {
        std::vector<BankPart> parts;
        const char* message;
    };
    // A third member of false leaves the part's name out, and a bare BankEntry gives an element
    // exactly the attributes listed, so required ones can be missing. The messages are compared
    // whole; the id "m%s" has to come back unchanged, which shows that it isn't expanded as a
    // format.
    const std::vector<Case> cases = {
        {{{"a", {}}, {"a", {}}}, "Sound part 'a' is duplicated"},
        {{{"", {}, false}}, "CXMLAttrList : FAILED : Can't find attribute 'name'"},
        {{{"a", {BankEntry{"sample", {{"file", "f"}}}}}}, "CXMLAttrList : FAILED : Can't find attribute 'id'"},
        {{{"a", {BankEntry{"music", {{"id", "m"}}}}}}, "CXMLAttrList : FAILED : Can't find attribute 'file'"},
        {{{"a", {Sample("x", "f", {{"music_fade_depth", "10"}, {"music_fade_volume", "20"}})}}},
         "Sample can't have 'music_fade_depth' and 'music_fade_volume' defined at the same time (ID='x')"},
        {{{"a", {Sample("x", "f"), Sample("x", "g")}}}, "Duplicate sample found (ID = 'x')"},
        {{{"a", {Sample("x", "f")}}, {"b", {Sample("y", "f")}}}, "Duplicate file name found 'f' in sample 'y'"},
        {{{"a", {SoundGen::Music("m", "f"), SoundGen::Music("m", "g")}}}, "Duplicate music found (ID = 'm')"},
        {{{"a", {Sample("x", "f"), SoundGen::Music("m%s", "f")}}}, "m%s"},
        {{{"a", {BankEntry{"sprite", {}}}}}, "Sound::CSampleBank::Load(...) : FAILED : Unknown element 'sprite'"},
        {{{"a", {Sample("x", "f", {{"loop", "maybe"}})}}},
         "CXMLAttr : GetBoolValue() : FAILED : Can't parse 'maybe' as bool value"},
        {{{"a", {SoundGen::Music("m", "f", {{"preload", "2"}})}}},
         "CXMLAttr : GetBoolValue() : FAILED : Can't parse '2' as bool value"},
        {{{"a", {Sample("x", "f", {{"channels", "two"}})}}},
         "CXMLAttr : GetIntValue() : FAILED : Can't parse 'two' as int value"},
        {{{"a", {Sample("x", "f", {{"channels", "65"}})}}}, "Sample can't have 65 channels (ID='x')"},
        {{{"a", {Sample("x", "f", {{"channels", "-1"}})}}}, "Sample can't have -1 channels (ID='x')"},
        {{{"a", {Sample("x", "f", {{"music_fade_in_duration", "1s"}})}}},
         "CXMLAttr : GetFloatValue() : FAILED : Can't parse '1s' as float value"},
        {{{"a", {Sample("x", "f", {{"volume", ""}})}}}, ""},
        {{{"a", {Sample("x", "f", {{"volume", "50,"}})}}}, ""},
        {{{"a", {SoundGen::Music("m", "f", {{"delay", "1/2/3"}})}}}, ""},
    };
    for (const Case& c : cases) {
        WriteBank(SoundBankXml({}, c.parts));
        // A new bank for each case, because a failed load leaves behind the parts it had already
        // read.
        CSampleBank bank(m_system);
        EXPECT_EQ(ThrownMessage([&] { bank.LoadFromFile(); }), c.message);
    }
}

// Entries are stored as they are read, and their full paths are filled in by a later step that the
// failure at "noise" prevents. Otherwise "x" would have the path "p/f", and the part would be
// ready.
TEST_F(SampleBankLoad, EntriesBeforeAFailureStayWithoutTheirFullPaths)
{
    WriteBank(SoundBankXml({{"file_prefix", "p/"}}, {{"a", {Sample("x", "f"), BankEntry{"noise", {}}}}}));
    CSampleBank bank(m_system);
    EXPECT_THROW(bank.LoadFromFile(), Engine::CException);
    ASSERT_EQ(bank.GetPartCount(), 1);
    const CSampleBank::CSampleBankSample* kept = bank.FindFX(bank.GetPart(0), "x");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->fullPath.IsEmpty());
    EXPECT_FALSE(bank.GetPart(0).IsReady());
}

TEST_F(SampleBankLoad, MissingOrMalformedFileAndUnknownPartFail)
{
    // This has to come before the first WriteBank: the fixture has made only the "xml" folder, so
    // the file is still missing. The failure is both thrown and logged.
    CSampleBank bank(m_system);
    EXPECT_EQ(ThrownMessage([&] { bank.LoadFromFile(); }),
              "CFileManager::CFile::Open(...) : FAILED : Can't open file 'xml/sound.xml'");
    EXPECT_TRUE(LogHas("CFile::Open(...) : Unable to open file 'xml/sound.xml'"));
    // Without a root element; the XML reader keeps whatever elements came before an error,
    // so only a document that yields no root at all fails here.
    for (const char* text : {"", "not xml", "<?xml version='1.0'?>", "<!-- <sound/> -->"}) {
        WriteBank(text);
        EXPECT_EQ(ThrownMessage([&] { bank.LoadFromFile(); }),
                  "CXMLFile::Parse(...) : FAILED : Can't parse xml file 'xml/sound.xml' in the folder '" + m_folder +
                      "/data'")
            << text;
    }
    WriteBank(SoundBankXml({}, {{"menu", {}}}));
    // The bank that failed several times above loads normally once the file is good, so a failed
    // load doesn't spoil the object.
    bank.LoadFromFile();
    EXPECT_EQ(ThrownMessage([&] { bank.CreatePartSound("game"); }), "Can't find sound part 'game'");
    EXPECT_NE(bank.CreatePartSound("menu"), nullptr);
}

// ---- Samples of the parts --------------------------------------------------------------------

class SampleBankSamples : public CSampleBankTest
{
protected:
    // The base set-up has to run first, since it prepares what the files are written into. The
    // click is 4410 frames, 0.1 s at kRate, and the theme 80000 stereo frames, about 1.8 s; the
    // lengths expected below are reckoned from these.
    void SetUp() override
    {
        CSampleBankTest::SetUp();
        PutWave("click.wav", std::vector<int16_t>(4410, 1000));
        PutWave("theme.wav", TestSignal(80000, 2, kRate), 2);
    }
};

TEST_F(SampleBankSamples, CreateSampleMakesOnceAndReusesWhateverIsAsked)
{
    CSoundManager& registry = Registry();
    // The name is brought to lower case before it is registered, so the spelling "Click.WAV" and
    // the later "click.wav" meet in one sample. CreateSample itself counts the use, and every
    // successful call needs its own Unregister.
    ref_ptr<CSampleBase> first = registry.CreateSample("Click.WAV", 2, 0, 0.1, 0.0, 1.0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), CString("click.wav"));
    EXPECT_EQ(registry.GetUseCount("click.wav"), 1);
    CSoundOutput* output = first->GetOutput();
    EXPECT_EQ(output->GetVoiceCount(), 2);
    EXPECT_EQ(output->GetGroup(), 0);
    // The tail pads delay and file (0.1 s each) to a second.
    EXPECT_EQ(output->GetLength(), kRate);

    ref_ptr<CSampleBase> again = registry.CreateSample("click.wav", 5, 1, 0.0, 0.3, 0.0);
    // The second call's five voices, group 1 and post delay are all ignored: whoever creates the
    // sample first settles its shape, and later callers only add to the use count.
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(registry.GetUseCount("click.wav"), 2);
    EXPECT_EQ(output->GetVoiceCount(), 2);
    registry.Unregister(first.Get());
    registry.Unregister(first.Get());

    // Post delay without tail: file and silence.
    ref_ptr<CSampleBase> music = registry.CreateSample("theme", 0, 1, 0.0, 0.5, 0.0);
    // Zero voices asked for still gives one. The name "theme" has no extension and yet finds
    // theme.wav.
    EXPECT_EQ(music->GetOutput()->GetVoiceCount(), 1);
    EXPECT_EQ(music->GetOutput()->GetGroup(), 1);
    EXPECT_EQ(music->GetOutput()->GetLength(), 80000 + kRate / 2);
    registry.Unregister(music.Get());

    EXPECT_EQ(ThrownMessage([&] { registry.CreateSample("click.wav", -1, 0, 0.0, 0.0, 0.0); }),
              "CSoundManager::CreateSample(...) : FAILED");
    // The count was back at 0 after the two Unregister calls, and the refused call must not leave
    // a use behind.
    EXPECT_EQ(registry.GetUseCount("click.wav"), 0);

    // Without a device nothing is made.
    m_system.SetDevice(nullptr);
    EXPECT_EQ(registry.CreateSample("click.wav", 1, 0, 0.0, 0.0, 0.0), nullptr);
    m_system.SetDevice(m_driver.get());
}

// The entries hold their samples weakly; what keeps them alive is the local manager shared by the
// part's handles. The test follows the registry's counts as two handles come and go.
TEST_F(SampleBankSamples, LoadAllMakesThePartsSamplesAndTheLastHandleLetsThemGo)
{
    CSampleBank& bank = LoadBank({}, {{"menu",
                                       {Sample("click", "click", {{"channels", "3"}, {"music_fade_duration", "2"}}),
                                        SoundGen::Music("theme", "theme.wav")}}});
    CSampleBank::CPart& part = bank.GetPart(0);
    CSampleBank::CSampleBankSample& click = *bank.FindFX(part, "click");
    CSampleBank::CSampleBankMusic& theme = *bank.FindMusic(part, "theme");

    // Until a handle is loaded, the entries have no samples.
    ref_ptr<CPartSound> first = bank.CreatePartSound("menu");
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(click.sample.IsAlive());
    bank.LoadAll(part);
    first->SetLoaded(true);

    // These strong references keep the samples alive for the checks below, and must be dropped
    // again before the test can see them die.
    ref_ptr<CSampleBase> effect = click.sample.Lock();
    ref_ptr<CSampleBase> music = theme.sample.Lock();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(effect->GetOutput()->GetVoiceCount(), 3);
    // The entry's "music_fade_duration" of 2 acts as a minimum length: the 0.1 s click is padded
    // with silence to 2 s.
    EXPECT_EQ(effect->GetOutput()->GetLength(), 2 * kRate);
    EXPECT_EQ(music->GetOutput()->GetVoiceCount(), 1);
    EXPECT_EQ(music->GetOutput()->GetGroup(), 1);
    // A new music is silent until a channel asks for it.
    EXPECT_EQ(music->GetOutput()->GetVoice(0)->GetMusicLevel(), 0.0f);
    // The registry counts under the name as the description writes it, so it is "click" here and
    // not "click.wav".
    EXPECT_EQ(Registry().GetUseCount("click"), 1);
    EXPECT_EQ(Registry().GetUseCount("theme.wav"), 1);
    EXPECT_EQ(first->GetLocalManager().GetHeldCount(), 2);

    // A second handle shares the part's samples.
    ref_ptr<CPartSound> second = bank.CreatePartSound("menu");
    // There is one local manager for the part, not one for each handle. Loading again adds a use
    // to each sample but makes no new one.
    EXPECT_EQ(&second->GetLocalManager(), &first->GetLocalManager());
    bank.LoadAll(part);
    second->SetLoaded(true);
    EXPECT_EQ(click.sample.Lock(), effect);
    EXPECT_EQ(theme.sample.Lock(), music);
    EXPECT_EQ(Registry().GetUseCount("click"), 2);
    EXPECT_EQ(Registry().GetUseCount("theme.wav"), 2);

    first = nullptr;
    // Losing one of two handles doesn't lower the count. Both uses are given back together when
    // the last handle goes.
    EXPECT_EQ(Registry().GetUseCount("click"), 2);
    second = nullptr;
    EXPECT_EQ(Registry().GetUseCount("click"), 0);
    EXPECT_EQ(Registry().GetUseCount("theme.wav"), 0);
    // The counts are at 0, but the test's own references still hold the samples, so weak ones take
    // over the watch before those are dropped.
    Engine::weak_ptr<CSampleBase> watchEffect = effect;
    Engine::weak_ptr<CSampleBase> watchMusic = music;
    effect = nullptr;
    music = nullptr;
    EXPECT_FALSE(watchEffect.IsAlive());
    EXPECT_FALSE(watchMusic.IsAlive());
    EXPECT_FALSE(click.sample.IsAlive());
    EXPECT_TRUE(m_driver->GetActiveVoices().empty());

    // With no handle of the part alive, LoadAll does nothing.
    bank.LoadAll(part);
    EXPECT_FALSE(click.sample.IsAlive());
}

TEST_F(SampleBankSamples, LoadAllTakesSilencesFromTheValueListsAndPreloadsMusic)
{
    PutWave("bell.wav", std::vector<int16_t>(kRate / 10, 1000));
    CSampleBank& bank = LoadBank({}, {{"menu",
                                       {Sample("bell", "bell.wav", {{"delay", "0.2"}, {"post_delay", "0.3"}}),
                                        SoundGen::Music("theme", "theme.wav", {{"preload", "yes"}})}}});
    Open("menu");
    CSampleBank::CPart& part = bank.GetPart(0);
    ref_ptr<CSampleBase> bell = bank.FindFX(part, "bell")->sample.Lock();
    // Delay, file and post delay add up to 0.2 + 0.1 + 0.3 = 0.6 s; with no fade duration set,
    // nothing more is padded.
    EXPECT_EQ(bell->GetOutput()->GetLength(), kRate * 6 / 10);
    ref_ptr<CSampleBase> theme = bank.FindMusic(part, "theme")->sample.Lock();
    // The cast relies on the fixture's device making buffers of this class, and it is needed to
    // see which part of the file each chunk holds.
    auto* voice = static_cast<CSoundDriver_DSound::CBuffer_DSound*>(theme->GetOutput()->GetVoice(0));
    // Preloading fills the whole stream buffer before anything plays: chunk 0 starts at frame 0,
    // chunk 1 at kStreamChunkFrames, and so on without a gap.
    for (int32_t chunk = 0; chunk < kStreamChunks; ++chunk)
        EXPECT_EQ(voice->GetChunkStart(chunk), chunk * int64_t(kStreamChunkFrames)) << chunk;
}

TEST_F(SampleBankSamples, WithoutADeviceThePartsHaveNoSamplesAndPlayNothing)
{
    // The device goes before the bank is made, so attaching, loading and opening the part all have
    // to manage without one.
    m_system.SetDevice(nullptr);
    CSampleBank& bank = LoadBank({}, {{"menu", {Sample("click", "click.wav"), SoundGen::Music("theme", "theme.wav")}}});
    CPartSound& menu = Open("menu");
    EXPECT_FALSE(bank.FindFX(bank.GetPart(0), "click")->sample.IsAlive());
    menu.PlayFXDefault("click");
    EXPECT_FALSE(menu.IsFXPlaying("click"));
    menu.PlayMusic(0, "theme", 0.0);
    // The request is dropped, not kept for later, so the music would not start by itself once a
    // device is back.
    EXPECT_TRUE(bank.GetRequestedMusic(0).IsEmpty());
    m_system.SetDevice(m_driver.get());
}

TEST_F(SampleBankSamples, UnloadDetachesTheTickAndLeavesHandlesHarmless)
{
    CSampleBank& bank = LoadBank({{"music_fade_duration", "1"}}, {{"menu", {SoundGen::Music("theme", "theme.wav")}}});
    CPartSound& menu = Open("menu");
    // A negative duration takes the bank's own "music_fade_duration", here 1 s, so a tick of 0.1 s
    // raises the level from 0 to 0.1.
    menu.PlayMusic(0, "theme", -1.0);
    m_driver->Tick(0.1);
    ref_ptr<CSampleBase> theme = bank.FindMusic(bank.GetPart(0), "theme")->sample.Lock();
    EXPECT_NEAR(theme->GetOutput()->GetVoice(0)->GetMusicLevel(), 0.1f, 1e-6f);
    // The bank has a local manager of its own, apart from the part's, and it holds the music that
    // was requested.
    EXPECT_EQ(bank.GetLocalManager().GetHeldCount(), 1);

    bank.Unload();
    EXPECT_EQ(bank.GetPartCount(), 0);
    EXPECT_EQ(bank.GetLocalManager().GetHeldCount(), 0);
    m_driver->Tick(0.1);
    // A fade still running would have reached 0.2 with this second tick. The level stands still
    // because the unloaded bank no longer gets the device's ticks.
    EXPECT_NEAR(theme->GetOutput()->GetVoice(0)->GetMusicLevel(), 0.1f, 1e-6f);
    // The handle keeps its part; it no longer reaches the bank.
    menu.PlayMusic(1, "theme", 0.0);
    // The handle owns its part, so the part outlives the bank's list, and its pointer to the bank
    // is cleared so that later calls find nothing to act on.
    EXPECT_EQ(menu.GetPart().GetBank(), nullptr);
    // The test's reference and the handle are what still holds the sample, so both must go before
    // the driver's voices can be gone. Clearing the handles also ends the life of what `menu`
    // refers to.
    theme = nullptr;
    m_handles.clear();
    EXPECT_TRUE(m_driver->GetActiveVoices().empty());
}

} // namespace
