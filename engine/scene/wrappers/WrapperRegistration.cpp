/*
 * Enters the wrapper classes in the reflection registry, giving each a type name, a base and,
 * where it has them, a pTarget constructor and accessor properties. Two templates carry the steps
 * that the constructible wrappers share: one for place objects, one for modifiers and morph
 * targets, which also ties the wrapper to the class it wraps. Small functions around them add the
 * properties of one class or family. RegisterWrapperTypes runs these so that a base defined here
 * comes before the classes derived from it. The code keeps no state of its own.
 */
#include "engine/scene/wrappers/WrapperRegistration.h"

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineNoiseModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/wrappers/AniMeshObject.h"
#include "engine/scene/wrappers/AniMeshModifiers.h"
#include "engine/scene/wrappers/PlaceAnimation.h"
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
    // The name is written by hand beside the type and nothing ties the two at compile time: a
    // misspelt string still builds and registers the class under the wrong name.
    CClassRegistration<T>::DefineType(CString(name));
    AddTargetConstructor<T>();
    AddBases<T, CAniPlaceBaseObject>();
}

// A modifier or morph target wrapper: the type, the base, the pTarget constructor; the link
// of a thing of class Thing makes one.
template <class T, class Thing>
void RegisterModifierWrapper(const char* name)
{
    CClassRegistration<T>::DefineType(CString(name));
    AddBases<T, CAniMeshBaseModifier>();
    AddTargetConstructor<T>();
    // The link names the wrapper by string, so it must be the string DefineType got; using the one
    // parameter for both keeps them equal. For example, links of a PlaceSDK::CPlaceMeshMorphTarget
    // lead to "CAniMeshMorphModifierTarget".
    SetLinkWrapperClass(Engine::GetClassDesc<Thing>(), name);
}

void RegisterModifierWrappers()
{
    // Defined first because the RegisterModifierWrapper calls, here and in RegisterSplineWrappers,
    // name it as their base. It stays out of the template, which would add a constructor and a
    // link and make the class its own base.
    CClassRegistration<CAniMeshBaseModifier>::DefineType(CString("CAniMeshBaseModifier"));
    AddBases<CAniMeshBaseModifier, CAnimatable>();
    RegisterModifierWrapper<CAniMeshWrapModifier, PlaceSDK::CPlaceMeshWrapModifier>("CAniMeshWrapModifier");
    // Own properties follow the template call, which is what defines the type they are added to.
    CClassRegistration<CAniMeshWrapModifier>::AddAccessorProperty(CString("Points"), &CAniMeshWrapModifier::GetPoints,
                                                                  &CAniMeshWrapModifier::SetPoints);
    RegisterModifierWrapper<CAniMeshMorphModifierTarget, PlaceSDK::CPlaceMeshMorphTarget>(
        "CAniMeshMorphModifierTarget");
    // The weight belongs to a single morph target; the CAniMeshMorphModifier registered below gets
    // no property.
    CClassRegistration<CAniMeshMorphModifierTarget>::AddAccessorProperty(
        CString("Weight"), &CAniMeshMorphModifierTarget::GetWeight, &CAniMeshMorphModifierTarget::SetWeight);
    RegisterModifierWrapper<CAniMeshSplineNoiseModifier, PlaceSDK::CPlaceMeshSplineNoiseModifier>(
        "CAniMeshSplineNoiseModifier");
    RegisterModifierWrapper<CAniMeshMorphModifier, PlaceSDK::CPlaceMeshMorphModifier>("CAniMeshMorphModifier");
    RegisterModifierWrapper<CAniMeshEditableMeshModifier, PlaceSDK::CPlaceEditableMeshModifier>(
        "CAniMeshEditableMeshModifier");
    RegisterModifierWrapper<CAniMeshHotelFlagModifier, PlaceSDK::CPlaceMeshHotelFlagModifier>(
        "CAniMeshHotelFlagModifier");
    // The list derives from CAnimatable, not from CAniMeshBaseModifier, so RegisterModifierWrapper
    // does not fit it.
    CClassRegistration<CAniMeshModifierList>::DefineType(CString("CAniMeshModifierList"));
    AddBases<CAniMeshModifierList, CAnimatable>();
}

void RegisterMeshObject()
{
    RegisterPlaceWrapper<CAniMeshObject>("CAniMeshObject");
    // CAniPlaceBaseObject has no Opacity, so the mesh, sprite and vulk objects each register their
    // own.
    CClassRegistration<CAniMeshObject>::AddAccessorProperty(CString("Opacity"), &CAniMeshObject::GetOpacity,
                                                            &CAniMeshObject::SetOpacity);
}

// Must run after RegisterModifierWrappers, which defines the base of both classes.
void RegisterSplineWrappers()
{
    using Highlight = CAniMeshSplineHighlightModifier;
    using Ray = CAniMeshSplineRayModifier;
    RegisterModifierWrapper<Highlight, PlaceSDK::CPlaceMeshSplineHighlightModifier>("CAniMeshSplineHighlightModifier");
    // Length and Offset are entered for both classes separately, since their registered base has
    // no properties to pass on.
    CClassRegistration<Highlight>::AddAccessorProperty(CString("Length"), &Highlight::GetLength, &Highlight::SetLength);
    CClassRegistration<Highlight>::AddAccessorProperty(CString("Offset"), &Highlight::GetOffset, &Highlight::SetOffset);
    RegisterModifierWrapper<Ray, PlaceSDK::CPlaceMeshSplineRayModifier>("CAniMeshSplineRayModifier");
    CClassRegistration<Ray>::AddAccessorProperty(CString("Length"), &Ray::GetLength, &Ray::SetLength);
    CClassRegistration<Ray>::AddAccessorProperty(CString("Offset"), &Ray::GetOffset, &Ray::SetOffset);
    CClassRegistration<Ray>::AddAccessorProperty(CString("Width"), &Ray::GetWidth, &Ray::SetWidth);
}

// A property added here reaches the place wrappers through their base, so it need not be repeated
// in the functions for single classes.
void RegisterPlaceBaseObject()
{
    using R = CClassRegistration<CAniPlaceBaseObject>;
    using W = CAniPlaceBaseObject;
    R::DefineType(CString("CAniPlaceBaseObject"));
    AddBases<W, CAnimatable>();
    R::AddAccessorProperty(CString("Angle"), &W::GetAngle, &W::SetAngle);
    R::AddAccessorProperty(CString("Position"), &W::GetPosition, &W::SetPosition);
    // The plain and the 3D forms of position and zoom are separate properties, each with its own
    // accessor pair.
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
    // A new property takes one line here and a getter and setter on the class. The string is the
    // name by which data and controllers ask for it, so renaming it cuts off whatever still uses
    // the old one.
    R::AddAccessorProperty(CString("Time"), &W::GetTime, &W::SetTime);
    R::AddAccessorProperty(CString("IsEmitting"), &W::GetIsEmitting, &W::SetIsEmitting);
    R::AddAccessorProperty(CString("TintColor"), &W::GetTintColor, &W::SetTintColor);
    R::AddAccessorProperty(CString("Opacity"), &W::GetOpacity, &W::SetOpacity);
    R::AddAccessorProperty(CString("EmitterShapeOffset"), &W::GetEmitterShapeOffset, &W::SetEmitterShapeOffset);
    R::AddAccessorProperty(CString("NumMultipleEmitters"), &W::GetNumMultipleEmitters, &W::SetNumMultipleEmitters);
}

} // namespace

// The order matters: RegisterModifierWrappers comes before RegisterSplineWrappers, and
// RegisterPlaceBaseObject before the first RegisterPlaceWrapper. Put a new wrapper after the call
// that defines its base.
void RegisterWrapperTypes()
{
    RegisterModifierWrappers();
    RegisterPlaceBaseObject();
    // These four add nothing to the inherited properties, so the template alone is enough.
    RegisterPlaceWrapper<CAniPlaceObject>("CAniPlaceObject");
    RegisterPlaceWrapper<CAniGroupObject>("CAniGroupObject");
    RegisterPlaceWrapper<CAniSplineObject>("CAniSplineObject");
    RegisterPlaceWrapper<CAniPointObject>("CAniPointObject");
    RegisterMeshObject();
    RegisterCameraObject();
    RegisterSplineWrappers();
    RegisterSpriteObject();
    RegisterVulkObject();
}

} // namespace Engine::Scene
