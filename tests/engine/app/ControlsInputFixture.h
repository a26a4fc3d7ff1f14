#pragma once
// What the tests of controls driven by real input share: an application on the Direct3D 8
// driver in an SDL window whose controls manager and builder are started as the game starts
// them, and SDL events pushed into SDL, turned into window messages by the window layer,
// handed by the driver's window procedure to the application, polled into the input records
// and routed by the controls manager, one tick as the main loop runs it. An SDL event filter
// keeps only the test's own pointer events (the X server's pointer is shared by every test
// running on the display). Needs a display (the test run provides one under Xvfb).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/StdApplication.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Dialog.h"
#include "engine/place/PlaceObject.h"
#include "engine/startup/StartupRegistration.h"
#include "platform/win32/Window.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tools/placedata/PlaceSamples.h"

namespace ControlsInputTest {

using namespace D3D8DriverTest;
using namespace Engine::Controls;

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
    CControlsLayerWriter(const char* layerName,
                         const std::vector<std::pair<const char*, int32_t>>& properties)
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

// The events the test pushes carry this mouse id.
constexpr uint32_t kTestMouse = 0x7E57;

// The real pointer motion and the window's enter and leave events are kept out.
inline int KeepOnlyTestPointerEvents(void*, SDL_Event* event)
{
    if (event->type == SDL_MOUSEMOTION)
        return event->motion.which == kTestMouse ? 1 : 0;
    if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)
        return event->button.which == kTestMouse ? 1 : 0;
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE))
        return 0;
    return 1;
}

// The start-up registration, once per process (every test of the executable shares it).
inline void RunStartupRegistrationOnce()
{
    static bool done = false;
    if (!done) {
        done = true;
        Engine::RunStartupRegistration();
    }
}

class ControlsInputFixture : public D3D8DriverOpenGLFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverOpenGLFixture::SetUp();
        RunStartupRegistrationOnce();
        m_record.application = &m_application;
        m_application.m_windowActive = 1;
        SDL_SetEventFilter(&KeepOnlyTestPointerEvents, nullptr);
    }
    void TearDown() override
    {
        SDL_SetEventFilter(nullptr, nullptr);
        m_dialog = nullptr;
        // The application lets go of the controls and the input devices; the driver is the
        // fixture's.
        m_application.m_graphics = nullptr;
        m_application.DestroyParts(false);
        m_record.application = &m_app;
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    // A 320 x 240 window over a 1024 x 768 layout (window pixels map one to one), the draw
    // queue, the input records and the controls manager and builder.
    void StartControls()
    {
        CVideoMode mode = WindowedMode(320, 240);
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
    // The dialog of the first layer of a document, built by the application's builder.
    void BuildDialog(std::unique_ptr<Tools::CPlaceDocument> document)
    {
        m_document = std::move(document);
        m_dialog = m_application.GetControlsBuilder()->CreateControlsFromLayer(
            m_manager->GetDesktopPtr(), *m_document->File().GetLayers().at(0), nullptr);
    }

    // One tick as the main loop runs it: the window messages, the poll, the routing.
    void Tick()
    {
        m_driver->PumpMessages(false);
        m_application.PollInput();
        m_manager->ProcessInput();
    }
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void Key(SDL_Keycode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_window;
        event.key.keysym.sym = key;
        Push(event);
    }
    // A key pressed in one tick and released in the next (the manager's queue delivers a
    // tick's records last first).
    void Stroke(SDL_Keycode key)
    {
        Key(key, true);
        Tick();
        Key(key, false);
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
};

} // namespace ControlsInputTest
