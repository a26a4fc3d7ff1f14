/*
 * Describes the mesh modifier classes to the reflection registry so that they can be created and
 * edited by name. Each class goes through the same steps: its type is defined, its base and
 * constructor are added, and then its properties follow one by one with their accessors and
 * attributes. Small templates carry these steps, and one function per class lists what is
 * particular to it. RegisterMeshModifierTypes runs them all and is the single entry point.
 */
#include "engine/modifiers/ModifierRegistration.h"

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineNoiseModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/modifiers/WrapModifier.h"
#include "engine/reflection/Reflection.h"

namespace PlaceSDK {

using Engine::CString;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CReflectionRegistry;

namespace {

// There is no value for B alone, because every property registered here gets A.
enum class EAttributes
{
    A,
    AB,
};

// The class under its full name, a mesh modifier made from its mesh object.
template <class T>
void DefineModifier(const char* fullName)
{
    // The type is defined before anything is added to it, and callers add properties only after
    // this function returns.
    CClassRegistration<T>::DefineType(CString(fullName));
    CClassRegistration<T>::AddBase(Engine::Reflection::TypeOf<CPlaceBaseMeshModifier>());
    // The template keyword is required because the class depends on T; without it the compiler
    // would read the angle bracket as a less-than sign.
    CClassRegistration<T>::template AddConstructor1<CPlaceMeshObject*>(CString("pMeshObject"));
}

// The property with its setter and getter, then its attributes.
template <class T, class Getter, class Setter>
void AddProperty(const char* name, Getter getter, Setter setter, EAttributes attributes = EAttributes::A)
{
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    Engine::Reflection::CPropertyInfo* property =
        CClassRegistration<T>::AddAccessorProperty(CString(name), getter, setter);
    // Each property gets an attribute record of its own, requested anew from the registry, rather
    // than one shared between properties.
    property->AddAttribute(registry->NewRecord<CModifierPropertyAttributeA>());
    if (attributes == EAttributes::AB)
        property->AddAttribute(registry->NewRecord<CModifierPropertyAttributeB>());
}

// The modifiers whose only parameter is their sprite.
template <class T>
void RegisterSpriteOnly(const char* fullName)
{
    // T must have GetSprite and SetSprite; a class without them fails to compile here.
    DefineModifier<T>(fullName);
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
}

// The placement values Offset, Length and Width carry both attributes, while the segment count and
// the two switches carry only A.
void RegisterSplineHighlight()
{
    using T = CPlaceMeshSplineHighlightModifier;
    DefineModifier<T>("PlaceSDK::CPlaceMeshSplineHighlightModifier");
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
    AddProperty<T>("Segments", &T::GetSegments, &T::SetSegments);
    AddProperty<T>("Offset", &T::GetOffset, &T::SetOffset, EAttributes::AB);
    AddProperty<T>("Length", &T::GetLength, &T::SetLength, EAttributes::AB);
    AddProperty<T>("Width", &T::GetWidth, &T::SetWidth, EAttributes::AB);
    AddProperty<T>("NormalizeSpline", &T::GetNormalizeSpline, &T::SetNormalizeSpline);
    AddProperty<T>("BothDirections", &T::GetBothDirections, &T::SetBothDirections);
}

// All properties here take the default attribute A, including continuous ones such as Frequency
// and Speed.
void RegisterSplineNoise()
{
    using T = CPlaceMeshSplineNoiseModifier;
    DefineModifier<T>("PlaceSDK::CPlaceMeshSplineNoiseModifier");
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
    AddProperty<T>("VertexWeights", &T::GetVertexWeights, &T::SetVertexWeights);
    AddProperty<T>("Frequency", &T::GetFrequency, &T::SetFrequency);
    AddProperty<T>("Speed", &T::GetSpeed, &T::SetSpeed);
    // The string is the name under which the property is registered, so its spelling has to stay
    // the same for anything that looks it up, whatever the accessors are called.
    AddProperty<T>("StrenghtX", &T::GetStrenghtX, &T::SetStrenghtX);
    AddProperty<T>("StrenghtY", &T::GetStrenghtY, &T::SetStrenghtY);
    AddProperty<T>("MeshRefinements", &T::GetMeshRefinements, &T::SetMeshRefinements);
    AddProperty<T>("MeshOptimizations", &T::GetMeshOptimizations, &T::SetMeshOptimizations);
    AddProperty<T>("SplineSubdivideDistance", &T::GetSplineSubdivideDistance, &T::SetSplineSubdivideDistance);
    // A name that starts with a digit works because it is only a string; the accessors' prefixes
    // keep their own names valid in C++.
    AddProperty<T>("3DNoise", &T::Get3DNoise, &T::Set3DNoise);
}

// Covers every setting that the flag's chunk stores, so a new stored field needs an entry here as
// well to be reachable by name. Only the two angles carry B.
void RegisterHotelFlag()
{
    using T = CPlaceMeshHotelFlagModifier;
    DefineModifier<T>("PlaceSDK::CPlaceMeshHotelFlagModifier");
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
    AddProperty<T>("FixTop", &T::GetFixTop, &T::SetFixTop);
    AddProperty<T>("FixLeft", &T::GetFixLeft, &T::SetFixLeft);
    AddProperty<T>("FixRight", &T::GetFixRight, &T::SetFixRight);
    AddProperty<T>("FixBottom", &T::GetFixBottom, &T::SetFixBottom);
    AddProperty<T>("Speed", &T::GetSpeed, &T::SetSpeed);
    AddProperty<T>("WaveAmp", &T::GetWaveAmp, &T::SetWaveAmp);
    AddProperty<T>("XAngle", &T::GetXAngle, &T::SetXAngle, EAttributes::AB);
    AddProperty<T>("YAngle", &T::GetYAngle, &T::SetYAngle, EAttributes::AB);
    AddProperty<T>("WaveDir", &T::GetWaveDir, &T::SetWaveDir);
    AddProperty<T>("Segments", &T::GetSegments, &T::SetSegments);
    AddProperty<T>("Size", &T::GetSize, &T::SetSize);
    AddProperty<T>("Start", &T::GetStart, &T::SetStart);
}

// This class has two sprite properties, Sprite and ParticleSprite, each with its own accessors.
// The three lengths of the ray and the two particle measures carry both attributes.
void RegisterSplineRay()
{
    using T = CPlaceMeshSplineRayModifier;
    DefineModifier<T>("PlaceSDK::CPlaceMeshSplineRayModifier");
    AddProperty<T>("Segments", &T::GetSegments, &T::SetSegments);
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
    AddProperty<T>("Length", &T::GetLength, &T::SetLength, EAttributes::AB);
    AddProperty<T>("Offset", &T::GetOffset, &T::SetOffset, EAttributes::AB);
    AddProperty<T>("Width", &T::GetWidth, &T::SetWidth, EAttributes::AB);
    AddProperty<T>("ShowParticle", &T::GetShowParticle, &T::SetShowParticle);
    AddProperty<T>("ParticleSprite", &T::GetParticleSprite, &T::SetParticleSprite);
    AddProperty<T>("ParticleOffset", &T::GetParticleOffset, &T::SetParticleOffset, EAttributes::AB);
    AddProperty<T>("ParticleSize", &T::GetParticleSize, &T::SetParticleSize, EAttributes::AB);
    AddProperty<T>("NormalizeSpline", &T::GetNormalizeSpline, &T::SetNormalizeSpline);
}

// The split and segment settings are separate properties for X and Y, unlike the flag's Segments,
// which holds both in one point.
void RegisterWrap()
{
    using T = CPlaceMeshWrapModifier;
    DefineModifier<T>("PlaceSDK::CPlaceMeshWrapModifier");
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
    AddProperty<T>("SegmentSplitX", &T::GetSegmentSplitX, &T::SetSegmentSplitX);
    AddProperty<T>("SegmentSplitY", &T::GetSegmentSplitY, &T::SetSegmentSplitY);
    AddProperty<T>("SegmentsX", &T::GetSegmentsX, &T::SetSegmentsX);
    AddProperty<T>("SegmentsY", &T::GetSegmentsY, &T::SetSegmentsY);
}

} // namespace

// Meant to run once the base class and the mesh object's pointer type are registered, since each
// definition refers to both. A new modifier class needs a call here, or its type is never defined
// by this code.
void RegisterMeshModifierTypes()
{
    RegisterSpriteOnly<CPlaceMeshMorphModifier>("PlaceSDK::CPlaceMeshMorphModifier");
    RegisterSplineHighlight();
    RegisterSplineNoise();
    RegisterHotelFlag();
    RegisterSpriteOnly<CPlaceEditableMeshModifier>("PlaceSDK::CPlaceEditableMeshModifier");
    RegisterSplineRay();
    RegisterWrap();
}

} // namespace PlaceSDK
