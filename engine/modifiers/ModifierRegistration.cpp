#include "engine/modifiers/ModifierRegistration.h"

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/WrapModifier.h"
#include "engine/reflection/Reflection.h"

namespace PlaceSDK {

using Engine::CString;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CReflectionRegistry;

namespace {

enum class EAttributes
{
    A,
    AB,
};

// The class under its full name, a mesh modifier made from its mesh object.
template <class T>
void DefineModifier(const char* fullName)
{
    CClassRegistration<T>::DefineType(CString(fullName));
    CClassRegistration<T>::AddBase(Engine::Reflection::TypeOf<CPlaceBaseMeshModifier>());
    CClassRegistration<T>::template AddConstructor1<CPlaceMeshObject*>(CString("pMeshObject"));
}

// The property with its setter and getter, then its attributes.
template <class T, class Getter, class Setter>
void AddProperty(const char* name, Getter getter, Setter setter, EAttributes attributes = EAttributes::A)
{
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    Engine::Reflection::CPropertyInfo* property =
        CClassRegistration<T>::AddAccessorProperty(CString(name), getter, setter);
    property->AddAttribute(registry->NewRecord<CModifierPropertyAttributeA>());
    if (attributes == EAttributes::AB)
        property->AddAttribute(registry->NewRecord<CModifierPropertyAttributeB>());
}

// The modifiers whose only parameter is their sprite.
template <class T>
void RegisterSpriteOnly(const char* fullName)
{
    DefineModifier<T>(fullName);
    AddProperty<T>("Sprite", &T::GetSprite, &T::SetSprite);
}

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

void RegisterMeshModifierTypes()
{
    RegisterSpriteOnly<CPlaceMeshMorphModifier>("PlaceSDK::CPlaceMeshMorphModifier");
    RegisterHotelFlag();
    RegisterSpriteOnly<CPlaceEditableMeshModifier>("PlaceSDK::CPlaceEditableMeshModifier");
    RegisterWrap();
}

} // namespace PlaceSDK
