#pragma once
// What the game control tests share:
//   - the sprites of the controls, written by the project's sprite writer into "spr/ui.spr":
//     every frame a solid colour, each frame in a cell of its own with its edge pixels repeated
//     around it, so that stretched and filtered pieces sample nothing of their neighbours;
//   - a layer writer over the project's place writer, with the property words the game
//     controls read;
//   - the game's host of the controls over real named values ("xml/global.xml" of the data
//     folder read by the engine's settings) that records the effects asked for and the
//     display-mode switches;
//   - a fixture that runs the application's controls on the Direct3D 8 driver in an SDL window
//     (tests/engine/app/ControlsInputSupport.h), with a block font, the place file loaded
//     through the device's place-file manager, dialogs built from its layers by the
//     application's controls builder, a locale, and frames drawn and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Timer.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/sound/SoundSystem.h"
#include "game/ui/HotelControlsHost.h"
#include "platform/base/Time.h"
#include "tests/engine/app/ControlsInputSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/support/StartupRegistration.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/sprgen/SprWriter.h"

namespace GameUiTest {

using namespace ControlsInputTest;

// ---- Colours: 0xRRGGBB as read back, and the packed pixel of a frame ----------------------------

inline uint32_t Pixel(uint32_t rgb) { return 0xFF000000u | (rgb >> 16) | (rgb & 0x00FF00u) | ((rgb & 0xFFu) << 16); }

// Frame colours of the test sprites (0xRRGGBB).
namespace Colors {
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kGrey = 0x808080;
inline constexpr uint32_t kFrame9[9] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                                        0x00FFFF, 0x800000, 0x008000, 0x000080};
inline constexpr uint32_t kButton[4] = {0xC00000, 0x00C000, 0x0000C0, 0x404040};
inline constexpr uint32_t kCheck[2] = {0xF0F000, 0x00F0F0};
// Rows of the resizable button: left, middle, right of each state.
inline constexpr uint32_t kRow[12] = {0xA00000, 0xB00000, 0xC00000, 0x00A000, 0x00B000, 0x00C000,
                                      0x0000A0, 0x0000B0, 0x0000C0, 0x505050, 0x606060, 0x707070};
inline constexpr uint32_t kBalloon[3] = {0xE00000, 0x00E000, 0x0000E0};
inline constexpr uint32_t kSlider[2] = {0x204060, 0xF0E0D0};
inline constexpr uint32_t kNotch[4] = {0xFF8000, 0x80FF00, 0x0080FF, 0xFF0080};
inline constexpr uint32_t kTail[3] = {0x903000, 0x309000, 0x003090};
inline constexpr uint32_t kPicture[3] = {0xA0A000, 0x00A0A0, 0xA000A0};
inline constexpr uint32_t kSkip[2] = {0x30C030, 0xFFFFFF};
inline constexpr uint32_t kTall[3] = {0xC08000, 0x00C080, 0x8000C0};
inline constexpr uint32_t kImage = 0x40A0F0;
} // namespace Colors

// One frame of a test sprite: its size and colour.
struct SFrame
{
    int32_t width;
    int32_t height;
    uint32_t rgb;
};

// A sprite of solid frames in padded cells of one atlas bitmap of its own.
inline void AddSolidSprite(SprSDK::CSprSpriteLib& library, const char* name, const std::vector<SFrame>& frames)
{
    int32_t atlasWidth = 0, atlasHeight = 0;
    for (const SFrame& f : frames) {
        atlasWidth += f.width + 2;
        atlasHeight = std::max(atlasHeight, f.height + 2);
    }
    std::vector<uint32_t> pixels(size_t(atlasWidth * atlasHeight), 0u);
    SprSDK::CSprSprite* sprite = library.CreateSprite();
    sprite->name = name;
    int32_t x0 = 0;
    std::vector<std::pair<int32_t, const SFrame*>> cells;
    for (const SFrame& f : frames) {
        // The frame and a one-pixel ring of the same colour around it.
        for (int32_t y = 0; y < f.height + 2; ++y)
            for (int32_t x = 0; x < f.width + 2; ++x)
                pixels[size_t(y * atlasWidth + x0 + x)] = Pixel(f.rgb);
        cells.emplace_back(x0, &f);
        x0 += f.width + 2;
    }
    AnimSDK::CAnimBitmap* atlas = SprTools::AddBitmap(library, atlasWidth, atlasHeight, pixels.data());
    for (const auto& [x, f] : cells) {
        SprSDK::CSprFrame frame;
        frame.owner = sprite;
        frame.width = f->width;
        frame.height = f->height;
        SprSDK::CSprFramePiece piece;
        piece.bitmap = atlas;
        piece.left = x + 1;
        piece.top = 1;
        piece.right = piece.left + f->width;
        piece.bottom = 1 + f->height;
        frame.pieces.push_back(piece);
        sprite->frames.push_back(frame);
    }
    library.AddSprite(sprite);
}

// The sprites of the controls' tests:
//   "frame9"  nine 8 x 8 frames                       "button"  four 40 x 20 (normal .. disabled)
//   "check"   two 16 x 16 (off, on)                   "rbutton" twelve: rows of 6, 4, 6 x 20
//   "balloon" 8 x 16, 1 x 16, 8 x 16                  "slider"  track 100 x 10, thumb 10 x 10
//   "notch"   4, 2, 6, 4 wide, 8 high                 "tail"    9 x 4, 9 x 1, 11 x 6
//   "picture" three 20 x 20 pages                     "skip"    two 60 x 10 (bar, glow)
//   "tall"    20 x 6, 20 x 2, 20 x 6                  "image"   one 10 x 10
inline void FillControlsLibrary(SprSDK::CSprSpriteLib& library)
{
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    using namespace Colors;
    std::vector<SFrame> nine;
    for (uint32_t c : kFrame9)
        nine.push_back({8, 8, c});
    AddSolidSprite(library, "frame9", nine);
    AddSolidSprite(library, "button", {{40, 20, kButton[0]}, {40, 20, kButton[1]}, {40, 20, kButton[2]}, {40, 20, kButton[3]}});
    AddSolidSprite(library, "check", {{16, 16, kCheck[0]}, {16, 16, kCheck[1]}});
    std::vector<SFrame> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back({i % 3 == 1 ? 4 : 6, 20, kRow[i]});
    AddSolidSprite(library, "rbutton", rows);
    AddSolidSprite(library, "balloon", {{8, 16, kBalloon[0]}, {1, 16, kBalloon[1]}, {8, 16, kBalloon[2]}});
    AddSolidSprite(library, "slider", {{100, 10, kSlider[0]}, {10, 10, kSlider[1]}});
    AddSolidSprite(library, "notch", {{4, 8, kNotch[0]}, {2, 8, kNotch[1]}, {6, 8, kNotch[2]}, {4, 8, kNotch[3]}});
    AddSolidSprite(library, "tail", {{9, 4, kTail[0]}, {9, 1, kTail[1]}, {11, 6, kTail[2]}});
    AddSolidSprite(library, "picture", {{20, 20, kPicture[0]}, {20, 20, kPicture[1]}, {20, 20, kPicture[2]}});
    AddSolidSprite(library, "skip", {{60, 10, kSkip[0]}, {60, 10, kSkip[1]}});
    AddSolidSprite(library, "tall", {{20, 6, kTall[0]}, {20, 2, kTall[1]}, {20, 6, kTall[2]}});
    AddSolidSprite(library, "image", {{10, 10, kImage}});
}

// ---- Layers -----------------------------------------------------------------------------------

// The property words of the game controls, with their type ids (0 string, 1 int, 2 float, 3 bool,
// 4 point).
inline const std::vector<std::pair<const char*, int32_t>>& GameControlProperties()
{
    static const std::vector<std::pair<const char*, int32_t>> properties = {
        {"class", 0}, {"id", 1}, {"text", 0}, {"text_id", 0}, {"visible", 3}, {"checked", 3}, {"disabled", 3},
        {"check", 3}, {"top", 3}, {"bottom", 3}, {"left", 3}, {"right", 3}, {"middle", 3}, {"wordwrap", 3},
        {"position_center", 3}, {"position_vcenter", 3}, {"preserve_scale", 3}, {"help_hover_highlight", 3},
        {"text_shift_y", 1}, {"Emitter", 0}, {"fill_margin", 1}, {"text_width", 1}, {"floating_x", 1},
        {"floating_y", 1}, {"floating_speed", 2}, {"shift_y", 1}, {"effect_delay", 2}, {"matrix_center", 4},
    };
    return properties;
}

// A place file of dialog layers: sprite objects show sprites of "spr/ui.spr", the others are
// points; every object carries its class and id; positions and sizes are in layout pixels
// (the rectangle (x, y) - (x + w, y + h), pivot in the centre).
class CUiPlaceWriter
{
public:
    CUiPlaceWriter()
    {
        for (const auto& [name, type] : GameControlProperties())
            m_document.File().Definitions().Define(Engine::CString(name), type, Engine::CString());
    }
    PlaceSDK::CPlaceLayer* Layer(const char* name)
    {
        return m_document.File().AddLayer(Engine::CString(name));
    }
    // An object of the class; with a sprite name, a sprite object showing that sprite's frame.
    PlaceSDK::CPlaceObject* Add(PlaceSDK::CPlaceLayer* layer, const char* className, int32_t id, float x, float y,
                                float w, float h, const char* sprite = nullptr, int32_t frame = 0)
    {
        using Engine::Reflection::CValue;
        PlaceSDK::CPlaceFile& file = m_document.File();
        PlaceSDK::CPlaceObject* object =
            file.AddObject(layer, sprite ? PlaceSDK::kPlaceSprite : PlaceSDK::kPlacePoint, Engine::CString("o"));
        if (sprite) {
            auto* spriteObject = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
            PlaceSDK::CPlaceSpriteFile* record = m_document.Sprites().FindSpriteFile(Engine::CString("spr/ui.spr"));
            PlaceSDK::CFileChunk* reference = record ? record->FindReference(Engine::CString(sprite)) : nullptr;
            spriteObject->SetSprite(reference ? reference : m_document.AddSpriteReference("spr/ui.spr", sprite));
            spriteObject->SetFrame(frame);
        }
        object->Transform().position = {x + w / 2, y + h / 2, 0.0f};
        object->Transform().size = {w, h, 0.0f};
        object->Values().AddValue(Engine::CString("class"), CValue(Engine::CString(className)));
        object->Values().AddValue(Engine::CString("id"), CValue(id));
        return object;
    }
    std::vector<uint8_t> Write() { return m_document.Write(); }

private:
    Tools::CPlaceDocument m_document;
};

template <class T>
void SetProperty(PlaceSDK::CPlaceObject* object, const char* name, const T& value)
{
    object->Values().AddValue(Engine::CString(name), Engine::Reflection::CValue(value));
}
inline void SetText(PlaceSDK::CPlaceObject* object, const char* text) { SetProperty(object, "text", Engine::CString(text)); }

// ---- The game's host -------------------------------------------------------------------------

// The text colours of the named values the tests write (0xAABBGGRR): button normal white,
// hovered green, pushed blue; statics black.
inline constexpr const char kGlobalXml[] =
    "<global BUTTON_TEXT_COLOR=\"0xFFFFFFFF\" BUTTON_TEXT_COLOR_HOVERED=\"0xFF00FF00\" "
    "BUTTON_TEXT_COLOR_PUSHED=\"0xFFFF0000\" STATIC_TEXT_COLOR=\"0xFF000000\"/>";

class CTestHost : public HotelUi::IHotelControlsHost
{
public:
    // Reads "xml/global.xml" through the file manager.
    void Load() { m_settings.LoadFromXML("xml/global.xml"); }
    const Engine::IApplicationSettingsProvider& GetSettings() const override { return m_settings; }
    void PlaySound(const char* id) override { sounds.push_back(id); }
    bool ApplyVideoMode(bool fullscreen, bool cursorOption) override
    {
        videoModes.push_back({fullscreen, cursorOption});
        return videoModeAnswer;
    }

    std::vector<std::string> sounds;
    std::vector<std::pair<bool, bool>> videoModes;
    bool videoModeAnswer = true;

private:
    Engine::CStdApplicationSettings m_settings;
};

// Installs the host for the life of the object.
class CHostInstalled
{
public:
    explicit CHostInstalled(HotelUi::IHotelControlsHost* host) { HotelUi::SetControlsHost(host); }
    ~CHostInstalled() { HotelUi::SetControlsHost(nullptr); }
    CHostInstalled(const CHostInstalled&) = delete;
    CHostInstalled& operator=(const CHostInstalled&) = delete;
};

// A data folder with "spr/ui.spr", "xml/global.xml" and a "place/" folder.
class CUiDataFolder : public SprTest::CDataFolder
{
public:
    CUiDataFolder()
    {
        std::filesystem::create_directories(GetPath() / "place");
        std::filesystem::create_directories(GetPath() / "xml");
        std::ofstream(GetPath() / "xml" / "global.xml") << kGlobalXml;
        SprSDK::CSprSpriteLib library;
        FillControlsLibrary(library);
        Save("spr/ui.spr", library);
    }
};

// The characters of the tests' block font: each glyph an 8 x 12 cell whose left 6 columns are
// opaque.
inline constexpr char16_t kFontCharacters[] = u" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
inline constexpr int32_t kGlyphWidth = 8;
inline constexpr int32_t kGlyphHeight = 12;
inline constexpr int32_t kGlyphInk = 6;

// The sound system's two group volumes set for a test, and the engine clock running on a test
// clock that the test moves (Wait), as the options dialog's click throttle reads it; both are put
// back when the object goes.
class CVolumesAndClock
{
public:
    CVolumesAndClock(float effects, float music)
    {
        Engine::Sound::CSoundSystem& sound = Engine::Sound::GetSoundSystem();
        m_saved[0] = sound.GetGroupVolume(0);
        m_saved[1] = sound.GetGroupVolume(1);
        sound.SetGroupVolume(0, effects);
        sound.SetGroupVolume(1, music);
        Micros() = 5000000;
        Platform::SetTestClock(&Clock);
        // The engine clock starts at 0; the game has been running a while.
        Engine::CTimer::Instance().Start();
        Wait(3.0);
    }
    ~CVolumesAndClock()
    {
        Engine::CTimer::Instance().Stop();
        Platform::SetTestClock(nullptr);
        Engine::Sound::CSoundSystem& sound = Engine::Sound::GetSoundSystem();
        sound.SetGroupVolume(0, m_saved[0]);
        sound.SetGroupVolume(1, m_saved[1]);
    }
    CVolumesAndClock(const CVolumesAndClock&) = delete;
    CVolumesAndClock& operator=(const CVolumesAndClock&) = delete;

    void Wait(double seconds) { Micros() += uint64_t(seconds * 1e6); }

private:
    static uint64_t& Micros()
    {
        static uint64_t micros = 0;
        return micros;
    }
    static uint64_t Clock() { return Micros(); }

    float m_saved[2] = {1.0f, 1.0f};
};

// ---- The fixture -----------------------------------------------------------------------------

class GameUiD3D8 : public ControlsInputFixture
{
protected:
    void SetUp() override
    {
        ControlsInputFixture::SetUp();
        TestSupport::RunStartupRegistrationOnce();
    }
    void TearDown() override
    {
        for (Engine::ref_ptr<CDialog>& dialog : m_dialogs)
            if (dialog)
                dialog->Destroy();
        m_dialogs.clear();
        m_placeFile = nullptr;
        m_places = nullptr;
        m_host.reset();
        HotelUi::SetControlsHost(nullptr);
        m_application.m_localeManager->Clear();
        ControlsInputFixture::TearDown();
        m_data.reset();
    }

    // The data folder, the application on the driver, the block font, the host, a locale of
    // the given strings and the place file of the bytes ("place/ui.place").
    void Start(const std::vector<uint8_t>& place, const std::vector<std::pair<const char*, const char*>>& strings = {})
    {
        m_data = std::make_unique<CUiDataFolder>();
        m_data->SaveBytes("place/ui.place", place);
        StartApplication();
        if (HasFatalFailure())
            return;
        m_font = MakeBlockFont(m_driver.get(), *m_data, kFontCharacters, kGlyphWidth, kGlyphHeight, kGlyphInk,
                               m_spriteFile);
        ASSERT_TRUE(m_font);
        m_host = std::make_unique<CTestHost>();
        m_host->Load();
        HotelUi::SetControlsHost(m_host.get());
        auto locale = std::make_unique<Engine::CLocaleManager::CLocale>(Engine::CString("EN"));
        for (const auto& [key, text] : strings)
            locale->AddString(Engine::CString(key), Engine::CString(text));
        m_application.m_localeManager->AddLocale(std::move(locale));
        m_application.m_localeManager->SetActiveLocale("EN");
        m_application.GetControlsBuilder()->SetLocaleManager(m_application.m_localeManager);
        Engine::Graphics::PlaceFile::SetUpPlaceFileManager(m_driver.get());
        m_places = new Engine::Graphics::PlaceFile::CPlaceFileLocalManager(m_driver.get());
        m_placeFile = m_places->LoadPlaceFile("place/ui.place", false);
        ASSERT_TRUE(m_placeFile);
    }

    // The dialog of the layer, built on the desktop in the block font.
    template <class T = CDialog>
    T* Build(const char* layer)
    {
        Engine::Graphics::PlaceFile::CPlaceFileLayer* found = m_placeFile->GetLayer(layer);
        Engine::ref_ptr<CDialog> dialog =
            m_application.GetControlsBuilder()->CreateControlsFromLayer(m_manager->GetDesktopPtr(), *found->GetLayer(), nullptr);
        dialog->SetFont(m_font, false);
        m_dialogs.push_back(dialog);
        return Engine::DynamicCast<T>(dialog.Get());
    }

    // The application's controls on the driver in a window of the size.
    void StartApplicationSized(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
        StartApplication(width, height);
    }

    // A frame of the window on grey, the controls drawn; EndFrame shows it.
    void DrawFrame()
    {
        TestSupport::BeginFrame2D(*m_driver, float(m_width), float(m_height),
                                  Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        m_manager->DrawControls(nullptr, nullptr);
    }
    // The number of pixels of the rectangle near the colour.
    int CountNear(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb, int tolerance = 24)
    {
        int count = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                if (Near(BackBufferPixel(x, y), rgb, tolerance))
                    ++count;
        return count;
    }
    // Steps of the controls' update: `steps` of dt seconds from the clock.
    void Run(int steps, double dt)
    {
        for (int i = 0; i < steps; ++i) {
            m_clock += dt;
            m_manager->Update(m_clock, dt);
        }
    }

    std::unique_ptr<CUiDataFolder> m_data;
    std::unique_ptr<CTestHost> m_host;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileLocalManager> m_places;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
    std::vector<Engine::ref_ptr<CDialog>> m_dialogs;
    double m_clock = 1.0;
    int32_t m_width = 320;
    int32_t m_height = 240;
};

} // namespace GameUiTest
