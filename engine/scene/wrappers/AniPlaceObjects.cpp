/*
 * Constructs the wrappers of the plainer place objects and converts a camera's field of view
 * between the radians its target holds and degrees. Each constructor hands the target to the base,
 * then calls InitWrapper on itself.
 */
#include "engine/scene/wrappers/AniPlaceObjects.h"

CAniPlaceObject::CAniPlaceObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

CAniGroupObject::CAniGroupObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

CAniSplineObject::CAniSplineObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

CAniPointObject::CAniPointObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

CAniCameraObject::CAniCameraObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

PlaceSDK::CPlaceCameraObject* CAniCameraObject::GetCamera() const
{
    // Looked up anew on each call, so after Discard the camera accessors find null.
    return Engine::DynamicCast<PlaceSDK::CPlaceCameraObject>(GetPlaceObject());
}

float CAniCameraObject::GetFOV() const
{
    const PlaceSDK::CPlaceCameraObject* camera = GetCamera();
    // A stored 1.0 reads as 57.29578.
    return camera ? camera->fieldOfView * kRadiansToDegrees : 0.0f;
}

void CAniCameraObject::SetFOV(float value)
{
    if (PlaceSDK::CPlaceCameraObject* camera = GetCamera())
        camera->fieldOfView = value * kDegreesToRadians;
}
