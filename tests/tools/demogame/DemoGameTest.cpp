// The demo game's data set read back by the engine's own readers: every file the game shell
// reads is there, the sprite fonts agree with their descriptions in "Locale.xml", the logo's
// title is laid out from the title font's glyphs, and the archive mounts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/io/Archive.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Locale.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/render2d/sprites/SprFile.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/Achievements.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/TalkLines.h"
#include "tools/demogame/TutorialWorld.h"
#include "tools/placedata/PlaceSamples.h"

namespace {

// The data set, made once for the test program.
const std::vector<DemoGame::SFile>& DataSet()
{
    static const std::vector<DemoGame::SFile> files = [] {
        TestSupport::RunStartupRegistrationOnce();
        return DemoGame::MakeDataSet();
    }();
    return files;
}

const DemoGame::SFile& FileNamed(const std::string& name)
{
    for (const DemoGame::SFile& file : DataSet())
        if (file.name == name)
            return file;
    static const DemoGame::SFile none;
    ADD_FAILURE() << "no file " << name;
    return none;
}

std::unique_ptr<SprSDK::CSprSpriteLib> ReadSprites(const std::string& name)
{
    const DemoGame::SFile& file = FileNamed(name);
    std::vector<uint8_t> bytes = file.bytes;
    Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
    Engine::CArchive archive(stream, false);
    auto library = std::make_unique<SprSDK::CSprSpriteLib>();
    Engine::Graphics::SprFile::CSprFile::Load(archive, *library);
    return library;
}

TEST(DemoGame, HoldsEveryFileTheShellReads)
{
    std::set<std::string> names;
    for (const DemoGame::SFile& file : DataSet()) {
        EXPECT_TRUE(names.insert(file.name).second) << "twice: " << file.name;
        EXPECT_FALSE(file.bytes.empty()) << file.name;
    }
    for (const char* name :
         {"Locale.xml", "xml/global.xml", "xml/sound.xml", "sound/splash.ogg", "sound/click.ogg", "sound/focus.ogg",
          "sound/intro.ogg", "spr/fonts.spr", "place/loading.place", "spr/game_tools.spr", "place/controls.place",
          "spr/controls.spr", "spr/controls_localized.spr", "spr/splash.spr", "place/kv_snail.place",
          "place/mainmenu-anim.place", "vulk/mainmenu.vulk"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Every page of every sprite file is a square of a power of two, at most 1024 x 1024, so that
// no driver resamples it at upload; every piece lies inside its page with the pixel of space
// around it; and the last page of a file is no bigger than its pieces need (its content reaches
// past half of its side, so the square of half the side would not have held it as packed).
TEST(DemoGame, SpritePagesAreSquaresOfAPowerOfTwo)
{
    int files = 0;
    for (const DemoGame::SFile& file : DataSet()) {
        if (!file.name.ends_with(".spr"))
            continue;
        ++files;
        // The pages' sizes come with their pixels, decoded as the game's loader decodes them.
        std::vector<uint8_t> bytes = file.bytes;
        Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
        Engine::CArchive archive(stream, false);
        SprSDK::CSprSpriteLib library;
        Engine::Graphics::SprFile::CSprFile::Load(archive, library);
        const std::vector<AnimSDK::CAnimBitmap*>& pages = library.GetBitmaps();
        for (AnimSDK::CAnimBitmap* page : pages) {
            page->LoadImageFromSprFile(stream);
            ASSERT_NE(page->pixels, nullptr) << file.name;
            EXPECT_EQ(page->width, page->height) << file.name;
            EXPECT_GT(page->width, 0) << file.name;
            EXPECT_LE(page->width, 1024) << file.name;
            EXPECT_EQ(page->width & (page->width - 1), 0) << file.name << ": " << page->width;
        }
        std::map<const AnimSDK::CAnimBitmap*, int> reach;
        for (const SprSDK::CSprSprite* sprite : library.GetSprites())
            for (const SprSDK::CSprFrame& frame : sprite->frames)
                for (const SprSDK::CSprFramePiece& piece : frame.pieces) {
                    ASSERT_NE(piece.bitmap, nullptr) << file.name;
                    EXPECT_GE(piece.left, 1) << file.name << " " << sprite->name.c_str();
                    EXPECT_GE(piece.top, 1) << file.name << " " << sprite->name.c_str();
                    EXPECT_LE(piece.right + 1, piece.bitmap->width) << file.name << " " << sprite->name.c_str();
                    EXPECT_LE(piece.bottom + 1, piece.bitmap->height) << file.name << " " << sprite->name.c_str();
                    reach[piece.bitmap] = std::max({reach[piece.bitmap], piece.right + 1, piece.bottom + 1});
                }
        if (!pages.empty() && pages.back()->width > 1) {
            EXPECT_GT(reach[pages.back()], pages.back()->width / 2) << file.name << ": last page too big";
        }
    }
    EXPECT_GE(files, 10);
}

// Every sprite of a sprite file has a name of its own: a second picture under a name already
// taken would replace the first one's frames for every object that draws it.
TEST(DemoGame, NoTwoSpritesOfAFileShareAName)
{
    for (const DemoGame::SFile& file : DataSet()) {
        if (!file.name.ends_with(".spr"))
            continue;
        std::vector<uint8_t> bytes = file.bytes;
        Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
        Engine::CArchive archive(stream, false);
        SprSDK::CSprSpriteLib library;
        Engine::Graphics::SprFile::CSprFile::Load(archive, library);
        std::set<std::string> names;
        for (const SprSDK::CSprSprite* sprite : library.GetSprites())
            EXPECT_TRUE(names.insert(sprite->name.c_str()).second) << file.name << ": " << sprite->name.c_str();
    }
}

TEST(DemoGame, SpriteFontsMatchTheirDescriptions)
{
    const std::vector<DemoGame::SFontMetrics> fonts = DemoGame::MakeFontMetrics();
    ASSERT_EQ(fonts.size(), 18u);
    std::unique_ptr<SprSDK::CSprSpriteLib> sprites = ReadSprites("spr/fonts.spr");
    for (const DemoGame::SFontMetrics& font : fonts) {
        SCOPED_TRACE(font.name);
        SprSDK::CSprSprite* sprite = sprites->FindSprite(font.name.c_str());
        ASSERT_TRUE(sprite);
        // One frame per character, all of one height, each as wide as its glyph cell.
        ASSERT_EQ(sprite->frames.size(), font.glyphs.size());
        for (size_t i = 0; i < font.glyphs.size(); ++i) {
            EXPECT_EQ(sprite->frames[i].height, font.cellHeight);
            EXPECT_EQ(sprite->frames[i].width, font.glyphs[i].frameWidth);
        }
        EXPECT_GE(font.FrameOf(u'A'), 0);
        EXPECT_GT(font.Measure(u"ORVANTA"), font.Measure(u"OR"));
    }

    // The locale file parses and describes every font with its characters.
    char folder[] = "/tmp/orv-demogame-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    std::string error;
    ASSERT_TRUE(DemoGame::WriteFolder({FileNamed("Locale.xml")}, folder, error)) << error;
    CFileManager& files = CFileManager::Get();
    files.SetFoldersEnabled(true);
    files.AddFolder(folder);
    Engine::CLocaleManager locale;
    locale.Load("Locale.xml");
    locale.ChooseActiveLocale("");
    EXPECT_EQ(std::string(locale.FindString("WINDOW_TITLE").c_str()), "Orvanta");
    for (const DemoGame::SFontMetrics& font : fonts) {
        const Engine::CLocaleManager::CFontInfo& info = locale.FindFont(font.name.c_str());
        EXPECT_EQ(info.chars.size(), font.glyphs.size()) << font.name;
        EXPECT_EQ(std::string(info.sprite.c_str()), font.name);
        EXPECT_EQ(info.height, font.lineHeight);
    }
    std::filesystem::remove_all(folder);
}

TEST(DemoGame, LogoSceneHasItsHiddenMarkerAndTheTitleInTheTitleFont)
{
    Tools::CPlaceDocument logo;
    logo.Read(FileNamed("place/kv_snail.place").bytes);
    std::set<std::string> layers;
    for (PlaceSDK::CPlaceLayer* layer : logo.File().GetLayers())
        layers.insert(layer->GetName().c_str());
    EXPECT_EQ(layers, (std::set<std::string>{"background", "snow", "title", "222222"}));
    EXPECT_FALSE(logo.File().GetSceneBytes().empty()) << "the logo's scene";

    const std::vector<DemoGame::SFontMetrics> fonts = DemoGame::MakeFontMetrics();
    const DemoGame::SFontMetrics* title = nullptr;
    for (const DemoGame::SFontMetrics& font : fonts)
        if (font.name == "splash_title_font")
            title = &font;
    ASSERT_TRUE(title);
    std::u16string letters;
    bool marker = false;
    for (PlaceSDK::CPlaceLayer* layer : logo.File().GetLayers()) {
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
            const std::string name = object->GetName().c_str();
            if (layer->GetName() == Engine::CString("222222") && name == "_com")
                marker = true;
            if (name.rfind("title", 0) == 0) {
                auto* sprite = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
                letters.push_back(title->glyphs.at(size_t(sprite->GetFrame())).symbol);
            }
        }
    }
    EXPECT_TRUE(marker);
    EXPECT_EQ(letters, u"ORVANTA") << "each letter a frame of the title font's sprite";
}

// The dialogs of the controls file: the help and options layers with the classes and ids the game
// controls address, every sprite they show in the controls' sprite file, every text key in the
// locale, and the text colours among the named values.
TEST(DemoGame, ControlsDialogsNameTheirClassesSpritesAndTexts)
{
    Tools::CPlaceDocument controls;
    controls.Read(FileNamed("place/controls.place").bytes);
    std::unique_ptr<SprSDK::CSprSpriteLib> sprites = ReadSprites("spr/controls.spr");
    const std::string locale(FileNamed("Locale.xml").bytes.begin(), FileNamed("Locale.xml").bytes.end());
    std::map<std::string, std::set<std::pair<std::string, int32_t>>> layers;
    for (PlaceSDK::CPlaceLayer* layer : controls.File().GetLayers()) {
        auto& classes = layers[layer->GetName().c_str()];
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
            const auto* className = Engine::DynamicCast<PlaceSDK::CPlaceStringValue>(
                object->Values().FindSetting(Engine::CString("class")));
            const auto* id = Engine::DynamicCast<PlaceSDK::CPlaceIntValue>(object->Values().FindSetting(Engine::CString("id")));
            ASSERT_TRUE(className && id) << object->GetName().c_str();
            classes.insert({className->GetValue().c_str(), id->GetValue()});
            if (object->GetKind() == PlaceSDK::kPlaceSprite) {
                auto* sprite = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
                ASSERT_TRUE(sprite->GetSprite());
                EXPECT_TRUE(sprites->FindSprite(sprite->GetSprite()->GetName().c_str()))
                    << sprite->GetSprite()->GetName().c_str();
            }
            if (const auto* key = Engine::DynamicCast<PlaceSDK::CPlaceStringValue>(
                    object->Values().FindSetting(Engine::CString("text_id")))) {
                EXPECT_NE(locale.find(std::string("<string id=\"") + key->GetValue().c_str() + "\">"), std::string::npos)
                    << key->GetValue().c_str();
            }
        }
    }
    using Set = std::set<std::pair<std::string, int32_t>>;
    EXPECT_EQ(layers["HelpDlg"], (Set{{"CHotelHelpDlg", 0}, {"CMenuButton", 1800}, {"CMenuButton", 1801},
                                      {"CMenuButton", 1802}, {"CMenuStatic", 1803}, {"CMenuStatic", 1804},
                                      {"CMenuStatic", 1805}}));
    const Set options = layers["OptionsDlg"];
    for (const auto& expected : Set{{"CHotelOptionsDlg", 0}, {"CMenuButton", 1500}, {"CMenuButton", 1501},
                                    {"CMenuCheckButton", 1502}, {"CMenuSlider", 1503}, {"CMenuSlider", 1504},
                                    {"CMenuCheckButton", 1505}})
        EXPECT_EQ(options.count(expected), 1u) << expected.first << " " << expected.second;
    for (int page = 1; page <= DemoGame::kHelpPages; ++page)
        EXPECT_NE(locale.find("<string id=\"HELP_" + std::to_string(page) + "\">"), std::string::npos);
    EXPECT_EQ(locale.find("<string id=\"HELP_" + std::to_string(DemoGame::kHelpPages + 1) + "\">"), std::string::npos)
        << "the book ends there";
    const std::string global(FileNamed("xml/global.xml").bytes.begin(), FileNamed("xml/global.xml").bytes.end());
    for (const char* name : {"BUTTON_TEXT_COLOR=\"0x", "BUTTON_TEXT_COLOR_HOVERED=\"0x", "BUTTON_TEXT_COLOR_PUSHED=\"0x",
                             "STATIC_TEXT_COLOR=\"0x"})
        EXPECT_NE(global.find(name), std::string::npos) << name;
}

// A button drawn on a bare caption plate shows nothing but its caption: every such button of
// every screen's dialogs names its text, so that no button reads as an empty plate.
TEST(DemoGame, EveryButtonOnACaptionPlateHasItsCaption)
{
    const std::set<std::string> plates{"dialog-button", "dialog-button-wide"};
    int plated = 0;
    for (const DemoGame::SFile& file : DataSet()) {
        if (file.name.size() < 6 || file.name.compare(file.name.size() - 6, 6, ".place") != 0)
            continue;
        Tools::CPlaceDocument document;
        document.Read(file.bytes);
        for (PlaceSDK::CPlaceLayer* layer : document.File().GetLayers())
            for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
                const auto* className = Engine::DynamicCast<PlaceSDK::CPlaceStringValue>(
                    object->Values().FindSetting(Engine::CString("class")));
                if (!className || std::string(className->GetValue().c_str()) != "CMenuButton" ||
                    object->GetKind() != PlaceSDK::kPlaceSprite)
                    continue;
                const auto* sprite = static_cast<PlaceSDK::CPlaceSpriteObject*>(object)->GetSprite();
                if (!sprite || !plates.count(sprite->GetName().c_str()))
                    continue;
                ++plated;
                EXPECT_TRUE(object->Values().FindSetting(Engine::CString("text_id")))
                    << file.name << ", layer " << layer->GetName().c_str() << ": the button "
                    << object->GetName().c_str() << " is a bare plate";
            }
    }
    EXPECT_GT(plated, 10);
}

// The words of a text of five letters or more, lower case: enough to tell what a line is about.
std::set<std::string> LongWords(const std::string& text)
{
    std::set<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += char(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (word.size() >= 5)
            words.insert(word);
        word.clear();
    }
    return words;
}

// The guests talk about what holds them up at the stage they are in: every stage has a line and
// a reply for each of the three, the guests' lines of one stage name something of that stage's
// goals (lines about another hotel's lobby and boiler named none), no two stages share a guest's
// line, and no line shows an id or an internal name.
TEST(DemoGame, TheGuestsTalkAboutWhatHoldsThemUpAtEachStage)
{
    const std::map<std::string, std::string> talk = DemoGame::TalkLocaleStrings();
    const std::map<std::string, std::string> story = DemoGame::StoryLocaleStrings();
    std::set<std::string> guestLines;
    for (int32_t stage = 0; stage < DemoGame::kTalkStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        const std::string prefix = std::to_string(stage) + "_";
        std::set<std::string> said;
        for (const char* unit : {"1", "2", "3"})
            for (const char* kind : {"_2", "_2a"}) {
                const auto found = talk.find(prefix + unit + kind);
                ASSERT_NE(found, talk.end()) << prefix << unit << kind;
                std::string text = found->second;
                if (!text.empty() && text[0] == '+')
                    text = text.substr(1);
                EXPECT_FALSE(text.empty());
                EXPECT_EQ(text.find_first_of("<>&\"()_+0123456789"), std::string::npos) << text;
                if (std::string(unit) != "3") {
                    EXPECT_TRUE(guestLines.insert(text).second) << "said at two stages: " << text;
                    for (const std::string& word : LongWords(text))
                        said.insert(word);
                }
            }
        // The goals of the stage: the steps of its chapter, "QUEST_<chapter>_...".
        std::set<std::string> goalWords;
        const std::string chapter = "GOAL_QUEST_" + std::to_string(stage) + "_";
        for (const auto& [key, text] : story)
            if (key.rfind(chapter, 0) == 0)
                for (const std::string& word : LongWords(text))
                    goalWords.insert(word);
        ASSERT_FALSE(goalWords.empty());
        std::ostringstream common;
        for (const std::string& word : said)
            if (goalWords.count(word))
                common << word << ' ';
        EXPECT_FALSE(common.str().empty()) << "the guests name nothing of this stage's goals";
    }
}

// A line said to one guest about the other calls that guest as the looks show them: the first
// guest wears one of the men's looks (the second choice of the main menu), the second one of
// the women's. (The first guest said of the second, a woman, "he could break it".)
TEST(DemoGame, AGuestSpokenOfIsCalledAsTheirLooksShowThem)
{
    std::map<std::string, std::string> lines = DemoGame::StoryLocaleStrings();
    for (const auto& [key, text] : DemoGame::TutorialLocaleStrings())
        lines[key] = text;
    const struct
    {
        const char* key;
        const char* word; // the pronoun of the guest spoken of
        const char* other; // the other guest's, which must not stand there
    } cases[] = {
        // The kitchen door is the second guest's to break; the first says so.
        {"HINT_QUEST_3_BRAKE_KITCHEN_DOOR_FALSE", " she ", " he "},
        // Only the first guest reaches into the car; the lesson speaks to the second.
        {"TUTORIAL_4", " him", " her"},
        {"TUTORIAL_5", " him", " her"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto found = lines.find(c.key);
        ASSERT_NE(found, lines.end());
        const std::string text = " " + found->second + " ";
        EXPECT_NE(text.find(c.word), std::string::npos) << text;
        EXPECT_EQ(text.find(c.other), std::string::npos) << text;
    }
}

// The receptionist stands behind the lobby's desk from the first moment (an actor of the
// level, never hidden): no line says the desk is empty or that she was away. (The guests said
// "Nobody at the desk, either." with her in front of them.)
TEST(DemoGame, NoLineSaysTheReceptionistIsAwayWhileSheStandsAtTheDesk)
{
    std::map<std::string, std::string> lines = DemoGame::StoryLocaleStrings();
    for (const auto& [key, text] : DemoGame::TutorialLocaleStrings())
        lines[key] = text;
    const char* const away[] = {"nobody at the desk", "no one at the desk", "nobody met you", "nobody about",
                                "where have you been", "empty desk"};
    for (const auto& [key, text] : lines) {
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        for (const char* phrase : away)
            EXPECT_EQ(lower.find(phrase), std::string::npos) << key << ": " << text;
    }
}

// A goal done by a click on a thing names that thing as its tip does, so that the player knows
// what to click: "Go through the broken kitchen door." was done only by a click on the hall's
// "Broken door", not by walking into the kitchen.
TEST(DemoGame, AGoalDoneByAClickOnAThingNamesTheThing)
{
    const std::map<std::string, std::string> story = DemoGame::StoryLocaleStrings();
    const struct
    {
        const char* goal;
        int32_t target; // the thing its step is done on
    } cases[] = {
        {"GOAL_QUEST_3_OPEN_BROKEN_KITCHEN_DOOR", 3102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goal);
        const auto found = story.find(c.goal);
        ASSERT_NE(found, story.end());
        const char* label = nullptr;
        for (const DemoGame::SStoryObject& object : DemoGame::StoryObjects())
            if (object.id == c.target)
                label = object.label;
        ASSERT_NE(label, nullptr) << "no thing " << c.target;
        std::string goal = found->second, name = label;
        for (std::string* text : {&goal, &name})
            std::transform(text->begin(), text->end(), text->begin(),
                           [](unsigned char ch) { return char(std::tolower(ch)); });
        EXPECT_NE(goal.find(name), std::string::npos) << found->second << " (the thing is \"" << label << "\")";
    }
}

// The reminder comes after a while without a hint, bones or none: it names what the dog's
// button needs, so that a press with no bones ("Find 3 more bones first!") is not a surprise.
TEST(DemoGame, TheHintReminderSaysTheDogsButtonNeedsBones)
{
    const std::map<std::string, std::string> texts = DemoGame::AchievementLocaleStrings();
    const auto found = texts.find("HINT_BALOON_REMIND");
    ASSERT_NE(found, texts.end());
    EXPECT_NE(found->second.find("bone"), std::string::npos) << found->second;
}

TEST(DemoGame, ArchiveMountsAndItsFilesOpen)
{
    char folder[] = "/tmp/orv-demogame-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string path = std::string(folder) + "/Orvanta.pak";
    std::string error;
    ASSERT_TRUE(DemoGame::WriteArchive(DataSet(), path, error)) << error;
    CFileManager& files = CFileManager::Get();
    ASSERT_TRUE(files.AddPak(path.c_str()));
    for (const DemoGame::SFile& file : DataSet()) {
        Engine::CFile opened;
        ASSERT_TRUE(files.OpenFile(opened, file.name.c_str())) << file.name;
        EXPECT_EQ(opened.GetSize(), int32_t(file.bytes.size())) << file.name;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
