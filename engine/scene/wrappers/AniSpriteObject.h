#pragma once
// CAniSpriteObject: the wrapper of sprite objects (kind 1 with a sprite, kind 3 without).
//
// Properties beyond the nine of CAniPlaceBaseObject:
//   "Frame"         float    current frame; in percent of the frame count while percent
//                            frames is on; clamped to the frames, or wrapping around
//   "SpriteOffset"  CVector2 sprite offset in percent (x 0.01 in, x 100 out)
//   "SpriteTile"    CVector2 sprite tile, unconverted
//   "Opacity"       float    colour alpha in percent (any kind of target)
//   "FlipX", "FlipY" bool    the flip flags
// The frame, offset, tile and flip properties act on a target of kind 1 only: on any other
// target (a sprite object without sprite among them) writes are ignored and reads give 0
// and false. A sprite of no frames shows frame 0 whatever is set.
//
// Scene data after chunk 0x4545: chunk 0x5050, version 0x102, int32 flags (bit 0 percent
// frames, bit 1 frames wrap); another chunk id throws Engine::CException "Invalid chunk".
#include <cstdint>

#include "engine/scene/wrappers/AniPlaceBaseObject.h"

class CAniSpriteObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniSpriteObject, CAniPlaceBaseObject)

public:
    static constexpr int32_t kChunkId = 0x5050;
    static constexpr int32_t kChunkVersion = 0x102;
    static constexpr int32_t kPercentFramesBit = 0x1;
    static constexpr int32_t kWrapFramesBit = 0x2;

    explicit CAniSpriteObject(PlaceSDK::CPlaceBaseObject* pTarget);

    bool Serialize(::CArchive& archive, int version) override;

    float GetFrame();
    void SetFrame(float value);
    Engine::Geometry::CVector2 GetSpriteOffset();
    void SetSpriteOffset(Engine::Geometry::CVector2 value);
    Engine::Geometry::CVector2 GetSpriteTile();
    void SetSpriteTile(Engine::Geometry::CVector2 value);
    float GetOpacity();
    void SetOpacity(float value);
    bool GetFlipX();
    void SetFlipX(bool value);
    bool GetFlipY();
    void SetFlipY(bool value);

    // The frame a sprite of frameCount frames shows for frame index (the wrap rule is used
    // when clamp is false); 0 for a sprite of no frames.
    static int32_t PlaceFrame(int32_t index, int32_t frameCount, bool clamp);

    bool percentFrames = true;
    bool clampFrames = true;

private:
    // The target as a sprite object of kind 1, or null.
    PlaceSDK::CPlaceSpriteObject* GetSpriteObject() const;
    // The number of frame records of the object's sprite; 0 without frame list.
    static int32_t GetFrameCount(const PlaceSDK::CPlaceSpriteObject& sprite);
};
