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

namespace {

// The class under its full name, a mesh modifier made from its mesh object.
template <class T>
void DefineModifier(const char* fullName)
{
    CClassRegistration<T>::DefineType(CString(fullName));
    CClassRegistration<T>::AddBase(Engine::Reflection::TypeOf<CPlaceBaseMeshModifier>());
    CClassRegistration<T>::template AddConstructor1<CPlaceMeshObject*>(CString("pMeshObject"));
}

void RegisterHotelFlag()
{
    using T = CPlaceMeshHotelFlagModifier;
    using R = CClassRegistration<T>;
    DefineModifier<T>("PlaceSDK::CPlaceMeshHotelFlagModifier");
    R::AddAccessorProperty(CString("Segments"), &T::GetSegments, &T::SetSegments);
    R::AddAccessorProperty(CString("XAngle"), &T::GetXAngle, &T::SetXAngle);
    R::AddAccessorProperty(CString("YAngle"), &T::GetYAngle, &T::SetYAngle);
    R::AddAccessorProperty(CString("Size"), &T::GetSize, &T::SetSize);
    R::AddAccessorProperty(CString("Start"), &T::GetStart, &T::SetStart);
    R::AddAccessorProperty(CString("FixTop"), &T::GetFixTop, &T::SetFixTop);
    R::AddAccessorProperty(CString("FixLeft"), &T::GetFixLeft, &T::SetFixLeft);
    R::AddAccessorProperty(CString("FixRight"), &T::GetFixRight, &T::SetFixRight);
    R::AddAccessorProperty(CString("FixBottom"), &T::GetFixBottom, &T::SetFixBottom);
    R::AddAccessorProperty(CString("Speed"), &T::GetSpeed, &T::SetSpeed);
    R::AddAccessorProperty(CString("WaveDir"), &T::GetWaveDir, &T::SetWaveDir);
    R::AddAccessorProperty(CString("WaveAmp"), &T::GetWaveAmp, &T::SetWaveAmp);
}

void RegisterWrap()
{
    using T = CPlaceMeshWrapModifier;
    using R = CClassRegistration<T>;
    DefineModifier<T>("PlaceSDK::CPlaceMeshWrapModifier");
    R::AddAccessorProperty(CString("SegmentsX"), &T::GetSegmentsX, &T::SetSegmentsX);
    R::AddAccessorProperty(CString("SegmentsY"), &T::GetSegmentsY, &T::SetSegmentsY);
    R::AddAccessorProperty(CString("SegmentSplitX"), &T::GetSegmentSplitX, &T::SetSegmentSplitX);
    R::AddAccessorProperty(CString("SegmentSplitY"), &T::GetSegmentSplitY, &T::SetSegmentSplitY);
}

void RegisterSplineNoise()
{
    using T = CPlaceMeshSplineNoiseModifier;
    using R = CClassRegistration<T>;
    DefineModifier<T>("PlaceSDK::CPlaceMeshSplineNoiseModifier");
    R::AddAccessorProperty(CString("Frequency"), &T::GetFrequency, &T::SetFrequency);
    R::AddAccessorProperty(CString("Speed"), &T::GetSpeed, &T::SetSpeed);
    R::AddAccessorProperty(CString("StrenghtX"), &T::GetStrenghtX, &T::SetStrenghtX);
    R::AddAccessorProperty(CString("StrenghtY"), &T::GetStrenghtY, &T::SetStrenghtY);
    R::AddAccessorProperty(CString("MeshRefinements"), &T::GetMeshRefinements, &T::SetMeshRefinements);
    R::AddAccessorProperty(CString("MeshOptimizations"), &T::GetMeshOptimizations, &T::SetMeshOptimizations);
    R::AddAccessorProperty(CString("SplineSubdivideDistance"), &T::GetSplineSubdivideDistance,
                           &T::SetSplineSubdivideDistance);
    R::AddAccessorProperty(CString("3DNoise"), &T::Get3DNoise, &T::Set3DNoise);
}

void RegisterSplineRay()
{
    using T = CPlaceMeshSplineRayModifier;
    using R = CClassRegistration<T>;
    DefineModifier<T>("PlaceSDK::CPlaceMeshSplineRayModifier");
    R::AddAccessorProperty(CString("Segments"), &T::GetSegments, &T::SetSegments);
    R::AddAccessorProperty(CString("Length"), &T::GetLength, &T::SetLength);
    R::AddAccessorProperty(CString("Offset"), &T::GetOffset, &T::SetOffset);
    R::AddAccessorProperty(CString("Width"), &T::GetWidth, &T::SetWidth);
    R::AddAccessorProperty(CString("ShowParticle"), &T::GetShowParticle, &T::SetShowParticle);
    R::AddAccessorProperty(CString("ParticleOffset"), &T::GetParticleOffset, &T::SetParticleOffset);
    R::AddAccessorProperty(CString("ParticleSize"), &T::GetParticleSize, &T::SetParticleSize);
    R::AddAccessorProperty(CString("NormalizeSpline"), &T::GetNormalizeSpline, &T::SetNormalizeSpline);
}

void RegisterSplineHighlight()
{
    using T = CPlaceMeshSplineHighlightModifier;
    using R = CClassRegistration<T>;
    DefineModifier<T>("PlaceSDK::CPlaceMeshSplineHighlightModifier");
    R::AddAccessorProperty(CString("Segments"), &T::GetSegments, &T::SetSegments);
    R::AddAccessorProperty(CString("Offset"), &T::GetOffset, &T::SetOffset);
    R::AddAccessorProperty(CString("Length"), &T::GetLength, &T::SetLength);
    R::AddAccessorProperty(CString("Width"), &T::GetWidth, &T::SetWidth);
    R::AddAccessorProperty(CString("NormalizeSpline"), &T::GetNormalizeSpline, &T::SetNormalizeSpline);
    R::AddAccessorProperty(CString("BothDirections"), &T::GetBothDirections, &T::SetBothDirections);
}

} // namespace

void RegisterMeshModifierTypes()
{
    RegisterHotelFlag();
    DefineModifier<CPlaceEditableMeshModifier>("PlaceSDK::CPlaceEditableMeshModifier");
    DefineModifier<CPlaceMeshMorphModifier>("PlaceSDK::CPlaceMeshMorphModifier");
    RegisterWrap();
    RegisterSplineNoise();
    RegisterSplineRay();
    RegisterSplineHighlight();
}

} // namespace PlaceSDK
