/*
 * Maps frame, offset, tile, flip and opacity properties onto a sprite object and stores the two
 * frame modes in scene data. The accessors fetch the target anew on each call through
 * GetSpriteObject, so they follow a target that goes away. Setting a frame runs from percent to
 * frame number, down to a whole index, then through PlaceFrame, which clamps or wraps it. The two
 * mode flags belong to the wrapper, not the target, and change how later reads and writes of the
 * frame are understood.
 */
#include "engine/scene/wrappers/AniSpriteObject.h"

#include <algorithm>
#include <cmath>

#include "engine/place/PlaceSprites.h"

using Engine::Geometry::CVector2;

CAniSpriteObject::CAniSpriteObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

bool CAniSpriteObject::Serialize(::CArchive& archive, int version)
{
    // The base part comes first in the data, both ways; when it answers false, this wrapper's
    // chunk is neither written nor read.
    if (!CAniPlaceBaseObject::Serialize(archive, version))
        return false;
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        // The clamp flag is stored inverted: the defaults, percent and clamped, give 1, and
        // percent with wrapping gives 3.
        archive.WriteInt((percentFrames ? kPercentFramesBit : 0) | (clampFrames ? 0 : kWrapFramesBit));
        archive.EndChunk();
        return true;
    }
    ReadOwnChunkHeader(archive, kChunkId);
    const int32_t flags = archive.ReadInt();
    percentFrames = (flags & kPercentFramesBit) != 0;
    clampFrames = (flags & kWrapFramesBit) == 0;
    return true;
}

PlaceSDK::CPlaceSpriteObject* CAniSpriteObject::GetSpriteObject() const
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // The kind decides, not the class alone: a sprite object of kind 3 is turned away here.
    if (!object || object->GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    return Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(object);
}

int32_t CAniSpriteObject::GetFrameCount(const PlaceSDK::CPlaceSpriteObject& sprite)
{
    const PlaceSDK::CFileChunk* reference = sprite.GetSprite();
    const SprSDK::CSprSprite* frames = reference ? reference->GetSprite() : nullptr;
    return frames ? static_cast<int32_t>(frames->frames.size()) : 0;
}

int32_t CAniSpriteObject::PlaceFrame(int32_t index, int32_t frameCount, bool clamp)
{
    // Without frames there is nothing to clamp to or wrap by: frame 0.
    if (frameCount <= 0)
        return 0;
    // With 20 frames, index -3 gives 0 and index 25 gives 19.
    if (clamp)
        return index < frameCount ? std::max(index, 0) : frameCount - 1;
    if (index < 0) {
        // -1 is the last frame, -frameCount the first (in 64 bits: -index - 1 may not fit).
        const int64_t back = (int64_t(frameCount) - index - 1) % frameCount;
        // With 20 frames, index -21 gives back = 40 % 20 = 0 and so frame 19. Since back lies
        // between 0 and frameCount - 1, the result does too.
        return static_cast<int32_t>(frameCount - back - 1);
    }
    return index % frameCount;
}

float CAniSpriteObject::GetFrame()
{
    PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject();
    if (!sprite)
        return 0.0f;
    float frame = static_cast<float>(sprite->GetFrame());
    const int32_t count = GetFrameCount(*sprite);
    // The count test prevents a division by zero; without frames the raw frame number is returned.
    // Frame 10 of 20 reads as 50.
    if (percentFrames && count > 0) {
        const float fraction = frame / static_cast<float>(count);
        frame = fraction * kFractionToPercent;
    }
    return frame;
}

void CAniSpriteObject::SetFrame(float value)
{
    PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject();
    if (!sprite)
        return;
    const int32_t count = GetFrameCount(*sprite);
    // The product is formed in double and rounded once, so that whole percentages of the
    // frame count land on their frame (50 % of 20 frames is frame 10, not 9.999999).
    if (percentFrames)
        value = static_cast<float>(static_cast<double>(count) * 0.01 * static_cast<double>(value));
    // Outside the int range (or not a number) the frame is beyond every end.
    const float floored = std::floor(value);
    int32_t index = 0;
    // Converting a float outside the int range is undefined, so the ends are assigned directly;
    // 2147483520 is the largest float below 2^31. Rounding down rather than towards zero makes
    // -0.5 index -1, which wraps to the last frame.
    if (floored >= 2147483520.0f)
        index = INT32_MAX;
    else if (floored <= -2147483648.0f || std::isnan(floored))
        index = INT32_MIN;
    else
        index = static_cast<int32_t>(floored);
    sprite->SetFrame(PlaceFrame(index, count, clampFrames));
}

CVector2 CAniSpriteObject::GetSpriteOffset()
{
    const PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject();
    if (!sprite)
        return CVector2{};
    return CVector2{sprite->spriteOffsetX * kFractionToPercent, sprite->spriteOffsetY * kFractionToPercent};
}

void CAniSpriteObject::SetSpriteOffset(CVector2 value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject()) {
        // Division rounds once, while 0.01f is already rounded, so a product could differ in the
        // last bit. 25 is stored as 0.25.
        sprite->spriteOffsetX = value.x / 100.0f;
        sprite->spriteOffsetY = value.y / 100.0f;
    }
}

CVector2 CAniSpriteObject::GetSpriteTile()
{
    const PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject();
    return sprite ? CVector2{sprite->spriteTileX, sprite->spriteTileY} : CVector2{};
}

void CAniSpriteObject::SetSpriteTile(CVector2 value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject()) {
        sprite->spriteTileX = value.x;
        sprite->spriteTileY = value.y;
    }
}

// Opacity bypasses GetSpriteObject and its kind test, so it also works on a sprite object of kind
// 3.
float CAniSpriteObject::GetOpacity() { return GetTargetOpacity(); }

void CAniSpriteObject::SetOpacity(float value) { SetTargetOpacity(value); }

bool CAniSpriteObject::GetFlipX()
{
    const PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject();
    return sprite && sprite->Flags().flipX;
}

void CAniSpriteObject::SetFlipX(bool value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject())
        sprite->Flags().flipX = value;
}

bool CAniSpriteObject::GetFlipY()
{
    const PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject();
    return sprite && sprite->Flags().flipY;
}

void CAniSpriteObject::SetFlipY(bool value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = GetSpriteObject())
        sprite->Flags().flipY = value;
}
