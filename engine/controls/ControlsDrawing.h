#pragma once
// The drawing of the controls' classic look: the draw context the controls draw into (origin,
// offset, clip and the clip stack over a draw queue and a text tool of the device) and
// CControlsDrawing, the manager's drawing object with edges, button faces, caption bars, 3D
// frames and the frame-control glyphs of the frame font.
//
// The device's draw queue applies its output offset and clip at flush time, so the context
// flushes what is queued whenever it hands a new clip state on. Colours are packed 0xAABBGGRR.
// The context draws nothing without a device; tests derive from it to record the primitives.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"

namespace Engine::Controls {

class CControlsDrawContext
{
public:
    // The context of a device whose draw queue is set up; null for a context that draws
    // nothing.
    explicit CControlsDrawContext(Graphics::CGraphics* device);
    virtual ~CControlsDrawContext();
    CControlsDrawContext(const CControlsDrawContext&) = delete;
    CControlsDrawContext& operator=(const CControlsDrawContext&) = delete;

    // --- Primitives, in coordinates relative to the origin ---
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);
    // The caption gradient: corners 1 and 3 dark, 2 and 4 light.
    virtual void FillGradient(int32_t x, int32_t y, int32_t width, int32_t height);
    // An 8-bit text in the font at (x, y), box width `width`, height 0, scale 1, centred.
    virtual void PrintGlyph(const ref_ptr<Graphics::CFont>& font, const char* text, int32_t x, int32_t y,
                            int32_t width, uint32_t color);
    // A UTF-8 text in the font and colour, laid out into the box (left, top) - (right, bottom)
    // by the text tool's layout flags (alignment, word wrap).
    virtual void PrintText(const ref_ptr<Graphics::CFont>& font, const char* text, float left, float top, float right,
                           float bottom, uint32_t layoutFlags, uint32_t color);
    // A text in the font with its top-left corner at (x, y), left aligned, one line, scale 1:
    // `count` UTF-16 units, or a zero-terminated UTF-8 text.
    virtual void PrintLine(const ref_ptr<Graphics::CFont>& font, const char16_t* text, int32_t count, int32_t x,
                           int32_t y, uint32_t color);
    virtual void PrintLineUtf8(const ref_ptr<Graphics::CFont>& font, const char* text, int32_t x, int32_t y,
                               uint32_t color);
    // Draw flags added to every fill and text until changed (a control sets them around its
    // own drawing and clears them after).
    void SetExtraDrawFlags(uint32_t flags) { m_extraDrawFlags = flags; }
    uint32_t GetExtraDrawFlags() const { return m_extraDrawFlags; }
    // A place sprite object drawn so that its rectangle starts at (x, y).
    virtual void DrawPlaceObjectAt(PlaceSDK::CPlaceObject& object, int32_t x, int32_t y, float alpha);

    // --- State ---
    struct SState
    {
        int32_t originX = 0;
        int32_t originY = 0;
        SControlRect clip;
        bool clipOn = false;
    };
    const SState& GetState() const { return m_state; }
    // Replaces origin, clip and switch and hands them on to the queue.
    void SetState(const SState& state);
    int32_t GetOffsetX() const { return m_offsetX; }
    int32_t GetOffsetY() const { return m_offsetY; }
    void SetOffset(int32_t x, int32_t y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    // Empties the clip stack and sets origin and clip to the desktop rectangle.
    void Reset(const SControlRect& desktop);
    // Draws what is queued.
    void Flush();

    // The clip stack of PushClip and PopClip (CControlsDrawing).
    struct SClipRecord
    {
        SState after;
        SState before;
    };
    std::vector<SClipRecord>& GetClipStack() { return m_clipStack; }

    Graphics::CGraphics* GetDevice() const { return m_device; }
    Graphics::CDrawQueue* GetQueue() { return m_queue.get(); }
    Graphics::CTextTool* GetTextTool() { return m_text.get(); }

protected:
    // Hands the state to the queue: what is queued is drawn first, under the old state.
    virtual void PassStateOn();

private:
    Graphics::CGraphics* m_device;
    std::unique_ptr<Graphics::CDrawQueue> m_queue;
    std::unique_ptr<Graphics::CTextTool> m_text;
    SState m_state;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    uint32_t m_extraDrawFlags = 0;
    std::vector<SClipRecord> m_clipStack;
};

class CControlsDrawing
{
    ORV_CLASS_DESC(CControlsDrawing)

public:
    // The flags word of DrawFrameControl; its only named value is C_DFCS_CAPTIONCLOSE.
    enum CFrameControlDrawingFlags : int32_t
    {
        C_DFCS_CAPTIONCLOSE = 0,
    };

    // Edge kinds and border flags of DrawEdge.
    enum : uint32_t
    {
        BDR_RAISEDOUTER = 1,
        BDR_SUNKENOUTER = 2,
        BDR_RAISEDINNER = 4,
        BDR_SUNKENINNER = 8,
        EDGE_RAISED = 5,
        EDGE_SUNKEN = 10,
        BF_LEFT = 0x1,
        BF_TOP = 0x2,
        BF_RIGHT = 0x4,
        BF_BOTTOM = 0x8,
        BF_RECT = 0xF,
        BF_MIDDLE = 0x800,
        BF_SOFT = 0x1000,
        BF_ADJUST = 0x2000,
        BF_FLAT = 0x4000,
        BF_MONO = 0x8000,
    };
    // Frame-control kinds and state flags.
    enum : uint32_t
    {
        DFC_CAPTION = 1,
        DFC_SCROLL = 3,
        DFC_BUTTON = 4,
        DFCS_BUTTONRADIO = 4,
        DFCS_INACTIVE = 0x100,
        DFCS_PUSHED = 0x200,
        DFCS_CHECKED = 0x400,
        DFCS_TRANSPARENT = 0x800,
        DFCS_ADJUSTRECT = 0x2000,
        DFCS_FLAT = 0x4000,
        DFCS_MONO = 0x8000,
    };

    explicit CControlsDrawing(CControlsManager* manager) : m_manager(manager) {}
    virtual ~CControlsDrawing() = default;

    void DrawEdge(CControlsDrawContext& context, SControlRect rect, uint32_t edge, uint32_t flags);
    void DrawCaptionBar(CControlsDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawButtonFace(CControlsDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool pushed);
    void DrawFrame3D(CControlsDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     bool sunken);
    // Draws, or with DFCS_ADJUSTRECT measures into the rectangle.
    void DrawFrameControl(CControlsDrawContext& context, SControlRect& rect, uint32_t kind, uint32_t flags);

    void PushClip(CControlsDrawContext& context, int32_t dx, int32_t dy, const SControlRect& rect);
    bool PopClip(CControlsDrawContext& context);

    // The width of a text in a font at a scale; 0 without a font.
    static float GetTextWidth(const CString& text, const ref_ptr<Graphics::CFont>& font, float scaleX, float scaleY);

private:
    uint32_t SystemColor(int32_t index) const;
    // The four lines of a two-pixel border (outer and inner of each side).
    void DrawBorderLines(CControlsDrawContext& context, int32_t x, int32_t y, int32_t w, int32_t h,
                         uint32_t topLeftOuter, uint32_t topLeftInner, uint32_t bottomRightOuter,
                         uint32_t bottomRightInner);
    void DrawCheckOrRadio(CControlsDrawContext& context, SControlRect& rect, uint32_t flags);
    void DrawGlyphControl(CControlsDrawContext& context, SControlRect& rect, uint32_t kind, uint32_t flags);

    CControlsManager* m_manager;
};

} // namespace Engine::Controls
