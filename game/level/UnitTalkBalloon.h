#pragma once
// The speech balloon of the talk steps of the tutorial and hint scripts: one record per unit
// and per actor object of the hotel. The talk steps give the record a text (and measure it
// with MeasureTextWithFont); the level's overlay pass draws it above the speaker with
// DrawTalkBalloon while its pop-in value grows from 0 to 1.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/text/TextEffects.h"

class CHotelLevel;

namespace Engine::Graphics {
class CDrawQueue;
} // namespace Engine::Graphics

namespace HotelObjects {

inline constexpr const char* kTalkBalloonSprite = "baloon-talk";
inline constexpr const char* kTalkBalloonFlippedSprite = "baloon-talk-flip";
inline constexpr const char* kTalkBalloonOffset = "UNIT_TALK_BALOON_OFFSET";
inline constexpr const char* kTalkBalloonFlippedOffset = "UNIT_TALK_BALOON_FLIPPED_OFFSET";
inline constexpr const char* kTalkTextWidth = "UNIT_TALK_TEXT_WIDTH";
// The fonts of the game screen's resource set that the balloons over units print in.
inline constexpr const char* kTalkFont = "small_font_talk_hover";
inline constexpr const char* kBalloonFont = "small_font";

struct CUnitTalkBalloon
{
    // The balloon points the other way.
    uint8_t flipped = 0;
    // The text is printed letter by letter with the zoom effect.
    uint8_t printingEffectOn = 0;
    // The measured size of the text.
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    Engine::CString text;
    // 0 to 1, driven by the talk step: scales the balloon in and is the text's alpha.
    float popIn = 0.0f;
    // On screen: a text and some of its pop-in.
    bool IsShown() const { return !text.IsEmpty() && popIn > 0.0f; }
    // From "spr/controls.spr" (held through the file; null when the file lacks them).
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> sprites;
    Engine::Graphics::SprFile::CAnimSpriteInstance* normalSprite = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* flippedSprite = nullptr;
    // Horizontal shifts in pixels and the wrap width of the text.
    int32_t normalOffset = 0;
    int32_t flippedOffset = 0;
    int32_t textWidthLimit = 0;
    Engine::Graphics::CTextToolPrintingEffectZoom printingEffect;
    // The move the level's overlay pass gives the balloon, its text with it, to keep it off
    // another balloon shown at the same time (KeepApart); 0 when it stands alone.
    int32_t apartX = 0;
    int32_t apartY = 0;
};

// Reads "UNIT_TALK_BALOON_OFFSET", "UNIT_TALK_BALOON_FLIPPED_OFFSET" and
// "UNIT_TALK_TEXT_WIDTH" (a missing one throws the settings' "Can't find setting named
// '%s'") and looks the two sprites up.
void InitTalkBalloon(CUnitTalkBalloon& balloon, CHotelLevel& level);
// Copies the record's text into `text` and measures it in the talk font, centred and wrapped
// at the record's width limit; the size becomes the record's text width and height.
void MeasureTextWithFont(Engine::CString& text, CUnitTalkBalloon& balloon, CHotelLevel& level);
// The balloon's box on the screen where DrawTalkBalloon puts it at its full size, without the
// apart move; false (and no box) for an empty text.
bool TalkBalloonBox(CHotelLevel& level, const CUnitTalkBalloon& balloon, float cx, float cy,
                    Engine::Geometry::CRect& box);
// The balloon and its text above the cell (cx, cy), moved by its apart move; speaker top and bottom are the world
// rows of the speaker's rectangle. Nothing for an empty text.
void DrawTalkBalloon(CHotelLevel& level, CUnitTalkBalloon& balloon, Engine::Graphics::CDrawQueue& queue, float cx,
                     float cy, float speakerTop, float speakerBottom);

} // namespace HotelObjects
