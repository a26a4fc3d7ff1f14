#pragma once
// CControlsManager: the one engine-wide owner of the control tree and of what all controls
// share: the desktop, the weak references to the capture, focus, hover, modal and caret
// controls, the per-tick translation of keyboard and mouse input into control messages with
// their queue, the control timers and the caret blink, the characters edit controls accept,
// the system colours and metrics, the frame drag, the frame drawing with its frame font, the
// clipboard the edit control uses, and DrawControls, the drawing entry of the screens.
//
// Input comes from the application's input records (the keyboard's state and event list, the
// mouse's buttons, position and movement), polled by the application before ProcessInput.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/core/input/InputDevices.h"

namespace Engine::Graphics {
class CGraphics;
}

namespace Engine::Controls {

class CControlsManager;

// Indices of the manager's system colours. They follow the numbering of the classic desktop's
// colour table, which the frame drawing's edge rules are written in; index 25 has no name
// there and no control reads it.
enum ESystemColor : int32_t
{
    SYSCOLOR_SCROLLBAR = 0,
    SYSCOLOR_BACKGROUND = 1,
    SYSCOLOR_ACTIVE_CAPTION = 2,
    SYSCOLOR_INACTIVE_CAPTION = 3,
    SYSCOLOR_MENU = 4,
    SYSCOLOR_WINDOW = 5,
    SYSCOLOR_WINDOW_FRAME = 6,
    SYSCOLOR_MENU_TEXT = 7,
    SYSCOLOR_WINDOW_TEXT = 8,
    SYSCOLOR_CAPTION_TEXT = 9,
    SYSCOLOR_ACTIVE_BORDER = 10,
    SYSCOLOR_INACTIVE_BORDER = 11,
    SYSCOLOR_APP_WORKSPACE = 12,
    SYSCOLOR_HIGHLIGHT = 13,
    SYSCOLOR_HIGHLIGHT_TEXT = 14,
    SYSCOLOR_BUTTON_FACE = 15,
    SYSCOLOR_BUTTON_SHADOW = 16,
    SYSCOLOR_GRAY_TEXT = 17,
    SYSCOLOR_BUTTON_TEXT = 18,
    SYSCOLOR_INACTIVE_CAPTION_TEXT = 19,
    SYSCOLOR_BUTTON_HIGHLIGHT = 20,
    SYSCOLOR_DARK_SHADOW_3D = 21,
    SYSCOLOR_LIGHT_3D = 22,
    SYSCOLOR_INFO_TEXT = 23,
    SYSCOLOR_INFO_BACKGROUND = 24,
    SYSCOLOR_HOT_LIGHT = 26,
    SYSCOLOR_GRADIENT_ACTIVE_CAPTION = 27,
};

// Indices of the manager's metrics, the sizes the widgets read. Metrics 3 to 5 (20, 20 and
// 10 pixels) are kept with the others but no widget reads them.
enum EMetric : int32_t
{
    // The slider's thumb, along its axis.
    METRIC_THUMB_LENGTH = 0,
    // The scroll arrows of lists and sliders along their axis; also the height of a combo
    // box's field.
    METRIC_SCROLL_ARROW_LENGTH = 1,
    // The scroll arrows across their axis; also where a combo box's list drops from.
    METRIC_SCROLL_ARROW_THICKNESS = 2,
};

// The root control: answers every message, and sets the arrow cursor when asked.
class CDesktop : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CDesktop, CBaseControl)

public:
    bool ProcessMessage(CControlMessage& message) override;
};

class CControlTimer : public CReferenced
{
    ORV_CLASS_DESC_BASE(CControlTimer, CReferenced)

public:
    CControlTimer(CControlsManager* manager, CBaseControl* owner, double interval)
        : m_manager(manager), m_owner(owner), m_interval(interval)
    {
    }
    CControlsManager* GetManager() const { return m_manager; }
    CBaseControl* GetOwner() const { return m_owner.Get(); }
    double GetInterval() const { return m_interval; }
    void SetInterval(double interval) { m_interval = interval; }
    double GetLastTime() const { return m_lastTime; }
    void SetLastTime(double time) { m_lastTime = time; }

private:
    CControlsManager* m_manager;
    ref_ptr<CBaseControl> m_owner;
    double m_interval;
    double m_lastTime = 0.0;
};

// The clipboard of the edit control: 16-bit text in and out. The application installs one
// over the window layer's clipboard; tests install one that keeps the text in memory.
class IControlsClipboard
{
public:
    virtual ~IControlsClipboard() = default;
    virtual CWideString GetText() = 0;
    virtual void SetText(const CWideString& text) = 0;
};

class CControlsManager
{
public:
    enum ECursor : int32_t
    {
        CURSOR_ARROW = 1,
        CURSOR_HAND = 12,
    };
    static constexpr int32_t kSystemColorCount = 28;
    static constexpr int32_t kMetricCount = 6;

    CControlsManager();
    // Destroys the desktop when it is alive and frees the queue, timers and drawing object.
    ~CControlsManager();
    CControlsManager(const CControlsManager&) = delete;
    CControlsManager& operator=(const CControlsManager&) = delete;

    // Makes the desktop over the screen of the graphics object (1024 x 768 without one) and
    // gives it the focus; input is read from the input records (none: no input is routed).
    bool Init(Graphics::CGraphics* graphics, CInputDevices* input);

    void ProcessInput();
    void Update(double time, double step);
    void DrawControls(CBaseControl* control, CBaseControl* excluded);

    // --- Focus, hover, capture, modality ---
    bool SetFocus(CBaseControl* control);
    void SetHoverControl(CBaseControl* control);
    void SetCaptureControl(CBaseControl* control);
    void SetModalControl(CBaseControl* control) { m_modal = control; }
    // The live control or null.
    CBaseControl* GetFocusControl() const { return Live(m_focus); }
    CBaseControl* GetHoverControl() const { return Live(m_hover); }
    CBaseControl* GetCaptureControl() const { return Live(m_capture); }
    CBaseControl* GetModalControl() const { return Live(m_modal); }
    CBaseControl* GetCaretControl() const { return Live(m_caret); }
    void SetCaretControl(CBaseControl* control) { m_caret = control; }
    ref_ptr<CBaseControl> ControlFromPoint(int32_t x, int32_t y);

    // --- Timers ---
    ref_ptr<CControlTimer> CreateTimer(CBaseControl* owner, double interval);
    void KillTimer(CControlTimer* timer);

    // --- Allowed characters ---
    void SetEditAllowedCharacters(const CString& text);
    bool IsEditCharAllowed(char16_t character) const;

    // --- Queue ---
    void PostControlMessage(const CControlMessage& message, CBaseControl* target);
    // Delivers the queued records, the one queued last first.
    void DeliverQueue();

    // --- Shared state ---
    ref_ptr<CBaseControl> GetDesktop() const { return m_desktop; }
    CBaseControl* GetDesktopPtr() const { return m_desktop.Get(); }
    Graphics::CGraphics* GetGraphics() const { return m_graphics; }
    CControlsDrawing& GetDrawing() { return *m_drawing; }
    CControlsDrawContext& GetDrawContext() { return *m_drawContext; }
    // Replaces the draw context (tests record the primitives through their own).
    void SetDrawContext(std::unique_ptr<CControlsDrawContext> context) { m_drawContext = std::move(context); }
    // An ESystemColor; opaque black for an index outside the table.
    uint32_t GetSystemColor(int32_t index) const
    {
        return index >= 0 && index < kSystemColorCount ? m_systemColors[index] : 0xFF000000u;
    }
    // Screens give the controls their own highlight and window colours; an index outside the
    // table changes nothing.
    void SetSystemColor(int32_t index, uint32_t color)
    {
        if (index >= 0 && index < kSystemColorCount)
            m_systemColors[index] = color;
    }
    // An EMetric; 0 for an index outside the table.
    int32_t GetMetric(int32_t index) const { return index >= 0 && index < kMetricCount ? m_metrics[index] : 0; }
    int32_t GetCaptionHeight() const { return m_captionHeight; }
    double GetRepeatDelay() const { return m_repeatDelay; }
    double GetRepeatInterval() const { return m_repeatInterval; }
    double GetBlinkPeriod() const { return m_blinkPeriod; }
    uint32_t GetCaretColor() const { return m_caretColor; }
    bool IsBlinkOn() const { return m_blinkPhase; }
    void RestartBlink() { m_restartBlink = true; }
    int32_t GetCursor() const { return m_cursor; }
    void SetCursor(int32_t cursor) { m_cursor = cursor; }
    // The font of the check, radio, caption and scroll glyphs; may be empty.
    const ref_ptr<Graphics::CFont>& GetFrameFont() const { return m_frameFont; }
    void SetFrameFont(const ref_ptr<Graphics::CFont>& font) { m_frameFont = font; }
    // Maps the device's pointer position to desktop coordinates (a, b, c, d, e, f).
    void SetPointerTransform(const float transform[6]);
    IControlsClipboard* GetClipboard() const { return m_clipboard; }
    void SetClipboard(IControlsClipboard* clipboard) { m_clipboard = clipboard; }
    // The frame drag of this manager's controls (CBaseControl's default message handling).
    SFrameDrag& GetFrameDrag() { return m_frameDrag; }

    // --- The draw walk ---
    // The walks that only draw or look (drawing, hit testing) hold no reference to each control
    // they pass: while one runs, a control taken out of the tree (removed, torn down) is kept
    // here, alive, until the outermost walk ends. A drawing or hit test that changes the tree
    // thus never frees a control a walk still stands on.
    void BeginLookingWalk() { ++m_lookingWalks; }
    void EndLookingWalk();
    bool IsInLookingWalk() const { return m_lookingWalks > 0; }
    void KeepUntilWalkEnds(ref_ptr<CBaseControl> control) { m_keptForWalk.push_back(std::move(control)); }

    // This tick's input snapshot.
    struct SInputSnapshot
    {
        uint8_t keys[256] = {};
        uint8_t previousButtons[3] = {};
        uint8_t buttons[3] = {};
        bool pressed[3] = {};
        bool released[3] = {};
        int32_t x = 0;
        int32_t y = 0;
        int32_t previousX = 0;
        int32_t previousY = 0;
        int32_t moveX = 0;
        int32_t moveY = 0;
    };
    const SInputSnapshot& GetSnapshot() const { return m_snapshot; }

private:
    static CBaseControl* Live(const weak_ptr<CBaseControl>& control)
    {
        return control.IsAlive() ? control.Get() : nullptr;
    }
    void ChangeControl(weak_ptr<CBaseControl>& slot, CBaseControl* control, int32_t leaveType, int32_t enterType);
    void TakeSnapshot();
    CBaseControl* FindKeyboardTarget() const;
    void RouteKeyboard();
    void RouteMouse(CBaseControl* under);
    void QueueMouse(int32_t type, CBaseControl* target, int32_t x, int32_t y, int32_t hitCode);
    void RouteCursor(CBaseControl* under);
    void UpdateTimers(double time);
    int32_t GetModifiers() const;
    bool InsideModal(const CBaseControl* control) const;

    Graphics::CGraphics* m_graphics = nullptr;
    CInputDevices* m_input = nullptr;
    weak_ptr<CBaseControl> m_capture;
    weak_ptr<CBaseControl> m_focus;
    weak_ptr<CBaseControl> m_hover;
    weak_ptr<CBaseControl> m_modal;
    weak_ptr<CBaseControl> m_caret;
    double m_blinkStart = 0.0;
    bool m_restartBlink = true;
    bool m_blinkPhase = false;
    int32_t m_cursor = CURSOR_ARROW;
    ref_ptr<CBaseControl> m_desktop;
    uint32_t m_systemColors[kSystemColorCount] = {};
    double m_repeatDelay = 0.5;
    double m_repeatInterval = 0.04;
    double m_blinkPeriod = 0.4;
    uint32_t m_caretColor = 0xFF000000u;
    int32_t m_metrics[kMetricCount] = {};
    int32_t m_captionHeight = 18;
    // The queue is a stack: the record queued last is delivered first. Its storage is kept.
    std::vector<CControlMessage> m_queue;
    SInputSnapshot m_snapshot;
    std::unique_ptr<CControlsDrawing> m_drawing;
    std::vector<ref_ptr<CControlTimer>> m_timers;
    std::unique_ptr<CControlsDrawContext> m_drawContext;
    float m_pointerTransform[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    std::set<char16_t> m_allowedCharacters;
    ref_ptr<Graphics::CFont> m_frameFont;
    IControlsClipboard* m_clipboard = nullptr;
    SFrameDrag m_frameDrag;
    int32_t m_lookingWalks = 0;
    std::vector<ref_ptr<CBaseControl>> m_keptForWalk;
};

// Marks a drawing or hit-testing walk over a manager's controls for its lifetime (nothing
// without a manager).
class CLookingWalk
{
public:
    explicit CLookingWalk(CControlsManager* manager) : m_manager(manager)
    {
        if (m_manager)
            m_manager->BeginLookingWalk();
    }
    ~CLookingWalk()
    {
        if (m_manager)
            m_manager->EndLookingWalk();
    }
    CLookingWalk(const CLookingWalk&) = delete;
    CLookingWalk& operator=(const CLookingWalk&) = delete;

private:
    CControlsManager* m_manager;
};

} // namespace Engine::Controls
