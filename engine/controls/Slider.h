#pragma once
// Engine::Controls::CSlider: a horizontal or vertical scroll bar over a range of integers,
// with an auto-repeat arrow button at each end (one step each click) and a thumb that the
// pointer drags or that jumps, centred, to a press on the track. Home, End and the left and
// right arrow keys move it too. Every change of the position is told to the parent
// (notification 8, code 0) and to the change event.
//
// The thumb offset is the thumb's distance in pixels from the end of the first arrow; the
// track length is what the thumb can travel. A slider whose range is empty or whose track has
// no length keeps its thumb at offset 0 and its position where it is clamped to.
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlEvent.h"

namespace Engine::Controls {

class CButton;

// Style bit of the slider: vertical, else horizontal.
constexpr uint32_t SLIDER_VERTICAL = 0x01;

class CSlider : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CSlider, CBaseControl)

public:
    // Hit codes of HitTestFrame.
    enum : int32_t
    {
        HIT_THUMB = 11,
        HIT_TRACK = 12,
    };
    using CChangeEvent = CControlEvent<CSlider, CEventControlParams>;

    CSlider();
    ~CSlider() override;

    void UpdateLayout() override;
    void Draw(CControlsDrawContext& context) override;
    int32_t HitTestFrame(int32_t x, int32_t y) override;
    void OnSize(int32_t width, int32_t height) override;
    bool ProcessMessage(CControlMessage& message) override;
    // Makes the two arrow buttons (replacing earlier ones); they become children at Create.
    virtual void CreateParts();
    // The client size along the axis less both arrows and the thumb.
    virtual int32_t GetTrackLength() const;

    bool SetPos(int32_t position);
    bool SetThumbOffset(int32_t offset);
    bool SetPosAndNotify(int32_t position);
    bool SetThumbOffsetAndNotify(int32_t offset);
    // The range; the position is left as it is until the next SetPos.
    void SetRange(int32_t minimum, int32_t maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetStep(int32_t step) { m_step = step; }
    void SetPageSize(int32_t pageSize) { m_pageSize = pageSize; }

    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    int32_t GetPos() const { return m_position; }
    int32_t GetThumbOffset() const { return m_thumbOffset; }
    int32_t GetStep() const { return m_step; }
    int32_t GetPageSize() const { return m_pageSize; }
    bool IsDragging() const { return m_dragging != 0; }
    bool IsVertical() const { return (GetStyle() & SLIDER_VERTICAL) != 0; }
    CButton* GetFirstArrow() const { return m_firstArrow.Get(); }
    CButton* GetSecondArrow() const { return m_secondArrow.Get(); }
    CChangeEvent& GetChangeEvent() { return m_changeEvent; }

protected:
    // The thumb's length along the axis: the manager's thumb metric (a slider that draws its
    // thumb itself answers the length it draws).
    virtual int32_t GetThumbLength() const;
    // Replaces the arrows' length and thickness (the manager's metrics at creation) and moves
    // the arrows to match; a slider without arrows sets both to 0.
    void SetArrowSize(int32_t length, int32_t thickness);

private:
    // The pointer coordinate along the slider's axis.
    int32_t AlongAxis(const CControlMessage& message) const;
    // The arrows' rectangles (left, top, right, bottom) for a client size.
    void ArrowRects(int32_t width, int32_t height, SControlRect& first, SControlRect& second) const;
    void Notify();

    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_position = 0;
    int32_t m_thumbOffset = 0;
    uint8_t m_dragging = 0;
    int32_t m_dragOffset = 0;
    int32_t m_step = 1;
    int32_t m_pageSize = 10;
    int32_t m_arrowLength = 0;
    int32_t m_arrowThickness = 0;
    ref_ptr<CButton> m_firstArrow;
    ref_ptr<CButton> m_secondArrow;
    CChangeEvent m_changeEvent;
};

} // namespace Engine::Controls
