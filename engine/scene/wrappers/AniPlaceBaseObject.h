#pragma once
// CAniPlaceBaseObject: the base of the wrappers of place objects. It gives every place
// object's wrapper the target's name, the nine properties that every place object has, and
// the chunk that stores the target's identity in scene data.
//
// Properties, in scene-editor units (registered in WrapperRegistration.cpp):
//   "Angle"       float    rotation angle in degrees (x 0.01745329 in, x 57.29578 out)
//   "Position"    CVector2 position x, y; setting makes z 0
//   "Position3D"  CVector3 position
//   "Rotation3D"  CAXYZ    rotation angle (radians, unconverted) and axis
//   "Zoom"        CVector2 scale in percent; setting makes z 0
//   "Zoom3D"      CVector3 scale in percent
//   "Size"        CVector2 size x, y; setting makes z 0
//   "Color"       CVector4 colour in percent, quantised to 8 bits per channel
//   "Hide"        bool     hidden flag
// Every conversion is done and stored in single precision. Without target (or after
// Discard) writes are ignored and reads give zeros.
//
// Scene data, after the animatable part (from scene version 0x105 on):
//   chunk 0x4545, version 0x101:  int32 identity of the target's place object (0: none)
// Reading looks the identity up in the place file whose scene is being read
// (CPublishedPlaceModel); outside such a read it throws PlaceSDK::CPlaceException.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/scene/wrappers/AniObject.h"

class CAniPlaceBaseObject : public CAniObject
{
    ORV_CLASS_DESC_BASE(CAniPlaceBaseObject, CAniObject)

public:
    static constexpr int32_t kChunkId = 0x4545;
    static constexpr int32_t kChunkVersion = 0x101;
    // Scene versions from which wrappers store the animatable part before their chunk.
    static constexpr int kAnimatablePartVersion = 0x105;

    // The scene editor's unit conversions, single-precision constants.
    static constexpr float kPercentToFraction = 0.01f;
    static constexpr float kFractionToPercent = 100.0f;
    static constexpr float kDegreesToRadians = 0.01745329f;
    static constexpr float kRadiansToDegrees = 57.29578f;

    // The animatable part's Discard, then the wrapper forgets its target (the link is not
    // told: it is the link that lets go).
    void Discard() override;
    // The name of the target's place object; empty without target.
    void GetName(Engine::CString& name) override;
    // The animatable part (from version 0x105), then chunk 0x4545. False when the
    // animatable part answers false.
    bool Serialize(::CArchive& archive, int version) override;

    // The place object that holds the target link, or null.
    PlaceSDK::CPlaceObject* GetPlaceObject() const;

    float GetAngle() const;
    void SetAngle(float value);
    Engine::Geometry::CVector2 GetPosition() const;
    void SetPosition(Engine::Geometry::CVector2 value);
    Engine::Geometry::CVector3 GetPosition3D() const;
    void SetPosition3D(Engine::Geometry::CVector3 value);
    Engine::Geometry::CAXYZ GetRotation3D() const;
    void SetRotation3D(Engine::Geometry::CAXYZ value);
    Engine::Geometry::CVector2 GetZoom() const;
    void SetZoom(Engine::Geometry::CVector2 value);
    Engine::Geometry::CVector3 GetZoom3D() const;
    void SetZoom3D(Engine::Geometry::CVector3 value);
    Engine::Geometry::CVector2 GetSize() const;
    void SetSize(Engine::Geometry::CVector2 value);
    Engine::Geometry::CVector4 GetColor() const;
    void SetColor(Engine::Geometry::CVector4 value);
    bool GetHide() const;
    void SetHide(bool value);

protected:
    // The "pTarget" argument of the registry's constructor records: the thing's link.
    explicit CAniPlaceBaseObject(PlaceSDK::CPlaceBaseObject* target) : CAniObject(LinkOf(target)) {}

    // The "Opacity" property that the sprite, particle-emitter and mesh wrappers share: the
    // colour's 8-bit alpha in percent; setting keeps the 8-bit red, green and blue and
    // stores alpha value / 100 quantised to 8 bits (below 0 gives 0, 100 and more 1).
    float GetTargetOpacity() const;
    void SetTargetOpacity(float value);

    // Reads the header of a derived wrapper's own chunk: another id throws Engine::CException
    // "Invalid chunk"; the version is not checked.
    static void ReadOwnChunkHeader(::CArchive& archive, int32_t id);
};
