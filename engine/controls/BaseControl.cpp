/*
 * Implements what controls have in common: a tree of windows with frames, client areas, text,
 * fonts, hit testing, drawing, messages and teardown. Parents hold references to their children in
 * drawing order, the last one on top. A message enters through SendControlMessage, is sorted by
 * ProcessMessage to a handler and, when not handled, goes through DefaultProcessing and usually up
 * to the parent. Focus, hover, capture, caret and the running frame drag are single states kept in
 * the manager, so TearDown must take the control out of them. Walks that use bare child pointers
 * rely on CLookingWalk to keep removed children alive.
 */
#include "engine/controls/BaseControl.h"

#include <algorithm>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/KeyCodes.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/base/Exception.h"
#include "engine/core/text/Utf8.h"

namespace Engine::Controls {

namespace {

// Insets of the frame bits: border 1, client edge 2, dialog frame 2, thick frame 1.
int32_t FrameInset(uint32_t style)
{
    // The frame parts lie inside one another, so their widths add up: all four bits give 6.
    // DrawFrame shrinks its area by the same amounts in its own steps, so a width changed here
    // must be changed there too. The caption is not part of the inset.
    int32_t inset = 0;
    if (style & STYLE_BORDER)
        inset += 1;
    if (style & STYLE_CLIENTEDGE)
        inset += 2;
    if (style & STYLE_DLGFRAME)
        inset += 2;
    if (style & STYLE_THICKFRAME)
        inset += 1;
    return inset;
}

SControlRect Intersect(const SControlRect& a, const SControlRect& b)
{
    SControlRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give a negative size; they are folded to an empty one
    // instead. Spans 0 to 10 and 20 to 30 give left 20 and right 10, and right is then raised to
    // 20.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool Intersects(const SControlRect& a, const SControlRect& b)
{
    // The right and bottom edges are exclusive, so rectangles that only touch, such as 0 to 10 and
    // 10 to 20, do not intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

SControlRect Moved(const SControlRect& r, int32_t dx, int32_t dy)
{
    return SControlRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

CBaseControl::CBaseControl() = default;

// Sends no MSG_DESTROY and does not clear the manager's pointers to this control; that is the work
// of Destroy, which has to come first for a control in use.
CBaseControl::~CBaseControl()
{
    m_setFocusEvent.Clear();
    m_setCursorEvent.Clear();
    for (CMouseEvent& list : m_mouseEvents)
        list.Clear();
}

// --- Creation ---------------------------------------------------------------------------------

void CBaseControl::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                          int32_t height, const CString& text, uint32_t style, int32_t id)
{
    // The manager and the style come first because AdjustRectForFrame reads both.
    m_manager = manager;
    m_style = style;
    // Growing an empty rectangle by the frame yields the insets, negative at the left and top.
    // With an inset of 3 and a caption of 18 they are -3, -21, 3 and 3, so the client origin is 3,
    // 21 and a 100 by 80 window gets a client area of 94 by 56.
    SControlRect insets;
    AdjustRectForFrame(insets);
    m_clientOriginX = -insets.left;
    m_clientOriginY = -insets.top;
    m_windowRect = SControlRect{x, y, x + width, y + height};
    m_clientRect = SControlRect{0, 0, width + insets.left - insets.right, height + insets.top - insets.bottom};
    m_parent = parent;
    m_text = text;
    m_textW = CWideString();
    m_id = id;
    m_font = nullptr;
    m_caretRect = SControlRect{};
    // The control joins the tree before MSG_CREATE is sent, so a creation handler can already
    // reach it through the parent.
    if (parent)
        parent->AddChild(this);
    UpdateLayout();
    CControlMessage created;
    created.type = MSG_CREATE;
    SendControlMessage(created, this);
    // The parent is told last, when the control's own creation handler has run.
    if (parent) {
        CControlMessage childCreated;
        childCreated.type = MSG_CHILD_CREATED;
        childCreated.control = this;
        SendControlMessage(childCreated, parent);
    }
}

// Creates the control at the place object's rectangle. The positions of both objects share one
// coordinate system, while Create wants one relative to the parent: an object at 120, 80 under a
// parent at 100, 50 is created at 20, 30.
void CBaseControl::CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent,
                                         PlaceSDK::CPlaceObject* object, PlaceSDK::CPlaceObject* parentObject,
                                         const CString& text, uint32_t style, int32_t id)
{
    m_manager = manager;
    int32_t x = 0, y = 0, width = 0, height = 0;
    GetPlaceObjectRect(*object, x, y, width, height);
    // Set before Create so that handlers running during creation can already read the object's
    // properties.
    m_placeObject = object;
    if (parentObject) {
        int32_t px = 0, py = 0, pw = 0, ph = 0;
        GetPlaceObjectRect(*parentObject, px, py, pw, ph);
        x -= px;
        y -= py;
    }
    Create(manager, parent, x, y, width, height, text, style, id);
    ApplyStyleAttributes();
}

void CBaseControl::ApplyStyleAttributes()
{
    // Controls made by plain Create have no place object and keep the style they were given.
    if (!m_placeObject)
        return;
    static const SStyleWord kWords[] = {
        {"visible", STYLE_VISIBLE},   {"child", STYLE_CHILD},         {"checked", STYLE_CHECKED},
        {"tabstop", STYLE_TABSTOP},   {"group", STYLE_GROUP},         {"disabled", STYLE_DISABLED},
        {"border", STYLE_BORDER},     {"dlgframe", STYLE_DLGFRAME},   {"caption", STYLE_CAPTION},
        {"thickframe", STYLE_THICKFRAME}, {"clientedge", STYLE_CLIENTEDGE},
    };
    m_style = ApplyStyleWords(*m_placeObject, kWords, m_style);
    // Clipping is a separate flag, not a style bit. It is overwritten only when the property was
    // read, so otherwise the present value stays.
    bool noClip = false;
    if (ReadBoolProperty(*m_placeObject, "no_clip", noClip))
        m_noClip = noClip;
}

// --- Tree ---------------------------------------------------------------------------------------

CBaseControl* CBaseControl::FindChildByID(int32_t id) const
{
    // Looks at direct children only. With duplicate ids the first in the list wins, which is the
    // one drawn furthest back.
    for (const ref_ptr<CBaseControl>& child : m_children)
        if (child->m_id == id)
            return child.Get();
    return nullptr;
}

// For callers that cannot go on without the child: it throws where FindChildByID returns null.
CBaseControl* CBaseControl::GetChildByID(int32_t id) const
{
    CBaseControl* child = FindChildByID(id);
    if (!child)
        throw CException("Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'", id);
    return child;
}

void CBaseControl::ThrowWrongChildClass(int32_t id)
{
    throw CException("Controls::CBaseControl::GetChildByIDAs(...) : FAILED : Child by id '%d' is not of the "
                     "requested class",
                     id);
}

// Throws instead of returning a marker, so callers may use the index without a test. A null
// pointer is reported as ID 0.
size_t CBaseControl::IndexOfChild(const CBaseControl* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].Get() == child)
            return i;
    throw CException("Can't find child with ID = %d", child ? child->m_id : 0);
}

// The end of the list is the top: DrawChildren runs from the front and paints it last, and
// HitFromPoint runs from the end and asks it first.
void CBaseControl::BringChildToTop(CBaseControl* child)
{
    const size_t index = IndexOfChild(child);
    // The list may hold the last reference, so the child is held here while it is out of the list.
    ref_ptr<CBaseControl> held = m_children[index];
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
    m_children.push_back(held);
}

void CBaseControl::SendChildToBack(CBaseControl* child)
{
    const size_t index = IndexOfChild(child);
    ref_ptr<CBaseControl> held = m_children[index];
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
    m_children.insert(m_children.begin(), held);
}

// The control counts as a child of itself. A null ancestor, or one whose reference count is no
// longer above 0, is answered with true before the parent chain is looked at.
bool CBaseControl::IsChildOf(const CBaseControl* ancestor) const
{
    if (!ancestor || CReferenced::RefCountOf(ancestor) <= 0)
        return true;
    for (const CBaseControl* c = this; c; c = c->m_parent.Get())
        if (c == ancestor)
            return true;
    return false;
}

// Adds the child on top. It neither sets the child's parent nor looks for duplicates; Create has
// set m_parent by the time it calls this.
void CBaseControl::AddChild(CBaseControl* child) { m_children.emplace_back(child); }

void CBaseControl::RemoveChild(CBaseControl* child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const ref_ptr<CBaseControl>& c) { return c.Get() == child; });
    // A child that is not in the list is no error, unlike in IndexOfChild.
    if (it == m_children.end())
        return;
    // Must come before the erase, which may drop the last reference while a walk further up the
    // call stack still uses the bare pointer.
    KeepWhileWalked(*it);
    m_children.erase(it);
}

void CBaseControl::KeepWhileWalked(const ref_ptr<CBaseControl>& child)
{
    // Outside a walk nothing needs keeping, and the child may die as soon as its last reference
    // goes.
    if (m_manager && m_manager->IsInLookingWalk())
        m_manager->KeepUntilWalkEnds(child);
}

// --- Text ---------------------------------------------------------------------------------------

CString CBaseControl::GetText()
{
    // The text is stored in two encodings, and an empty one next to a filled one means not
    // converted yet. The conversion is done on the first request and kept.
    if (m_text.IsEmpty() && !m_textW.IsEmpty())
        m_text = WideToUTF8(m_textW);
    return m_text;
}

CWideString CBaseControl::GetTextW()
{
    if (m_textW.IsEmpty() && !m_text.IsEmpty())
        m_textW = UTF8ToWide(m_text);
    return m_textW;
}

void CBaseControl::SetText(const CString& text)
{
    m_text = text;
    // The other encoding is dropped before OnTextChanged, so a handler asking for it gets the new
    // text. This matters for an empty text too: a wide text left behind would be converted back by
    // GetText.
    m_textW = CWideString();
    OnTextChanged();
}

void CBaseControl::SetTextW(const CWideString& text)
{
    m_textW = text;
    m_text = CString();
    OnTextChanged();
}

// --- Geometry -----------------------------------------------------------------------------------

void CBaseControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The displacement sums up all moves and must be taken before m_windowRect is overwritten.
    // Moving the left edge from 10 to 25 and then to 20 adds 15 and -5, in total 10.
    m_displacementX += left - m_windowRect.left;
    m_displacementY += top - m_windowRect.top;
    m_windowRect = SControlRect{left, top, right, bottom};
    const SControlRect client = CalcClientRect(m_windowRect);
    const SControlRect sized{0, 0, client.Width(), client.Height()};
    // The client rectangle starts at 0, 0, so its right and bottom are its size. A pure move
    // leaves them equal and OnSize is not called.
    const bool changed = sized.right != m_clientRect.right || sized.bottom != m_clientRect.bottom;
    m_clientRect = sized;
    if (changed)
        OnSize(sized.right, sized.bottom);
}

// Turns a client rectangle into the window rectangle around it. The caption height is known only
// to the manager, so without one no room is added for a caption.
void CBaseControl::AdjustRectForFrame(SControlRect& rect)
{
    const int32_t inset = FrameInset(m_style);
    rect.left -= inset;
    rect.top -= inset;
    rect.right += inset;
    rect.bottom += inset;
    if ((m_style & STYLE_CAPTION) && m_manager)
        rect.top -= m_manager->GetCaptionHeight();
}

// The reverse of AdjustRectForFrame, found by mirroring its result at the old edges. With an inset
// of 3 a left edge of 100 is adjusted to 97, and 2 * 100 - 97 gives 103; a right edge of 200 gives
// 197. This holds only as long as the adjustment is a fixed offset for each edge.
SControlRect CBaseControl::CalcClientRect(const SControlRect& rect)
{
    SControlRect adjusted = rect;
    AdjustRectForFrame(adjusted);
    return SControlRect{2 * rect.left - adjusted.left, 2 * rect.top - adjusted.top, 2 * rect.right - adjusted.right,
                        2 * rect.bottom - adjusted.bottom};
}

SControlRect CBaseControl::GetScreenRect() const
{
    int32_t x = 0, y = 0;
    const CBaseControl* c = this;
    // A child's position counts from its parent's client area, so each step up adds the parent's
    // client origin as well. The topmost window, which lacks STYLE_CHILD, is left for the block
    // after the loop.
    while (c && (c->m_style & STYLE_CHILD)) {
        x += c->m_windowRect.left;
        y += c->m_windowRect.top;
        const CBaseControl* parent = c->m_parent.Get();
        if (parent && (parent->m_style & STYLE_CHILD)) {
            x += parent->m_clientOriginX;
            y += parent->m_clientOriginY;
        }
        c = parent;
    }
    if (c) {
        x += c->m_windowRect.left;
        y += c->m_windowRect.top;
        // The client origin counts only when the walk came from a child; for a top window c is
        // this control itself, and its own client origin is no part of its position. A child at 5,
        // 5 in a window at 100, 50 with client origin 3, 21 lies at 108, 76.
        if (m_style & STYLE_CHILD) {
            x += c->m_clientOriginX;
            y += c->m_clientOriginY;
        }
    }
    return SControlRect{x, y, x + m_windowRect.Width(), y + m_windowRect.Height()};
}

SControlRect CBaseControl::GetScreenClientRect() const
{
    const SControlRect screen = GetScreenRect();
    const int32_t x = screen.left + m_clientOriginX;
    const int32_t y = screen.top + m_clientOriginY;
    return SControlRect{x, y, x + m_clientRect.Width(), y + m_clientRect.Height()};
}

int32_t CBaseControl::HitTestFrame(int32_t x, int32_t y)
{
    // The point is relative to the window's top left corner, frame included. The values c and d
    // are the right and bottom ends of the area inside the frame.
    const int32_t w = m_windowRect.Width();
    const int32_t h = m_windowRect.Height();
    const int32_t e = FrameInset(m_style);
    const int32_t c = w - e;
    const int32_t d = h - e;
    // The buttons lie within the caption, so they must be tested before it. With c = 199 and g =
    // 16, close covers 181 to 197, maximize 163 to 179 and restore 147 to 163, right ends
    // excluded. DrawFrame places the buttons with the same formulas, and the two must stay in
    // step.
    if (m_style & STYLE_CAPTION_BUTTONS) {
        int32_t g = 0, k = 0;
        MeasureCaptionButton(g, k);
        if (y >= e + 2 && y < e + 2 + k) {
            if (x >= c - g - 2 && x < c - 2)
                return HIT_CLOSE;
            if (x >= c - 2 * g - 4 && x < c - g - 4)
                return HIT_MAXIMIZE;
            if (x >= c - 3 * g - 4 && x < c - 2 * g - 4)
                return HIT_RESTORE;
        }
    }
    if ((m_style & STYLE_CAPTION) && m_manager && e <= x && x < c && e <= y && y < e + m_manager->GetCaptionHeight())
        return HIT_CAPTION;
    // Only a thick frame can be dragged for sizing; with other frames all remaining points, even
    // those on the border, count as client.
    if (!(m_style & STYLE_THICKFRAME))
        return HIT_CLIENT;
    // The point falls into one of nine fields. A corner needs both coordinates within the inset: x
    // and y below e give row 0 and column 0, HIT_TOPLEFT.
    const int column = x < e ? 0 : (x < c ? 1 : 2);
    const int row = y < e ? 0 : (y >= d ? 2 : 1);
    static const int32_t kCodes[3][3] = {{HIT_TOPLEFT, HIT_TOP, HIT_TOPRIGHT},
                                         {HIT_LEFT, HIT_CLIENT, HIT_RIGHT},
                                         {HIT_BOTTOMLEFT, HIT_BOTTOM, HIT_BOTTOMRIGHT}};
    return kCodes[row][column];
}

void CBaseControl::MeasureCaptionButton(int32_t& width, int32_t& height)
{
    // The call is made for the size it leaves in the rectangle. Without a manager the size stays 0
    // by 0, and HitTestFrame then finds no button.
    SControlRect measure;
    if (m_manager) {
        m_manager->GetDrawing().DrawFrameControl(m_manager->GetDrawContext(), measure, CControlsDrawing::DFC_CAPTION,
                                                 CControlsDrawing::DFCS_ADJUSTRECT);
    }
    width = measure.Width();
    height = measure.Height();
}

// --- Visibility and state -------------------------------------------------------------------------

bool CBaseControl::IsVisible(bool withParents) const
{
    if (!(m_style & STYLE_VISIBLE))
        return false;
    // One hidden ancestor is enough to hide the control, although its own bit stays set.
    if (withParents)
        for (const CBaseControl* p = m_parent.Get(); p; p = p->m_parent.Get())
            if (!(p->m_style & STYLE_VISIBLE))
                return false;
    return true;
}

// Touches only this control's bit, so children hidden on their own stay hidden when the parent is
// shown again.
void CBaseControl::SetVisible(bool show) { m_style = show ? (m_style | STYLE_VISIBLE) : (m_style & ~STYLE_VISIBLE); }

bool CBaseControl::IsFading() const
{
    if (m_style & STYLE_FADING)
        return true;
    const CBaseControl* parent = m_parent.Get();
    if (!parent)
        return false;
    // The search goes up through child controls and ends at the first window without STYLE_CHILD.
    // Windows above that one have no influence.
    if (parent->m_style & STYLE_CHILD)
        return parent->IsFading();
    return (parent->m_style & STYLE_FADING) != 0;
}

void CBaseControl::SetColor(const CColor& color)
{
    auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    m_color = CColor(clamp(color.r), clamp(color.g), clamp(color.b), clamp(color.a));
}

// --- Font ---------------------------------------------------------------------------------------

ref_ptr<Graphics::CFont> CBaseControl::GetFont() const
{
    // A control without a font of its own takes the nearest ancestor's; the result is null when
    // none has one, so callers must allow for that.
    if (m_font)
        return m_font;
    if (m_parent)
        return m_parent->GetFont();
    return nullptr;
}

void CBaseControl::SetFont(const ref_ptr<Graphics::CFont>& font, bool recursive)
{
    // Overwrites the own fonts of all descendants. A null font set this way makes the whole
    // subtree inherit again.
    if (recursive)
        for (const ref_ptr<CBaseControl>& child : m_children)
            child->SetFont(font, true);
    m_font = font;
}

// --- Manager shortcuts ------------------------------------------------------------------------------

bool CBaseControl::SetFocus() { return m_manager && m_manager->SetFocus(this); }
bool CBaseControl::IsFocused() const { return m_manager && m_manager->GetFocusControl() == this; }
bool CBaseControl::IsHovered() const { return m_manager && m_manager->GetHoverControl() == this; }

void CBaseControl::SetCapture()
{
    if (m_manager)
        m_manager->SetCaptureControl(this);
}

// Clears the manager's capture without asking whether this control is the one that holds it.
void CBaseControl::ReleaseCapture()
{
    if (m_manager)
        m_manager->SetCaptureControl(nullptr);
}

// --- Hit testing ----------------------------------------------------------------------------------

ref_ptr<CBaseControl> CBaseControl::ChildFromPoint(int32_t x, int32_t y)
{
    // A walk that only looks: no reference per control (see CLookingWalk); the hit is held
    // before the walk ends.
    CLookingWalk walk(m_manager);
    return ref_ptr<CBaseControl>(HitFromPoint(x, y));
}

// Finds the topmost control at a screen point. Children are asked before the control itself, the
// last in the list first, so what is painted on top wins.
CBaseControl* CBaseControl::HitFromPoint(int32_t x, int32_t y)
{
    if (!IsVisible(true))
        return nullptr;
    for (size_t i = m_children.size(); i-- > 0;) {
        // The list may have become shorter during the walk, so the index is checked again before
        // it is used.
        if (i >= m_children.size())
            continue;
        CBaseControl* child = m_children[i].Get();
        // Such a child can have something to hit outside its own rectangle, so it is asked before
        // any test against that rectangle.
        if (!(child->m_style & STYLE_CHILD) || (child->m_style & STYLE_HIT_CHILDREN_OUTSIDE)) {
            if (CBaseControl* hit = child->HitFromPoint(x, y))
                return hit;
        }
        if (child->GetScreenRect().Contains(x, y)) {
            if (CBaseControl* hit = child->HitFromPoint(x, y))
                return hit;
        }
    }
    if (!(m_style & STYLE_NO_HIT_SELF)) {
        const SControlRect screen = GetScreenRect();
        // The transparency test gets coordinates relative to the window corner, and only an answer
        // of exactly 1 lets the point fall through to what lies behind.
        if (screen.Contains(x, y) && IsTransparentAt(x - screen.left, y - screen.top) != 1)
            return this;
    }
    return nullptr;
}

// --- Drawing ------------------------------------------------------------------------------------

void CBaseControl::DrawChildren(CControlsDrawContext& context)
{
    if (!(m_style & STYLE_VISIBLE))
        return;
    // DrawChild changes both the state and the offset of the context, so they are saved here and
    // put back after each child; otherwise one child's origin would shift the next.
    const CControlsDrawContext::SState saved = context.GetState();
    const int32_t savedOffsetX = context.GetOffsetX();
    const int32_t savedOffsetY = context.GetOffsetY();
    // A draw operation may change the tree: a child taken out of it while the walk runs is
    // kept alive until the walk ends (CLookingWalk), so the walk holds no reference per child.
    CLookingWalk walk(m_manager);
    // The index and the size are read afresh in each round because drawing may change the list,
    // which would invalidate an iterator.
    for (size_t i = 0; i < m_children.size(); ++i) {
        CBaseControl* child = m_children[i].Get();
        if (child->m_skip || !(child->m_style & STYLE_VISIBLE))
            continue;
        int32_t offsetX = 0, offsetY = 0;
        SControlRect parentClip;
        // A child is placed in this control's client area. The saved clip is relative to its
        // origin and is moved back to absolute coordinates: origin 100 with clip 0 to 50 becomes
        // 100 to 150.
        if (child->m_style & STYLE_CHILD) {
            offsetX = savedOffsetX + m_windowRect.left + m_clientOriginX;
            offsetY = savedOffsetY + m_windowRect.top + m_clientOriginY;
            parentClip = Moved(saved.clip, saved.originX, saved.originY);
        } else {
            // A window without STYLE_CHILD has its position in screen coordinates, so the offset
            // stays 0 and the desktop, not this control, limits it.
            CBaseControl* desktop = m_manager ? m_manager->GetDesktopPtr() : nullptr;
            parentClip = desktop ? desktop->m_windowRect : saved.clip;
        }
        DrawChild(context, *child, offsetX, offsetY, parentClip);
        context.SetOffset(savedOffsetX, savedOffsetY);
        context.SetState(saved);
    }
}

// Draws one child in up to three steps: frame, content, caret. Its offset and parentClip are
// absolute, while the state given to the context has its origin at the box being drawn.
void CBaseControl::DrawChild(CControlsDrawContext& context, CBaseControl& child, int32_t offsetX, int32_t offsetY,
                             const SControlRect& parentClip)
{
    context.SetOffset(offsetX, offsetY);
    const SControlRect area = Moved(child.m_windowRect, offsetX, offsetY);
    auto enter = [&](const SControlRect& box) {
        CControlsDrawContext::SState state;
        state.originX = box.left;
        state.originY = box.top;
        // The clip is stored relative to the new origin. A box from 40 to 120 under a parent clip
        // of 50 to 100 leaves 50 to 100, stored as 10 to 60.
        state.clip = Moved(Intersect(box, parentClip), -box.left, -box.top);
        state.clipOn = !child.m_noClip;
        context.SetState(state);
    };
    // A control with m_noClip may paint outside its parent, so lying outside is no reason to leave
    // it out.
    if (child.m_drawSelf && (Intersects(area, parentClip) || child.m_noClip)) {
        enter(area);
        child.DrawFrame(context);
    }
    const int32_t clientX = area.left + child.m_clientOriginX;
    const int32_t clientY = area.top + child.m_clientOriginY;
    const SControlRect client{clientX, clientY, clientX + child.m_clientRect.Width(),
                              clientY + child.m_clientRect.Height()};
    // Returning here also leaves out everything below the child, because its children are reached
    // only through the calls that follow.
    if (!Intersects(client, parentClip) && !child.m_noClip)
        return;
    enter(client);
    // A child that does not draw itself in this pass is still walked through, since its
    // descendants may have to draw.
    if (child.m_drawSelf)
        child.Draw(context);
    else
        child.DrawChildren(context);
    // The caret comes last so that it lies over the content. The state is entered again because
    // drawing may have changed it, and the caret rectangle counts from the client corner.
    if (m_manager && m_manager->GetCaretControl() == &child && m_manager->IsBlinkOn() && !child.m_caretRect.IsEmpty()) {
        enter(client);
        const SControlRect& caret = child.m_caretRect;
        context.FillRect(caret.left, caret.top, caret.Width(), caret.Height(), m_manager->GetCaretColor());
    }
}

// Paints the frame parts from the outside in, shrinking the area after each one. The order and the
// widths must agree with FrameInset, or the caption and the client area would no longer fit
// inside.
void CBaseControl::DrawFrame(CControlsDrawContext& context)
{
    if (!(m_style & STYLE_FRAME_BITS) || !m_manager)
        return;
    CControlsDrawing& drawing = m_manager->GetDrawing();
    SControlRect area{0, 0, m_windowRect.Width(), m_windowRect.Height()};
    if (m_style & STYLE_BORDER) {
        context.FillRect(area.left, area.top, area.Width(), 1, 0xFF000000u);
        context.FillRect(area.left, area.bottom - 1, area.Width(), 1, 0xFF000000u);
        // The side lines leave out the corner pixels, which the top and bottom lines have already
        // filled.
        context.FillRect(area.left, area.top + 1, 1, area.Height() - 2, 0xFF000000u);
        context.FillRect(area.right - 1, area.top + 1, 1, area.Height() - 2, 0xFF000000u);
        area = SControlRect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    }
    if (m_style & STYLE_CLIENTEDGE) {
        drawing.DrawFrame3D(context, area.left, area.top, area.right, area.bottom, true);
        area = SControlRect{area.left + 2, area.top + 2, area.right - 2, area.bottom - 2};
    }
    if (m_style & STYLE_DLGFRAME) {
        drawing.DrawFrame3D(context, area.left, area.top, area.right, area.bottom, false);
        area = SControlRect{area.left + 2, area.top + 2, area.right - 2, area.bottom - 2};
    }
    if (m_style & STYLE_THICKFRAME) {
        const uint32_t face = 0xFFC8D0D4u;
        context.FillRect(area.left, area.top, area.Width(), 1, face);
        context.FillRect(area.left, area.bottom - 1, area.Width(), 1, face);
        context.FillRect(area.left, area.top, 1, area.Height(), face);
        context.FillRect(area.right - 1, area.top, 1, area.Height(), face);
        area = SControlRect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    }
    if (m_style & STYLE_CAPTION)
        drawing.DrawCaptionBar(context, area.left, area.top, area.right, area.top + m_manager->GetCaptionHeight());
    // Measured from the window size and the full inset, not from the shrunken area, so that the
    // buttons sit exactly where HitTestFrame looks for them.
    if (m_style & STYLE_CAPTION_BUTTONS) {
        int32_t g = 0, k = 0;
        MeasureCaptionButton(g, k);
        const int32_t e = FrameInset(m_style);
        const int32_t c = m_windowRect.Width() - e;
        const struct
        {
            int32_t left;
            uint32_t subType;
            int32_t pressedBit;
        } kButtons[] = {{c - g - 2, 0, CAPTION_BUTTON_CLOSE},
                        {c - 2 * g - 4, 2, CAPTION_BUTTON_MAXIMIZE},
                        {c - 3 * g - 4, 3, CAPTION_BUTTON_RESTORE}};
        for (const auto& button : kButtons) {
            SControlRect rect{button.left, e + 2, button.left + g, e + 2 + k};
            uint32_t flags = button.subType;
            // The bit follows the pointer during a drag, so a held button is drawn raised again
            // once the pointer leaves it.
            if (m_pressedCaptionButtons & button.pressedBit)
                flags |= CControlsDrawing::DFCS_PUSHED;
            drawing.DrawFrameControl(context, rect, CControlsDrawing::DFC_CAPTION, flags);
        }
    }
}

void CBaseControl::SetDrawPass(bool drawSelf)
{
    m_drawSelf = drawSelf;
    m_skip = false;
    // Descends only below visible controls, as DrawChildren does; a hidden subtree keeps its old
    // flags until a later pass finds it shown.
    if (m_style & STYLE_VISIBLE)
        for (const ref_ptr<CBaseControl>& child : m_children)
            child->SetDrawPass(drawSelf);
}

void CBaseControl::UpdateTree(double time, double step)
{
    // Update may destroy this control, and the loop below still needs its list; the child is held
    // for the same reason.
    ref_ptr<CBaseControl> self(this);
    Update(time, step);
    for (size_t i = 0; i < m_children.size(); ++i) {
        ref_ptr<CBaseControl> child = m_children[i];
        child->UpdateTree(time, step);
    }
}

// --- Lifetime -----------------------------------------------------------------------------------

void CBaseControl::Destroy()
{
    // Held to the end: the last reference may be the parent's, which the teardown drops.
    ref_ptr<CBaseControl> self(this);
    // Copied first because TearDown resets m_parent.
    ref_ptr<CBaseControl> parent = m_parent;
    const bool hadFocus = TearDown();
    // Focus that was anywhere in the destroyed subtree goes to the parent. TearDown sets the style
    // to 0, so a style of 0 marks a parent that has itself been torn down and must not get it.
    if (hadFocus && m_manager && parent && parent->m_style != 0)
        m_manager->SetFocus(parent.Get());
}

// Takes the control and everything below it out of the tree. Returns true when one of them had the
// focus, and leaves it to Destroy to pass the focus on once for the whole subtree. The caller must
// hold a reference, since leaving the parent's list may drop the last other one.
bool CBaseControl::TearDown()
{
    // Sent before anything is taken apart, so a handler still finds the children, the parent and
    // the manager's state.
    CControlMessage destroying;
    destroying.type = MSG_DESTROY;
    SendControlMessage(destroying, this);
    m_font = nullptr;
    bool hadFocus = false;
    // The manager must not go on pointing at a control that is going away, so each role it holds
    // is given up.
    if (m_manager) {
        if (m_manager->GetCaretControl() == this)
            m_manager->SetCaretControl(nullptr);
        if (m_manager->GetHoverControl() == this)
            m_manager->SetHoverControl(nullptr);
        if (m_manager->GetCaptureControl() == this)
            m_manager->SetCaptureControl(nullptr);
        if (m_manager->GetModalControl() == this)
            m_manager->SetModalControl(nullptr);
        if (m_manager->GetFocusControl() == this) {
            hadFocus = true;
            m_manager->SetFocus(nullptr);
        }
    }
    // The loop takes the front child each time because a child's teardown removes it from this
    // list through RemoveChild.
    while (!m_children.empty()) {
        ref_ptr<CBaseControl> child = m_children.front();
        if (child->TearDown())
            hadFocus = true;
        // A child whose teardown did not remove it (already detached) must not loop forever.
        if (!m_children.empty() && m_children.front() == child) {
            KeepWhileWalked(child);
            m_children.erase(m_children.begin());
        }
    }
    if (CBaseControl* parent = m_parent.Get())
        parent->RemoveChild(this);
    for (const ref_ptr<CBaseControl>& child : m_children)
        KeepWhileWalked(child);
    m_children.clear();
    m_parent = nullptr;
    m_style = 0;
    return hadFocus;
}

// --- Messages ---------------------------------------------------------------------------------------

bool CBaseControl::OnSetCursor() { return m_setCursorEvent.Fire(this, CEventControlParams()); }

// Handlers can veto through the refuse pointer. The return value only says whether the event was
// handled, so ProcessMessage needs both.
bool CBaseControl::OnSetFocus(bool* refuse) { return m_setFocusEvent.Fire(this, CSetFocusControlParams(refuse)); }

bool CBaseControl::FireMouse(EMouseEvent which, int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    // The event parameters take the hit code before the modifiers, the other way round from this
    // method. Both are int32_t, so a swap would compile unnoticed.
    return m_mouseEvents[which].Fire(this, CMouseEventControlParams(x, y, hitCode, modifiers));
}

// The mouse handlers differ only in the event they fire. Their result tells ProcessMessage whether
// the message was used up or goes on to DefaultProcessing.
#define ORV_MOUSE_OPERATION(Name, Event)                                                                      \
    bool CBaseControl::Name(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)                         \
    {                                                                                                         \
        return FireMouse(Event, x, y, modifiers, hitCode);                                                    \
    }
ORV_MOUSE_OPERATION(OnMouseDown, EVENT_LBUTTON_DOWN)
ORV_MOUSE_OPERATION(OnRButtonDown, EVENT_RBUTTON_DOWN)
ORV_MOUSE_OPERATION(OnMButtonDown, EVENT_MBUTTON_DOWN)
ORV_MOUSE_OPERATION(OnMouseUp, EVENT_LBUTTON_UP)
ORV_MOUSE_OPERATION(OnRButtonUp, EVENT_RBUTTON_UP)
ORV_MOUSE_OPERATION(OnMButtonUp, EVENT_MBUTTON_UP)
ORV_MOUSE_OPERATION(OnNcLButtonDown, EVENT_NC_LBUTTON_DOWN)
ORV_MOUSE_OPERATION(OnNcRButtonDown, EVENT_NC_RBUTTON_DOWN)
ORV_MOUSE_OPERATION(OnNcMButtonDown, EVENT_NC_MBUTTON_DOWN)
ORV_MOUSE_OPERATION(OnNcLButtonUp, EVENT_NC_LBUTTON_UP)
ORV_MOUSE_OPERATION(OnNcRButtonUp, EVENT_NC_RBUTTON_UP)
ORV_MOUSE_OPERATION(OnNcMButtonUp, EVENT_NC_MBUTTON_UP)
ORV_MOUSE_OPERATION(OnMouseMove, EVENT_MOUSE_MOVE)
ORV_MOUSE_OPERATION(OnNcMouseMove, EVENT_NC_MOUSE_MOVE)
#undef ORV_MOUSE_OPERATION

bool CBaseControl::ProcessMessage(CControlMessage& message)
{
    const int32_t x = message.x, y = message.y, mods = message.modifiers, hit = message.hitCode;
    // The control named in a message may have died since the message was made; handlers then get
    // null.
    CBaseControl* other = message.control.IsAlive() ? message.control.Get() : nullptr;
    bool handled = false;
    switch (message.type) {
    case MSG_COMMAND: handled = OnCommand(message.commandId, message.commandCode); break;
    case MSG_CREATE: handled = OnCreate(); break;
    case MSG_DESTROY: handled = OnDestroy(); break;
    case MSG_CHILD_CREATED: handled = OnChildCreated(other); break;
    case MSG_MOUSE_MOVE: handled = OnMouseMove(x, y, mods, hit); break;
    case MSG_NC_MOUSE_MOVE: handled = OnNcMouseMove(x, y, mods, hit); break;
    case MSG_MOUSE_ENTER: handled = OnMouseEnter(); break;
    case MSG_MOUSE_LEAVE: handled = OnMouseLeave(); break;
    case MSG_LBUTTON_DOWN: handled = OnMouseDown(x, y, mods, hit); break;
    case MSG_LBUTTON_UP: handled = OnMouseUp(x, y, mods, hit); break;
    case MSG_RBUTTON_DOWN: handled = OnRButtonDown(x, y, mods, hit); break;
    case MSG_RBUTTON_UP: handled = OnRButtonUp(x, y, mods, hit); break;
    case MSG_MBUTTON_DOWN: handled = OnMButtonDown(x, y, mods, hit); break;
    case MSG_MBUTTON_UP: handled = OnMButtonUp(x, y, mods, hit); break;
    case MSG_NC_LBUTTON_DOWN: handled = OnNcLButtonDown(x, y, mods, hit); break;
    case MSG_NC_LBUTTON_UP: handled = OnNcLButtonUp(x, y, mods, hit); break;
    case MSG_NC_RBUTTON_DOWN: handled = OnNcRButtonDown(x, y, mods, hit); break;
    case MSG_NC_RBUTTON_UP: handled = OnNcRButtonUp(x, y, mods, hit); break;
    case MSG_NC_MBUTTON_DOWN: handled = OnNcMButtonDown(x, y, mods, hit); break;
    case MSG_NC_MBUTTON_UP: handled = OnNcMButtonUp(x, y, mods, hit); break;
    case MSG_KEY_DOWN: handled = OnKeyDown(message.keyCode, mods); break;
    case MSG_KEY_UP: handled = OnKeyUp(message.keyCode, mods); break;
    case MSG_CHAR:
        // Ctrl+C, Ctrl+V and Ctrl+X arrive as characters and become clipboard operations, so
        // OnChar does not see them.
        switch (message.character) {
        case CHAR_CTRL_C: handled = Copy(); break;
        case CHAR_CTRL_V: handled = Paste(); break;
        case CHAR_CTRL_X: handled = Cut(); break;
        default: handled = OnChar(message.character, mods); break;
        }
        break;
    case MSG_CAPTURE_RELEASED: handled = OnCaptureReleased(); break;
    case MSG_CAPTURE_GAINED: handled = OnCaptureGained(other); break;
    case MSG_CANCEL_MODE: handled = OnCancelMode(); break;
    case MSG_KILL_FOCUS: handled = OnKillFocus(other); break;
    // When a handler takes the message, its veto decides the answer and the default step is
    // skipped, so the caret is not moved here. A veto from a handler that returns false has no
    // effect.
    case MSG_SET_FOCUS: {
        bool refuse = false;
        if (OnSetFocus(&refuse))
            return !refuse;
        break;
    }
    case MSG_SET_CURSOR: handled = OnSetCursor(); break;
    // Types without a case, such as MSG_NOTIFY and MSG_TRACKING, reach DefaultProcessing
    // unhandled.
    default: break;
    }
    if (handled)
        return true;
    return DefaultProcessing(message);
}

bool CBaseControl::DefaultProcessing(CControlMessage& message)
{
    switch (message.type) {
    case MSG_TRACKING: return HandleTracking(message);
    case MSG_NOTIFY:
        // A notification climbs straight to the parent, even while this control holds the capture,
        // where PassUp would stop it.
        if (m_parent)
            return m_parent->ProcessMessage(message);
        return PassUp(message);
    case MSG_NC_LBUTTON_DOWN:
        // If the press starts a drag, the control has the capture afterwards and PassUp ends here;
        // otherwise the parent gets the press.
        StartFrameDrag(message);
        return PassUp(message);
    case MSG_CAPTURE_GAINED: return true;
    case MSG_KILL_FOCUS:
        if (m_manager)
            m_manager->SetCaretControl(nullptr);
        return true;
    case MSG_SET_FOCUS:
        if (m_manager)
            m_manager->SetCaretControl(this);
        return true;
    default: return PassUp(message);
    }
}

bool CBaseControl::PassUp(CControlMessage& message)
{
    // A control with the capture keeps its input: unhandled messages end here and count as
    // handled.
    if (m_manager && m_manager->GetCaptureControl() == this)
        return true;
    if (m_parent) {
        // Held during the call, because the parent's handler may take the tree apart.
        ref_ptr<CBaseControl> parent = m_parent;
        return parent->ProcessMessage(message);
    }
    return true;
}

namespace {

// The caption button a frame hit code names (ECaptionButton), 0 for any other code.
int32_t CaptionButtonOf(int32_t hitCode)
{
    switch (hitCode) {
    case HIT_CLOSE: return CAPTION_BUTTON_CLOSE;
    case HIT_MAXIMIZE: return CAPTION_BUTTON_MAXIMIZE;
    case HIT_RESTORE: return CAPTION_BUTTON_RESTORE;
    default: return 0;
    }
}

} // namespace

void CBaseControl::StartFrameDrag(const CControlMessage& message)
{
    m_pressedCaptionButtons = 0;
    // The drag's state is the manager's: a control outside any manager has no pointer input
    // to drag with, nor a capture to take.
    if (!m_manager)
        return;
    SFrameDrag& drag = m_manager->GetFrameDrag();
    // The drag record is shared by all controls of the manager, so a move left from an earlier
    // press must not carry over.
    drag.moving = false;
    switch (message.hitCode) {
    case HIT_CAPTION:
        drag.moving = true;
        drag.startX = message.x;
        drag.startY = message.y;
        break;
    case HIT_CLOSE:
    case HIT_MAXIMIZE:
    case HIT_RESTORE: m_pressedCaptionButtons = CaptionButtonOf(message.hitCode); break;
    default:
        // The table is indexed by the distance from HIT_LEFT and must keep the order of the hit
        // codes. A distance of 3 gives -1, -1: the left and top edges follow the pointer.
        if (message.hitCode >= HIT_LEFT && message.hitCode <= HIT_BOTTOMRIGHT) {
            static const int8_t kDirections[8][2] = {{-1, 0}, {1, 0},  {0, -1}, {-1, -1},
                                                     {1, -1}, {0, 1}, {-1, 1}, {1, 1}};
            const int index = message.hitCode - HIT_LEFT;
            drag.directionX = kDirections[index][0];
            drag.directionY = kDirections[index][1];
            drag.startX = message.x;
            drag.startY = message.y;
            // The limits and the starting rectangle are fixed at the press, and each later step is
            // worked out from them, so rounding or clamping does not build up.
            GetMinMaxTrackSize(&drag.limits);
            drag.sizing = true;
            drag.startRect = m_windowRect;
            const SControlRect client = CalcClientRect(m_windowRect);
            OnSizingStart(client.Width(), client.Height());
        }
        break;
    }
    // Remembers which button was pressed, while m_pressedCaptionButtons changes as the pointer
    // moves off and on again.
    drag.pressedButtons = m_pressedCaptionButtons;
    // From here on SendControlMessage turns what is sent to this control into MSG_TRACKING, until
    // the left button is released.
    if (m_pressedCaptionButtons != 0 || drag.moving || drag.sizing) {
        SetCapture();
        m_trackingType = MSG_TRACKING;
    }
}

bool CBaseControl::HandleTracking(CControlMessage& message)
{
    // Tracking starts only through StartFrameDrag, which needs a manager; a control given a
    // tracking type by hand without one swallows the messages until the button is released.
    SFrameDrag idle;
    SFrameDrag& drag = m_manager ? m_manager->GetFrameDrag() : idle;
    switch (message.savedType) {
    case MSG_MOUSE_MOVE:
        if (drag.moving) {
            // Adding the client origin turns the pointer position into one relative to the window
            // corner, like startX. With origin 3, start 40 and x 47 the window moves by 10. The
            // start is not updated, because the window moves along under the pointer.
            const int32_t dx = message.x - drag.startX + m_clientOriginX;
            const int32_t dy = message.y - drag.startY + m_clientOriginY;
            SetRect(m_windowRect.left + dx, m_windowRect.top + dy, m_windowRect.right + dx, m_windowRect.bottom + dy);
        } else if (drag.sizing) {
            const SControlRect& start = drag.startRect;
            // The window's own shift since the start is added, because the left or top edge may
            // already have moved. With x -4, origin 3, left now 90 but 100 at the start, and
            // startX 1, the distance is -12 and the left edge goes to 88.
            int32_t mx = message.x + m_clientOriginX + m_windowRect.left - start.left - drag.startX;
            int32_t my = message.y + m_clientOriginY + m_windowRect.top - start.top - drag.startY;
            if (drag.directionX == 0)
                mx = 0;
            if (drag.directionY == 0)
                my = 0;
            SControlRect rect = start;
            if (drag.directionX < 0)
                rect.left += mx;
            else
                rect.right += mx;
            if (drag.directionY < 0)
                rect.top += my;
            else
                rect.bottom += my;
            // The limits are for the client size, so the rectangle is converted, clamped and grown
            // back by the frame. std::clamp needs each minimum to be no larger than its maximum.
            // OnSizing comes after the clamp, so a size it changes is not clamped again.
            SControlRect client = CalcClientRect(rect);
            int32_t size[2] = {std::clamp(client.Width(), drag.limits.minWidth, drag.limits.maxWidth),
                               std::clamp(client.Height(), drag.limits.minHeight, drag.limits.maxHeight)};
            OnSizing(size);
            client.right = client.left + size[0];
            client.bottom = client.top + size[1];
            AdjustRectForFrame(client);
            SetRect(client.left, client.top, client.right, client.bottom);
        } else {
            // A button looks pressed only while the pointer is over the same button the press
            // began on; moving to another one shows none pressed.
            const int32_t under = CaptionButtonOf(message.hitCode);
            m_pressedCaptionButtons = under == drag.pressedButtons ? under : 0;
        }
        return true;
    case MSG_LBUTTON_UP:
        // The final size is reported while the drag is still marked as running; the flags, the
        // capture and the tracking type are reset after it.
        if (drag.sizing) {
            const SControlRect client = CalcClientRect(m_windowRect);
            OnSizingEnd(client.Width(), client.Height());
        }
        m_pressedCaptionButtons = 0;
        drag.moving = false;
        drag.sizing = false;
        ReleaseCapture();
        m_trackingType = 0;
        return true;
    // All other messages are swallowed during a drag, so they reach neither the handlers nor the
    // parent.
    default: return true;
    }
}

bool SendControlMessage(CControlMessage& message, CBaseControl* target)
{
    if (!target)
        return false;
    // A handler may destroy the target, which must live until the call returns.
    ref_ptr<CBaseControl> held(target);
    // Kept in a local because the handler may end the tracking, and the message must be restored
    // all the same.
    const bool substituted = target->GetTrackingType() != 0;
    if (substituted) {
        // The real type travels in savedType, where HandleTracking reads it. It is put back
        // afterwards, so the caller finds its message as it was.
        message.savedType = message.type;
        message.type = target->GetTrackingType();
    }
    const bool result = target->ProcessMessage(message);
    if (substituted) {
        message.type = message.savedType;
        message.savedType = 0;
    }
    return result;
}

// Sends a command under the sender's id, or 0 without a sender. The target's OnCommand is asked
// first; if it declines, the message climbs from parent to parent.
bool SendCommand(CBaseControl* target, CBaseControl* sender, int32_t code)
{
    CControlMessage message;
    message.type = MSG_COMMAND;
    message.commandId = sender ? sender->GetID() : 0;
    message.commandCode = code;
    message.control = sender;
    return SendControlMessage(message, target);
}

// Like SendCommand, but ProcessMessage has no case for the type here, so by default it goes on up
// the parents without a handler being called.
bool SendNotification(CBaseControl* target, CBaseControl* sender, int32_t code, CBaseControl* extra)
{
    CControlMessage message;
    message.type = MSG_NOTIFY;
    message.senderId = sender ? sender->GetID() : 0;
    message.notifyCode = code;
    message.control = sender;
    message.extraControl = extra;
    return SendControlMessage(message, target);
}

} // namespace Engine::Controls
