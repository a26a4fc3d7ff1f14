#include "engine/scene/wrappers/WrapperRegistration.h"

#include "engine/scene/SceneRegistration.h"
#include "engine/scene/wrappers/AniPlaceObjects.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "engine/scene/wrappers/AniVulkObject.h"

namespace Engine::Scene {

using Reflection::CClassRegistration;
using namespace Registration;

namespace {

// A constructible place-object wrapper: the type, the pTarget constructor, the base.
template <class T>
void RegisterPlaceWrapper(const char* name)
{
    CClassRegistration<T>::DefineType(CString(name));
    AddTargetConstructor<T>();
    AddBases<T, CAniPlaceBaseObject>();
}

void RegisterPlaceBaseObject()
{
    using R = CClassRegistration<CAniPlaceBaseObject>;
    using W = CAniPlaceBaseObject;
    R::DefineType(CString("CAniPlaceBaseObject"));
    AddBases<W, CAnimatable>();
    R::AddAccessorProperty(CString("Angle"), &W::GetAngle, &W::SetAngle);
    R::AddAccessorProperty(CString("Position"), &W::GetPosition, &W::SetPosition);
    R::AddAccessorProperty(CString("Position3D"), &W::GetPosition3D, &W::SetPosition3D);
    R::AddAccessorProperty(CString("Rotation3D"), &W::GetRotation3D, &W::SetRotation3D);
    R::AddAccessorProperty(CString("Zoom"), &W::GetZoom, &W::SetZoom);
    R::AddAccessorProperty(CString("Zoom3D"), &W::GetZoom3D, &W::SetZoom3D);
    R::AddAccessorProperty(CString("Size"), &W::GetSize, &W::SetSize);
    R::AddAccessorProperty(CString("Color"), &W::GetColor, &W::SetColor);
    R::AddAccessorProperty(CString("Hide"), &W::GetHide, &W::SetHide);
}

void RegisterCameraObject()
{
    RegisterPlaceWrapper<CAniCameraObject>("CAniCameraObject");
    CClassRegistration<CAniCameraObject>::AddAccessorProperty(CString("FOV"), &CAniCameraObject::GetFOV,
                                                              &CAniCameraObject::SetFOV);
}

void RegisterSpriteObject()
{
    using R = CClassRegistration<CAniSpriteObject>;
    using W = CAniSpriteObject;
    RegisterPlaceWrapper<W>("CAniSpriteObject");
    R::AddAccessorProperty(CString("Frame"), &W::GetFrame, &W::SetFrame);
    R::AddAccessorProperty(CString("SpriteOffset"), &W::GetSpriteOffset, &W::SetSpriteOffset);
    R::AddAccessorProperty(CString("SpriteTile"), &W::GetSpriteTile, &W::SetSpriteTile);
    R::AddAccessorProperty(CString("Opacity"), &W::GetOpacity, &W::SetOpacity);
    R::AddAccessorProperty(CString("FlipX"), &W::GetFlipX, &W::SetFlipX);
    R::AddAccessorProperty(CString("FlipY"), &W::GetFlipY, &W::SetFlipY);
}

void RegisterVulkObject()
{
    using R = CClassRegistration<CAniVulkObject>;
    using W = CAniVulkObject;
    RegisterPlaceWrapper<W>("CAniVulkObject");
    R::AddAccessorProperty(CString("Time"), &W::GetTime, &W::SetTime);
    R::AddAccessorProperty(CString("IsEmitting"), &W::GetIsEmitting, &W::SetIsEmitting);
    R::AddAccessorProperty(CString("TintColor"), &W::GetTintColor, &W::SetTintColor);
    R::AddAccessorProperty(CString("Opacity"), &W::GetOpacity, &W::SetOpacity);
    R::AddAccessorProperty(CString("EmitterShapeOffset"), &W::GetEmitterShapeOffset, &W::SetEmitterShapeOffset);
    R::AddAccessorProperty(CString("NumMultipleEmitters"), &W::GetNumMultipleEmitters, &W::SetNumMultipleEmitters);
}

} // namespace

void RegisterWrapperTypes()
{
    // The modifier wrappers and the modifier list come first in the catalogue (rows 1 to 8).
    RegisterPlaceBaseObject();
    RegisterPlaceWrapper<CAniPlaceObject>("CAniPlaceObject");
    RegisterPlaceWrapper<CAniGroupObject>("CAniGroupObject");
    RegisterPlaceWrapper<CAniSplineObject>("CAniSplineObject");
    RegisterPlaceWrapper<CAniPointObject>("CAniPointObject");
    // The mesh wrapper's row (14) goes here.
    RegisterCameraObject();
    // The spline-highlight and spline-ray modifier wrappers' rows (16, 17) go here.
    RegisterSpriteObject();
    RegisterVulkObject();
}

} // namespace Engine::Scene
