#pragma once
// What the tests of controls driven by real SDL input share: an application whose controls
// run on the Direct3D 8 driver in an SDL window (window pixels map one to one to the 1024 x 768
// logical screen), dialogs built by its controls builder from place layers, and SDL events
// pushed into SDL, turned into window messages by the window layer, handed by the driver's
// window procedure to the application, polled into the input records and routed by the
// controls manager, as the main loop does.
//
// The X server's pointer is shared by every test running on the display: its real motion and
// the window's enter and leave events are filtered out, so that only the test's own events
// (which carry kTestMouse) move the pointer. Needs a display (the test run provides Xvfb).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/StdApplication.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Dialog.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/engine/render2d/text/TextTestSupport.h"
#include "tests/support/Frame2D.h"
#include "tests/support/EngineRegistration.h"
#include "tools/placedata/PlaceSamples.h"

namespace ControlsInputTest {

using namespace D3D8DriverTest;
using namespace Engine::Controls;

constexpr uint32_t kTestMouse = 0x7E57;

inline int KeepOnlyTestPointerEvents(void*, SDL_Event* event)
{
    if (event->type == SDL_MOUSEMOTION)
        return event->motion.which == kTestMouse ? 1 : 0;
    if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)
        return event->button.which == kTestMouse ? 1 : 0;
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE))
        return 0;
    // Tests run side by side on one virtual display, where another test's new window takes the
    // input focus from this one: only the focus changes a test makes itself (marked in data1)
    // reach the window.
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event->window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        return event->window.data1 == int32_t(kTestMouse) ? 1 : 0;
    return 1;
}

// Every test that builds controls by class name runs the start-up registration first.
using TestSupport::RunEngineRegistrationOnce;

// A control class of "the game", registered under its name with a default style, its base and
// its parameterless constructor, as the game's classes register themselves.
template <class T, class TBase>
void RegisterTestControl(const char* name, uint32_t defaultStyle)
{
    using R = Engine::Reflection::CClassRegistration<T>;
    Engine::Reflection::CReflectionRegistry* registry = Engine::Reflection::CReflectionRegistry::GetInstance();
    R::DefineType(Engine::CString(name));
    R::GetType()->AddAttribute(registry->NewRecord<CDefaultStyleAttribute>(defaultStyle));
    R::AddBase(registry->FindType(Engine::GetClassDesc<TBase>()));
    R::AddDefaultConstructor();
}

class CControlsApplication : public Engine::CStdApplication
{
public:
    Engine::CString GetConfigFileName() const override { return "Test.cfg"; }
    Engine::CString GetPakFileName() const override { return "Test.pak"; }
    Engine::CString GetLocaleFileName() const override { return ""; }
};

// A place file of one layer of controls, written by the place writer of the tools and read
// back from its bytes: properties are defined first (0 string, 1 int, 2 float, 3 bool), then
// each object gets its class and id; its pivot stays the default centre.
class CControlsLayerWriter
{
public:
    CControlsLayerWriter(const char* layerName, const std::vector<std::pair<const char*, int32_t>>& properties)
    {
        PlaceSDK::CPlaceFile& file = m_written.File();
        file.Definitions().Define(Engine::CString("class"), 0, Engine::CString());
        file.Definitions().Define(Engine::CString("id"), 1, Engine::CString());
        for (const auto& [name, type] : properties)
            file.Definitions().Define(Engine::CString(name), type, Engine::CString());
        m_layer = file.AddLayer(Engine::CString(layerName));
    }
    // An object of the class with the rectangle (x, y) - (x + w, y + h) in layout coordinates.
    PlaceSDK::CPlaceObject* Add(const char* className, int32_t id, float x, float y, float w, float h)
    {
        using Engine::Reflection::CValue;
        PlaceSDK::CPlaceObject* object = m_written.File().AddObject(m_layer, PlaceSDK::kPlacePoint, Engine::CString("o"));
        object->Transform().position = {x + w / 2, y + h / 2, 0.0f};
        object->Transform().size = {w, h, 0.0f};
        object->Values().AddValue(Engine::CString("class"), CValue(Engine::CString(className)));
        object->Values().AddValue(Engine::CString("id"), CValue(id));
        return object;
    }
    std::unique_ptr<Tools::CPlaceDocument> WriteAndRead()
    {
        auto read = std::make_unique<Tools::CPlaceDocument>();
        read->Read(m_written.Write());
        return read;
    }

private:
    Tools::CPlaceDocument m_written;
    PlaceSDK::CPlaceLayer* m_layer = nullptr;
};

// One object of a control layer: its class, id and rectangle in layout coordinates.
struct SLayerObject
{
    const char* className;
    int32_t id;
    float x, y, w, h;
};

// A layer of the given objects (the first is the dialog) without further properties.
inline std::unique_ptr<Tools::CPlaceDocument> WriteControlsLayer(const char* name,
                                                                  const std::vector<SLayerObject>& objects)
{
    CControlsLayerWriter writer(name, {});
    for (const SLayerObject& o : objects)
        writer.Add(o.className, o.id, o.x, o.y, o.w, o.h);
    return writer.WriteAndRead();
}

// A font of block glyphs for reading text back from the screen: each character is a cell of
// glyphWidth x glyphHeight whose left `opaqueColumns` columns are opaque white (text shows as
// blocks of its colour) and whose other columns are transparent. The sprite file is written by
// the project's sprite writer into the folder and loaded through the device's sprite-file
// manager (set up here); it is kept in `spriteFile`.
inline ref_ptr<Engine::Graphics::CFont> MakeBlockFont(CGraphics* device, const SprTest::CDataFolder& folder,
                                                     const char16_t* characters, int32_t glyphWidth,
                                                     int32_t glyphHeight, int32_t opaqueColumns,
                                                     ref_ptr<Engine::Graphics::SprFile::CSprFile>& spriteFile)
{
    Engine::Graphics::SetUpSprFileManager(device);
    const int32_t count = int32_t(std::char_traits<char16_t>::length(characters));
    const int32_t width = count * glyphWidth;
    std::vector<uint32_t> pixels(size_t(width * glyphHeight), 0u);
    for (int32_t y = 0; y < glyphHeight; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (x % glyphWidth < opaqueColumns)
                pixels[size_t(y * width + x)] = 0xFFFFFFFFu;
    SprSDK::CSprSpriteLib library;
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    AnimSDK::CAnimBitmap* atlas = SprTools::AddBitmap(library, width, glyphHeight, pixels.data(), profile);
    SprTools::AddStripSprite(library, "glyphs", atlas, glyphWidth, glyphHeight, count);
    folder.Save("spr/font.spr", library);
    spriteFile = Engine::Graphics::GetSprFileManager(*device)->LoadFile("spr/font.spr", false);
    if (!spriteFile)
        return nullptr;
    return ref_ptr<Engine::Graphics::CFont>(
        new Engine::Graphics::CFont(TextTest::Description(characters, "glyphs"), device, spriteFile, "glyphs"));
}

class ControlsInputFixture : public D3D8DriverOpenGLFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverOpenGLFixture::SetUp();
        m_record.application = &m_application;
        m_application.m_windowActive = 1;
        SDL_SetEventFilter(&KeepOnlyTestPointerEvents, nullptr);
    }
    void TearDown() override
    {
        SDL_SetEventFilter(nullptr, nullptr);
        m_dialog = nullptr;
        m_font = nullptr;
        m_spriteFile = nullptr;
        // The application lets go of the controls and the input devices; the driver is the
        // fixture's.
        m_application.m_graphics = nullptr;
        m_application.DestroyParts(false);
        m_record.application = &m_app;
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    // The driver in a window (320 x 240 unless asked otherwise) and the application's input and
    // controls on it.
    void StartApplication(int32_t width = 320, int32_t height = 240)
    {
        CVideoMode mode = WindowedMode(width, height);
        CGraphics::ComputeLetterbox(1024, 768, mode, false);
        ASSERT_TRUE(CreateDriver(mode));
        SetUpDrawQueue(m_driver.get());
        m_application.m_graphics = m_driver.get();
        const uint32_t parts = Engine::PART_KEYBOARD | Engine::PART_MOUSE | Engine::PART_MESSAGE_KEYBOARD |
                               Engine::PART_MESSAGE_MOUSE | Engine::PART_CONTROLS | Engine::PART_CONTROLS_BUILDER;
        ASSERT_EQ(m_application.InitSubsystems(parts), parts);
        m_manager = m_application.GetControlsManager();
        ASSERT_NE(m_manager, nullptr);
        ASSERT_NE(m_application.GetControlsBuilder(), nullptr);
        m_window = SDL_GetWindowID(Platform::GetSdlWindow(m_record.window));
        ASSERT_NE(m_window, 0u);
    }
    // The dialog of the document's first layer, built on the desktop.
    void BuildDialog(std::unique_ptr<Tools::CPlaceDocument> document)
    {
        m_document = std::move(document);
        m_dialog = m_application.GetControlsBuilder()->CreateControlsFromLayer(
            m_manager->GetDesktopPtr(), *m_document->File().GetLayers().at(0), nullptr);
        ASSERT_TRUE(m_dialog);
    }

    // The test's block font (MakeBlockFont) in a data folder of its own, kept to the end.
    void MakeFont(const char16_t* characters, int32_t glyphWidth, int32_t glyphHeight, int32_t opaqueColumns)
    {
        m_folder = std::make_unique<SprTest::CDataFolder>();
        m_font = MakeBlockFont(m_driver.get(), *m_folder, characters, glyphWidth, glyphHeight, opaqueColumns,
                               m_spriteFile);
        ASSERT_TRUE(m_font);
        ASSERT_EQ(m_font->GetCharWidth(characters[0]), glyphWidth);
        ASSERT_EQ(m_font->GetLineHeight(), glyphHeight);
    }
    // The application, the block font and the dialog of the document's first layer in that font.
    void StartWithDialog(std::unique_ptr<Tools::CPlaceDocument> document, const char16_t* characters,
                         int32_t glyphWidth, int32_t glyphHeight, int32_t opaqueColumns)
    {
        StartApplication();
        if (HasFatalFailure())
            return;
        MakeFont(characters, glyphWidth, glyphHeight, opaqueColumns);
        if (HasFatalFailure())
            return;
        BuildDialog(std::move(document));
        if (HasFatalFailure())
            return;
        m_dialog->SetFont(m_font, false);
    }
    // A frame of the 320 x 240 window on a grey background; EndFrame shows it.
    void BeginFrame()
    {
        TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
    }
    void EndFrame()
    {
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
    }

    // One tick as the main loop runs it: the window messages, the poll, the routing.
    void Tick()
    {
        m_driver->PumpMessages(false);
        m_application.PollInput();
        m_manager->ProcessInput();
    }
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void Key(SDL_Keycode key, bool down, uint16_t modifiers = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_window;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        Push(event);
    }
    // A key pressed and released in one tick.
    void Stroke(SDL_Keycode key, uint16_t modifiers = KMOD_NONE)
    {
        Key(key, true, modifiers);
        Key(key, false, modifiers);
        Tick();
    }
    void MoveTo(int32_t x, int32_t y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = m_window;
        event.motion.which = kTestMouse;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }
    void Button(int32_t x, int32_t y, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = m_window;
        event.button.which = kTestMouse;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    // Move there, press, release: three ticks.
    void Click(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Tick();
        Button(x, y, true);
        Tick();
        Button(x, y, false);
        Tick();
    }
    void Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_window;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        Push(event);
    }
    int32_t FocusId() const
    {
        CBaseControl* focus = m_manager->GetFocusControl();
        return focus ? focus->GetID() : -999;
    }

    CControlsApplication m_application;
    CControlsManager* m_manager = nullptr;
    std::unique_ptr<Tools::CPlaceDocument> m_document;
    ref_ptr<CDialog> m_dialog;
    uint32_t m_window = 0;
    std::unique_ptr<SprTest::CDataFolder> m_folder;
    ref_ptr<Engine::Graphics::SprFile::CSprFile> m_spriteFile;
    ref_ptr<Engine::Graphics::CFont> m_font;
};

} // namespace ControlsInputTest
