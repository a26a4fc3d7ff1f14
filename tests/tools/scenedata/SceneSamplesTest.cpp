// The scene-data samples are scene data the reader takes whole.
#include <gtest/gtest.h>

#include "engine/core/io/AbstractFile.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/BezierFloatCtrl.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "engine/scene/controllers/NoiseFloatControl.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"
#include "tools/scenedata/SceneSamples.h"
#include "tests/support/StartupRegistration.h"

using namespace Engine::Scene;

namespace {

// Registered while globals are initialized, so the start-up registration is in place before the
// first sample is read.
[[maybe_unused]] ::testing::Environment* const g_registration =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CStartupRegistrationEnvironment);

// Every object reference of the sample, read to the end of the bytes.
std::vector<Engine::ref_ptr<CAnimatable>> ReadAll(std::vector<uint8_t> bytes)
{
    // The context is a single instance used by all reads, so it is emptied first; objects of an
    // earlier sample would otherwise still be in it.
    CSceneArchiveContext::GetInstance()->ClearObjects();
    Engine::CMemoryFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive archive(&file, false);
    std::vector<Engine::ref_ptr<CAnimatable>> objects;
    // No object count is passed in: references are read until the position reaches the end. A null
    // reference is kept as an element too, so the sizes checked below include nulls.
    while (file.Tell() < file.GetSize())
        objects.push_back(ReadObjectRef(archive, 0x106, nullptr));
    return objects;
}

TEST(SceneSamplesTest, EverySampleReadsWholeWithTheObjectsItWasMadeOf)
{
    const std::vector<Tools::CSceneSample> samples = Tools::MakeSceneSamples();
    // Five samples are checked by name and the last branch takes the sixth, so this count also
    // guards that branch against a sample it was not written for.
    ASSERT_EQ(samples.size(), 6u);
    for (const Tools::CSceneSample& sample : samples)
    {
        SCOPED_TRACE(sample.name);
        std::vector<Engine::ref_ptr<CAnimatable>> objects;
        ASSERT_NO_THROW(objects = ReadAll(sample.bytes));
        if (sample.name == "key_tables")
        {
            ASSERT_EQ(objects.size(), 4u);
            // Objects come back in the order in which they lie in the bytes, so each index has its
            // own expected class.
            EXPECT_NE(Engine::DynamicCast<CLinearFloatCtrl>(objects[0].Get()), nullptr);
            EXPECT_NE(Engine::DynamicCast<CStepFloatCtrl>(objects[1].Get()), nullptr);
            EXPECT_NE(Engine::DynamicCast<CStepBoolCtrl>(objects[2].Get()), nullptr);
            EXPECT_NE(Engine::DynamicCast<CConstFloatController>(objects[3].Get()), nullptr);
            EXPECT_EQ(objects[0]->GetKeyCount(), 3);
        }
        else if (sample.name == "shared_curves")
        {
            ASSERT_EQ(objects.size(), 3u);
            auto* first = Engine::DynamicCast<CStdController>(objects[0].Get());
            auto* second = Engine::DynamicCast<CStepFloatCtrl>(objects[1].Get());
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            // Two controllers of different classes must hold the very same curve object. Comparing
            // the pointers shows that the reader restored the sharing and did not build the curve
            // twice.
            EXPECT_EQ(first->GetEaseCurves()->GetCurves()[0], second->GetEaseCurves()->GetCurves()[0]);
            // The third reference is null: it is read without an error and still takes its place
            // in the list, hence the size of 3.
            EXPECT_EQ(objects[2], nullptr);
        }
        else if (sample.name == "bezier_curves")
        {
            ASSERT_EQ(objects.size(), 1u);
            auto* curve = Engine::DynamicCast<CBezierFloatCtrl>(objects[0].Get());
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(curve->GetKeyCount(), 4);
            EXPECT_EQ(curve->GetTypedKey(1)->outType, CBezierFloatKey::kStep);
            EXPECT_EQ(curve->GetTypedKey(3)->inLength, 0.0f);
            // Compared for equality and not masked, so any additional flag on this key fails as
            // well.
            EXPECT_EQ(curve->GetKey(2)->flags, CTimeValue::kInHandleSelected);
            ASSERT_EQ(curve->GetEaseCurves()->GetCurves().size(), 1u);
            EXPECT_EQ(curve->GetEaseCurves()->GetCurves()[0]->GetKeyCount(), 2);
        }
        else if (sample.name == "noise")
        {
            ASSERT_EQ(objects.size(), 3u);
            // This covers all three objects, so the cast of objects[1] below is known to work if
            // no failure was reported here.
            for (const Engine::ref_ptr<CAnimatable>& object : objects)
                EXPECT_NE(Engine::DynamicCast<CNoiseFloatControl>(object.Get()), nullptr);
            auto* older = Engine::DynamicCast<CNoiseFloatControl>(objects[1].Get());
            // Exact comparison is fine here, as 20 has an exact float representation.
            EXPECT_EQ(older->GetStrenght(), 20.0f);
            EXPECT_EQ(older->GetOutOfRangeType(CController::kAfter), CController::kPingPong);
            // The third noise controller has a controller of its own at index 0, so this reaches
            // one level further down than the class check above.
            EXPECT_NE(Engine::DynamicCast<CLinearFloatCtrl>(objects[2]->GetController(0).Get()), nullptr);
        }
        else if (sample.name == "point_lists")
        {
            ASSERT_EQ(objects.size(), 2u);
            auto* uneven = Engine::DynamicCast<CVector2PointWithControlsListCtrl>(objects[1].Get());
            ASSERT_NE(uneven, nullptr);
            ASSERT_EQ(uneven->GetKeyCount(), 3);
            // The keys hold 3, 1 and 0 points: the number belongs to each key and not to the whole
            // list, and a key without points must survive the reading.
            EXPECT_EQ(uneven->GetTypedKey(0)->points.size(), 3u);
            EXPECT_EQ(uneven->GetTypedKey(1)->points.size(), 1u);
            EXPECT_TRUE(uneven->GetTypedKey(2)->points.empty());
        }
        else
        {
            // Reached by any name not listed above. A new sample needs its own branch, or it is
            // measured against this single linear controller with two keys.
            ASSERT_EQ(objects.size(), 1u);
            auto* linear = Engine::DynamicCast<CLinearFloatCtrl>(objects[0].Get());
            ASSERT_NE(linear, nullptr);
            ASSERT_EQ(linear->GetKeyCount(), 2);
            EXPECT_EQ(linear->GetTypedKey(0)->time, 0.0);
            EXPECT_EQ(linear->GetOutOfRangeType(CController::kAfter), CController::kCycle);
        }
        // The test's own references are dropped before the context discards its objects, so
        // neither holds anything when the next sample is read.
        objects.clear();
        CSceneArchiveContext::GetInstance()->DiscardObjects();
    }
}

} // namespace
