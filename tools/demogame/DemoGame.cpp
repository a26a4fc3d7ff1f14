#include "tools/demogame/DemoGame.h"
#include "tools/demogame/DogHint.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Effects.h"
#include "tools/demogame/Finale.h"
#include "tools/demogame/GameScreen.h"
#include "tools/demogame/Intro.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/MiniGameArrows.h"
#include "tools/demogame/MiniGameCircles.h"
#include "tools/demogame/MiniGameCupboards.h"
#include "tools/demogame/MiniGameDetails.h"
#include "tools/demogame/MiniGameLetters.h"
#include "tools/demogame/MiniGameMatches.h"
#include "tools/demogame/MiniGameMelody.h"
#include "tools/demogame/MiniGameMenu.h"
#include "tools/demogame/MiniGameOven.h"
#include "tools/demogame/MiniGamePaper.h"
#include "tools/demogame/MiniGamePictures.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/demogame/TalkLines.h"
#include "tools/demogame/UnitBalloons.h"
#include "tools/demogame/VideoMessages.h"
#include "tools/pak/PakWriter.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/placedata/PlaceSceneWriter.h"
#include "tools/vulkgen/VulkGen.h"

namespace DemoGame {

namespace {

using Engine::CString;
using Engine::ref_ptr;
using Engine::Reflection::CValue;
using Engine::Geometry::CVector2;

// The loading scene and the logo are laid out for 1680 x 1050 and centred on the screen; at
// 1024 x 768 the middle 1024 x 768 of them shows.
constexpr int kWideWidth = 1680;
constexpr int kWideHeight = 1050;

SFile Text(const std::string& name, const std::string& text)
{
    return SFile{name, std::vector<uint8_t>(text.begin(), text.end())};
}

// The letters of a text as sprite objects of a font's glyph sprite, laid out by the font's
// metrics as the text tool lays them out: each cell at pen + offset - padding.
std::vector<PlaceSDK::CPlaceSpriteObject*> AddLetters(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer,
                                                      const SFontMetrics& font, const std::u16string& text,
                                                      float centreX, float top, const std::string& prefix)
{
    std::vector<PlaceSDK::CPlaceSpriteObject*> letters;
    float pen = centreX - float(font.Measure(text)) / 2.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t frame = font.FrameOf(text[i]);
        if (frame < 0)
            continue;
        const SGlyph& glyph = font.glyphs[size_t(frame)];
        if (text[i] != u' ') {
            letters.push_back(place.Sprite(layer, prefix + std::to_string(i), "spr/fonts.spr", font.name.c_str(),
                                           frame, pen + float(glyph.offsetX - font.padding),
                                           top - float(font.padding), float(glyph.frameWidth),
                                           float(font.cellHeight)));
        }
        pen += float(glyph.advance);
    }
    return letters;
}

const SFontMetrics& FontNamed(const std::vector<SFontMetrics>& fonts, const char* name)
{
    for (const SFontMetrics& font : fonts)
        if (font.name == name)
            return font;
    return fonts.front();
}

std::vector<uint8_t> SplashSpr(const SOptions& options)
{
    CSprBuilder sprites;
    if (options.splashImages <= 0) {
        sprites.AddEmpty("splash");
    } else {
        CCanvas canvas(options.splashWidth * options.splashImages, options.splashHeight);
        for (int i = 0; i < options.splashImages; ++i) {
            CCanvas picture(options.splashWidth, options.splashHeight);
            DrawSplashPicture(picture, i);
            cairo_set_source_surface(canvas.Get(), cairo_get_target(picture.Get()), i * options.splashWidth, 0);
            cairo_paint(canvas.Get());
        }
        sprites.AddStrip("splash", canvas, options.splashWidth, options.splashImages, 0.0f);
    }
    // The logo scene's own pictures.
    CCanvas night(kWideWidth, kWideHeight);
    DrawHotelAtNight(night);
    sprites.AddPicture("logo-night", night);
    CCanvas flake(24, 24);
    DrawSnowflake(flake, 11.0);
    sprites.AddPicture("logo-flake", flake);
    // What the splash hides: a marker the game must never show.
    CCanvas marker(160, 40);
    marker.Color(1.0, 0.0, 1.0);
    cairo_paint(marker.Get());
    sprites.AddPicture("logo-hidden", marker);
    return sprites.Bytes();
}

// The logo scene: the hotel at night, the title falling in letter by letter, the subtitle and
// the maker fading in, a few snowflakes drifting down; one sub-scene "SubScene1" of the
// given length at scene speed 1.
std::vector<uint8_t> LogoPlace(const std::vector<SFontMetrics>& fonts, const SOptions& options)
{
    CPlaceBuilder place(kWideWidth, kWideHeight);
    PlaceSDK::CPlaceLayer* background = place.Layer("background");
    place.Sprite(background, "night", "spr/splash.spr", "logo-night", 0, 0.0f, 0.0f, float(kWideWidth),
                 float(kWideHeight));
    PlaceSDK::CPlaceLayer* snow = place.Layer("snow");
    PlaceSDK::CPlaceLayer* title = place.Layer("title");
    PlaceSDK::CPlaceLayer* hidden = place.Layer("222222");
    place.Sprite(hidden, "_com", "spr/splash.spr", "logo-hidden", 0, 760.0f, 200.0f, 160.0f, 40.0f);

    const float centre = kWideWidth / 2.0f;
    const SFontMetrics& titleFont = FontNamed(fonts, kSplashTitleFont);
    const SFontMetrics& subtitleFont = FontNamed(fonts, "menu_start_font");
    const SFontMetrics& smallFont = FontNamed(fonts, "game_stage_complete_info_font");
    const float titleTop = 205.0f;
    auto titleLetters = AddLetters(place, title, titleFont, u"ORVANTA", centre, titleTop, "title");
    auto subtitle = AddLetters(place, title, subtitleFont, u"The Snowbound Hotel", centre,
                               titleTop + float(titleFont.lineHeight) + 10.0f, "subtitle");
    auto maker = AddLetters(place, title, smallFont, u"Kelvarin presents", centre, 168.0f, "maker");
    auto hint = AddLetters(place, title, smallFont, u"Click to continue", centre, 868.0f, "hint");

    ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->SetName("Logo");
    scene->GetInterval().speed = 1.0f;
    scene->GetInterval().start = 0.0;
    scene->GetInterval().end = options.logoSeconds;
    // The logo holds its last frame while the screen fades out.
    scene->GetInterval().endless = true;
    ref_ptr<Engine::Scene::CSubScene> sub(new Engine::Scene::CSubScene);
    sub->SetName("SubScene1");
    sub->SetTimeSpan(options.logoSeconds);
    scene->AddItem(sub);
    std::vector<ref_ptr<Engine::Scene::CAnimatable>> wrappers;
    auto wrap = [&](PlaceSDK::CPlaceSpriteObject* object) {
        ref_ptr<Engine::Scene::CAnimatable> wrapper(new CAniSpriteObject(object));
        wrappers.push_back(wrapper);
        sub->AddItem(wrapper);
        return wrapper;
    };
    auto fade = [&](PlaceSDK::CPlaceSpriteObject* object, double from, double to) {
        ref_ptr<Engine::Scene::CAnimatable> wrapper = wrap(object);
        Tools::KeyProperty(*wrapper, "Opacity", from, CValue(0.0f));
        Tools::KeyProperty(*wrapper, "Opacity", to, CValue(100.0f));
        return wrapper;
    };
    for (auto* letter : maker)
        fade(letter, 0.2, 1.0);
    // Each title letter drops in from above and lands with a small bounce.
    for (size_t i = 0; i < titleLetters.size(); ++i) {
        auto* letter = titleLetters[i];
        const double start = 0.6 + 0.14 * double(i);
        const CVector2 rest{letter->Transform().position.x, letter->Transform().position.y};
        ref_ptr<Engine::Scene::CAnimatable> wrapper = fade(letter, start, start + 0.25);
        Tools::KeyProperty(*wrapper, "Position", start, CValue(CVector2{rest.x, rest.y - 90.0f}));
        Tools::KeyProperty(*wrapper, "Position", start + 0.35, CValue(CVector2{rest.x, rest.y + 8.0f}));
        Tools::KeyProperty(*wrapper, "Position", start + 0.5, CValue(rest));
    }
    for (auto* letter : subtitle)
        fade(letter, 1.9, 2.7);
    for (auto* letter : hint)
        fade(letter, 3.0, 3.6);
    // Snowflakes drifting down, each at its own place and pace.
    for (int i = 0; i < 28; ++i) {
        const float x = 340.0f + float((i * 397) % 1000);
        const float size = 10.0f + float((i * 7) % 14);
        auto* flake = place.Sprite(snow, "flake" + std::to_string(i), "spr/splash.spr", "logo-flake", 0, x, -40.0f,
                                   size, size);
        ref_ptr<Engine::Scene::CAnimatable> wrapper = wrap(flake);
        const double start = -double(i % 7) * 0.7;
        const float drift = float((i % 5) - 2) * 30.0f;
        Tools::KeyProperty(*wrapper, "Position", start, CValue(CVector2{x, 100.0f + float((i * 53) % 140)}));
        Tools::KeyProperty(*wrapper, "Position", start + 7.0, CValue(CVector2{x + drift, 980.0f}));
    }

    std::vector<uint8_t> bytes = Tools::WritePlaceWithScene(place.Document(), *scene);
    scene->RemoveAllItems();
    for (const ref_ptr<Engine::Scene::CAnimatable>& wrapper : wrappers)
        wrapper->Discard();
    return bytes;
}

// The loading scene: layer "Loading" with "background" and "bar".
std::vector<uint8_t> LoadingPlace(std::vector<SFile>& files)
{
    constexpr float kBarWidth = 640.0f;
    constexpr float kBarHeight = 26.0f;
    const float barX = (kWideWidth - kBarWidth) / 2.0f;
    const float barY = 800.0f;
    CSprBuilder sprites;
    CCanvas background(kWideWidth, kWideHeight);
    DrawLoadingBackground(background, barX, barY, kBarWidth, kBarHeight);
    sprites.AddPicture("loading-background", background);
    CCanvas bar{int(kBarWidth), int(kBarHeight)};
    DrawLoadingBar(bar);
    sprites.AddPicture("loading-bar", bar);
    files.push_back(SFile{"spr/loading.spr", sprites.Bytes()});

    CPlaceBuilder place(kWideWidth, kWideHeight);
    PlaceSDK::CPlaceLayer* layer = place.Layer("Loading");
    place.Sprite(layer, "background", "spr/loading.spr", "loading-background", 0, 0.0f, 0.0f, float(kWideWidth),
                 float(kWideHeight));
    place.Sprite(layer, "bar", "spr/loading.spr", "loading-bar", 0, barX, barY, kBarWidth, kBarHeight);
    return place.Bytes();
}

// The main menu's animated background: the hotel at night, the guests with their dog and a
// snowman on the layer "characters" and a scene with its sub-scene "main"; its particle file has the
// click effect "New Emitter".
std::vector<uint8_t> MainMenuPlace(std::vector<SFile>& files)
{
    CSprBuilder sprites;
    CCanvas night(kWideWidth, kWideHeight);
    // The menu's board keeps its size and hangs from the screen's bottom, right of the centre,
    // while the picture grows with the screen: the taller the screen, the further the board
    // reaches into the picture (at 1920 x 1080 from about x 1000 of its 1680). The hotel stands
    // left of that, whole also on a 4:3 screen, which shows the picture from about x 140.
    DrawHotelAtNight(night, 1.0, 0.38);
    sprites.AddPicture("mainmenu-night", night);
    CCanvas characters(MainMenuCharactersWidth(), MainMenuCharactersHeight());
    DrawMainMenuCharacters(characters);
    sprites.AddPicture("mainmenu-characters", characters);
    files.push_back(SFile{"spr/mainmenu.spr", sprites.Bytes()});

    // The effect a click starts wherever it lands: a glitter that ends by itself.
    VulkGen::Emitter glitter = ClickGlitter();
    glitter.name = "New Emitter";
    files.push_back(SFile{"vulk/mainmenu.vulk", VulkGen::Write(EffectsFile({glitter}))});

    CPlaceBuilder place(kWideWidth, kWideHeight);
    place.Sprite(place.Layer("background"), "night", "spr/mainmenu.spr", "mainmenu-night", 0, 0.0f, 0.0f,
                 float(kWideWidth), float(kWideHeight));
    place.Sprite(place.Layer("characters"), "guests", "spr/mainmenu.spr", "mainmenu-characters", 0, 180.0f,
                 float(kWideHeight - MainMenuCharactersHeight()) - 20.0f, float(MainMenuCharactersWidth()),
                 float(MainMenuCharactersHeight()));
    ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->SetName("MainMenu");
    ref_ptr<Engine::Scene::CSubScene> main(new Engine::Scene::CSubScene);
    main->SetName("main");
    scene->AddItem(main);
    std::vector<uint8_t> bytes = Tools::WritePlaceWithScene(place.Document(), *scene);
    scene->RemoveAllItems();
    return bytes;
}

// The strings the level's objects name.
std::string LevelStringsXml()
{
    std::string xml;
    for (const auto& [id, text] : LevelLocaleStrings())
        xml += "      <string id=\"" + id + "\">" + text + "</string>\n";
    for (const auto& [id, text] : UnitLocaleStrings())
        xml += "      <string id=\"" + id + "\">" + text + "</string>\n";
    // The need balloons over the units.
    for (const auto& [id, text] : UnitBalloonLocaleStrings())
        xml += "      <string id=\"" + id + "\">" + text + "</string>\n";
    // The lines of the intro.
    for (const auto& [id, text] : IntroLocaleStrings())
        xml += "      <string id=\"" + id + "\">" + text + "</string>\n";
    return xml;
}

// The talk between two units: its lines and replies.
std::string TalkStringsXml()
{
    std::string xml;
    for (const auto& [id, text] : TalkLocaleStrings())
        xml += "      <string id=\"" + id + "\">" + text + "</string>\n";
    return xml;
}

} // namespace

std::string GlobalXml(const SOptions& options)
{
    std::map<std::string, std::string> values = LevelGlobalValues();
    values["GAME_SCENE_FADE_TIME"] = options.fadeTime;
    values["GAME_SCENE_MINIGAME_FADE_TIME"] = options.miniGameFadeTime;
    values["DIALOG_BELOW_BLACK_ALPHA"] = options.dialogBelowBlackAlpha;
    for (const auto& [name, value] : ControlsGlobalValues())
        values[name] = value;
    for (const auto& [name, value] : UnitGlobalValues())
        values[name] = value;
    // The balloons over the units and the room titles.
    for (const auto& [name, value] : UnitBalloonGlobalValues())
        values[name] = value;
    for (const auto& [name, value] : LevelDrawGlobalValues())
        values[name] = value;
    // The game screen's dashboard.
    for (const auto& [name, value] : GameScreenGlobalValues())
        values[name] = value;
    for (const auto& [name, value] : CommandGlobalValues())
        values[name] = value;
    // The mini-game screens.
    for (const auto& [name, value] : MiniGameGlobalValues())
        values[name] = value;
    // The letters puzzle's counts of decoys and questions.
    for (const auto& [name, value] : MiniGameLettersGlobalValues())
        values[name] = value;
    // The torn letters.
    for (const auto& [name, value] : MiniGamePaperGlobalValues())
        values[name] = value;
    // The final cut.
    for (const auto& [name, value] : FinaleGlobalValues())
        values[name] = value;
    // Video messages.
    for (const auto& [name, value] : VideoGlobalValues())
        values[name] = value;
    // The dog hint.
    for (const auto& [name, value] : DogHintGlobalValues())
        values[name] = value;
    // ---- The talk between two units ----
    for (const auto& [name, value] : TalkGlobalValues())
        values[name] = value;
    for (const auto& [name, value] : options.globalValues)
        values[name] = value;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- The named game constants. Floats are written with a point. -->\n"
                      "<global";
    for (const auto& [name, value] : values)
        xml += "\n    " + name + "=\"" + value + "\"";
    return xml + "/>\n";
}

std::string LocaleXml(const std::vector<SFontMetrics>& fonts)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<locales active=\"EN\">\n"
           "  <locale lang=\"EN\">\n"
           "    <strings>\n"
           "      <string id=\"WINDOW_TITLE\">Orvanta</string>\n"
           "      <string id=\"CLICK_ANYWHERE\">Click anywhere to continue</string>\n" +
           DialogStringsXml() +
           MainMenuStringsXml() +
           LevelStringsXml() +
           GameScreenStringsXml() +
           // The mini-game screens.
           MiniGameStringsXml() +
           // The letters puzzle's questions, answers and decoys.
           MiniGameLettersStringsXml() +
           // The torn letters.
           MiniGamePaperStringsXml() +
           FinaleStringsXml() +
           // Video messages.
           VideoStringsXml() +
           // ---- The talk between two units ----
           TalkStringsXml() +
           "    </strings>\n" +
           FontsXml(fonts) +
           "  </locale>\n"
           "</locales>\n";
}

std::vector<SFile> MakeDataSet(const SOptions& options)
{
    std::vector<SFile> files;
    CSprBuilder fontSprites;
    const std::vector<SFontMetrics> fonts = RenderFonts(&fontSprites);
    files.push_back(SFile{"spr/fonts.spr", fontSprites.Bytes()});
    files.push_back(Text("Locale.xml", LocaleXml(fonts)));
    files.push_back(Text("xml/global.xml", GlobalXml(options)));
    for (SFile& sound : MakeSounds())
        files.push_back(std::move(sound));

    files.push_back(SFile{"place/loading.place", LoadingPlace(files)});
    files.push_back(SFile{"spr/game_tools.spr", GameToolsSpr()});
    files.push_back(SFile{"spr/controls.spr", ControlsSpr()});
    files.push_back(SFile{"spr/controls_localized.spr", ControlsLocalizedSpr()});
    // The help and options dialogs of the controls file; the main menu's own dialogs come with
    // the main menu.
    files.push_back(SFile{"place/controls.place", ControlsPlace()});

    files.push_back(SFile{"place/mainmenu-anim.place", MainMenuPlace(files)});

    files.push_back(SFile{"spr/splash.spr", SplashSpr(options)});
    files.push_back(SFile{"place/kv_snail.place", LogoPlace(fonts, options)});
    AddLevelFiles(files);
    // The two guests' dances.
    files.push_back(Text("xml/dance.xml", DanceXml()));
    // The game screen's dialog file and its effects.
    AddGameScreenFiles(files);
    // The melody puzzle's scene, sprites and sounds.
    AddMiniGameMelodyFiles(files);
    // The arrows puzzle's tray, tiles and ratchet.
    AddMiniGameArrowsFiles(files);
    // The two circles puzzles' boards, sprites and sounds.
    AddMiniGameCirclesFiles(files);
    // The letters and matches puzzles' scenes, dialogs and sprites.
    AddMiniGameLettersFiles(files);
    AddMiniGameMatchesFiles(files);
    // The cupboards and the details puzzles' scenes, sprites and sounds.
    AddMiniGameCupboardsFiles(files);
    AddMiniGameDetailsFiles(files);
    // The torn letters, their desk and the letters' people.
    AddMiniGamePaperFiles(files);
    // The mini-game screens' dialogs, sprites and effects.
    AddMiniGameMenuFiles(files);
    // ---- The pictures puzzle's and the oven puzzle's scenes, sprites and sounds ----
    AddMiniGamePicturesFiles(files);
    AddMiniGameOvenFiles(files);
    // The final cut's scene and the credits.
    AddFinaleFiles(files);
    // The intro.
    AddIntroFiles(files, options.intro);
    return files;
}

bool WriteFolder(const std::vector<SFile>& files, const std::string& folder, std::string& error)
{
    for (const SFile& file : files) {
        const std::filesystem::path path = std::filesystem::path(folder) / file.name;
        std::error_code code;
        std::filesystem::create_directories(path.parent_path(), code);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) != file.bytes.size()) {
            if (out)
                std::fclose(out);
            error = "Cannot write '" + path.string() + "'";
            return false;
        }
        if (std::fclose(out) != 0) {
            error = "Cannot write '" + path.string() + "'";
            return false;
        }
    }
    return true;
}

bool WriteArchive(const std::vector<SFile>& files, const std::string& path, std::string& error)
{
    Tools::CPakWriter writer;
    for (const SFile& file : files)
        if (!writer.AddFile(file.name, file.bytes, &error))
            return false;
    return writer.WriteToFile(path, Engine::Pak::kFlagIndexScrambled | Engine::Pak::kFlagContentsSubstituted, &error);
}

} // namespace DemoGame
