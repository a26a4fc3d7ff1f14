/*
 * Keeps a scroll bar's value in two forms, an integer position and a pixel offset of the thumb,
 * and converts between them whenever either one changes. Arrow commands and keys enter through the
 * position, pointer presses and drags through the offset, and both paths notify only when their
 * own value really changed. The conversion depends on the arrow sizes, which UpdateLayout reads
 * from the manager, so positions set before layout are mapped with whatever sizes are held then.
 * Drawing and hit testing read the stored offset and never recompute it.
 */
#include "engine/controls/Slider.h"

#include <algorithm>

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/KeyCodes.h"

namespace Engine::Controls {

namespace {

constexpr uint32_t kTrackColor = 0xFFE3E8E9u;
constexpr uint32_t kArrowStyle = STYLE_VISIBLE | STYLE_CHILD | BUTTON_AUTO_REPEAT;

} // namespace

// A virtual call made in a constructor runs this class's own CreateParts, so an override in a
// derived class does not take effect here and has to be called again by that class.
CSlider::CSlider() { CreateParts(); }

CSlider::~CSlider()
{
    m_changeEvent.Clear();
    m_firstArrow = nullptr;
    m_secondArrow = nullptr;
}

void CSlider::CreateParts()
{
    m_firstArrow = ref_ptr<CButton>(new CButton);
    m_secondArrow = ref_ptr<CButton>(new CButton);
}

int32_t CSlider::GetThumbLength() const { return GetManager() ? GetManager()->GetMetric(METRIC_THUMB_LENGTH) : 0; }

// Both sizes are stored before OnSize runs because it places the arrows through ArrowRects, which
// reads them. UpdateLayout overwrites them with the manager's metrics, so a custom size has to be
// set after it.
void CSlider::SetArrowSize(int32_t length, int32_t thickness)
{
    m_arrowLength = length;
    m_arrowThickness = thickness;
    OnSize(GetClientRect().Width(), GetClientRect().Height());
}

// A client 200 long with arrows of 16 and a thumb of 20 leaves 200 - 32 - 20 = 148 pixels of
// travel. The result is negative when the parts do not fit, so callers must treat zero and below
// as no track.
int32_t CSlider::GetTrackLength() const
{
    const SControlRect& client = GetClientRect();
    const int32_t along = IsVertical() ? client.Height() : client.Width();
    return along - 2 * m_arrowLength - GetThumbLength();
}

// The arrows sit at the two ends and are centred across the axis. A horizontal 200 by 20 client
// with 16 by 16 arrows gives c = 2, hence first {0, 2, 16, 18} and second {184, 2, 200, 18}.
void CSlider::ArrowRects(int32_t width, int32_t height, SControlRect& first, SControlRect& second) const
{
    const int32_t a = m_arrowLength, b = m_arrowThickness;
    if (IsVertical()) {
        const int32_t c = (width - b) / 2;
        first = SControlRect{c, 0, c + b, a};
        second = SControlRect{c, height - a, c + b, height};
    } else {
        const int32_t c = (height - b) / 2;
        first = SControlRect{0, c, a, c + b};
        second = SControlRect{width - a, c, width, c + b};
    }
}

void CSlider::UpdateLayout()
{
    CControlsManager* manager = GetManager();
    if (!manager || !m_firstArrow || !m_secondArrow)
        return;
    // The metrics have to be in place before ArrowRects is called, since it works from these two
    // members.
    m_arrowLength = manager->GetMetric(METRIC_SCROLL_ARROW_LENGTH);
    m_arrowThickness = manager->GetMetric(METRIC_SCROLL_ARROW_THICKNESS);
    SControlRect first, second;
    ArrowRects(GetClientRect().Width(), GetClientRect().Height(), first, second);
    const bool vertical = IsVertical();
    const struct
    {
        CButton* button;
        // Refers to the local rectangles above, which ArrowRects has already filled and which
        // outlive the table.
        const SControlRect& rect;
        const char* text;
        uint32_t flags;
    } kArrows[] = {
        {m_firstArrow.Get(), first, vertical ? "^" : "<", vertical ? 0u : 2u},
        {m_secondArrow.Get(), second, vertical ? "u" : ">", vertical ? 1u : 3u},
    };
    for (const auto& arrow : kArrows) {
        arrow.button->Create(manager, this, arrow.rect.left, arrow.rect.top, arrow.rect.Width(), arrow.rect.Height(),
                             CString(arrow.text), kArrowStyle, -1);
        arrow.button->SetFrameControl(CControlsDrawing::DFC_SCROLL, arrow.flags);
    }
}

void CSlider::OnSize(int32_t width, int32_t height)
{
    if (!m_firstArrow || !m_secondArrow)
        return;
    SControlRect first, second;
    ArrowRects(width, height, first, second);
    m_firstArrow->SetRect(first.left, first.top, first.right, first.bottom);
    m_secondArrow->SetRect(second.left, second.top, second.right, second.bottom);
}

// --- Position ---------------------------------------------------------------------------------------

bool CSlider::SetPos(int32_t position)
{
    // An inverted range counts as empty at its minimum.
    position = std::clamp(position, m_minimum, std::max(m_minimum, m_maximum));
    // The comparison uses the clamped value, so stepping past an end of the range reports no
    // change and sends no notification.
    if (position == m_position)
        return false;
    m_position = position;
    const int32_t track = GetTrackLength();
    // Without a range or a track there is no mapping: the thumb stays at the start.
    if (m_maximum <= m_minimum || track <= 0)
        m_thumbOffset = 0;
    else
        m_thumbOffset = int32_t(int64_t(track) * (int64_t(position) - m_minimum) / (int64_t(m_maximum) - m_minimum));
    return true;
}

// The inverse of SetPos, but the requested pixel is kept as it is instead of being snapped to the
// position's exact place, so a drag stays smooth. With a track of 148 and a range of 0 to 100,
// offsets 74 and 75 both give position 50, yet moving between them still returns true and so
// notifies.
bool CSlider::SetThumbOffset(int32_t offset)
{
    const int32_t track = GetTrackLength();
    offset = std::clamp(offset, 0, std::max(track, 0));
    if (offset == m_thumbOffset)
        return false;
    m_thumbOffset = offset;
    if (m_maximum <= m_minimum || track <= 0)
        m_position = m_minimum;
    else
        m_position = int32_t(m_minimum + (int64_t(m_maximum) - m_minimum) * offset / track);
    return true;
}

void CSlider::Notify()
{
    ref_ptr<CBaseControl> parent = GetParent();
    // Without a parent neither the notification nor the change event goes out.
    if (!parent || parent->GetRefCount() <= 0)
        return;
    // Holds the slider through both calls, because a handler of the first may drop the last
    // outside reference before the event fires.
    ref_ptr<CSlider> self(this);
    SendNotification(parent.Get(), this, 0, nullptr);
    m_changeEvent.Fire(this, CEventControlParams());
}

bool CSlider::SetPosAndNotify(int32_t position)
{
    if (!SetPos(position))
        return false;
    Notify();
    return true;
}

bool CSlider::SetThumbOffsetAndNotify(int32_t offset)
{
    if (!SetThumbOffset(offset))
        return false;
    Notify();
    return true;
}

// --- Input ----------------------------------------------------------------------------------------

int32_t CSlider::HitTestFrame(int32_t x, int32_t y)
{
    const SControlRect& client = GetClientRect();
    const int32_t along = IsVertical() ? y : x;
    const int32_t across = IsVertical() ? x : y;
    const int32_t acrossSize = IsVertical() ? client.Width() : client.Height();
    // The thumb covers a half-open span from its start, so the pixel just past its end is already
    // track. Any point off the thumb answers as track, even one outside the client.
    const int32_t start = m_arrowLength + m_thumbOffset;
    if (along >= start && along < start + GetThumbLength() && across >= 0 && across < acrossSize)
        return HIT_THUMB;
    return HIT_TRACK;
}

int32_t CSlider::AlongAxis(const CControlMessage& message) const { return IsVertical() ? message.y : message.x; }

bool CSlider::ProcessMessage(CControlMessage& message)
{
    // Keeps the slider alive until the base class has finished, even if a handler reached through
    // Notify releases it.
    ref_ptr<CSlider> self(this);
    CControlsManager* manager = GetManager();
    switch (message.type) {
    case MSG_COMMAND: {
        CBaseControl* source = message.control.IsAlive() ? message.control.Get() : nullptr;
        if (source && source == m_firstArrow.Get()) {
            SetPosAndNotify(m_position - m_step);
            return true;
        }
        if (source && source == m_secondArrow.Get()) {
            SetPosAndNotify(m_position + m_step);
            return true;
        }
        break;
    }
    case MSG_LBUTTON_DOWN: {
        SetCapture();
        m_dragging = 0;
        const int32_t along = AlongAxis(message);
        const int32_t halfThumb = int32_t(uint32_t(GetThumbLength()) / 2u);
        if (message.hitCode == HIT_THUMB) {
            m_dragging = 1;
            // Remembers where on the thumb it was gripped so that it does not jump on the first
            // move. With an arrow of 16 and an offset of 74, a press at 95 stores 5, and a move to
            // 105 then yields 105 - 16 - 5 = 84.
            m_dragOffset = along - m_arrowLength - m_thumbOffset;
        } else {
            // Puts the middle of the thumb under the pointer, as far as clamping allows, and
            // continues as a drag gripped at that middle.
            SetThumbOffsetAndNotify(along - halfThumb - m_arrowLength);
            m_dragging = 1;
            m_dragOffset = halfThumb;
        }
        break;
    }
    case MSG_MOUSE_MOVE:
        // A move drags the thumb only while this slider still holds the capture taken at the
        // press.
        if (m_dragging && manager && manager->GetCaptureControl() == this)
            SetThumbOffsetAndNotify(AlongAxis(message) - m_arrowLength - m_dragOffset);
        break;
    case MSG_LBUTTON_UP: ReleaseCapture(); break;
    // Key codes come with the key-down messages (characters carry none).
    case MSG_KEY_DOWN:
        // Keys are ignored while any control holds the capture, so they cannot move the thumb in
        // the middle of a drag. The four keys handled here count as consumed even when the
        // position does not change.
        if (manager && !manager->GetCaptureControl()) {
            switch (message.keyCode) {
            case KEY_HOME: SetPosAndNotify(m_minimum); return true;
            case KEY_LEFT: SetPosAndNotify(m_position - m_step); return true;
            case KEY_RIGHT: SetPosAndNotify(m_position + m_step); return true;
            case KEY_END: SetPosAndNotify(m_maximum); return true;
            default: break;
            }
        }
        break;
    default: break;
    }
    return CBaseControl::ProcessMessage(message);
}

// --- Drawing --------------------------------------------------------------------------------------

void CSlider::Draw(CControlsDrawContext& context)
{
    if (!HasStyle(STYLE_VISIBLE) || !GetManager())
        return;
    CControlsDrawing& drawing = GetManager()->GetDrawing();
    const int32_t width = GetClientRect().Width(), height = GetClientRect().Height();
    const int32_t a = m_arrowLength, thumb = GetThumbLength();
    const int32_t t = m_thumbOffset + a;
    if (IsVertical()) {
        // FillRect takes a width and a height, whereas DrawButtonFace takes right and bottom
        // edges. The thumb is painted over the track, and the arrows follow as children.
        context.FillRect(0, a, width, height - 2 * a, kTrackColor);
        drawing.DrawButtonFace(context, 0, t, width, t + thumb, false);
    } else {
        context.FillRect(a, 0, width - 2 * a, height, kTrackColor);
        drawing.DrawButtonFace(context, t, 0, t + thumb, height, false);
    }
    DrawChildren(context);
}

} // namespace Engine::Controls
