#pragma once
// The wrappers of the place objects that add nothing or little to the nine common
// properties of CAniPlaceBaseObject:
//   CAniPlaceObject   the common place-object class itself (no kind of its own)
//   CAniGroupObject   kind 4, groups
//   CAniSplineObject  kind 2, splines
//   CAniPointObject   kind 5, points
//   CAniCameraObject  kind 7, cameras: "FOV", the field of view in degrees
// None has a chunk of its own: scene data holds the animatable part and chunk 0x4545.
#include "engine/scene/wrappers/AniPlaceBaseObject.h"

class CAniPlaceObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniPlaceObject, CAniPlaceBaseObject)

public:
    explicit CAniPlaceObject(PlaceSDK::CPlaceBaseObject* pTarget);
};

class CAniGroupObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniGroupObject, CAniPlaceBaseObject)

public:
    explicit CAniGroupObject(PlaceSDK::CPlaceBaseObject* pTarget);
};

class CAniSplineObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniSplineObject, CAniPlaceBaseObject)

public:
    explicit CAniSplineObject(PlaceSDK::CPlaceBaseObject* pTarget);
};

class CAniPointObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniPointObject, CAniPlaceBaseObject)

public:
    explicit CAniPointObject(PlaceSDK::CPlaceBaseObject* pTarget);
};

class CAniCameraObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniCameraObject, CAniPlaceBaseObject)

public:
    explicit CAniCameraObject(PlaceSDK::CPlaceBaseObject* pTarget);

    // Field of view in degrees (x 57.29578 out, x 0.01745329 in); 0 and ignored when the
    // target is no camera.
    float GetFOV() const;
    void SetFOV(float value);

private:
    PlaceSDK::CPlaceCameraObject* GetCamera() const;
};
