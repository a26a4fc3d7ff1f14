#pragma once
// Engine::Controls::CBaseControl: the base of every control of the widget library and of the
// game's controls and dialogs. A control is a counted node in one tree whose root is the
// desktop of the controls manager; a parent holds counted references to its children and
// every child one to its parent, so a tree stays alive until Destroy breaks it. The manager
// holds only weak references (focus, hover, capture, modal, caret).
//
// Coordinates: the window rectangle of a child-style control is relative to its parent's
// client origin, that of any other control is in desktop coordinates; the client rectangle is
// always (0, 0, client width, client height) and starts at the client origin inside the
// window rectangle.
#include <cstdint>

#include "engine/controls/ControlEvent.h"
#include "engine/core/base/Color.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/core/text/WideString.h"
#include "engine/render2d/text/Font.h"

namespace PlaceSDK {
class CPlaceObject;
}

namespace Engine::Controls {

class CControlsManager;
class CControlsDrawContext;
struct CControlMessage;

// Style word bits (the low 16 bits belong to the control class).
enum EControlStyle : uint32_t
{
    STYLE_CHILD = 0x40000000u,
    STYLE_VISIBLE = 0x20000000u,
    STYLE_CHECKED = 0x10000000u,
    STYLE_TABSTOP = 0x08000000u,
    STYLE_GROUP = 0x04000000u,
    STYLE_DISABLED = 0x02000000u,
    STYLE_HIT_CHILDREN_OUTSIDE = 0x01000000u,
    STYLE_BORDER = 0x00800000u,
    STYLE_CLIENTEDGE = 0x00400000u,
    STYLE_CAPTION = 0x00200000u,
    STYLE_CAPTION_BUTTONS = 0x00100000u,
    STYLE_DLGFRAME = 0x00080000u,
    STYLE_THICKFRAME = 0x00040000u,
    STYLE_FADING = 0x00020000u,
    STYLE_NO_HIT_SELF = 0x00010000u,
    STYLE_FRAME_BITS = 0x00FC0000u,
    STYLE_CLASS_BITS = 0x0000FFFFu,
};

// Frame hit codes of HitTestFrame.
enum EHitCode : int32_t
{
    HIT_CLIENT = 1,
    HIT_CAPTION = 2,
    HIT_CLOSE = 3,
    HIT_MAXIMIZE = 4,
    HIT_RESTORE = 5,
    HIT_LEFT = 13,
    HIT_RIGHT = 14,
    HIT_TOP = 15,
    HIT_TOPLEFT = 16,
    HIT_TOPRIGHT = 17,
    HIT_BOTTOM = 18,
    HIT_BOTTOMLEFT = 19,
    HIT_BOTTOMRIGHT = 20,
};

struct SControlRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool IsEmpty() const { return left == right || top == bottom; }
    bool operator==(const SControlRect&) const = default;
};

struct SMinMaxTrackSize
{
    int32_t minWidth = 64;
    int32_t minHeight = 0;
    int32_t maxWidth = 10000;
    int32_t maxHeight = 10000;
};

// Bits of the pressed caption buttons (GetPressedCaptionButtons).
enum ECaptionButton : int32_t
{
    CAPTION_BUTTON_CLOSE = 1,
    CAPTION_BUTTON_MAXIMIZE = 2,
    CAPTION_BUTTON_RESTORE = 4,
};

// The state of a frame drag (moving a window by its caption, resizing it by an edge, or
// holding a caption button down). One drag runs at a time per controls manager, which holds
// this record; controls of different managers drag independently.
struct SFrameDrag
{
    bool moving = false;
    bool sizing = false;
    // The press, in the dragged control's window coordinates.
    int32_t startX = 0;
    int32_t startY = 0;
    // The edges a resize moves: -1 the left or top edge, 1 the right or bottom one, 0 neither.
    int32_t directionX = 0;
    int32_t directionY = 0;
    SControlRect startRect;
    // The caption buttons pressed at the start (ECaptionButton bits).
    int32_t pressedButtons = 0;
    // Handed to GetMinMaxTrackSize at every resize start, which may change them; they are
    // kept from one drag to the next.
    SMinMaxTrackSize limits;
};

class CBaseControl : public CReferenced
{
    ORV_CLASS_DESC_BASE(CBaseControl, CReferenced)

public:
    using CSetFocusEvent = CControlEvent<CBaseControl, CSetFocusControlParams>;
    using CSimpleEvent = CControlEvent<CBaseControl, CEventControlParams>;
    using CMouseEvent = CControlEvent<CBaseControl, CMouseEventControlParams>;

    // The mouse event lists, in their order (client buttons, frame buttons, the moves).
    enum EMouseEvent : int32_t
    {
        EVENT_LBUTTON_DOWN,
        EVENT_RBUTTON_DOWN,
        EVENT_MBUTTON_DOWN,
        EVENT_LBUTTON_UP,
        EVENT_RBUTTON_UP,
        EVENT_MBUTTON_UP,
        EVENT_NC_LBUTTON_DOWN,
        EVENT_NC_RBUTTON_DOWN,
        EVENT_NC_MBUTTON_DOWN,
        EVENT_NC_LBUTTON_UP,
        EVENT_NC_RBUTTON_UP,
        EVENT_NC_MBUTTON_UP,
        EVENT_MOUSE_MOVE,
        EVENT_NC_MOUSE_MOVE,
        kMouseEventCount,
    };

    CBaseControl();
    ~CBaseControl() override;
    CBaseControl(const CBaseControl&) = delete;
    CBaseControl& operator=(const CBaseControl&) = delete;

    // --- Virtual operations, in slot order ---
    virtual void UpdateLayout() {}
    virtual void ApplyStyleAttributes();
    virtual bool OnCreate() { return false; }
    virtual bool OnDestroy() { return false; }
    virtual bool OnChildCreated(CBaseControl* /*child*/) { return false; }
    virtual bool Copy() { return false; }
    virtual bool Paste() { return false; }
    virtual bool Cut() { return false; }
    virtual bool OnTextChanged() { return false; }
    virtual bool OnCommand(int32_t /*id*/, int32_t /*code*/) { return false; }
    virtual bool OnMouseEnter() { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnSetCursor();
    virtual bool OnCaptureGained(CBaseControl* /*control*/) { return false; }
    virtual bool OnCancelMode() { return false; }
    virtual bool OnCaptureReleased() { return false; }
    virtual bool OnKillFocus(CBaseControl* /*newFocus*/) { return false; }
    virtual bool OnSetFocus(bool* refuse);
    virtual bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnRButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnMButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnMouseUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnRButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnMButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcLButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcRButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcMButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcLButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcRButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcMButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnMouseMove(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnNcMouseMove(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);
    virtual bool OnKeyDown(int32_t /*key*/, int32_t /*modifiers*/) { return false; }
    virtual bool OnKeyUp(int32_t /*key*/, int32_t /*modifiers*/) { return false; }
    virtual bool OnChar(char16_t /*character*/, int32_t /*modifiers*/) { return false; }
    virtual int32_t GetDlgCode() { return 0; }
    virtual int32_t IsTransparentAt(int32_t /*x*/, int32_t /*y*/) { return 0; }
    virtual void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                        int32_t height, const CString& text, uint32_t style, int32_t id);
    virtual void CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent, PlaceSDK::CPlaceObject* object,
                                       PlaceSDK::CPlaceObject* parentObject, const CString& text, uint32_t style,
                                       int32_t id);
    virtual void Update(double /*time*/, double /*step*/) {}
    virtual void Draw(CControlsDrawContext& context) { DrawChildren(context); }
    virtual void DrawFrame(CControlsDrawContext& context);
    virtual int32_t HitTestFrame(int32_t x, int32_t y);
    virtual void AdjustRectForFrame(SControlRect& rect);
    virtual void GetMinMaxTrackSize(SMinMaxTrackSize* /*limits*/) {}
    virtual void OnSize(int32_t /*width*/, int32_t /*height*/) {}
    virtual void SpareHook(int32_t, int32_t) {}
    virtual void OnSizingStart(int32_t /*width*/, int32_t /*height*/) {}
    virtual void OnSizing(int32_t* /*size: width, height*/) {}
    virtual void OnSizingEnd(int32_t /*width*/, int32_t /*height*/) {}
    virtual bool ProcessMessage(CControlMessage& message);

    // --- Tree ---
    ref_ptr<CBaseControl> GetParent() const { return m_parent; }
    CBaseControl* GetParentPtr() const { return m_parent.Get(); }
    size_t GetChildCount() const { return m_children.size(); }
    ref_ptr<CBaseControl> GetChild(size_t index) const { return m_children[index]; }
    // The child without a reference taken: for walks during which the tree cannot change.
    CBaseControl* GetChildPtr(size_t index) const { return m_children[index].Get(); }
    CBaseControl* FindChildByID(int32_t id) const;
    // Throws "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'".
    CBaseControl* GetChildByID(int32_t id) const;
    // The child by id as the caller's class; throws as GetChildByID does, and also when the
    // child is of another class ("... : Child by id '%d' is not of the requested class").
    template <class T>
    T* GetChildByIDAs(int32_t id) const
    {
        CBaseControl* child = GetChildByID(id);
        T* cast = DynamicCast<T>(child);
        if (!cast)
            ThrowWrongChildClass(id);
        return cast;
    }
    // Throws "Can't find child with ID = %d" (the given control's id) for a non-child.
    size_t IndexOfChild(const CBaseControl* child) const;
    void BringChildToTop(CBaseControl* child);
    void SendChildToBack(CBaseControl* child);
    // True for this control, an ancestor, or a null/dead ancestor.
    bool IsChildOf(const CBaseControl* ancestor) const;
    void AddChild(CBaseControl* child);
    void RemoveChild(CBaseControl* child);

    // --- Text ---
    CString GetText();
    CWideString GetTextW();
    void SetText(const CString& text);
    void SetTextW(const CWideString& text);

    // --- Geometry ---
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    const SControlRect& GetWindowRect() const { return m_windowRect; }
    const SControlRect& GetClientRect() const { return m_clientRect; }
    int32_t GetClientOriginX() const { return m_clientOriginX; }
    int32_t GetClientOriginY() const { return m_clientOriginY; }
    int32_t GetDisplacementX() const { return m_displacementX; }
    int32_t GetDisplacementY() const { return m_displacementY; }
    SControlRect GetScreenRect() const;
    // The client rectangle in desktop coordinates.
    SControlRect GetScreenClientRect() const;
    SControlRect CalcClientRect(const SControlRect& rect);

    // --- Visibility and state ---
    bool IsVisible(bool withParents) const;
    void SetVisible(bool show);
    bool IsFading() const;
    uint32_t GetStyle() const { return m_style; }
    void SetStyle(uint32_t style) { m_style = style; }
    bool HasStyle(uint32_t bits) const { return (m_style & bits) != 0; }
    int32_t GetID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    bool IsNoClip() const { return m_noClip; }
    void SetNoClip(bool noClip) { m_noClip = noClip; }
    const CColor& GetColor() const { return m_color; }
    // Every channel clamped to 0..1.
    void SetColor(const CColor& color);
    PlaceSDK::CPlaceObject* GetPlaceObject() const { return m_placeObject; }
    CControlsManager* GetManager() const { return m_manager; }
    const SControlRect& GetCaretRect() const { return m_caretRect; }
    void SetCaretRect(const SControlRect& rect) { m_caretRect = rect; }
    int32_t GetPressedCaptionButtons() const { return m_pressedCaptionButtons; }
    void SetPressedCaptionButtons(int32_t buttons) { m_pressedCaptionButtons = buttons; }
    int32_t GetTrackingType() const { return m_trackingType; }
    void SetTrackingType(int32_t type) { m_trackingType = type; }

    // --- Font ---
    ref_ptr<Graphics::CFont> GetFont() const;
    void SetFont(const ref_ptr<Graphics::CFont>& font, bool recursive);

    // --- Manager shortcuts ---
    bool SetFocus();
    bool IsFocused() const;
    bool IsHovered() const;
    void SetCapture();
    void ReleaseCapture();

    // --- Hit testing, drawing, steps, lifetime ---
    ref_ptr<CBaseControl> ChildFromPoint(int32_t x, int32_t y);
    // ChildFromPoint's walk, without references (run inside a CLookingWalk).
    CBaseControl* HitFromPoint(int32_t x, int32_t y);
    void DrawChildren(CControlsDrawContext& context);
    void SetDrawPass(bool drawSelf);
    void SetSkip(bool skip) { m_skip = skip; }
    bool IsSkipped() const { return m_skip; }
    bool IsDrawingSelf() const { return m_drawSelf; }
    void UpdateTree(double time, double step);
    void Destroy();

    // --- Event lists ---
    CSetFocusEvent& GetSetFocusEvent() { return m_setFocusEvent; }
    CSimpleEvent& GetSetCursorEvent() { return m_setCursorEvent; }
    CMouseEvent& GetMouseEvent(EMouseEvent which) { return m_mouseEvents[which]; }

protected:
    bool FireMouse(EMouseEvent which, int32_t x, int32_t y, int32_t modifiers, int32_t hitCode);

private:
    [[noreturn]] static void ThrowWrongChildClass(int32_t id);
    // Destroy's teardown step; true when this control or one of its subtree had the focus.
    bool TearDown();
    // A child about to leave m_children: kept by the manager while a looking walk runs.
    void KeepWhileWalked(const ref_ptr<CBaseControl>& child);
    // The second phase of the default message handling.
    bool DefaultProcessing(CControlMessage& message);
    bool PassUp(CControlMessage& message);
    bool HandleTracking(CControlMessage& message);
    void StartFrameDrag(const CControlMessage& message);
    // Measures one caption button through the frame drawing.
    void MeasureCaptionButton(int32_t& width, int32_t& height);
    void DrawChild(CControlsDrawContext& context, CBaseControl& child, int32_t offsetX, int32_t offsetY,
                   const SControlRect& parentClip);

    bool m_skip = false;
    bool m_drawSelf = false;
    int32_t m_displacementX = 0;
    int32_t m_displacementY = 0;
    ref_ptr<CBaseControl> m_parent;
    std::vector<ref_ptr<CBaseControl>> m_children;
    SControlRect m_windowRect;
    SControlRect m_clientRect;
    int32_t m_clientOriginX = 0;
    int32_t m_clientOriginY = 0;
    CString m_text;
    CWideString m_textW;
    uint32_t m_style = 0;
    int32_t m_id = 0;
    ref_ptr<Graphics::CFont> m_font;
    SControlRect m_caretRect;
    int32_t m_pressedCaptionButtons = 0;
    int32_t m_trackingType = 0;
    bool m_noClip = false;
    CColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    PlaceSDK::CPlaceObject* m_placeObject = nullptr;
    CControlsManager* m_manager = nullptr;
    CSetFocusEvent m_setFocusEvent;
    CSimpleEvent m_setCursorEvent;
    CMouseEvent m_mouseEvents[kMouseEventCount];
};

} // namespace Engine::Controls
