#pragma once
// CHotelBaseControl: the game control mixin, the second base of every game control and game
// dialog. Each game control class derives first from an engine control class
// (Engine::Controls::CDialog, CButton, CStatic, CEdit, CSlider, CList or CBaseControl) and then
// from this class, and names both in its class descriptor (ORV_CLASS_DESC_BASES), so that:
//   - a pointer to the object is a pointer to its engine control (the controls builder and
//     the reflection's boxes rely on the engine control coming first);
//   - code holding the engine control reaches the mixin by Engine::DynamicCast, and code holding
//     the mixin reaches the control the same way (GetControl), both through the descriptors.
// The mixin's class descriptor is a root descriptor; the object's first virtual operation,
// asked through either part, answers the descriptor of the whole object.
//
// It carries what the engine controls lack: layout margins and minimum sizes, the fade of a
// dialog (driven by the dialog base, MenuDialog.h), an eased move of the control's rectangle,
// the two text effects game texts are printed with, the text colour, a list of item controls,
// and the drawings of sprite frames stretched to a rectangle (nine-patch frames, three-part
// bars, the balloon frame, the tail panel and the notch bar).
//
// The drawings read frame sizes from the sprite of a place sprite object (kind 1) and draw its
// pieces into the drawing context's queue in the control's client coordinates, flushing at the
// end. A stretched piece whose source frame has no width or height, or whose stretch length
// would be negative (a rectangle smaller than the fixed pieces), is left out, so no division by
// zero and no mirrored piece ever reaches the queue. Colours are packed 0xAABBGGRR.
#include <cstdint>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/core/base/ClassDesc.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/render2d/text/Font.h"
#include "engine/render2d/text/TextEffects.h"
#include "engine/render2d/text/TextTool.h"

namespace PlaceSDK {
class CPlaceObject;
}
namespace Engine::Controls {
class CControlsDrawContext;
}
namespace Engine::Graphics {
class CGraphics;
namespace SprFile {
class CAnimSpriteInstance;
}
} // namespace Engine::Graphics
namespace HotelUi {
class CSpritePieces;
}

// A width and a height in pixels.
struct SControlSize
{
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const SControlSize&) const = default;
};

class CHotelBaseControl
{
    ORV_CLASS_DESC(CHotelBaseControl)

public:
    using CControl = Engine::Controls::CBaseControl;
    using CRect = Engine::Controls::SControlRect;
    using CContext = Engine::Controls::CControlsDrawContext;

    explicit CHotelBaseControl(bool isDialog);
    // Releases the move curve and frees the item list (not the items).
    virtual ~CHotelBaseControl();
    CHotelBaseControl(const CHotelBaseControl&) = delete;
    CHotelBaseControl& operator=(const CHotelBaseControl&) = delete;

    // --- Virtual operations, in slot order (after the class descriptor) ---
    // (0, 0), with margins too.
    virtual SControlSize GetPreferredSize(bool withMargins);
    // Appends the control to `items` (not counted).
    virtual void AddItem(CControl* control);
    virtual int32_t GetItemCount() { return 0; }
    virtual CControl* GetItemControl(int32_t /*index*/) { return nullptr; }
    virtual CHotelBaseControl* GetItemMixin(int32_t /*index*/) { return nullptr; }
    virtual float GetAlpha() { return 1.0f; }
    // Changes a 2 x 3 drawing matrix in place; the mixin leaves it as it is.
    virtual void ApplyTransform(Engine::Geometry::CMatrix23& /*matrix*/) {}
    virtual bool IsPrintingFinished() { return printingEffect.finished != 0; }
    // Starts an eased move of the control's window rectangle by (dx, dy) over the time span
    // (start, length) in seconds, replacing a running move from the present position.
    virtual void AnimateMoveBy(int32_t dx, int32_t dy, float start, float length);
    // The base only lets go of the reference it was given.
    virtual void SetHoverFont(const Engine::ref_ptr<Engine::Graphics::CFont>& font);

    // --- Plain operations ---
    // The engine control part of the object (null only for a mixin on its own).
    CControl* GetControl();
    const CControl* GetControl() const;
    // The running move and the printing effect, from the update of the controls that move or
    // print (time and dt in seconds).
    void UpdateEffects(double time, double dt);
    // Where the origin of the control's place object lies within its sprite rectangle, as
    // fractions of its width and height; (0, 0) without a place object, and 0 on an axis
    // where the rectangle has no size.
    void GetPivot(float& x, float& y);
    // The point of the control's window rectangle at that pivot.
    void GetAnchorPoint(float& x, float& y);
    // The fade as a rate: seconds for a whole fade (1 / seconds per second). A time that is not
    // a positive finite number makes every fade complete in the step it starts.
    void SetFadeTime(float seconds);

    // The colour with its alpha byte replaced by trunc(A / 255 x alpha x 255).
    static uint32_t MultiplyAlpha(uint32_t color, float alpha);
    // The size of the text measured with the font at the wrap width and layout flags, rounded
    // with floor(x + 0.5); (0, 0) without a live font or device.
    static SControlSize MeasureText(Engine::Graphics::CGraphics* device, const Engine::ref_ptr<Engine::Graphics::CFont>& font,
                                    const Engine::CString& text, int32_t wrapWidth, uint32_t flags);
    // The text tool's layout flags of a style word (Engine::Controls::CStatic::GetLayoutFlags);
    // with `measure`, the text is measured with the flags without the two centring bits into
    // outSize and those flags are returned.
    static uint32_t GetTextLayout(Engine::Graphics::CGraphics* device, const Engine::ref_ptr<Engine::Graphics::CFont>& font,
                                  int32_t wrapWidth, const Engine::CString& text, bool measure, SControlSize* outSize,
                                  uint32_t style);

    // A box of text in the drawing context's coordinates.
    struct STextBox
    {
        float left, top, right, bottom;
    };
    // Prints the wide text into the box in the font and colour with the text tool's layout flags
    // and `spacing` pixels between letters. With an effect the laid-out letters are collected,
    // the effect acts on them and they are queued; without one they are printed straight. The
    // queue is flushed at the end; nothing is printed without a text tool or a live font.
    // With `printed`, the letters are collected in any case and a copy of them as drawn (after
    // the effect) is left there.
    static void PrintText(CContext& context, const Engine::ref_ptr<Engine::Graphics::CFont>& font, const char16_t* text,
                          const STextBox& box, uint32_t flags, uint32_t color,
                          Engine::Graphics::CTextToolBaseEffect* effect, float spacing = 0.0f,
                          std::vector<Engine::Graphics::SGlyphRecord>* printed = nullptr);

    // --- Stretched sprite frames (the object must be a sprite object; others draw nothing) ---
    // Nine-patch, frames 0 to 8 in rows of three, top row first; the object's own colour.
    static void DrawFrame9(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object);
    // Frames 0 top, 1 middle (stretched), 2 bottom.
    static void DrawFrame3V(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object, uint32_t color);
    // Frames f, f + 1 (stretched), f + 2 from left to right.
    static void DrawFrame3H(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object, uint32_t color,
                            int32_t firstFrame);
    // The speech balloon: side pieces 0 and 2 cut at half the height, centre column 1.
    static void DrawBalloonFrame(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object, uint32_t color,
                                 bool mirrored);
    // Three bands: 0 top, 1 a one-pixel middle band, 2 the bottom band with a tail.
    static void DrawTailPanel(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object, uint32_t color);
    // Frames 0 left end, 1 filler, 2 notch, 3 right end; the notch `shift` pixels off the centre.
    static void DrawNotchBar(CContext& context, const CRect& rect, PlaceSDK::CPlaceObject& object, int32_t shift);
    // The same bar of a sprite (a hint's pointer bar), in the colour, with linear filtering.
    static void DrawNotchBar(CContext& context, const CRect& rect, Engine::Graphics::SprFile::CAnimSpriteInstance& sprite,
                             uint32_t color, int32_t shift);

private:
    static void DrawNotchBarPieces(HotelUi::CSpritePieces& pieces, const CRect& rect, uint32_t color, int32_t shift);

public:
    // --- Fields, in the order of the data model ---
    std::vector<CControl*> items;
    int32_t marginLeft = 0;
    int32_t marginTop = 0;
    int32_t marginBottom = 0;
    int32_t marginRight = 0;
    int32_t minHeight = 0;
    int32_t minWidth = 0;
    int32_t textWidth = 0;
    bool isDialog;
    float fade = 1.0f;
    float fadeSpeed = 2.25f;
    bool alphaFollowsFade = false;
    float alpha = 0.0f;
    bool fading = false;
    bool fadingIn = false;
    bool centerHorizontally = false;
    bool centerVertically = false;
    int32_t moveDeltaX = 0;
    int32_t moveDeltaY = 0;
    CRect moveStartRect;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> moveCurve;
    float linkOffsetX = 0.0f;
    float linkOffsetY = 0.0f;
    bool groupController = false;
    CHotelBaseControl* linked = nullptr;
    bool printing = false;
    uint32_t textColor = 0xFFFFFFFFu;
    Engine::Graphics::CTextToolPrintingEffectZoom printingEffect;
    Engine::Graphics::CTextToolZoomFromCenter zoomEffect{0.0f, 0.0f, 1.0f};
};

// The mixin of a control, or null when the control is no game control.
CHotelBaseControl* GetMixin(Engine::Controls::CBaseControl* control);

// Moves the child to the end of the parent's child list, so that it is drawn last; the child
// comes as a counted reference, which is released when done. Nothing for a null or dead
// parent or child, or a child of another parent.
void BringControlToTop(Engine::Controls::CBaseControl* parent, Engine::ref_ptr<Engine::Controls::CBaseControl> child);
