#pragma once
// What the controls tests share: a manager over a 1024 x 768 desktop without a device, fed
// from input records the tests fill (keys, key events, buttons, pointer), a draw context that
// records the primitives, and a control that logs the messages it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Dialog.h"
#include "engine/core/input/InputDevices.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/EngineRegistration.h"
#include "tests/support/TypeNamed.h"

namespace ControlsTest {

using namespace Engine;
using namespace Engine::Controls;

// The keyboard event kinds the tests post, as plain ints.
constexpr int kKeyDown = SKeyEvent::KeyDown;
constexpr int kKeyUp = SKeyEvent::KeyUp;
constexpr int kChar = SKeyEvent::Char;

// Every test that looks classes up by name runs the start-up registration first.
using TestSupport::MessageOf;
using TestSupport::Named;
using TestSupport::RunEngineRegistrationOnce;

// A primitive the recording context received: "fill x,y,w,h #colour", "gradient ...",
// "glyph <text> x,y w #colour".
class CRecordingContext : public CControlsDrawContext
{
public:
    CRecordingContext() : CControlsDrawContext(nullptr) {}
    std::vector<std::string> calls;

    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) override
    {
        calls.push_back("fill " + Box(x, y, w, h) + " #" + Hex(color));
    }
    void FillGradient(int32_t x, int32_t y, int32_t w, int32_t h) override { calls.push_back("gradient " + Box(x, y, w, h)); }
    void PrintGlyph(const ref_ptr<Graphics::CFont>&, const char* text, int32_t x, int32_t y, int32_t width,
                    uint32_t color) override
    {
        calls.push_back(std::string("glyph ") + text + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(width) + " #" + Hex(color));
    }
    // Origin and clip of every state handed on: "state ox,oy clip l,t,r,b on".
    std::vector<std::string> states;

protected:
    void PassStateOn() override
    {
        const SState& s = GetState();
        states.push_back("state " + std::to_string(s.originX) + "," + std::to_string(s.originY) + " clip " +
                         std::to_string(s.clip.left) + "," + std::to_string(s.clip.top) + "," +
                         std::to_string(s.clip.right) + "," + std::to_string(s.clip.bottom) + (s.clipOn ? " on" : " off"));
    }

private:
    static std::string Box(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
    }
    static std::string Hex(uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", v);
        return text;
    }
};

// Logs "<name>:<type>" for every message; answers false so that default handling runs,
// unless the type is listed in `handles`.
class CLoggingControl : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CLoggingControl, CBaseControl)

public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::vector<int32_t> handles;
    CControlMessage last;

    bool ProcessMessage(CControlMessage& message) override
    {
        const int32_t type = message.type == MSG_TRACKING ? message.savedType : message.type;
        if (log)
            log->push_back(name + ":" + std::to_string(type));
        last.type = message.type;
        last.x = message.x;
        last.y = message.y;
        last.hitCode = message.hitCode;
        last.keyCode = message.keyCode;
        last.modifiers = message.modifiers;
        for (int32_t h : handles)
            if (h == message.type)
                return true;
        return CBaseControl::ProcessMessage(message);
    }
};

// A handler of an event list of T that logs one line, made from the sender, each time it fires.
template <class T>
class CEventLog : public CControlEvent<T, CEventControlParams>::IControlEventHandler
{
public:
    using Describe = std::string (*)(const T& sender);
    CEventLog(std::vector<std::string>* log, Describe describe) : m_log(log), m_describe(describe) {}
    bool Invoke(const ref_ptr<T>& sender, const CEventControlParams&) override
    {
        m_log->push_back(m_describe(*sender));
        return true;
    }

private:
    std::vector<std::string>* m_log;
    Describe m_describe;
};

class ControlsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = std::make_unique<CControlsManager>();
        ASSERT_TRUE(m_manager->Init(nullptr, &m_input));
        auto context = std::make_unique<CRecordingContext>();
        m_context = context.get();
        m_manager->SetDrawContext(std::move(context));
    }
    void TearDown() override { m_manager.reset(); }

    CBaseControl* Desktop() { return m_manager->GetDesktopPtr(); }

    template <class T = CLoggingControl>
    ref_ptr<T> Make(CBaseControl* parent, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style, int32_t id = 0,
                    const char* name = "")
    {
        ref_ptr<T> control(new T);
        if constexpr (std::is_base_of_v<CLoggingControl, T>) {
            control->log = &m_log;
            control->name = name;
        }
        control->Create(m_manager.get(), parent, x, y, w, h, CString(), style, id);
        return control;
    }

    // One input tick: the pointer at (x, y), buttons as given, then ProcessInput.
    void Tick(int32_t x, int32_t y, bool left = false, bool right = false)
    {
        CMouseState* mouse = m_input.GetMouse();
        mouse->previousButtons[0] = mouse->currentButtons[0];
        mouse->previousButtons[1] = mouse->currentButtons[1];
        mouse->moveX = x - mouse->x;
        mouse->moveY = y - mouse->y;
        mouse->x = x;
        mouse->y = y;
        mouse->currentButtons[0] = left ? 1 : 0;
        mouse->currentButtons[1] = right ? 1 : 0;
        m_manager->ProcessInput();
    }
    void Key(int type, int key, char16_t character = 0) { m_input.GetKeyboard()->AddEvent(type, key, character); }

    CInputDevices m_input{nullptr};
    std::unique_ptr<CControlsManager> m_manager;
    CRecordingContext* m_context = nullptr;
    std::vector<std::string> m_log;
};

} // namespace ControlsTest
