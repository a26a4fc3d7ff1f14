// The registrations of the controller classes: every controller is made by its registered
// name and comes back whole from its chunks; the point-list value type; the noise strength
// as a property; value types and default controllers.
#include <gtest/gtest.h>

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/controllers/BezierFloatCtrl.h"
#include "engine/scene/controllers/NoiseFloatControl.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;
using Engine::Reflection::TypeOf;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CVector2PointWithControls;
using Engine::Scene::CVector2PointWithControlsValue;

namespace {

// The registered name nests the value type inside the key class, while the C++ name used in this
// test sits directly in Engine::Scene. Both must lead to the same type object.
const char* const kValueName = "Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue";

CVector2PointWithControls Point(float first)
{
    CVector2PointWithControls point;
    // Each float gets its own value (Point(10) holds 10, 11, 12 and so on), so a component that is
    // lost or lands in another slot changes the comparison.
    for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
        point.Float(j) = first + static_cast<float>(j);
    return point;
}

// A value of the type for recording keys: n points, or a number made from n.
CValue Sample(const CType* type, int n)
{
    // The callers pass 1 and 2, which gives true and then false, so the two recorded keys differ
    // for a bool too.
    if (type == TypeOf<bool>())
        return CValue(n % 2 == 1);
    // Here n sets both the length and the contents: n = 2 gives two points whose floats start at
    // 2. Lists of different lengths therefore go through the chunks.
    if (type == TypeOf<CVector2PointWithControlsValue>())
        return CValue(CVector2PointWithControlsValue(static_cast<size_t>(n), Point(static_cast<float>(n))));
    // The other value types in the table are float: 1 gives 1.5 and 2 gives 3.0, both exact in
    // binary, and the f suffix keeps the value from becoming a double.
    return CValue(1.5f * static_cast<float>(n));
}

// Starts from an empty CValue, so whatever is compared was put there by GetValue and not left over
// from an earlier time.
CValue RegisteredValueAt(CController& controller, double t)
{
    CValue value;
    controller.GetValue(t, value);
    return value;
}

TEST(ControllerRegistrationTest, EveryControllerIsCreatedByNameAndComesBackWholeFromItsChunks)
{
    const struct
    {
        const char* name;
        // The key count expected straight after creation, before the test records anything. The
        // constant, linear and Bezier controllers begin with one key, the others with none.
        int keys;
    } rows[] = {
        {"Engine::Scene::CVector2PointWithControlsListCtrl", 0},
        {"Engine::Scene::CStepFloatCtrl", 0},
        {"Engine::Scene::CStepBoolCtrl", 0},
        {"Engine::Scene::CConstFloatController", 1},
        {"Engine::Scene::CLinearFloatCtrl", 1},
        {"Engine::Scene::CBezierFloatCtrl", 1},
        {"Engine::Scene::CNoiseFloatControl", 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CType* type = Named(row.name);
        // A failed ASSERT leaves the whole test, so the rows after a missing type are not run.
        ASSERT_NE(type, nullptr);
        ref_ptr<CAnimatable> created = Engine::Scene::CreateAnimatable(type, nullptr);
        ASSERT_TRUE(created.IsAlive());
        // Catches a name that was registered for a different class than the one it creates.
        EXPECT_EQ(created->GetClassDescriptor(), type->GetClassDesc());
        EXPECT_EQ(created->GetKeyCount(), row.keys);
        auto* controller = Engine::DynamicCast<CController>(created.Get());
        ASSERT_NE(controller, nullptr);
        // Ping-pong is set on one side alone, so exchanging the two sides in the chunks would show
        // up in the values. With keys at 0 and 4, the time 9 folds back to 1.
        controller->SetOutOfRangeType(CController::kPingPong, CController::kAfter);
        // The samples follow the controller's own value type, which lets one loop serve floats,
        // bools and point lists.
        controller->SetValue(0.0, Sample(controller->GetValueType(), 1), 1);
        controller->SetValue(4.0, Sample(controller->GetValueType(), 2), 1);

        const std::vector<uint8_t> written = WriteObjects({created.Get()});
        // Starts at -1, so the 0 checked after the read has to come from ReadObjects.
        int32_t left = -1;
        std::vector<ref_ptr<CAnimatable>> read = ReadObjects(written, 1, &left);
        EXPECT_EQ(left, 0);
        auto* copy = Engine::DynamicCast<CController>(read[0].Get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetClassDescriptor(), type->GetClassDesc());
        EXPECT_EQ(copy->GetKeyCount(), controller->GetKeyCount());
        // One time before the first recorded key, one on each of the two keys, one between them
        // and one past the last.
        for (const double t : {-1.0, 0.0, 1.5, 4.0, 9.0})
            EXPECT_TRUE(CValue::Equals(RegisteredValueAt(*copy, t), RegisteredValueAt(*controller, t))) << t;
        // Writing empties the object table: the copy is taken apart by hand.
        EXPECT_EQ(WriteObjects({copy}), written);
        TakeApart(read[0]);
        TakeApart(created);
    }
}

TEST(ControllerRegistrationTest, ConstructorsTakeOnlyAPlaceObjectPointer)
{
    CType* bezier = Named("Engine::Scene::CBezierFloatCtrl");
    ASSERT_EQ(bezier->GetConstructors().size(), 1u);
    const Engine::Reflection::CConstructorInfo* constructor = bezier->GetConstructors()[0];
    // The size has to be asserted before element 0 is used below.
    ASSERT_EQ(constructor->GetParameters().size(), 1u);
    EXPECT_EQ(constructor->GetParameters()[0]->name, CString("pTarget"));
    // A float cannot become the object pointer that pTarget wants, so the call has to fail in the
    // conversion.
    EXPECT_EQ(MessageOf([&] { constructor->Invoke(CValueList{CValue(1.0f)}); }), "Unable to convert");

    // The key is known by name but cannot be made.
    CType* key = Named("Engine::Scene::CVector2PointWithControlsKey");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->GetConstructors().empty());
    // Just a part of the message is compared, which leaves the rest of its wording free to change.
    EXPECT_NE(MessageOf([&] { key->CreateInstance(CValueList{}); }).find("No constructor"), std::string::npos);
}

TEST(ControllerRegistrationTest, PointListsAreAValueTypeThatAddsAndComparesButDoesNotMultiply)
{
    CType* type = Named(kValueName);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, TypeOf<CVector2PointWithControlsValue>());
    // An empty argument list selects the constructor without parameters, which makes a list
    // without points.
    const CValue made = type->CreateInstance(CValueList{});
    EXPECT_TRUE(made.To<CVector2PointWithControlsValue>().empty());

    const CValue a(CVector2PointWithControlsValue{Point(1.0f)});
    const CValue b(CVector2PointWithControlsValue{Point(10.0f)});
    CValue sum;
    // Addition goes through the type's calculator and the subtraction below through CValue, so
    // both ways to the arithmetic are exercised.
    type->GetCalculator()->Add(sum, a, b);
    CVector2PointWithControls expected;
    // Float j of the sum is (1 + j) + (10 + j) = 11 + 2j.
    for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
        expected.Float(j) = 11.0f + 2.0f * static_cast<float>(j);
    EXPECT_EQ(sum.To<CVector2PointWithControlsValue>(), (CVector2PointWithControlsValue{expected}));
    CValue difference;
    // The order of the operands matters: b minus a is (10 + j) - (1 + j) = 9 for each float, while
    // a minus b would give -9.
    CValue::Subtract(difference, b, a);
    const CVector2PointWithControlsValue differences = difference.To<CVector2PointWithControlsValue>();
    ASSERT_EQ(differences.size(), 1u);
    for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
        EXPECT_EQ(differences[0].Float(j), 9.0f) << j;
    CValue product;
    // Multiplying and dividing must throw, not return an empty or unchanged product.
    EXPECT_THROW(type->GetCalculator()->Multiply(product, a, b), Engine::Reflection::CCalculationNotPermittedException);
    EXPECT_THROW(type->GetCalculator()->Divide(product, a, b), Engine::Reflection::CCalculationNotPermittedException);

    EXPECT_TRUE(CValue::Equals(a, CValue(CVector2PointWithControlsValue{Point(1.0f)})));
    EXPECT_FALSE(CValue::Equals(a, b));
    // The first points are equal here, so the lists differ by length alone.
    EXPECT_FALSE(CValue::Equals(a, CValue(CVector2PointWithControlsValue{Point(1.0f), Point(1.0f)})));
    // The type supports equality but has no order, and asking for one throws.
    EXPECT_THROW(type->GetComparator()->LessOrEqual(a, b),
                 Engine::Reflection::CComparisonOperatorNotSupportedException);
}

TEST(ControllerRegistrationTest, NoiseStrengthIsAPropertyWithItsTwoMethods)
{
    CType* type = Named("Engine::Scene::CNoiseFloatControl");
    Engine::Reflection::CPropertyInfo* property = type->FindProperty(CString("Strenght"), TypeOf<float>(), false);
    ASSERT_NE(property, nullptr);
    // The order is checked as well as the number: the setter comes first, then the getter.
    ASSERT_EQ(type->GetMethods().size(), 2u);
    EXPECT_EQ(type->GetMethods()[0]->GetName(), CString("SetStrenght"));
    EXPECT_EQ(type->GetMethods()[0]->GetParameters()[0]->name, CString("value"));
    EXPECT_EQ(type->GetMethods()[1]->GetName(), CString("GetStrenght"));
    EXPECT_FALSE(type->GetMethods()[1]->IsConst());

    ref_ptr<Engine::Scene::CNoiseFloatControl> noise(new Engine::Scene::CNoiseFloatControl);
    // The value carries the pointer, so setting the property through it changes this very object,
    // as GetStrenght shows next.
    CValue self(noise.Get());
    property->SetValue(self, CValue(2.5f));
    EXPECT_EQ(noise->GetStrenght(), 2.5f);
    EXPECT_EQ(property->GetValue(self).ToFloat(), 2.5f);
    // 2.5 without the suffix is a double. It is refused although a float could hold it exactly, so
    // callers must pass the property's exact type.
    EXPECT_EQ(MessageOf([&] { property->SetValue(self, CValue(2.5)); }), "Unable to convert");
    TakeApart(noise);
}

TEST(ControllerRegistrationTest, ValueTypesComeFromTheInterfacesAndOnlyFloatAndBoolHaveDefaults)
{
    const std::pair<const char*, CType*> produced[] = {
        {"Engine::Scene::CStepFloatCtrl", TypeOf<float>()},
        {"Engine::Scene::CBezierFloatCtrl", TypeOf<float>()},
        {"Engine::Scene::CNoiseFloatControl", TypeOf<float>()},
        {"Engine::Scene::CVector2PointWithControlsListCtrl", TypeOf<CVector2PointWithControlsValue>()},
    };
    // The call receives the registered type and no controller object.
    for (const auto& [name, valueType] : produced)
        EXPECT_EQ(Engine::Scene::GetControllerValueType(Named(name)), valueType) << name;

    const CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    EXPECT_EQ(context->FindDefaultController(TypeOf<float>()), Named("Engine::Scene::CLinearFloatCtrl"));
    EXPECT_EQ(context->FindDefaultController(TypeOf<bool>()), Named("Engine::Scene::CStepBoolCtrl"));
    // Point lists have a controller that produces them, yet none is their default, so a caller
    // must handle null.
    EXPECT_EQ(context->FindDefaultController(TypeOf<CVector2PointWithControlsValue>()), nullptr);

    // The tag tells the two float controllers apart: Bezier carries it, while linear, the default
    // for float, does not.
    EXPECT_NE(Named("Engine::Scene::CBezierFloatCtrl")->FindAttribute<Engine::Scene::CControllerTagAttribute>(),
              nullptr);
    EXPECT_EQ(Named("Engine::Scene::CLinearFloatCtrl")->FindAttribute<Engine::Scene::CControllerTagAttribute>(),
              nullptr);
}

} // namespace
