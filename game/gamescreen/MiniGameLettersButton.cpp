/*
 * Draws one letter tile of a word puzzle and handles its press. Draw takes the tile's state, font
 * and fade from the button and passes them to DrawTile, which picks a sprite frame through
 * TileFrame, stretches it over the rectangle and prints the letter on top. The fade value `appear`
 * serves both as the alpha of frame and letter and as the test that keeps a hidden tile drawn
 * until it has faded out.
 */
#include "game/gamescreen/MiniGameLettersButton.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextEffects.h"
#include "engine/render2d/text/TextTool.h"
#include "game/ui/HotelControlsHost.h"

using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

// The puzzle's own click, played in place of the button's.
constexpr const char kLettersClickSound[] = "words_puzzle_click";
// Below this the fade counts as gone.
constexpr float kLettersFadeEpsilon = 0.0001f;
// The frame's draw flags and the letter's layout (centred both ways).
constexpr uint32_t kTileDrawFlags = 4;
constexpr uint32_t kTileTextFlags = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_VCENTER;

uint32_t LettersWhite(float alpha)
{
    // The finite test comes first because std::clamp lets NaN through, and converting NaN to an
    // integer is undefined. An infinite alpha also becomes 0, not 1. An alpha of 0.5 gives 127, so
    // the colour is 0x7FFFFFFF.
    const float a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
    return (uint32_t(a * 255.0f) << 24) | 0x00FFFFFFu;
}

} // namespace

CMenuMiniGameLettersButton::~CMenuMiniGameLettersButton() = default;

bool CMenuMiniGameLettersButton::OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    // A disabled or fading tile refuses the press before the click sound is played.
    if (IsDisabled() || IsFading())
        return false;
    HotelUi::PlayControlSound(kLettersClickSound);
    highlighted = false;
    // The engine button's press, past the game button's own sound.
    return Engine::Controls::CButton::OnMouseDown(x, y, modifiers, hitCode);
}

// The step depends on dt alone.
void CMenuMiniGameLettersButton::Update(double /*time*/, double dt) { UpdateScale(dt, 10.0f); }

int32_t CMenuMiniGameLettersButton::TileFrame(int32_t frameCount, bool hovered, bool filled, bool flagged)
{
    // The flagged frame wins over all other states, and hovering changes only a filled tile. The
    // clamp serves sprites with fewer frames: a flagged tile of a three-frame sprite shows frame
    // 2.
    const int32_t frame = flagged ? 3 : (filled ? (hovered ? 2 : 1) : 0);
    return std::clamp(frame, 0, std::max(frameCount - 1, 0));
}

void CMenuMiniGameLettersButton::DrawTile(Engine::Controls::CControlsDrawContext& context, CAnimSpriteInstance* sprite,
                                          const Engine::Controls::SControlRect& rect, bool hovered, bool filled,
                                          bool flagged, const Engine::CWideString& letter,
                                          const Engine::ref_ptr<Engine::Graphics::CFont>& font, float alpha)
{
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    if (!sprite || !queue || sprite->GetFrameCount() <= 0)
        return;
    const int32_t frame = TileFrame(sprite->GetFrameCount(), hovered, filled, flagged);
    const int32_t frameWidth = sprite->GetFrameWidth(frame), frameHeight = sprite->GetFrameHeight(frame);
    // The frame size is the divisor of the scales below, so an empty frame has to stop here.
    if (frameWidth <= 0 || frameHeight <= 0)
        return;
    const float scaleX = float(rect.Width()) / float(frameWidth);
    const float scaleY = float(rect.Height()) / float(frameHeight);
    const uint32_t color = LettersWhite(alpha);
    // The frame number is kept in the sprite, not passed with the draw call, so it has to be set
    // before each draw.
    sprite->GetPrototype().frame = frame;
    Engine::Graphics::DrawImageFlags(*queue, *sprite, float(rect.left), float(rect.top), scaleX, scaleY, color,
                                     kTileDrawFlags);
    // The frame is flushed before the letter is printed, so that the letter lands over it.
    queue->FlushIfPending();
    if (letter.IsEmpty() || !font)
        return;
    const STextBox box{float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)};
    // The letter grows with the tile about the tile's centre.
    Engine::Graphics::CTextToolZoomFromCenter zoom{(box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f,
                                                   scaleX};
    // The zoom uses the horizontal scale only: a frame 64 wide in a tile 96 wide enlarges the
    // letter 1.5 times, whatever the tile's height.
    PrintText(context, font, letter.c_str(), box, kTileTextFlags, color, &zoom);
    queue->FlushIfPending();
}

void CMenuMiniGameLettersButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    // Written as a negated "greater than" so that a NaN fade also counts as gone.
    if (!HasStyle(Engine::Controls::STYLE_VISIBLE) && !(appear > kLettersFadeEpsilon))
        return;
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    CAnimSpriteInstance* sprite = object ? Engine::Controls::GetPlaceSpriteInstance(*object) : nullptr;
    if (!sprite)
        return;
    const Engine::Controls::SControlRect& window = GetWindowRect();
    // The rectangle starts at 0, 0: only the window's size is used, not its position.
    const Engine::Controls::SControlRect rect{0, 0, window.Width(), window.Height()};
    DrawTile(context, sprite, rect, IsHovered(), filled, flagged, letter, GetFont(), appear);
}
