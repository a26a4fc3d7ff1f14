// Reflection values of the scene types: the pointer boxes of the scene-core classes, the
// conversions of values to their pointers, and the downcasts from CAnimatable.
#include <gtest/gtest.h>

#include "engine/scene/CompoundControllers.h"
#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;
using Engine::Reflection::TypeOf;
using Engine::Scene::CEaseCurveList;
using Engine::Scene::CMultCurveList;
using Engine::Scene::CRGBAController;
using Engine::Scene::CSubScene;
using Engine::Scene::CVector4Controller;
using Engine::Scene::IFloatController;

namespace {

TEST(SceneValuesTest, NullPointerValuesHaveNoDynamicClass)
{
    // An empty argument list makes the pointer type's default value, a null CSubScene*.
    const CValue null = TypeOf<CSubScene>()->GetPointerType()->CreateInstance(CValueList{});
    EXPECT_EQ(null.GetType(), TypeOf<CSubScene*>());
    EXPECT_EQ(null.ToPointer<CSubScene*>(), nullptr);
    EXPECT_EQ(null.GetBox()->GetDynamicType(), nullptr);
    // The static type derives from CAnimatable, yet the cast fails: it goes by the class of the
    // object pointed to, and there is none.
    EXPECT_EQ(MessageOf([&] { null.CastToClass<CAnimatable>(); }), "Unable to convert");

    const CValue constNull = TypeOf<CSubScene>()->GetConstPointerType()->CreateInstance(CValueList{});
    EXPECT_EQ(constNull.GetType(), TypeOf<const CSubScene*>());
    EXPECT_TRUE(constNull.GetType()->IsConst());
    EXPECT_EQ(constNull.ToPointer<const CSubScene*>(), nullptr);
}

TEST(SceneValuesTest, PointersOfSceneClassesConvertAlongTheClassTree)
{
    ref_ptr<CRGBAController> colour(new CRGBAController);
    const CValue value(colour.Get());
    // The flag is set for a pointer to a scene class and clear for the plainly boxed interface
    // pointers of the next test.
    EXPECT_TRUE(value.GetFlag());
    EXPECT_EQ(value.GetBox()->GetDynamicType(), TypeOf<CRGBAController>());
    // The casts climb from the object's own class through its bases, so each of these four
    // succeeds with the same object, while CSubScene is not on that path and is refused.
    EXPECT_EQ(value.CastToClass<CVector4Controller>(), colour.Get());
    EXPECT_EQ(value.CastToClass<Engine::Scene::CController>(), colour.Get());
    EXPECT_EQ(value.CastToClass<CAnimatable>(), colour.Get());
    EXPECT_EQ(value.CastToClass<Engine::Scene::IReflectionAnimObject>(), colour.Get());
    EXPECT_EQ(MessageOf([&] { value.CastToClass<CSubScene>(); }), "Unable to convert");

    // Copying a value copies the pointer, never the object or its count.
    const int32_t count = colour->GetRefCount();
    {
        const CValue copy = value;
        EXPECT_EQ(copy.ToPointer<CRGBAController*>(), colour.Get());
        EXPECT_EQ(colour->GetRefCount(), count);
    }
    // Checked again once the copy is destroyed: a value that released a reference it never took
    // would show only here.
    EXPECT_EQ(colour->GetRefCount(), count);
    TakeApart(colour);
}

TEST(SceneValuesTest, ConstPointerComparatorsConvertByTheirRow)
{
    // Interfaces are boxed plainly: a non-const pointer value is not a const one.
    IFloatController first;
    IFloatController second;
    const CValue a(&first);
    const CValue b(&second);
    EXPECT_FALSE(a.GetFlag());
    // This comparator turns both operands into const IFloatController* before comparing, so it
    // throws for a and b but accepts constA.
    const auto* interfaceOrder = TypeOf<IFloatController>()->GetConstPointerType()->GetComparator();
    ASSERT_NE(interfaceOrder, nullptr);
    EXPECT_EQ(MessageOf([&] { interfaceOrder->Equal(a, b); }), "Unable to convert");
    const CValue constA(static_cast<const IFloatController*>(&first));
    EXPECT_TRUE(interfaceOrder->Equal(constA, constA));

    // Scene classes fall back to the class tree: objects compare by address.
    ref_ptr<CSubScene> x(new CSubScene);
    ref_ptr<CSubScene> y(new CSubScene);
    // These values hold non-const pointers too, the case refused for the interface above; here the
    // class tree supplies the conversion.
    const CValue px(static_cast<CAnimatable*>(x.Get()));
    const CValue py(static_cast<CAnimatable*>(y.Get()));
    const auto* order = TypeOf<CAnimatable>()->GetConstPointerType()->GetComparator();
    EXPECT_TRUE(order->Equal(px, px));
    EXPECT_FALSE(order->Equal(px, py));
    // Which object has the lower address is up to the allocator, so the test asks only that
    // exactly one of the two orders holds.
    EXPECT_NE(order->LessOrEqual(px, py), order->LessOrEqual(py, px));
    // A null pointer has no class to convert along.
    const CValue none(static_cast<CAnimatable*>(nullptr));
    EXPECT_EQ(MessageOf([&] { order->Equal(px, none); }), "Unable to convert");
    // px and py hold bare addresses without a reference, so they must not be used from here on.
    TakeApart(x);
    TakeApart(y);
}

TEST(SceneValuesTest, DowncastsFromAnimatablesFindOnlyTheirClass)
{
    ref_ptr<CEaseCurveList> ease(new CEaseCurveList);
    CAnimatable* object = ease.Get();
    // The cast goes by the class of the object, so one curve list class is not taken for the
    // other.
    EXPECT_EQ(Engine::DynamicCast<CMultCurveList>(object), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CEaseCurveList>(object), ease.Get());
    EXPECT_EQ(Engine::DynamicCast<CSubScene>(object), nullptr);
    // A null pointer casts to null instead of failing, so callers may cast first and test the
    // result.
    EXPECT_EQ(Engine::DynamicCast<CSubScene>(static_cast<CAnimatable*>(nullptr)), nullptr);
    ref_ptr<Engine::Scene::CLinearFloatCtrl> linear(new Engine::Scene::CLinearFloatCtrl);
    object = linear.Get();
    // A base between CAnimatable and the object's own class is found as well, not just the exact
    // class.
    EXPECT_EQ(Engine::DynamicCast<Engine::Scene::CFloatKeyTableCtrl>(object), linear.Get());
    TakeApart(ease);
    TakeApart(linear);
}

} // namespace
