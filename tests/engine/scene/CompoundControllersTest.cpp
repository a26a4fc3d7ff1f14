// Compound controllers: components animated by float controllers, composed into vectors,
// colours and rotations; keys spread out to the components; one change message per run.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/scene/CompoundControllers.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Geometry::CAXYZ;
using Engine::Geometry::CVector2;
using Engine::Geometry::CVector3;
using Engine::Geometry::CVector4;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CValue;
using Engine::Scene::CCompoundController;
using Engine::Scene::CEuler3Controller;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CRGBAController;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CVector2Controller;
using Engine::Scene::CVector3Controller;
using Engine::Scene::kMessageChanged;

namespace {

// Gives access to one component's keys; index follows the sub-animation order, so 0 is X or r. The
// result is null when the component is not a linear float controller, and it is a plain pointer
// that keeps nothing alive.
CLinearFloatCtrl* Component(CCompoundController& controller, int index)
{
    return Engine::DynamicCast<CLinearFloatCtrl>(controller.GetController(index).Get());
}

// Asks for exactly count names without consulting the object's own count, so a caller can look
// past the last component.
std::vector<std::string> SubAnimNames(CAnimatable& object, int count)
{
    std::vector<std::string> names;
    CString name;
    for (int i = 0; i < count; ++i)
    {
        object.GetSubAnimName(name, i);
        names.push_back(name.c_str());
    }
    return names;
}

TEST(CompoundControllersTest, EveryClassIsCreatedByNameWithDefaultComponents)
{
    const struct
    {
        const char* name;
        std::vector<std::string> subAnims;
    } rows[] = {
        {"Engine::Scene::CVector2Controller", {"X", "Y"}},
        {"Engine::Scene::CVector3Controller", {"X", "Y", "Z"}},
        {"Engine::Scene::CEuler3Controller", {"X", "Y", "Z"}},
        {"Engine::Scene::CVector4Controller", {"X", "Y", "Z", "W"}},
        {"Engine::Scene::CRGBAController", {"r", "g", "b", "a"}},
    };
    for (const auto& row : rows)
    {
        // Names the class in failure messages, since every row runs through the same assertions.
        SCOPED_TRACE(row.name);
        // Creation goes through the registry by class name, so a class that is not registered
        // under this exact name fails here.
        ref_ptr<CAnimatable> created =
            Engine::Scene::CreateAnimatable(CReflectionRegistry::GetInstance()->FindTypeByName(row.name), nullptr);
        auto* compound = Engine::DynamicCast<Engine::Scene::CController>(created.Get());
        ASSERT_NE(compound, nullptr);
        const int count = static_cast<int>(row.subAnims.size());
        ASSERT_EQ(created->GetSubAnimCount(), count);
        // Names past the components are empty.
        std::vector<std::string> names = row.subAnims;
        // One more name than there are components is requested below, and the extra one has to
        // come back empty.
        names.push_back("");
        EXPECT_EQ(SubAnimNames(*created, count + 1), names);
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            auto* component = Engine::DynamicCast<CLinearFloatCtrl>(created->GetController(i).Get());
            ASSERT_NE(component, nullptr);
            // A new component holds a single key of value 0 at time 0. One key alone leaves it
            // inactive, which the value test relies on.
            ASSERT_EQ(component->GetKeyCount(), 1);
            EXPECT_EQ(component->GetTypedKey(0)->time, 0.0);
            EXPECT_EQ(component->GetTypedKey(0)->value, 0.0f);
        }
        // Linked to the components, which are their only references.
        EXPECT_EQ(created->GetReferences().size(), static_cast<size_t>(count));
        TakeApart(created);
    }

    // The sub-animation names of the colour are its own; the vector's are the properties'.
    ref_ptr<CRGBAController> colour(new CRGBAController);
    EXPECT_EQ(colour->FindSubAnimByName("g"), 1);
    EXPECT_EQ(colour->FindSubAnimByName("Y"), -1);
    TakeApart(colour);
}

TEST(CompoundControllersTest, ValuesComposeTheEvaluatedComponents)
{
    ref_ptr<CVector3Controller> controller(new CVector3Controller);
    ref_ptr<CRecorder> owner(new CRecorder("o"));
    // The recorder refers to the controller and so receives its messages; this is how the test
    // sees what the controller sends.
    ASSERT_TRUE(owner->AddReference(controller, 0));
    CValue value;
    controller->GetValue(123.0, value);
    EXPECT_EQ(value.To<CVector3>(), (CVector3{0.0f, 0.0f, 0.0f}));

    // Every component inactive (one key each): the members as they are, no message.
    controller->SetX(1.5f);
    controller->SetY(-2.0f);
    controller->SetZ(4.0f);
    EXPECT_TRUE(controller->IsInactive());
    controller->GetValue(5.0, value);
    EXPECT_EQ(value.To<CVector3>(), (CVector3{1.5f, -2.0f, 4.0f}));
    EXPECT_TRUE(owner->messages.empty());

    // An active X follows its keys; the others keep their members.
    Component(*controller, 0)->SetValueAtTime(10.0, CValue(20.0f), 1);
    // Drops what the keying itself sent, so the check below covers evaluation alone.
    owner->messages.clear();
    EXPECT_FALSE(controller->IsInactive());
    controller->GetValue(5.0, value);
    EXPECT_EQ(value.To<CVector3>(), (CVector3{10.0f, -2.0f, 4.0f}));
    // Evaluation writes an active component's result back into the member, replacing the 1.5 set
    // earlier.
    EXPECT_EQ(controller->GetX(), 10.0f);
    EXPECT_TRUE(owner->messages.empty());
    // Evaluation must leave neither flag behind: a holding flag that stayed set would keep back
    // later change messages.
    EXPECT_EQ(controller->GetFlags() & (CAnimatable::kFlagChanged | CAnimatable::kFlagHolding), 0);

    TakeApart(owner);
    TakeApart(controller);
}

TEST(CompoundControllersTest, SettingAValueKeysEveryComponentWithOneMessage)
{
    ref_ptr<CVector2Controller> controller(new CVector2Controller);
    ref_ptr<CRecorder> owner(new CRecorder("o"));
    ASSERT_TRUE(owner->AddReference(controller, 0));

    // Splits the vector over the components: X gets 3 and Y gets -1 at time 2, and the members
    // take the same values.
    controller->SetValue(2.0, CValue(CVector2{3.0f, -1.0f}), 0);
    EXPECT_EQ(controller->GetX(), 3.0f);
    EXPECT_EQ(controller->GetY(), -1.0f);
    for (const auto& [index, expected] : {std::pair{0, 3.0f}, std::pair{1, -1.0f}})
    {
        CLinearFloatCtrl* component = Component(*controller, index);
        // The default key at time 0 stays, so the new key is the second one, index 1.
        ASSERT_EQ(component->GetKeyCount(), 2);
        EXPECT_EQ(component->GetTypedKey(1)->time, 2.0);
        EXPECT_EQ(component->GetTypedKey(1)->value, expected);
    }
    // The components' own messages were held: the owner hears one.
    EXPECT_EQ(owner->messages, std::vector<int>{kMessageChanged});
    EXPECT_EQ(controller->GetFlags() & (CAnimatable::kFlagChanged | CAnimatable::kFlagHolding), 0);

    // A value of another type is refused before any component is touched.
    EXPECT_EQ(MessageOf([&] { controller->SetValue(4.0, CValue(CVector3{1.0f, 2.0f, 3.0f}), 1); }),
              "Unable to convert");
    EXPECT_EQ(Component(*controller, 0)->GetKeyCount(), 2);
    EXPECT_EQ(controller->GetFlags() & CAnimatable::kFlagHolding, 0);

    // Offsetting moves each component's keys by the delta's component; the members stay.
    controller->OffsetKeyValues(CValue(CVector2{1.0f, 2.0f}), 0);
    EXPECT_EQ(Component(*controller, 0)->GetTypedKey(1)->value, 4.0f);
    EXPECT_EQ(Component(*controller, 1)->GetTypedKey(1)->value, 1.0f);
    EXPECT_EQ(Component(*controller, 1)->GetTypedKey(0)->value, 2.0f);
    EXPECT_EQ(controller->GetX(), 3.0f);
    EXPECT_EQ(controller->GetY(), -1.0f);
    // A plain float is refused as well, and the key still at 4 shows that no offset was applied
    // before the conversion failed.
    EXPECT_EQ(MessageOf([&] { controller->OffsetKeyValues(CValue(1.0f), 0); }), "Unable to convert");
    EXPECT_EQ(Component(*controller, 0)->GetTypedKey(1)->value, 4.0f);

    TakeApart(owner);
    TakeApart(controller);
}

// Angles go in as degrees and come out as radians about a unit axis. No rotation is expressed as
// all zeros, axis included, and a negative turn as a positive angle about the reversed axis.
TEST(CompoundControllersTest, EulerAnglesBecomeAnAngleAboutAnAxis)
{
    const float quarter = 1.5707963f;
    const struct
    {
        float x, y, z;
        CAXYZ expected;
    } cases[] = {
        {0, 0, 0, {0, 0, 0, 0}},
        {90, 0, 0, {quarter, 1, 0, 0}},
        {0, 90, 0, {quarter, 0, 1, 0}},
        {0, 0, -90, {quarter, 0, 0, -1}},
        // Z, then Y, then X: hx = hy = 45 degrees give the quaternion (0.5, 0.5, 0.5, -0.5).
        {90, 90, 0, {2.0943951f, 0.57735027f, 0.57735027f, -0.57735027f}},
        // A full turn is no rotation.
        {360, 0, 0, {0, 0, 0, 0}},
    };
    ref_ptr<CEuler3Controller> controller(new CEuler3Controller);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        // One controller serves all cases, so each sets all three angles and nothing carries over
        // from the case before.
        controller->SetX(c.x);
        controller->SetY(c.y);
        controller->SetZ(c.z);
        // Composes the current members without a time, so the components' keys do not enter into
        // it.
        const CAXYZ rotation = controller->GetComposedValue().To<CAXYZ>();
        // The tolerance absorbs the rounding of single-precision trigonometry; exact comparison
        // would fail on the irrational values.
        EXPECT_NEAR(rotation.angle, c.expected.angle, 2e-5f);
        EXPECT_NEAR(rotation.x, c.expected.x, 2e-5f);
        EXPECT_NEAR(rotation.y, c.expected.y, 2e-5f);
        EXPECT_NEAR(rotation.z, c.expected.z, 2e-5f);
    }

    // Setting a rotation keys the angles held at that moment and keeps them.
    controller->SetX(30.0f);
    controller->SetY(0.0f);
    controller->SetZ(0.0f);
    // The rotation passed in is not turned back into angles. X gets a key of 30 at time 5, taken
    // from its member.
    controller->SetValue(5.0, CValue(CAXYZ{1.0f, 0.0f, 1.0f, 0.0f}), 1);
    EXPECT_EQ(controller->GetX(), 30.0f);
    ASSERT_EQ(Component(*controller, 0)->GetKeyCount(), 2);
    EXPECT_EQ(Component(*controller, 0)->GetTypedKey(1)->value, 30.0f);
    // The type is still checked, although the value itself does not reach the keys.
    EXPECT_EQ(MessageOf([&] { controller->SetValue(5.0, CValue(CVector3{}), 1); }), "Unable to convert");
    // Offsets do not apply to angles.
    controller->OffsetKeyValues(CValue(CAXYZ{}), 0);
    EXPECT_EQ(Component(*controller, 0)->GetTypedKey(1)->value, 30.0f);
    TakeApart(controller);
}

TEST(CompoundControllersTest, ColoursKeepTheirComponentNamesInSceneData)
{
    ref_ptr<CRGBAController> colour(new CRGBAController);
    // Together with the default key at time 0, these two calls leave each component with three
    // keys, at 0, 1 and 3.
    colour->SetValue(1.0, CValue(CVector4{0.1f, 0.2f, 0.3f, 0.4f}), 1);
    colour->SetValue(3.0, CValue(CVector4{0.5f, 0.6f, 0.7f, 0.8f}), 1);
    const std::vector<uint8_t> bytes = WriteObjects({colour.Get()});
    // Each name is looked for as a length byte of 1 followed by its letter. The literals for b and
    // a are split because both are hex digits and would otherwise be read as part of the \x
    // escape; r and g are not.
    for (const char* name : {"\x01r", "\x01g", "\x01" "b", "\x01" "a"})
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), name, name + 2), bytes.end()) << name + 1;

    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 1);
    auto* copy = Engine::DynamicCast<CRGBAController>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    CValue value;
    // Time 2 is halfway between the keys at 1 and 3: x is (0.1 + 0.5) / 2 = 0.3 and w is (0.4 +
    // 0.8) / 2 = 0.6.
    copy->GetValue(2.0, value);
    const CVector4 middle = value.To<CVector4>();
    EXPECT_NEAR(middle.x, 0.3f, 1e-6f);
    EXPECT_NEAR(middle.w, 0.6f, 1e-6f);
    // The components read replaced the ones the constructor made.
    EXPECT_EQ(copy->GetReferences().size(), 4u);
    // Component 3 is the alpha; its three keys show that the default key at time 0 was stored
    // along with the two set above.
    EXPECT_EQ(Component(*copy, 3)->GetKeyCount(), 3);
    read.clear();
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    TakeApart(colour);
}

} // namespace
