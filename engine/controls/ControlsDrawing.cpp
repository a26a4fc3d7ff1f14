/*
 * Draws the controls' look through a draw queue: the context turns rectangles, gradients, text and
 * sprites into queue entries, and the frame functions build edges, borders, check marks and arrows
 * out of those calls. Coordinates are local to an origin that the context holds together with a
 * clip rectangle in the same local coordinates. PushClip and PopClip nest that state on the
 * context's stack, and a state change flushes what is queued so that it keeps the old origin and
 * clip. Reset starts over from the desktop rectangle and drops clip records still on the stack.
 * System colours and the glyph font for frames come from the manager.
 */
#include "engine/controls/ControlsDrawing.h"

#include <algorithm>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileObject.h"

namespace Engine::Controls {

using Graphics::CDrawQueueStorage;

// --- Draw context -------------------------------------------------------------------------------

CControlsDrawContext::CControlsDrawContext(Graphics::CGraphics* device) : m_device(device)
{
    // Without a device, or when the device has no draw queue storage, both the queue and the text
    // tool stay null, and each drawing method below then returns without doing anything.
    if (m_device && CDrawQueueStorage::Find(m_device)) {
        m_queue = std::make_unique<Graphics::CDrawQueue>(m_device);
        // Controls draw in tree order; the sort would put solid faces under every text.
        m_queue->EnableSort(false);
        // The text tool is built on the queue by reference, so the queue must exist first and must
        // outlive it.
        m_text = std::make_unique<Graphics::CTextTool>(*m_queue);
    }
}

CControlsDrawContext::~CControlsDrawContext()
{
    // The text tool goes first because it was constructed on the queue that the next line
    // destroys.
    m_text.reset();
    m_queue.reset();
}

void CControlsDrawContext::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color)
{
    // A queue exists only if the constructor found storage for this device, so this test also
    // stands guard for the storage lookup below.
    if (!m_queue)
        return;
    // A plain rectangle is a part of the solid image tinted with the colour, which lets fills
    // share the queue with text and sprites and keep their drawing order.
    Graphics::DrawImagePart(*m_queue, CDrawQueueStorage::Get(m_device, "FillRect").GetSolidImage(), x, y, 0, 0,
                            width, height, color, m_extraDrawFlags);
}

void CControlsDrawContext::FillGradient(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!m_queue)
        return;
    Graphics::DrawGradient(*m_queue, CDrawQueueStorage::Get(m_device, "FillGradient").GetSolidImage(), x, y, width,
                           height);
}

// Centres the text within the given width from x. The extra draw flags are not passed on here,
// unlike in the other print methods.
void CControlsDrawContext::PrintGlyph(const ref_ptr<Graphics::CFont>& font, const char* text, int32_t x, int32_t y,
                                      int32_t width, uint32_t color)
{
    if (!m_text || !font)
        return;
    // The text tool is shared by all printing through this context, so its font is put back
    // afterwards. The colour is not put back, which is why each print method sets its own before
    // printing.
    ref_ptr<Graphics::CFont> kept = m_text->GetFont();
    m_text->SetFont(font);
    m_text->SetColor(color);
    m_text->PrintUtf8(text, float(x), float(y), float(width), 0.0f, 1.0f, 1.0f, Graphics::TEXT_CENTER, 0);
    m_text->SetFont(kept);
}

void CControlsDrawContext::PrintText(const ref_ptr<Graphics::CFont>& font, const char* text, float left, float top,
                                     float right, float bottom, uint32_t layoutFlags, uint32_t color)
{
    if (!m_text || !font)
        return;
    ref_ptr<Graphics::CFont> kept = m_text->GetFont();
    m_text->SetFont(font);
    m_text->SetColor(color);
    m_text->PrintInRect(text, left, top, right, bottom, layoutFlags, m_extraDrawFlags);
    m_text->SetFont(kept);
}

// Takes a run of UTF-16 units with an explicit count, so a part of a longer string can be printed.
// A count of zero or less prints nothing.
void CControlsDrawContext::PrintLine(const ref_ptr<Graphics::CFont>& font, const char16_t* text, int32_t count,
                                     int32_t x, int32_t y, uint32_t color)
{
    if (!m_text || !font || count <= 0)
        return;
    ref_ptr<Graphics::CFont> kept = m_text->GetFont();
    m_text->SetFont(font);
    m_text->SetColor(color);
    m_text->PrintRun(float(x), float(y), text, count, 1.0f, 1.0f, 0, m_extraDrawFlags);
    m_text->SetFont(kept);
}

void CControlsDrawContext::PrintLineUtf8(const ref_ptr<Graphics::CFont>& font, const char* text, int32_t x, int32_t y,
                                         uint32_t color)
{
    // Both a null pointer and an empty string end here, before the font is swapped.
    if (!m_text || !font || !text || !*text)
        return;
    ref_ptr<Graphics::CFont> kept = m_text->GetFont();
    m_text->SetFont(font);
    m_text->SetColor(color);
    m_text->PrintUtf8(text, float(x), float(y), 0.0f, 0.0f, 1.0f, 1.0f, 0, m_extraDrawFlags);
    m_text->SetFont(kept);
}

void CControlsDrawContext::DrawPlaceObjectAt(PlaceSDK::CPlaceObject& object, int32_t x, int32_t y, float alpha)
{
    // The sprite test has to come before the cast below: static_cast checks nothing at run time,
    // so an object of another kind must not get that far.
    if (!m_queue || !GetPlaceSpriteInstance(object))
        return;
    auto* sprite = static_cast<Graphics::PlaceFile::CPlaceFileSpriteObject*>(
        Graphics::PlaceFile::CPlaceFileObject::Of(&object));
    int32_t left = 0, top = 0, width = 0, height = 0;
    GetPlaceObjectRect(object, left, top, width, height);
    // The sprite is drawn by an offset from its own place position, not by an absolute one. An
    // object whose rectangle starts at 300 and is wanted at x = 10 gets the offset -290.
    Graphics::PlaceFile::DrawSpriteInto(*sprite, *m_queue, float(x - left), float(y - top), true, alpha);
}

// The one way the state changes: storing it and handing it to the queue belong together, otherwise
// later drawing would use an old origin or clip.
void CControlsDrawContext::SetState(const SState& state)
{
    m_state = state;
    PassStateOn();
}

// Brings the context to a known start whatever was pushed before. The clip begins at 0, 0 because
// it is relative to the origin: a desktop from (100, 50) to (1124, 818) gives the origin (100, 50)
// and the clip (0, 0, 1024, 768).
void CControlsDrawContext::Reset(const SControlRect& desktop)
{
    m_clipStack.clear();
    m_offsetX = 0;
    m_offsetY = 0;
    SState state;
    state.originX = desktop.left;
    state.originY = desktop.top;
    state.clip = SControlRect{0, 0, desktop.Width(), desktop.Height()};
    state.clipOn = true;
    SetState(state);
}

void CControlsDrawContext::Flush()
{
    if (m_queue)
        m_queue->FlushIfPending();
}

void CControlsDrawContext::PassStateOn()
{
    if (!m_queue)
        return;
    // The queue applies offset and clip when it flushes: what is queued goes out first.
    m_queue->FlushIfPending();
    // Origin and clip are set as a pair, since the clip rectangle is expressed relative to this
    // origin. With clipping off, the queue's rectangle is not updated.
    m_queue->SetOutputOffset(float(m_state.originX), float(m_state.originY));
    m_queue->EnableClip(m_state.clipOn);
    if (m_state.clipOn)
        m_queue->SetClipRect(float(m_state.clip.left), float(m_state.clip.top), float(m_state.clip.Width()),
                             float(m_state.clip.Height()));
}

// --- Frame drawing -----------------------------------------------------------------------------------

namespace {

// Colour indices by edge kind & 15, in short names so that the tables read as tables; kNo
// draws no line.
constexpr int8_t kNo = -1;
// The tables store these indices as signed bytes with -1 for no line, so an index used here must
// fit in that type and must not be negative.
constexpr int8_t kWin = SYSCOLOR_WINDOW;
constexpr int8_t kFrm = SYSCOLOR_WINDOW_FRAME;
constexpr int8_t kFce = SYSCOLOR_BUTTON_FACE;
constexpr int8_t kShd = SYSCOLOR_BUTTON_SHADOW;
constexpr int8_t kHil = SYSCOLOR_BUTTON_HIGHLIGHT;
constexpr int8_t kDrk = SYSCOLOR_DARK_SHADOW_3D;
constexpr int8_t kLit = SYSCOLOR_LIGHT_3D;
// clang-format off
constexpr int8_t kTopLeftInner[16] = {kNo, kNo, kNo, kNo, kNo, kHil, kHil, kNo, kNo, kDrk, kDrk, kNo, kNo, kNo, kNo, kNo};
// Outer is the ring on the rectangle's rim, inner the ring one pixel further in. Index 5, for
// example, has light outer and highlight inner lines at the top left, with dark outer and shadow
// inner lines at the bottom right, which looks raised.
constexpr int8_t kTopLeftOuter[16] = {kNo, kLit, kShd, kNo, kHil, kLit, kShd, kNo, kDrk, kLit, kShd, kNo, kNo, kLit, kShd, kNo};
constexpr int8_t kBottomRightInner[16] = {kNo, kNo, kNo, kNo, kNo, kShd, kShd, kNo, kNo, kLit, kLit, kNo, kNo, kNo, kNo, kNo};
constexpr int8_t kBottomRightOuter[16] = {kNo, kDrk, kHil, kNo, kShd, kDrk, kHil, kNo, kLit, kDrk, kHil, kNo, kNo, kDrk, kHil, kNo};
constexpr int8_t kTopLeftInnerSoft[16] = {kNo, kNo, kNo, kNo, kNo, kLit, kLit, kNo, kNo, kShd, kShd, kNo, kNo, kNo, kNo, kNo};
constexpr int8_t kTopLeftOuterSoft[16] = {kNo, kHil, kDrk, kNo, kLit, kHil, kDrk, kNo, kShd, kHil, kDrk, kNo, kNo, kHil, kDrk, kNo};
// The mono and flat tables serve all four sides, as these styles make no difference between the
// lit and the shaded side.
constexpr int8_t kOuterMono[16] = {kNo, kFrm, kFrm, kFrm, kWin, kFrm, kFrm, kFrm, kWin, kFrm, kFrm, kFrm, kWin, kFrm, kFrm, kFrm};
constexpr int8_t kInnerMono[16] = {kNo, kNo, kNo, kNo, kNo, kWin, kWin, kWin, kNo, kWin, kWin, kWin, kNo, kWin, kWin, kWin};
constexpr int8_t kOuterFlat[16] = {kNo, kShd, kShd, kShd, kFce, kShd, kShd, kShd, kFce, kShd, kShd, kShd, kFce, kShd, kShd, kShd};
constexpr int8_t kInnerFlat[16] = {kNo, kNo, kNo, kNo, kNo, kFce, kFce, kFce, kNo, kFce, kFce, kFce, kNo, kFce, kFce, kFce};
// clang-format on

// Face, four edge layers and the mark of the radio button and the check box.
constexpr const char* kRadioGlyphs[6] = {"n", "j", "k", "l", "m", "i"};
// Must keep the slot order of the radio glyphs, because the drawing code indexes either set in the
// same way.
constexpr const char* kCheckGlyphs[6] = {"g", "c", "d", "e", "f", "b"};
// Colour i belongs to glyph slot 1 + i, so these four entries and the edge layers in the glyph
// sets must stay in step.
constexpr uint32_t kEdgeLayerColors[4] = {0xFF808080u, 0xFFFFFFFFu, 0xFF000000u, 0xFFC8D0D4u};

// The low three bits of the flags choose the glyph within a kind. A null result means that there
// is no glyph: for an unlisted kind, a number beyond the table, or the empty scroll slot 4. The
// caller then draws only the edge.
const char* GlyphOf(uint32_t kind, uint32_t flags)
{
    const uint32_t sub = flags & 7;
    if (kind == CControlsDrawing::DFC_CAPTION) {
        static const char* const kCaption[5] = {"r", "2", "1", "0", "s"};
        return sub < 5 ? kCaption[sub] : nullptr;
    }
    if (kind == CControlsDrawing::DFC_SCROLL) {
        static const char* const kScroll[6] = {"5", "6", "3", "4", nullptr, "7"};
        return sub < 6 ? kScroll[sub] : nullptr;
    }
    return nullptr;
}

} // namespace

uint32_t CControlsDrawing::SystemColor(int32_t index) const { return m_manager->GetSystemColor(index); }

// Picks four colour indices by style, draws up to two one-pixel rings on the sides named in the
// flags, then fills the middle if asked. When several style flags are set, mono wins over flat and
// flat over soft.
void CControlsDrawing::DrawEdge(CControlsDrawContext& context, SControlRect rect, uint32_t edge, uint32_t flags)
{
    const uint32_t e = edge & 15;
    int32_t tlInner, tlOuter, brInner, brOuter;
    if (flags & BF_MONO) {
        tlInner = brInner = kInnerMono[e];
        tlOuter = brOuter = kOuterMono[e];
    } else if (flags & BF_FLAT) {
        tlInner = brInner = kInnerFlat[e] != kNo ? kFce : kNo;
        tlOuter = brOuter = kOuterFlat[e];
    } else if (flags & BF_SOFT) {
        // The soft style has tables for the top left only; the bottom right keeps the normal
        // colours.
        tlInner = kTopLeftInnerSoft[e];
        tlOuter = kTopLeftOuterSoft[e];
        brInner = kBottomRightInner[e];
        brOuter = kBottomRightOuter[e];
    } else {
        tlInner = kTopLeftInner[e];
        tlOuter = kTopLeftOuter[e];
        brInner = kBottomRightInner[e];
        brOuter = kBottomRightOuter[e];
    }
    const bool bothInner = (e & (BDR_RAISEDINNER | BDR_SUNKENINNER)) == (BDR_RAISEDINNER | BDR_SUNKENINNER);
    const bool bothOuter = (e & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) == (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    // A kind with both the raised and the sunken bit of one ring contradicts itself in the shaded
    // styles and gets no fill. Flat and mono do not tell raised from sunken, so there it may be
    // filled.
    const bool mayFill = !((bothInner || bothOuter) && !(flags & (BF_FLAT | BF_MONO)));
    const bool left = flags & BF_LEFT, top = flags & BF_TOP, right = flags & BF_RIGHT, bottom = flags & BF_BOTTOM;
    // Each corner is 1 where both of its sides are drawn, and is used below as a pixel count to
    // shorten the inner lines. With all sides on a 10 x 10 rectangle the inner top line starts at
    // 1 and is 8 long; with the top side alone it runs the full 10.
    const int32_t LT = left && top, RT = top && right, RB = right && bottom, LB = left && bottom;
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    auto line = [&](bool side, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (side && index != kNo)
            context.FillRect(x, y, w, h, SystemColor(index));
    };
    // The order settles the shared corner pixels: bottom and right come after top and left, so the
    // top right and bottom left corners take the bottom-right colour.
    line(top, tlOuter, L, T, R - L, 1);
    line(left, tlOuter, L, T, 1, B - T);
    line(bottom, brOuter, L, B - 1, R - L, 1);
    line(right, brOuter, R - 1, T, 1, B - T);
    line(top, tlInner, L + LT, T + 1, R - L - RT - LT, 1);
    line(left, tlInner, L + 1, T + LT, 1, B - T - LT - LB);
    line(bottom, brInner, L + LB, B - 2, R - L - RB - LB, 1);
    line(right, brInner, R - 2, T + RT, 1, B - T - RB - RT);
    const bool fill = (flags & BF_MIDDLE) && mayFill;
    if (fill || (flags & BF_ADJUST)) {
        // The mono tables serve here as a count of rings for every style, since they have an entry
        // wherever a ring takes up space. Kind 5 counts 2, so with all sides a 20 x 20 rectangle
        // leaves 16 x 16 to fill.
        const int32_t width = (kOuterMono[e] != kNo ? 1 : 0) + (kInnerMono[e] != kNo ? 1 : 0);
        if (left)
            rect.left += width;
        if (top)
            rect.top += width;
        if (right)
            rect.right -= width;
        if (bottom)
            rect.bottom -= width;
        if (fill)
            context.FillRect(rect.left, rect.top, rect.Width(), rect.Height(),
                             SystemColor((flags & BF_MONO) ? SYSCOLOR_WINDOW : SYSCOLOR_BUTTON_FACE));
    }
}

void CControlsDrawing::DrawCaptionBar(CControlsDrawContext& context, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom)
{
    context.FillGradient(left, top, right - left, bottom - top);
}

// Draws two nested one-pixel rings and leaves the interior alone. The outer lines do not overlap,
// but the inner ones meet at the top right and bottom left, where the bottom-right colour wins by
// being drawn last. Keep the order when changing the lengths.
void CControlsDrawing::DrawBorderLines(CControlsDrawContext& context, int32_t x, int32_t y, int32_t w, int32_t h,
                                       uint32_t topLeftOuter, uint32_t topLeftInner, uint32_t bottomRightOuter,
                                       uint32_t bottomRightInner)
{
    context.FillRect(x, y, w - 1, 1, topLeftOuter);
    context.FillRect(x, y + 1, 1, h - 2, topLeftOuter);
    context.FillRect(x + 1, y + 1, w - 2, 1, topLeftInner);
    context.FillRect(x + 1, y + 2, 1, h - 3, topLeftInner);
    context.FillRect(x, y + h - 1, w - 1, 1, bottomRightOuter);
    context.FillRect(x + w - 1, y, 1, h, bottomRightOuter);
    context.FillRect(x + 1, y + h - 2, w - 3, 1, bottomRightInner);
    context.FillRect(x + w - 2, y + 1, 1, h - 2, bottomRightInner);
}

void CControlsDrawing::DrawButtonFace(CControlsDrawContext& context, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom, bool pushed)
{
    const int32_t w = right - left, h = bottom - top;
    // The face is inset by two pixels on each side, exactly the space that the two rings of border
    // lines cover.
    context.FillRect(left + 2, top + 2, w - 4, h - 4, 0xFFC8D0D4u);
    // Pushing changes the top-left colours only, from light and white to black and grey; the
    // bottom-right lines stay the same.
    DrawBorderLines(context, left, top, w, h, pushed ? 0xFF000000u : 0xFFC8D0D4u, pushed ? 0xFF808080u : 0xFFFFFFFFu,
                    0xFF000000u, 0xFF808080u);
}

void CControlsDrawing::DrawFrame3D(CControlsDrawContext& context, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, bool sunken)
{
    if (sunken)
        DrawBorderLines(context, left, top, right - left, bottom - top, 0xFF808080u, 0xFF000000u, 0xFFFFFFFFu,
                        0xFFC8D0D4u);
    else
        DrawBorderLines(context, left, top, right - left, bottom - top, 0xFFC8D0D4u, 0xFFFFFFFFu, 0xFF000000u,
                        0xFF808080u);
}

// The rectangle is both input and output: with DFCS_ADJUSTRECT nothing is drawn, and the control's
// natural size is written into it with the left and top at 0.
void CControlsDrawing::DrawFrameControl(CControlsDrawContext& context, SControlRect& rect, uint32_t kind,
                                        uint32_t flags)
{
    if (kind == DFC_BUTTON)
        DrawCheckOrRadio(context, rect, flags);
    else
        DrawGlyphControl(context, rect, kind, flags);
}

void CControlsDrawing::DrawCheckOrRadio(CControlsDrawContext& context, SControlRect& rect, uint32_t flags)
{
    const ref_ptr<Graphics::CFont>& font = m_manager->GetFrameFont();
    // Without a frame font the check and radio kinds measure and draw nothing (the font
    // would otherwise be read through a null reference).
    if (!font) {
        if (flags & DFCS_ADJUSTRECT)
            rect = SControlRect{};
        return;
    }
    // Any button kind other than the radio button is drawn as a check box.
    const char* const* glyphs = (flags & 0x1F) == DFCS_BUTTONRADIO ? kRadioGlyphs : kCheckGlyphs;
    const int32_t width = font->GetCharWidth(char16_t(glyphs[0][0]));
    const int32_t height = font->GetLineHeight();
    if (flags & DFCS_ADJUSTRECT) {
        rect = SControlRect{0, 0, width, height};
        return;
    }
    // Centres the glyph in the rectangle with integer division: a glyph 13 wide in a rectangle 20
    // wide starts 3 pixels in.
    const int32_t x = rect.left + (rect.Width() - width) / 2;
    const int32_t y = rect.top + (rect.Height() - height) / 2;
    // A glyph has a single colour, so the picture is built from layers printed at the same spot:
    // face, four edge parts, then the mark on top. An inactive control leaves out the white face,
    // so what lies behind shows through.
    if (!(flags & DFCS_INACTIVE))
        context.PrintGlyph(font, glyphs[0], x, y, width, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i)
        context.PrintGlyph(font, glyphs[1 + i], x, y, width, kEdgeLayerColors[i]);
    if (flags & DFCS_CHECKED)
        context.PrintGlyph(font, glyphs[5], x, y, width, 0xFF000000u);
}

void CControlsDrawing::DrawGlyphControl(CControlsDrawContext& context, SControlRect& rect, uint32_t kind,
                                        uint32_t flags)
{
    const char* glyph = GlyphOf(kind, flags);
    if (!(flags & DFCS_ADJUSTRECT)) {
        // Checked and flat controls get the sunken edge too, not just pushed ones.
        const uint32_t edge = (flags & (DFCS_PUSHED | DFCS_CHECKED | DFCS_FLAT)) ? EDGE_SUNKEN : EDGE_RAISED;
        uint32_t border;
        if (flags & DFCS_CHECKED)
            border = (flags & DFCS_MONO) ? 0xA00Fu : (0x300Fu | (flags & DFCS_FLAT ? BF_FLAT : 0u));
        else if (flags & DFCS_MONO)
            border = 0xA00Fu;
        else
            border = BF_RECT | ((flags & DFCS_TRANSPARENT) ? 0u : BF_MIDDLE) | ((flags & DFCS_FLAT) ? BF_FLAT : 0u);
        DrawEdge(context, rect, edge, border);
    }
    // With no glyph there is nothing to measure or print, so a measuring call returns with the
    // rectangle unchanged.
    if (!glyph)
        return;
    const ref_ptr<Graphics::CFont>& font = m_manager->GetFrameFont();
    // A 10 x 10 glyph stands in when there is no frame font, so measuring still gives a usable
    // size of 16 x 13, though no glyph is printed.
    const int32_t width = font ? font->GetCharWidth(char16_t(glyph[0])) : 10;
    const int32_t height = font ? font->GetLineHeight() : 10;
    if (flags & DFCS_ADJUSTRECT) {
        rect = SControlRect{0, 0, width + 6, height + 3};
        return;
    }
    int32_t x = rect.left + (rect.Width() - width) / 2;
    int32_t y = rect.top + (rect.Height() - height) / 2;
    // The glyph moves one pixel right and down with the press, in step with the sunken edge drawn
    // above.
    if (flags & DFCS_PUSHED) {
        ++x;
        ++y;
    }
    if (font)
        context.PrintGlyph(font, glyph, x, y, 0, 0xFF000000u);
}

// Moves the origin by dx, dy and narrows the clip to the given rectangle, which is in the new
// local coordinates. Each push needs its own PopClip, in reverse order.
void CControlsDrawing::PushClip(CControlsDrawContext& context, int32_t dx, int32_t dy, const SControlRect& rect)
{
    CControlsDrawContext::SClipRecord record;
    record.before = context.GetState();
    CControlsDrawContext::SState state = record.before;
    if (state.clipOn) {
        state.originX += dx;
        state.originY += dy;
        const SControlRect& c = record.before.clip;
        // The two rectangles can only be intersected in the same coordinates, so the new one is
        // shifted into the outer system and the result shifted back. With an outer clip of (0, 0,
        // 100, 100), a shift of (80, 10) and a rectangle (0, 0, 50, 20), the overlap is (80, 10,
        // 100, 30) and the new clip (0, 0, 20, 20).
        const SControlRect moved{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        SControlRect both{std::max(moved.left, c.left), std::max(moved.top, c.top), std::min(moved.right, c.right),
                          std::min(moved.bottom, c.bottom)};
        state.clip = SControlRect{both.left - dx, both.top - dy, both.right - dx, both.bottom - dy};
    } else {
        state.originX = dx;
        state.originY = dy;
    }
    state.clipOn = true;
    record.after = state;
    context.GetClipStack().push_back(record);
    context.SetState(state);
}

// Goes back to the state recorded by the matching push, as an intersection cannot be undone by
// arithmetic. On an empty stack it answers false and leaves the state as it is.
bool CControlsDrawing::PopClip(CControlsDrawContext& context)
{
    std::vector<CControlsDrawContext::SClipRecord>& stack = context.GetClipStack();
    if (stack.empty())
        return false;
    // Copied by value because pop_back destroys the record it comes from.
    const CControlsDrawContext::SState before = stack.back().before;
    stack.pop_back();
    context.SetState(before);
    return true;
}

float CControlsDrawing::GetTextWidth(const CString& text, const ref_ptr<Graphics::CFont>& font, float scaleX,
                                     float /*scaleY*/)
{
    if (!font)
        return 0.0f;
    // Empty text is handed to the font as a null pointer, and only the horizontal scale affects
    // the result.
    return font->GetTextWidth(text.IsEmpty() ? nullptr : text.c_str(), 16.0f, scaleX);
}

} // namespace Engine::Controls
