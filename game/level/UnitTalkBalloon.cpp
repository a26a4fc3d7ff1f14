#include "game/level/UnitTalkBalloon.h"

#include <algorithm>
#include <cmath>

#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/BalloonDrawing.h"

namespace HotelObjects {

using Engine::CString;
using Engine::Geometry::CVector2;

namespace {

// The talk text: centred and wrapped.
constexpr uint32_t kTalkMeasureLayout = 0x41;
// A balloon is the text plus this much high, and never lower than its least height.
constexpr int32_t kTalkBalloonPadding = 83;
constexpr int32_t kTalkBalloonLeastHeight = 133;
// The speaker's point lies this far below the top of its rectangle.
constexpr float kSpeakerHeadRoom = 20.0f;
// The text's box starts this far above the balloon, and its centre this far left of it.
constexpr int32_t kTalkTextRaise = 16;
constexpr float kTalkTextShift = 4.0f;

Engine::Graphics::SprFile::CAnimSpriteInstance* FindControlsSprite(CHotelLevel& level, const char* name)
{
    const auto& sprites = level.Resources().GetControlsSprites();
    if (!sprites || !sprites->GetLibrary().FindSprite(CString(name)))
        return nullptr;
    return sprites->GetAnimSpriteInstance(CString(name));
}

} // namespace

void InitTalkBalloon(CUnitTalkBalloon& balloon, CHotelLevel& level)
{
    balloon.textWidthLimit = level.Resources().GetIntSetting(kTalkTextWidth);
    balloon.normalOffset = level.Resources().GetIntSetting(kTalkBalloonOffset);
    balloon.flippedOffset = level.Resources().GetIntSetting(kTalkBalloonFlippedOffset);
    balloon.sprites = level.Resources().GetControlsSprites();
    balloon.normalSprite = FindControlsSprite(level, kTalkBalloonSprite);
    balloon.flippedSprite = FindControlsSprite(level, kTalkBalloonFlippedSprite);
}

void MeasureTextWithFont(CString& text, CUnitTalkBalloon& balloon, CHotelLevel& level)
{
    text = balloon.text;
    HotelData::CHotelGameData* resources = level.Resources().GetResourceSet().Get();
    CHotelGameApplication* application = resources ? resources->GetApplication() : nullptr;
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    if (!device) {
        balloon.textWidth = 0;
        balloon.textHeight = 0;
        return;
    }
    Engine::Graphics::CTextTool tool(device);
    tool.SetFont(resources->GetFont(kTalkFont));
    float width = 0.0f, height = 0.0f;
    tool.MeasureText(text.c_str(), float(balloon.textWidthLimit), kTalkMeasureLayout, false, width, height);
    balloon.textWidth = int32_t(std::floor(width + 0.5f));
    balloon.textHeight = int32_t(std::floor(height + 0.5f));
}

namespace {

// The box of a balloon (see TalkBalloonBox) and how far it was moved onto the screen.
struct STalkBalloonPlace
{
    Engine::Geometry::CRect box;
    int32_t inward = 0;
    int32_t shift = 0;
    int32_t height = 0;
};

STalkBalloonPlace PlaceBalloon(CHotelLevel& level, const CUnitTalkBalloon& balloon, float fx, float fy)
{
    STalkBalloonPlace place;
    const Engine::Graphics::SprFile::CAnimSpriteInstance* sprite =
        balloon.flipped ? balloon.flippedSprite : balloon.normalSprite;
    place.shift = balloon.flipped ? balloon.flippedOffset : balloon.normalOffset;
    const int32_t w = sprite ? sprite->GetFrameWidth(0) : 0;
    place.height = std::max(balloon.textHeight + kTalkBalloonPadding, kTalkBalloonLeastHeight);
    const float k = level.Drawing().balloonFactor;
    place.box.left = int32_t(fx - (float(w / 2) + 2.0f * k)) + place.shift;
    place.box.top = int32_t(fy - (90.0f * k + float(place.height)));
    place.box.right = place.box.left + w;
    place.box.bottom = place.box.top + place.height;
    // A speaker near the screen's side: the balloon moves onto the screen, its text with it.
    int32_t screenWidth = 0, screenHeight = 0;
    level.Resources().GetScreenSize(screenWidth, screenHeight);
    place.inward = BalloonDrawing::ShiftOntoScreen(screenWidth, place.box);
    // Whole on the screen, below the guests' cards, clear of the map's panel and off the
    // dashboard's other controls, which the interface draws over it (a hint said near the top
    // of the view ran under the cards, one near the bottom left under the dog's button); the
    // text follows a move sideways.
    Engine::Geometry::CRect cards, map;
    std::vector<Engine::Geometry::CRect> controls;
    IHotelGameInterface* ui = level.GetGameInterface();
    if (!ui || !ui->GetCardsScreenRect(cards))
        cards = Engine::Geometry::CRect{};
    if (!ui || !ui->GetMapScreenRect(map))
        map = Engine::Geometry::CRect{};
    if (ui)
        ui->GetDashboardScreenRects(controls);
    const int32_t left = place.box.left;
    BalloonDrawing::KeepClearOfTheInterface(screenWidth, screenHeight, cards, map, controls, place.box);
    place.inward += place.box.left - left;
    return place;
}

} // namespace

bool TalkBalloonBox(CHotelLevel& level, const CUnitTalkBalloon& balloon, float cx, float cy,
                    Engine::Geometry::CRect& box)
{
    if (balloon.text.IsEmpty())
        return false;
    const Engine::Geometry::CPoint offset = level.Camera().GetDrawOffset();
    const CVector2 feet = level.Navigation().CellToWorld(cx, cy);
    box = PlaceBalloon(level, balloon, float(int32_t(feet.x + float(offset.x))), float(int32_t(feet.y + float(offset.y))))
              .box;
    return true;
}

void DrawTalkBalloon(CHotelLevel& level, CUnitTalkBalloon& balloon, Engine::Graphics::CDrawQueue& queue, float cx,
                     float cy, float speakerTop, float speakerBottom)
{
    // 1. Nothing to say.
    if (balloon.text.IsEmpty())
        return;
    // 2. The feet F and the head P of the speaker, on the screen.
    const Engine::Geometry::CPoint offset = level.Camera().GetDrawOffset();
    const CVector2 feet = level.Navigation().CellToWorld(cx, cy);
    const float headX = feet.x + float(offset.x);
    const float headY = feet.y - (speakerBottom - speakerTop - kSpeakerHeadRoom) + float(offset.y);
    const auto fx = float(int32_t(feet.x + float(offset.x)));
    const auto fy = float(int32_t(feet.y + float(offset.y)));
    const float s = BalloonDrawing::PopInScale(balloon.popIn);
    BalloonDrawing::CScaleAbout scaled(queue, headX, headY, s * s);
    // 3. The text tool.
    HotelData::CHotelGameData* resources = level.Resources().GetResourceSet().Get();
    Engine::Graphics::CTextTool tool(queue);
    if (resources)
        tool.SetFont(resources->GetFont(kTalkFont));
    const float alpha = std::clamp(balloon.popIn, 0.0f, 1.0f);
    tool.SetColor((uint32_t(alpha * 255.0f) << 24) | 0x00FFFFFFu);
    tool.SetCollectGlyphs(balloon.printingEffectOn != 0);
    // 4. The picture and the shift of the side the balloon points to.
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite =
        balloon.flipped ? balloon.flippedSprite : balloon.normalSprite;
    // 5. The balloon, moved onto the screen and away from another one shown with it.
    STalkBalloonPlace place = PlaceBalloon(level, balloon, fx, fy);
    Engine::Geometry::CRect& box = place.box;
    box.left += balloon.apartX;
    box.right += balloon.apartX;
    box.top += balloon.apartY;
    box.bottom += balloon.apartY;
    const int32_t h = place.height;
    if (sprite)
        BalloonDrawing::DrawFrame3V(queue, *sprite, box, 0xFFFFFFFFu);
    // 6. The text, in a box as high as the balloon and a little above it.
    const float c = fx + float(place.shift + place.inward + balloon.apartX) - kTalkTextShift;
    const int32_t half = balloon.textWidth / 2;
    const float top = float(box.top - kTalkTextRaise);
    BalloonDrawing::PrintBalloonText(tool, balloon.text.c_str(), c - float(half), top, c + float(half), top + float(h));
    // 7. Letter by letter.
    if (balloon.printingEffectOn) {
        balloon.printingEffect.Apply(tool);
        tool.DrawGlyphs();
        tool.GetGlyphs().clear();
    }
}

} // namespace HotelObjects
