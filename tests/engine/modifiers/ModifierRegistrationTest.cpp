// The modifier classes in the reflection registry: creation by name, the boxes and conversions
// of modifier pointers, and every published parameter read and written by name (value types,
// what the setters do beyond storing, attributes, constness, refused values).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/ModifierRegistration.h"
#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineNoiseModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/modifiers/WrapModifier.h"
#include "engine/reflection/Reflection.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using Engine::CString;
using Engine::Geometry::CPoint;
using Engine::Geometry::CVector2;
using Engine::Reflection::CPropertyInfo;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;
using Engine::Reflection::TypeOf;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;

namespace {

// Builds, converts, reads and writes the modifier classes through reflection, then checks the
// outcome on the real objects. The fixture's Create makes a modifier by name on the shared mesh
// and records it for deletion, and Property looks up a property on the object that a value holds.
// Two tables drive the broad tests: one lists what each class publishes, the other pairs a value
// to write with a direct check on the modifier. The other tests cover conversions, refusals and
// the rules of single properties. Refused conversions are recognised by this exact text, so new
// wording in the engine would fail them throughout.
constexpr const char* kUnableToConvert = "Unable to convert";

class ModifierRegistration : public CModifierFixture
{
protected:
    // Deletes what Create recorded, because the values holding the modifiers do not free them. A
    // derived destructor's body runs before the base class is destroyed, so the fixture's mesh
    // still exists while its modifiers go.
    ~ModifierRegistration() override
    {
        for (CPlaceBaseMeshModifier* modifier : m_created)
            delete modifier;
    }

    // A new modifier made by its registered name from the fixture's mesh; the value returned
    // holds it and the fixture deletes it.
    CValue Create(const char* fullName)
    {
        CType* type = Engine::Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(CString(fullName));
        EXPECT_NE(type, nullptr) << fullName;
        CValueList arguments{CValue(m_mesh)};
        CValue made = type->CreateInstance(arguments);
        // The modifier is recorded through its mesh modifier base, so one list can own every
        // class. A test must not delete a modifier made here, or the fixture would delete it a
        // second time.
        m_created.push_back(made.CastToClass<CPlaceBaseMeshModifier>());
        return made;
    }

    // Searches the properties of the object's dynamic type, not of the pointer type the value was
    // declared with. An unknown name records a test failure and gives null, so callers that go on
    // to use the result depend on the name being published.
    static CPropertyInfo* Property(const CValue& object, const char* name)
    {
        std::vector<CPropertyInfo*> properties;
        object.GetBox()->GetDynamicType()->GetAllProperties(properties);
        for (CPropertyInfo* property : properties)
            if (property->GetName() == CString(name))
                return property;
        ADD_FAILURE() << "no property " << name;
        return nullptr;
    }

    std::vector<CPlaceBaseMeshModifier*> m_created;
};

// The same type and the same contents: sprite pointers by address, the rest by their comparators.
bool SameValue(const CValue& a, const CValue& b)
{
    // The types are compared first, so the pointer branch below reads two sprite boxes and
    // CValue::Equals gets two values of one type. An int 1 and a float 1.0 therefore count as
    // different.
    if (a.GetType() != b.GetType())
        return false;
    if (a.GetType() == TypeOf<CFileChunk*>())
        return a.GetBox()->GetPointer() == b.GetBox()->GetPointer();
    return CValue::Equals(a, b);
}

// Copies the names into standard strings, so that a whole property list can be compared, order
// included, in one assertion.
std::vector<std::string> Names(const std::vector<CPropertyInfo*>& properties)
{
    std::vector<std::string> names;
    for (const CPropertyInfo* property : properties)
        names.emplace_back(property->GetName().c_str());
    return names;
}

// --- Construction and boxes ------------------------------------------------------------------

TEST_F(ModifierRegistration, CreatedModifierTravelsInItsOwnPointerBoxAndConvertsToItsBases)
{
    // The value's own type is the pointer type, its pointee type is the class, and the box's
    // dynamic type is the class of the object pointed to. The three are checked apart because
    // conversions to a base change the first but not the object.
    const CValue made = Create("PlaceSDK::CPlaceMeshWrapModifier");
    EXPECT_EQ(made.GetType(), TypeOf<CPlaceMeshWrapModifier*>());
    EXPECT_EQ(made.GetType()->GetPointeeType(), TypeOf<CPlaceMeshWrapModifier>());
    EXPECT_EQ(made.GetBox()->GetDynamicType(), TypeOf<CPlaceMeshWrapModifier>());
    // The flag is set on values that come from a constructor and on their copies. Values returned
    // by property getters have it clear, which the property tests below check.
    EXPECT_TRUE(made.GetFlag());
    auto* wrap = made.ToPointer<CPlaceMeshWrapModifier*>();
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->GetMesh(), m_mesh);
    EXPECT_EQ(made.CastToClass<CPlaceBaseMeshModifier>(), static_cast<CPlaceBaseMeshModifier*>(wrap));
    EXPECT_EQ(made.CastToClass<CPlaceBaseModifier>(), static_cast<CPlaceBaseModifier*>(wrap));
    EXPECT_EQ(made.ToPointer<const CPlaceBaseModifier*>(), static_cast<const CPlaceBaseModifier*>(wrap));

    // A copy of the value holds the same modifier; it neither copies nor frees it.
    const CValue copy(made);
    EXPECT_EQ(copy.ToPointer<CPlaceMeshWrapModifier*>(), wrap);
    EXPECT_TRUE(copy.GetFlag());
}

// Goes through the seven concrete classes and checks that each has a single constructor taking the
// mesh and a single direct base. The sizes are asserted before element 0 is read, so a missing
// entry ends the test instead of indexing an empty list.
TEST_F(ModifierRegistration, EveryConcreteClassIsMadeByNameFromItsMeshAndTheBasesAreNot)
{
    for (const char* name :
         {"PlaceSDK::CPlaceMeshMorphModifier", "PlaceSDK::CPlaceMeshSplineHighlightModifier",
          "PlaceSDK::CPlaceMeshSplineNoiseModifier", "PlaceSDK::CPlaceMeshHotelFlagModifier",
          "PlaceSDK::CPlaceEditableMeshModifier", "PlaceSDK::CPlaceMeshSplineRayModifier",
          "PlaceSDK::CPlaceMeshWrapModifier"}) {
        const CValue made = Create(name);
        EXPECT_EQ(made.GetBox()->GetDynamicType()->GetFullName(), CString(name));
        EXPECT_EQ(made.CastToClass<CPlaceBaseMeshModifier>()->GetMesh(), m_mesh) << name;
        CType* type = made.GetBox()->GetDynamicType();
        ASSERT_EQ(type->GetConstructors().size(), 1u) << name;
        const auto& parameters = type->GetConstructors()[0]->GetParameters();
        ASSERT_EQ(parameters.size(), 1u);
        EXPECT_EQ(parameters[0]->name, CString("pMeshObject"));
        EXPECT_EQ(parameters[0]->type, TypeOf<CPlaceMeshObject*>());
        ASSERT_EQ(type->GetBases().size(), 1u);
        EXPECT_EQ(type->GetBases()[0], TypeOf<CPlaceBaseMeshModifier>());
    }
    // The two base classes are registered as types but have no constructors, so even a correct
    // mesh argument makes CreateInstance throw.
    for (CType* base : {TypeOf<CPlaceBaseModifier>(), TypeOf<CPlaceBaseMeshModifier>()}) {
        EXPECT_TRUE(base->GetConstructors().empty());
        EXPECT_THROW(base->CreateInstance(CValueList{CValue(m_mesh)}), Engine::Reflection::CCreateInstanceException);
    }
}

// The same wrong argument fails in two ways. CreateInstance on the type throws its own exception
// class, while invoking the constructor record directly lets the conversion error through with its
// message.
TEST_F(ModifierRegistration, ConstructorArgumentMustBeAMeshObject)
{
    // A point object shares the CPlaceObject base with the mesh, so it is refused for its real
    // class and not for being an unrelated type. The layer at index 0 must already have been added
    // by the fixture.
    CPlaceObject* point = m_document.File().AddObject(m_document.File().GetLayers()[0], kPlacePoint, CString("p"));
    CType* type = TypeOf<CPlaceMeshMorphModifier>();
    EXPECT_THROW(type->CreateInstance(CValueList{CValue(point)}), Engine::Reflection::CCreateInstanceException);
    // The constructor record itself converts its argument along the class tree: a mesh held
    // as its base class is taken, another kind of object is refused.
    const Engine::Reflection::CConstructorInfo* constructor = type->GetConstructors().at(0);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { constructor->Invoke(CValueList{CValue(point)}); }),
              kUnableToConvert);
    const CValue made = constructor->Invoke(CValueList{CValue(static_cast<CPlaceObject*>(m_mesh))});
    // This modifier was not made through Create, so the fixture does not know of it and the
    // unique_ptr has to delete it.
    std::unique_ptr<CPlaceBaseMeshModifier> modifier(made.CastToClass<CPlaceBaseMeshModifier>());
    EXPECT_EQ(modifier->GetMesh(), m_mesh);
}

// A pointer type has one constructor of its own, which takes no arguments and yields a typed null.
// With no object behind it there is no dynamic type to convert along: reading it as its exact
// pointer type gives null, while a cast to the class or a read as a base pointer is refused.
TEST_F(ModifierRegistration, NullPointerValuesConvertOnlyToTheirOwnExactType)
{
    CType* pointerType = TypeOf<CPlaceMeshMorphModifier*>();
    ASSERT_EQ(pointerType->GetConstructors().size(), 1u);
    const CValue null = pointerType->GetConstructors()[0]->Invoke(CValueList());
    EXPECT_EQ(null.GetType(), pointerType);
    EXPECT_TRUE(null.GetFlag());
    EXPECT_EQ(null.ToPointer<CPlaceMeshMorphModifier*>(), nullptr);
    EXPECT_EQ(null.GetBox()->GetDynamicType(), nullptr);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { null.CastToClass<CPlaceMeshMorphModifier>(); }),
              kUnableToConvert);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { null.ToPointer<CPlaceBaseMeshModifier*>(); }), kUnableToConvert);

    // The pointer to const is a separate registered type with its own null constructor, and
    // IsConst on it describes the pointee.
    CType* constType = TypeOf<const CPlaceMeshMorphModifier*>();
    ASSERT_EQ(constType->GetConstructors().size(), 1u);
    const CValue constNull = constType->GetConstructors()[0]->Invoke(CValueList());
    EXPECT_EQ(constNull.GetType(), constType);
    EXPECT_TRUE(constType->IsConst());
    EXPECT_EQ(constNull.ToPointer<const CPlaceMeshMorphModifier*>(), nullptr);
}

// All these classes share CPlaceBaseMeshModifier, yet a morph modifier converts to none of its
// siblings. Asking for a const pointer, as with the wrap modifier, does not relax that.
TEST_F(ModifierRegistration, ModifierPointersDoNotConvertAcrossClasses)
{
    const CValue morph = Create("PlaceSDK::CPlaceMeshMorphModifier");
    EXPECT_EQ(MessageOf<Engine::CException>([&] { morph.ToPointer<CPlaceMeshHotelFlagModifier*>(); }),
              kUnableToConvert);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { morph.ToPointer<const CPlaceMeshWrapModifier*>(); }),
              kUnableToConvert);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { morph.ToPointer<CPlaceMeshSplineNoiseModifier*>(); }),
              kUnableToConvert);
    // The object forms are never held by a value.
    EXPECT_EQ(MessageOf<Engine::CException>([&] { morph.GetPointerChecked<CPlaceMeshMorphModifier&>(); }),
              kUnableToConvert);
}

// Takes the comparator of the const pointer type but hands it values holding non-const pointers,
// so it has to accept both forms.
TEST_F(ModifierRegistration, ConstPointerComparatorComparesAddressesOfNonConstValues)
{
    const CValue first = Create("PlaceSDK::CPlaceMeshHotelFlagModifier");
    const CValue second = Create("PlaceSDK::CPlaceMeshHotelFlagModifier");
    const Engine::Reflection::CComparator* comparator =
        TypeOf<const CPlaceMeshHotelFlagModifier*>()->GetComparator();
    ASSERT_NE(comparator, nullptr);
    // The copy is a different CValue holding the same address, so equality here cannot come from
    // comparing the values' own identity.
    EXPECT_TRUE(comparator->Equal(first, CValue(first)));
    EXPECT_FALSE(comparator->Equal(first, second));
    // Allocation order is not known, so the expected order is taken from the addresses themselves.
    // Both modifiers are alive and cannot share an address, so exactly one direction holds: if the
    // first is lower, first <= second is true and second <= first is false.
    const bool firstLower =
        first.ToPointer<CPlaceMeshHotelFlagModifier*>() < second.ToPointer<CPlaceMeshHotelFlagModifier*>();
    EXPECT_EQ(comparator->LessOrEqual(first, second), firstLower);
    EXPECT_EQ(comparator->LessOrEqual(second, first), !firstLower);
    EXPECT_TRUE(comparator->LessOrEqual(second, second));
}

// --- Property bindings -----------------------------------------------------------------------

struct CPropertyList
{
    // The full registered name, namespace included, as FindTypeByName takes it.
    const char* type;
    // Each name with "+B" when the property also carries attribute B.
    std::vector<std::string> properties;
};

// The order within each list is the order in which GetAllProperties must return the names, and it
// differs by class: the ray modifier starts with Segments, the others with Sprite. Names are
// spelled exactly as registered, so StrenghtX has to stay as it is.
const CPropertyList kPropertyLists[] = {
    {"PlaceSDK::CPlaceMeshMorphModifier", {"Sprite"}},
    {"PlaceSDK::CPlaceMeshSplineHighlightModifier",
     {"Sprite", "Segments", "Offset+B", "Length+B", "Width+B", "NormalizeSpline", "BothDirections"}},
    {"PlaceSDK::CPlaceMeshSplineNoiseModifier",
     {"Sprite", "VertexWeights", "Frequency", "Speed", "StrenghtX", "StrenghtY", "MeshRefinements",
      "MeshOptimizations", "SplineSubdivideDistance", "3DNoise"}},
    {"PlaceSDK::CPlaceMeshHotelFlagModifier",
     {"Sprite", "FixTop", "FixLeft", "FixRight", "FixBottom", "Speed", "WaveAmp", "XAngle+B", "YAngle+B", "WaveDir",
      "Segments", "Size", "Start"}},
    {"PlaceSDK::CPlaceEditableMeshModifier", {"Sprite"}},
    {"PlaceSDK::CPlaceMeshSplineRayModifier",
     {"Segments", "Sprite", "Length+B", "Offset+B", "Width+B", "ShowParticle", "ParticleSprite", "ParticleOffset+B",
      "ParticleSize+B", "NormalizeSpline"}},
    {"PlaceSDK::CPlaceMeshWrapModifier", {"Sprite", "SegmentSplitX", "SegmentSplitY", "SegmentsX", "SegmentsY"}},
};

// Checks the published shape of each class without creating a modifier. The methods must be the
// accessors and nothing else, laid out as setter then getter in property order. The wrap modifier,
// for example, has 5 properties and so 10 methods, and SegmentsX at index 3 owns methods 6 and 7.
TEST_F(ModifierRegistration, EachClassPublishesItsParametersInOrderWithAccessorsAndAttributes)
{
    using Engine::Reflection::CMethodInfo;
    for (const CPropertyList& list : kPropertyLists) {
        SCOPED_TRACE(list.type);
        CType* type = Engine::Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(CString(list.type));
        ASSERT_NE(type, nullptr);
        std::vector<CPropertyInfo*> properties;
        type->GetAllProperties(properties);
        std::vector<std::string> expected;
        // Cuts the attribute mark off the name: "Offset+B" becomes "Offset". In a name without a
        // plus sign find returns npos, and substr then keeps the whole string.
        for (const std::string& entry : list.properties)
            expected.push_back(entry.substr(0, entry.find('+')));
        // This has to be a fatal assertion, since the loop below uses one index for the
        // properties, the expected names and the list entries.
        ASSERT_EQ(Names(properties), expected);
        ASSERT_EQ(type->GetMethods().size(), 2 * properties.size());
        for (size_t i = 0; i < properties.size(); ++i) {
            const CPropertyInfo* property = properties[i];
            const std::string name = expected[i];
            SCOPED_TRACE(name);
            const CMethodInfo* setter = type->GetMethods()[2 * i];
            const CMethodInfo* getter = type->GetMethods()[2 * i + 1];
            EXPECT_EQ(property->GetSetter(), setter);
            EXPECT_EQ(property->GetGetter(), getter);
            EXPECT_EQ(setter->GetName(), CString(("Set" + name).c_str()));
            EXPECT_EQ(getter->GetName(), CString(("Get" + name).c_str()));
            EXPECT_FALSE(setter->IsConst());
            // The vertex weights are changed through the pointer the getter hands out.
            EXPECT_EQ(getter->IsConst(), name != "VertexWeights");
            ASSERT_EQ(setter->GetParameters().size(), 1u);
            EXPECT_EQ(setter->GetParameters()[0]->name, CString("value"));
            EXPECT_EQ(setter->GetParameters()[0]->type, property->GetValueType());
            EXPECT_EQ(getter->GetResultType(), property->GetValueType());
            EXPECT_EQ(setter->GetResultType(), Engine::Reflection::CReflectionRegistry::GetInstance()->GetVoidType());
            // The concrete class declares every property itself, even Sprite, which all seven
            // publish. A property moved up to a shared base would fail here.
            EXPECT_EQ(property->GetDeclaringType(), type);

            // Attribute A is on every property and comes first; B follows only where the table
            // marks it. XAngle of the flag therefore has two attributes, while its Speed has one.
            // The accessor methods carry none.
            const bool withB = list.properties[i].ends_with("+B");
            const auto& attributes = property->GetAttributes();
            ASSERT_EQ(attributes.size(), withB ? 2u : 1u);
            EXPECT_EQ(attributes[0]->GetClassDescriptor(), Engine::GetClassDesc<CModifierPropertyAttributeA>());
            if (withB) {
                EXPECT_EQ(attributes[1]->GetClassDescriptor(), Engine::GetClassDesc<CModifierPropertyAttributeB>());
            }
            EXPECT_TRUE(setter->GetAttributes().empty());
            EXPECT_TRUE(getter->GetAttributes().empty());
        }
    }
}

// One write to one property. The same record serves the refused write, the accepted write and the
// read back, so a new property needs only one more entry in PropertyCases.
struct CPropertyCase
{
    // The class to create. It must match the class that the stored check casts to, because As
    // dereferences the result of that cast.
    const char* type;
    const char* property;
    // The value written; whether the modifier holds it afterwards.
    CValue value;
    // Looks at the modifier directly instead of through the registered getter, so a setter and
    // getter that are wrong in the same way cannot hide each other.
    std::function<bool(CPlaceBaseMeshModifier&, const CValue&)> stored;
};

// Casts down from the base that the table's checks receive. The modifier must really be a T, since
// the cast result is dereferenced without a null check.
template <class T>
T& As(CPlaceBaseMeshModifier& modifier)
{
    return *Engine::DynamicCast<T>(&modifier);
}

// Builds a case for a parameter kept in a public field. V is deduced from both the value and the
// field, so a literal of the wrong type, such as 1 for a float field, does not compile. The lambda
// keeps the member pointer by value and can outlive this call.
template <class T, class V>
CPropertyCase FieldCase(const char* type, const char* property, V value, V T::*field)
{
    return {type, property, CValue(value), [field](CPlaceBaseMeshModifier& modifier, const CValue& written) {
                return As<T>(modifier).*field == written.To<V>();
            }};
}

// Does the same for a parameter reached through a const getter. V must again match on both sides,
// which is why the integer entries are written as int32_t{4}.
template <class T, class V>
CPropertyCase GetterCase(const char* type, const char* property, V value, V (T::*getter)() const)
{
    return {type, property, CValue(value), [getter](CPlaceBaseMeshModifier& modifier, const CValue& written) {
                return (As<T>(modifier).*getter)() == written.To<V>();
            }};
}

// Compares sprite addresses taken from the box, not contents. The defaults suit the Sprite
// property; the ray modifier's second sprite passes its own name and getter.
template <class T>
CPropertyCase SpriteCase(const char* type, CFileChunk* sprite, const char* property = "Sprite",
                         CFileChunk* (T::*getter)() const = &T::GetSprite)
{
    return {type, property, CValue(sprite), [getter](CPlaceBaseMeshModifier& modifier, const CValue& written) {
                return (As<T>(modifier).*getter)() == written.GetBox()->GetPointer();
            }};
}

// Each value must differ from what a new modifier holds, because the test checks that the write
// changes something; a changed default can therefore require a new value here. The floats are
// exact binary fractions, such as 0.046875 = 3/64, so comparing with == involves no rounding.
// VertexWeights is left out: the loop ends by reading through a const pointer, which its getter
// refuses.
std::vector<CPropertyCase> PropertyCases(CFileChunk* sprite)
{
    using Flag = CPlaceMeshHotelFlagModifier;
    using Wrap = CPlaceMeshWrapModifier;
    using Highlight = CPlaceMeshSplineHighlightModifier;
    using Noise = CPlaceMeshSplineNoiseModifier;
    using Ray = CPlaceMeshSplineRayModifier;
    const char* flag = "PlaceSDK::CPlaceMeshHotelFlagModifier";
    const char* wrap = "PlaceSDK::CPlaceMeshWrapModifier";
    const char* highlight = "PlaceSDK::CPlaceMeshSplineHighlightModifier";
    const char* noise = "PlaceSDK::CPlaceMeshSplineNoiseModifier";
    const char* ray = "PlaceSDK::CPlaceMeshSplineRayModifier";
    return {
        SpriteCase<Highlight>(highlight, sprite),
        GetterCase<Highlight>(highlight, "Segments", int32_t{4}, &Highlight::GetSegments),
        GetterCase<Highlight>(highlight, "Offset", 0.25f, &Highlight::GetOffset),
        GetterCase<Highlight>(highlight, "Length", 0.75f, &Highlight::GetLength),
        GetterCase<Highlight>(highlight, "Width", 0.125f, &Highlight::GetWidth),
        GetterCase<Highlight>(highlight, "NormalizeSpline", false, &Highlight::GetNormalizeSpline),
        GetterCase<Highlight>(highlight, "BothDirections", false, &Highlight::GetBothDirections),
        SpriteCase<Noise>(noise, sprite),
        GetterCase<Noise>(noise, "Frequency", 3.5f, &Noise::GetFrequency),
        GetterCase<Noise>(noise, "Speed", 0.375f, &Noise::GetSpeed),
        GetterCase<Noise>(noise, "StrenghtX", 0.0625f, &Noise::GetStrenghtX),
        GetterCase<Noise>(noise, "StrenghtY", 0.1875f, &Noise::GetStrenghtY),
        GetterCase<Noise>(noise, "MeshRefinements", int32_t{3}, &Noise::GetMeshRefinements),
        GetterCase<Noise>(noise, "MeshOptimizations", int32_t{5}, &Noise::GetMeshOptimizations),
        GetterCase<Noise>(noise, "SplineSubdivideDistance", 12.5f, &Noise::GetSplineSubdivideDistance),
        GetterCase<Noise>(noise, "3DNoise", true, &Noise::Get3DNoise),
        GetterCase<Ray>(ray, "Segments", int32_t{17}, &Ray::GetSegments),
        SpriteCase<Ray>(ray, sprite),
        GetterCase<Ray>(ray, "Length", 0.625f, &Ray::GetLength),
        GetterCase<Ray>(ray, "Offset", 0.3125f, &Ray::GetOffset),
        GetterCase<Ray>(ray, "Width", 0.046875f, &Ray::GetWidth),
        GetterCase<Ray>(ray, "ShowParticle", true, &Ray::GetShowParticle),
        SpriteCase<Ray>(ray, sprite, "ParticleSprite", &Ray::GetParticleSprite),
        GetterCase<Ray>(ray, "ParticleOffset", 0.875f, &Ray::GetParticleOffset),
        GetterCase<Ray>(ray, "ParticleSize", 9.0f, &Ray::GetParticleSize),
        GetterCase<Ray>(ray, "NormalizeSpline", false, &Ray::GetNormalizeSpline),
        SpriteCase<CPlaceMeshMorphModifier>("PlaceSDK::CPlaceMeshMorphModifier", sprite),
        SpriteCase<CPlaceEditableMeshModifier>("PlaceSDK::CPlaceEditableMeshModifier", sprite),
        SpriteCase<Flag>(flag, sprite),
        FieldCase<Flag>(flag, "FixTop", false, &Flag::fixTop),
        FieldCase<Flag>(flag, "FixLeft", true, &Flag::fixLeft),
        FieldCase<Flag>(flag, "FixRight", true, &Flag::fixRight),
        FieldCase<Flag>(flag, "FixBottom", true, &Flag::fixBottom),
        FieldCase<Flag>(flag, "Speed", 2.5f, &Flag::speed),
        FieldCase<Flag>(flag, "WaveAmp", 0.25f, &Flag::waveAmp),
        FieldCase<Flag>(flag, "XAngle", 0.75f, &Flag::xAngle),
        FieldCase<Flag>(flag, "YAngle", -0.5f, &Flag::yAngle),
        FieldCase<Flag>(flag, "WaveDir", CVector2{0.5f, -1.0f}, &Flag::waveDir),
        FieldCase<Flag>(flag, "Segments", CPoint{7, 3}, &Flag::segments),
        FieldCase<Flag>(flag, "Size", CVector2{4.0f, 2.0f}, &Flag::size),
        FieldCase<Flag>(flag, "Start", CVector2{-1.0f, 3.0f}, &Flag::start),
        SpriteCase<Wrap>(wrap, sprite),
        FieldCase<Wrap>(wrap, "SegmentSplitX", int32_t{6}, &Wrap::splitX),
        FieldCase<Wrap>(wrap, "SegmentSplitY", int32_t{9}, &Wrap::splitY),
        {wrap, "SegmentsX", CValue(int32_t{3}),
         [](CPlaceBaseMeshModifier& modifier, const CValue&) { return As<Wrap>(modifier).GetSegmentsX() == 3; }},
        {wrap, "SegmentsY", CValue(int32_t{2}),
         [](CPlaceBaseMeshModifier& modifier, const CValue&) { return As<Wrap>(modifier).GetSegmentsY() == 2; }},
    };
}

// A value of another type than the property's: an int for float, float for int and bool,
// the geometry types swapped, a number for the sprite.
CValue WrongValue(const CValue& value)
{
    // The wrong values are ones a lenient conversion would accept. An int 1 would fit a float
    // exactly, and the 0 used for a sprite could pass for a null pointer. Integers and bools match
    // no branch and get the float at the end.
    if (value.GetType() == TypeOf<float>())
        return CValue(int32_t{1});
    if (value.GetType() == TypeOf<CVector2>())
        return CValue(CPoint{1, 1});
    if (value.GetType() == TypeOf<CPoint>())
        return CValue(CVector2{1.0f, 1.0f});
    if (value.GetType() == TypeOf<CFileChunk*>())
        return CValue(int32_t{0});
    return CValue(1.0f);
}

// Makes a new modifier for each case, so no write affects a later one. This matters for the wrap
// segment counts, which can be set only once.
TEST_F(ModifierRegistration, EveryPropertyIsWrittenAndReadThroughTheRegistry)
{
    for (const CPropertyCase& c : PropertyCases(MakeSprite(8, 8, 0, 0, 8, 8))) {
        SCOPED_TRACE(std::string(c.type) + " " + c.property);
        CValue object = Create(c.type);
        CPlaceBaseMeshModifier& modifier = *object.CastToClass<CPlaceBaseMeshModifier>();
        CPropertyInfo* property = Property(object, c.property);
        ASSERT_NE(property, nullptr);
        // The table's value must have exactly the property's type. Otherwise the accepted write
        // below would fail for the same reason as the refused one.
        ASSERT_EQ(c.value.GetType(), property->GetValueType());
        const CValue before = property->GetValue(object);
        EXPECT_EQ(before.GetType(), property->GetValueType());
        EXPECT_FALSE(SameValue(before, c.value)) << "the case must change the value";

        // Refused: a value of another type, and any write through a const pointer.
        EXPECT_EQ(MessageOf<Engine::CException>([&] { property->SetValue(object, WrongValue(c.value)); }),
                  kUnableToConvert);
        // The const pointer is to the base class, so the setter has to be refused for constness
        // even though the object itself is of the right class.
        CValue constObject(static_cast<const CPlaceBaseMeshModifier*>(&modifier));
        EXPECT_THROW(property->GetSetter()->Invoke(constObject, CValueList{c.value}),
                     Engine::Reflection::CConstIsConstException);
        // Read after both refused writes and before the accepted one, to show that a refusal
        // leaves the old value in place.
        EXPECT_TRUE(SameValue(property->GetValue(object), before));

        property->SetValue(object, c.value);
        EXPECT_TRUE(c.stored(modifier, c.value));
        const CValue read = property->GetValue(object);
        EXPECT_EQ(read.GetType(), property->GetValueType());
        EXPECT_FALSE(read.GetFlag());
        EXPECT_TRUE(SameValue(read, c.value));
        // The getter answers through a const pointer too.
        EXPECT_TRUE(SameValue(property->GetGetter()->Invoke(constObject, CValueList()), c.value));
    }
}

// Follows sprite values between modifiers of different classes. They can be exchanged because
// every sprite property has the same value type, CFileChunk*, whichever class declares it.
TEST_F(ModifierRegistration, SpriteValuesArePlainPointersThatOnlySpritePropertiesTake)
{
    CValue flag = Create("PlaceSDK::CPlaceMeshHotelFlagModifier");
    CValue wrap = Create("PlaceSDK::CPlaceMeshWrapModifier");
    CValue morph = Create("PlaceSDK::CPlaceMeshMorphModifier");
    // A new morph modifier has no sprite, so this reads a null that still has the sprite pointer
    // type. It is kept to clear the flag's sprite further down.
    const CValue none = Property(morph, "Sprite")->GetValue(morph);
    EXPECT_EQ(none.GetType(), TypeOf<CFileChunk*>());
    EXPECT_TRUE(none.GetType()->GetName().IsEmpty());
    EXPECT_EQ(none.GetBox()->GetPointer(), nullptr);
    EXPECT_EQ(none.GetBox()->GetDynamicType(), nullptr);
    EXPECT_FALSE(none.GetFlag());

    // A sprite read from one modifier clears or sets the sprite of another class.
    CFileChunk* sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    flag.ToPointer<CPlaceMeshHotelFlagModifier*>()->sprite = sprite;
    // Once a sprite is set, the box reports the class of the object it points to. The null read
    // above had no dynamic type.
    const CValue held = Property(flag, "Sprite")->GetValue(flag);
    EXPECT_EQ(held.GetBox()->GetDynamicType(), TypeOf<CFileChunk>());
    Property(wrap, "Sprite")->SetValue(wrap, held);
    EXPECT_EQ(wrap.ToPointer<CPlaceMeshWrapModifier*>()->sprite, sprite);
    Property(flag, "Sprite")->SetValue(flag, none);
    EXPECT_EQ(flag.ToPointer<CPlaceMeshHotelFlagModifier*>()->sprite, nullptr);
    CValue ray = Create("PlaceSDK::CPlaceMeshSplineRayModifier");
    Property(ray, "ParticleSprite")->SetValue(ray, held);
    EXPECT_EQ(ray.ToPointer<CPlaceMeshSplineRayModifier*>()->particleSprite, sprite);
    // A sprite value sets no property of another value type.
    for (const char* name : {"SegmentsX", "SegmentSplitY"})
        EXPECT_EQ(MessageOf<Engine::CException>([&] { Property(wrap, name)->SetValue(wrap, held); }),
                  kUnableToConvert);
}

// The getter of the weights is not const, so reading them needs a modifiable modifier even though
// nothing is written by the read itself.
TEST_F(ModifierRegistration, VertexWeightsAreReachedOnlyThroughAModifiablePointer)
{
    CValue object = Create("PlaceSDK::CPlaceMeshSplineNoiseModifier");
    auto& noise = *object.ToPointer<CPlaceMeshSplineNoiseModifier*>();
    CPropertyInfo* weights = Property(object, "VertexWeights");
    const CValue read = weights->GetValue(object);
    EXPECT_EQ(read.GetType(), TypeOf<CSplineNoiseVertexWeights*>());
    EXPECT_EQ(read.GetBox()->GetPointer(), noise.GetVertexWeights());

    const CValue constObject(static_cast<const CPlaceMeshSplineNoiseModifier*>(&noise));
    EXPECT_THROW(weights->GetGetter()->Invoke(constObject, CValueList()), Engine::Reflection::CConstIsConstException);
    // Reading Speed through the same const value succeeds, so the refusal above comes from the
    // weights getter and not from the value.
    EXPECT_FLOAT_EQ(Property(object, "Speed")->GetGetter()->Invoke(constObject, CValueList()).To<float>(),
                    noise.GetSpeed());

    // Any accessor pointer, null or another modifier's, only drops the generated mesh.
    CValue other = Create("PlaceSDK::CPlaceMeshSplineNoiseModifier");
    weights->SetValue(object, weights->GetValue(other));
    weights->SetValue(object, CValue(static_cast<CSplineNoiseVertexWeights*>(nullptr)));
    // Still the modifier's own accessor after both writes: the pointer passed to the setter is
    // never kept.
    EXPECT_EQ(weights->GetValue(object).GetBox()->GetPointer(), noise.GetVertexWeights());
    EXPECT_EQ(MessageOf<Engine::CException>([&] { weights->SetValue(object, CValue(1.0f)); }), kUnableToConvert);
    // The speed takes floats only.
    EXPECT_EQ(MessageOf<Engine::CException>([&] { Property(object, "Speed")->SetValue(object, CValue(int32_t{2})); }),
              kUnableToConvert);
}

// A count of 0 leaves the axis unset, so the 2 that follows is accepted; from then on the axis is
// fixed and the 5 is ignored. The points appear only when both counts are known.
TEST_F(ModifierRegistration, WrapSegmentCountsAreSetOnceAndThenBuildTheGrid)
{
    CValue object = Create("PlaceSDK::CPlaceMeshWrapModifier");
    auto& wrap = *object.ToPointer<CPlaceMeshWrapModifier*>();
    CPropertyInfo* x = Property(object, "SegmentsX");
    CPropertyInfo* y = Property(object, "SegmentsY");
    x->SetValue(object, CValue(int32_t{0}));
    EXPECT_EQ(wrap.GetSegmentsX(), 0);
    x->SetValue(object, CValue(int32_t{2}));
    x->SetValue(object, CValue(int32_t{5}));
    EXPECT_EQ(x->GetValue(object).To<int32_t>(), 2);
    EXPECT_TRUE(wrap.Points().empty());
    y->SetValue(object, CValue(int32_t{3}));
    // Two by three segments need (2 + 1) * (3 + 1) = 12 points. If the later write of 4 were
    // taken, there would be 3 * 5 = 15.
    EXPECT_EQ(wrap.Points().size(), 12u);
    y->SetValue(object, CValue(int32_t{4}));
    EXPECT_EQ(y->GetValue(object).To<int32_t>(), 3);
    EXPECT_EQ(wrap.Points().size(), 12u);
}

// The object is checked before the value is used, so a valid float does not help when the object
// is a morph modifier. Both the setter and the getter refuse it with the conversion message.
TEST_F(ModifierRegistration, AnObjectOfAnotherClassIsRefusedBeforeAnyAccessorRuns)
{
    CValue morph = Create("PlaceSDK::CPlaceMeshMorphModifier");
    CValue flag = Create("PlaceSDK::CPlaceMeshHotelFlagModifier");
    CPropertyInfo* speed = Property(flag, "Speed");
    EXPECT_EQ(MessageOf<Engine::CException>([&] { speed->SetValue(morph, CValue(3.0f)); }), kUnableToConvert);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { speed->GetValue(morph); }), kUnableToConvert);
    // This value has the right pointer type but holds no object. It is refused with the same
    // message, so the setter is never run on null.
    CValue nullFlag(static_cast<CPlaceMeshHotelFlagModifier*>(nullptr));
    EXPECT_EQ(MessageOf<Engine::CException>([&] { speed->SetValue(nullFlag, CValue(3.0f)); }), kUnableToConvert);
}

} // namespace
