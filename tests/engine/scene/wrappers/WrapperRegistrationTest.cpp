// The registered wrapper classes: creation by name with a place object as target, the
// property lists bases first, const and non-const getters, what cannot be created, and the
// wrapper maker that place objects make their wrappers with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflection/Exceptions.h"
#include "engine/scene/SceneArchive.h"
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"

using namespace WrapperTest;
using Engine::CString;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;

namespace {

// Gives null for a name that is not registered, as the check on "CAniObject" below relies on.
// Callers that go on to use the type must pass a registered name.
CType* TypeNamed(const char* name) { return CReflectionRegistry::GetInstance()->FindTypeByName(CString(name)); }

// A new wrapper of the registered class with the value as "pTarget".
ref_ptr<Engine::Scene::CAnimatable> Create(const char* name, const CValue& target)
{
    // The target is the only constructor argument. A value that does not convert makes
    // CreateInstance throw, so the cast is not reached.
    CValueList arguments;
    arguments.push_back(target);
    return TypeNamed(name)->CreateInstance(arguments).CastToClass<Engine::Scene::CAnimatable>();
}

// The registered accessor ("Get"/"Set" + property) of a property of the type or its bases.
Engine::Reflection::CMethodInfo* Accessor(CType* type, const char* property, bool getter)
{
    std::vector<Engine::Reflection::CPropertyInfo*> properties;
    // The list includes inherited properties, so "Angle" can be asked of the sprite class wherever
    // it was registered. No match gives null, which the callers here do not check.
    type->GetAllProperties(properties);
    for (Engine::Reflection::CPropertyInfo* info : properties) {
        if (info->GetName() == CString(property))
            return getter ? info->GetGetter() : info->GetSetter();
    }
    return nullptr;
}

// Walks the object's sub-animations by index, so the names come in the object's own order and
// tests can compare order as well as count.
std::vector<std::string> RegisteredSubAnimNames(Engine::Scene::CAnimatable& object)
{
    std::vector<std::string> names;
    CString name;
    for (int i = 0; i < object.GetSubAnimCount(); ++i) {
        // The same string is filled anew on each pass, so the name is copied before the next one
        // is read.
        object.GetSubAnimName(name, i);
        names.emplace_back(name.c_str());
    }
    return names;
}

} // namespace

TEST(WrapperRegistration, WrappersAreCreatedByNameWithTheirTarget)
{
    CWrapperPlace place;
    ref_ptr<Engine::Scene::CAnimatable> sprite =
        Create("CAniSpriteObject", CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(place.hero)));
    auto* wrapper = Engine::DynamicCast<CAniSpriteObject>(sprite.Get());
    ASSERT_NE(wrapper, nullptr);
    // The link runs both ways: constructing the wrapper with a target also makes it the place
    // object's wrapper, with no further call.
    EXPECT_EQ(wrapper->GetPlaceObject(), place.hero);
    EXPECT_EQ(place.hero->GetObject().Get(), wrapper);

    ref_ptr<Engine::Scene::CAnimatable> orphan =
        Create("CAniSpriteObject", CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr)));
    EXPECT_EQ(Engine::DynamicCast<CAniSpriteObject>(orphan.Get())->GetTarget(), nullptr);

    // Nine common names come first, "Angle" to "Hide", then six of the sprite's own: 9 + 6 = 15.
    // The plain classes at the end of this test have just nine.
    EXPECT_EQ(RegisteredSubAnimNames(*sprite),
              (std::vector<std::string>{"Angle", "Position", "Position3D", "Rotation3D", "Zoom", "Zoom3D", "Size",
                                        "Color", "Hide", "Frame", "SpriteOffset", "SpriteTile", "Opacity", "FlipX",
                                        "FlipY"}));
    ref_ptr<Engine::Scene::CAnimatable> vulk =
        Create("CAniVulkObject", CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr)));
    EXPECT_EQ(RegisteredSubAnimNames(*vulk).back(), "NumMultipleEmitters");
    EXPECT_EQ(RegisteredSubAnimNames(*vulk).size(), 15u);
    ref_ptr<Engine::Scene::CAnimatable> camera =
        Create("CAniCameraObject", CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr)));
    // Nine plus one of the camera's own.
    EXPECT_EQ(RegisteredSubAnimNames(*camera).size(), 10u);
    for (const char* name : {"CAniPlaceObject", "CAniGroupObject", "CAniSplineObject", "CAniPointObject"}) {
        ref_ptr<Engine::Scene::CAnimatable> plain =
            Create(name, CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr)));
        EXPECT_EQ(RegisteredSubAnimNames(*plain).size(), 9u) << name;
        EXPECT_EQ(TypeNamed(name)->GetBases().front(), TypeNamed("CAniPlaceBaseObject")) << name;
    }
}

TEST(WrapperRegistration, ATargetThatDoesNotConvertCreatesNothing)
{
    // An int is no place object pointer. The exception leaves CreateInstance before there is a
    // wrapper to return.
    EXPECT_THROW(Create("CAniSpriteObject", CValue(5)), Engine::CException);
}

TEST(WrapperRegistration, TheBaseIsRegisteredButNotCreatableAndCAniObjectIsNotRegistered)
{
    CType* base = TypeNamed("CAniPlaceBaseObject");
    ASSERT_NE(base, nullptr);
    // Reflection leaves out CAniObject: the registered base is CAnimatable directly, while the
    // class descriptors compared at the end still have CAniObject in between.
    EXPECT_EQ(base->GetBases().front(), TypeNamed("Engine::Scene::CAnimatable"));
    EXPECT_EQ(TypeNamed("CAniObject"), nullptr);
    // A null target is accepted by the other wrapper classes, so the throw comes from the class
    // itself and not from its argument.
    EXPECT_ANY_THROW(Create("CAniPlaceBaseObject", CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr))));
    EXPECT_TRUE(Engine::GetClassDesc<CAniPlaceBaseObject>()->base == Engine::GetClassDesc<CAniObject>());
}

TEST(WrapperRegistration, ConstGettersWorkThroughConstPointersOthersRefuse)
{
    CWrapperPlace place;
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(place.hero);
    wrapper->SetAngle(30.0f);
    CType* type = TypeNamed("CAniSpriteObject");
    // The value keeps the constness of the pointer it was made from. Invoke accepts it for Angle's
    // getter, which is const, and refuses it for Frame's, which is not.
    const CValue constSelf(static_cast<const CAniSpriteObject*>(wrapper.Get()));
    const CValue angle = Accessor(type, "Angle", true)->Invoke(constSelf, CValueList());
    EXPECT_FLOAT_EQ(angle.ToFloat(), 30.0f);
    EXPECT_THROW(Accessor(type, "Frame", true)->Invoke(constSelf, CValueList()),
                 Engine::Reflection::CConstIsConstException);
    // Setters take exactly their value type.
    CValueList arguments;
    // The 5 is an int, which Frame's setter does not take. GetSelf is used here instead of the
    // const value, so that the refusal is about the argument and not about constness.
    arguments.push_back(CValue(5));
    EXPECT_THROW(Accessor(type, "Frame", false)->Invoke(wrapper->GetSelf(), arguments), Engine::CException);
}

TEST(WrapperRegistration, PlaceObjectsMakeTheWrapperOfTheirKind)
{
    CWrapperPlace place;
    // "Blank" has no sprite and still gets a sprite wrapper: the kind of object decides, not what
    // it holds.
    const std::pair<PlaceSDK::CPlaceObject*, const char*> cases[] = {
        {place.dot, "CAniPointObject"}, {place.hero, "CAniSpriteObject"}, {place.blank, "CAniSpriteObject"},
        {place.smoke, "CAniVulkObject"}, {place.eye, "CAniCameraObject"},
    };
    for (const auto& [object, name] : cases) {
        // Here the place object makes its own wrapper through the installed maker, whereas the
        // other tests construct the wrapper and hand it the target.
        object->CreateObject();
        ref_ptr<Engine::CReferenced> wrapper = object->GetObject();
        ASSERT_TRUE(wrapper.IsAlive()) << name;
        auto* animatable = Engine::DynamicCast<Engine::Scene::CAnimatable>(wrapper.Get());
        CString typeName;
        animatable->GetTypeName(typeName);
        EXPECT_STREQ(typeName.c_str(), name);
        EXPECT_EQ(Engine::DynamicCast<CAniPlaceBaseObject>(animatable)->GetPlaceObject(), object);
    }
    // Detaching discards the wrapper, which forgets its target.
    ref_ptr<Engine::CReferenced> held = place.dot->GetObject();
    // The extra reference keeps the wrapper alive past Detach, so that its cleared target can
    // still be read.
    place.dot->Detach();
    EXPECT_EQ(place.dot->GetObject().Get(), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CAniPointObject>(held.Get())->GetTarget(), nullptr);
}
