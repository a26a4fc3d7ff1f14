// Scenes and sub-scenes in memory: scene time, the item lists, playback, re-evaluation
// after a change, and the evaluation after loading.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CScene;
using Engine::Scene::CSceneInterval;
using Engine::Scene::CSubScene;
using Engine::Scene::kMessageAdded;
using Engine::Scene::kMessageChanged;
using Engine::Scene::kMessageDetached;

namespace {

// A test object whose Alpha follows the time over 0 .. 10 (keys (0, 0) and (10, 10)).
ref_ptr<CTestObject> TimedObject()
{
    ref_ptr<CTestObject> object(new CTestObject);
    object->CreateDefaultControllers();
    Engine::DynamicCast<CLinearFloatCtrl>(object->GetController(0).Get())->SetValueAtTime(10.0, CValue(10.0f), 1);
    object->writes = 0;
    return object;
}

// A scene with one sub-scene per entry of objects.
ref_ptr<CScene> SceneWith(const std::vector<std::vector<ref_ptr<CTestObject>>>& objects)
{
    ref_ptr<CScene> scene(new CScene);
    for (const auto& list : objects)
    {
        ref_ptr<CSubScene> subScene(new CSubScene);
        for (const ref_ptr<CTestObject>& object : list)
            EXPECT_TRUE(subScene->AddItem(object));
        EXPECT_TRUE(scene->AddItem(subScene));
    }
    return scene;
}

TEST(SceneTest, MapTimeWrapsAndRunsByMode)
{
    const double twoTo33 = 8589934592.0;
    const struct
    {
        double start, end;
        int mode;
        bool endless;
        double t, expected;
    } cases[] = {
        {0, 50, 0, false, 120, 20},
        {0, 50, 0, false, -10, -10},
        {0, 50, 1, false, 120, 30},
        {0, 50, 1, true, 120, 2147483272.0},
        {0, 50, 2, false, 60, 40},
        {0, 50, 2, false, 110, 10},
        {0, 50, 2, false, -60, 60},
        {0, 50, 2, true, 120, 120},
        {0, 50, 5, false, 120, 20},
        {0, 50, 0, true, 120, 120},
        {10, 30, 0, false, 45, 15},
        {7, 7, 0, false, 123.5, 130.5},
        {7, 7, 2, false, 123.5, 130.5},
        // Play times whose period count is far beyond an int: the parity comes from the
        // double count.
        {0, 50, 0, false, 50 * 3.0e9 + 7, 7},
        {0, 50, 2, false, 50 * (twoTo33 + 1) + 10, 40},
        {0, 50, 2, false, 50 * twoTo33 + 10, 10},
        {0, 50, 1, false, 50 * twoTo33 + 10, 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " endless " << c.endless << " t " << c.t);
        CSceneInterval interval;
        interval.start = c.start;
        interval.end = c.end;
        interval.mode = c.mode;
        interval.endless = c.endless;
        EXPECT_DOUBLE_EQ(interval.MapTime(c.t), c.expected);
    }
    CSceneInterval interval;
    EXPECT_EQ(interval.speed, 5.0f);
    EXPECT_EQ(interval.GetEnd(), 50.0);
    interval.endless = true;
    EXPECT_EQ(interval.GetEnd(), 2147483392.0);
}

TEST(SceneTest, ItemsAreAddedOnceAndAnnounceThemselves)
{
    ref_ptr<CScene> scene(new CScene);
    CString name;
    scene->GetName(name);
    EXPECT_EQ(name, "Default Scene");
    ref_ptr<CRecorder> watcher(new CRecorder("w"));
    ASSERT_TRUE(watcher->AddReference(scene, 0));

    ref_ptr<CSubScene> walk(new CSubScene);
    EXPECT_STREQ(walk->GetNameChars(), "SubScene1");
    EXPECT_TRUE(walk->IsEnabled());
    EXPECT_EQ(walk->GetTimeSpan(), 10.0);
    walk->SetName("Walk");
    EXPECT_TRUE(scene->AddItem(walk));
    // The sub-scene's announcement travels up through the scene.
    EXPECT_EQ(watcher->messages, std::vector<int>{kMessageAdded});
    EXPECT_EQ(walk->GetScene(), scene.Get());
    EXPECT_EQ(scene->IndexOfItem(walk.Get()), 0);

    // Adding it again changes nothing and sends nothing; nor does a null item.
    EXPECT_FALSE(scene->AddItem(walk));
    EXPECT_FALSE(scene->AddItem(nullptr));
    EXPECT_EQ(watcher->messages.size(), 1u);
    EXPECT_EQ(scene->GetSubAnimCount(), 1);

    ref_ptr<CSubScene> unnamed(new CSubScene);
    unnamed->SetName("");
    EXPECT_EQ(unnamed->GetNameChars(), nullptr);
    EXPECT_TRUE(scene->AddItem(unnamed));
    EXPECT_EQ(scene->IndexOfItem(unnamed.Get()), 1);
    scene->GetSubAnimName(name, 0);
    EXPECT_EQ(name, "Walk");
    scene->GetSubAnimName(name, 1);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(scene->GetSubAnim(2), nullptr);

    // A sub-scene cannot hold itself, nor the scene that holds it.
    EXPECT_FALSE(walk->AddItem(walk));
    EXPECT_FALSE(walk->AddItem(scene));
    EXPECT_EQ(walk->GetSubAnimCount(), 0);

    TakeApart(watcher);
    TakeApart(scene);
}

TEST(SceneTest, RemovingAnObjectTellsTheDependentsBeforeItIsTakenApart)
{
    ref_ptr<CSubScene> subScene(new CSubScene);
    ref_ptr<CTestObject> first = TimedObject();
    ref_ptr<CTestObject> second = TimedObject();
    ASSERT_TRUE(subScene->AddItem(first));
    ASSERT_TRUE(subScene->AddItem(second));
    CString name;
    subScene->GetSubAnimName(name, 0);
    EXPECT_TRUE(name.IsEmpty());

    // A dependent that looks, on message 18, at whether the object is still linked.
    struct CProbe : CRecorder
    {
        using CRecorder::CRecorder;
        int ReceiveMessage(CReferenceTarget* sender, int message) override
        {
            if (message == kMessageDetached)
                linkedWhenTold = watched->GetDependents().size();
            return CRecorder::ReceiveMessage(sender, message);
        }
        CTestObject* watched = nullptr;
        size_t linkedWhenTold = 99;
    };
    ref_ptr<CProbe> probe(new CProbe("p"));
    probe->watched = first.Get();
    ASSERT_TRUE(probe->AddReference(subScene, 0));

    subScene->RemoveSubAnim(0);
    EXPECT_EQ(probe->linkedWhenTold, 1u);
    // Then the object discarded itself: no links, no controllers.
    EXPECT_TRUE(first->GetDependents().empty());
    EXPECT_TRUE(first->GetSubAnims().empty());
    ASSERT_EQ(subScene->GetSubAnimCount(), 1);
    EXPECT_EQ(subScene->GetObject(0), second);
    // An index out of range removes nothing.
    subScene->RemoveSubAnim(3);
    EXPECT_EQ(subScene->GetSubAnimCount(), 1);

    TakeApart(probe);
    TakeApart(subScene);
    first.Reset();
    second.Reset();
}

TEST(SceneTest, PlaybackEvaluatesTheChosenEnabledSubScenes)
{
    ref_ptr<CTestObject> a = TimedObject();
    ref_ptr<CTestObject> b = TimedObject();
    ref_ptr<CTestObject> c = TimedObject();
    ref_ptr<CScene> scene = SceneWith({{a, b}, {c}});

    scene->EvaluateSubScenes(4.0, 1);
    EXPECT_EQ(a->alpha, 0.0f);
    EXPECT_EQ(c->alpha, 4.0f);
    scene->EvaluateSubScenes(6.0, -1);
    EXPECT_EQ(a->alpha, 6.0f);
    EXPECT_EQ(b->alpha, 6.0f);
    EXPECT_EQ(c->alpha, 6.0f);

    // An index that game code chose beyond the sub-scenes evaluates nothing.
    a->writes = b->writes = c->writes = 0;
    scene->EvaluateSubScenes(2.0, 2);
    scene->EvaluateSubScenes(2.0, 1000000);
    EXPECT_EQ(a->writes + b->writes + c->writes, 0);

    // A disabled sub-scene is skipped by playback only.
    scene->GetSubScenes()[0]->SetEnabled(false);
    scene->EvaluateSubScenes(3.0, -1);
    EXPECT_EQ(a->alpha, 6.0f);
    EXPECT_EQ(c->alpha, 3.0f);
    scene->GetSubScenes()[0]->ReevaluateObject(nullptr, 8.0);
    EXPECT_EQ(a->alpha, 8.0f);
    EXPECT_EQ(b->alpha, 8.0f);
    scene->GetSubScenes()[0]->ReevaluateObject(b, 9.0);
    EXPECT_EQ(a->alpha, 8.0f);
    EXPECT_EQ(b->alpha, 9.0f);
    EXPECT_FALSE(CAnimatable::IsEvaluating());

    // Nothing is re-evaluated while another evaluation run is under way.
    {
        CAnimatable::CEvaluationScope running;
        scene->GetSubScenes()[0]->ReevaluateObject(nullptr, 1.0);
    }
    EXPECT_EQ(a->alpha, 8.0f);

    TakeApart(scene);
}

TEST(SceneTest, AChangedControllerReevaluatesItsObjectThenItsSubScene)
{
    ref_ptr<CTestObject> a = TimedObject();
    ref_ptr<CTestObject> b = TimedObject();
    ref_ptr<CScene> scene = SceneWith({{a, b}});
    scene->GetInterval().mappedTime = 7.0;
    scene->GetSubScenes()[0]->SetEnabled(false);

    // The sub-scene re-evaluates the object that changed, then the scene every object of
    // that sub-scene (disabled or not): a twice, b once, each writing both properties.
    Engine::DynamicCast<CLinearFloatCtrl>(a->GetController(0).Get())->SetValueAtTime(10.0, CValue(20.0f), 1);
    EXPECT_EQ(a->writes, 4);
    EXPECT_EQ(b->writes, 2);
    EXPECT_EQ(a->alpha, 14.0f);
    EXPECT_EQ(b->alpha, 7.0f);
    EXPECT_FALSE(CAnimatable::IsEvaluating());

    TakeApart(scene);
}

TEST(SceneTest, ASubSceneOutsideAnySceneIgnoresChanges)
{
    ref_ptr<CTestObject> object = TimedObject();
    ref_ptr<CSubScene> subScene(new CSubScene);
    ASSERT_TRUE(subScene->AddItem(object));
    auto* alpha = Engine::DynamicCast<CLinearFloatCtrl>(object->GetController(0).Get());

    // No dependent at all: there is no mapped time to re-evaluate at.
    alpha->SetValueAtTime(10.0, CValue(30.0f), 1);
    EXPECT_EQ(object->writes, 0);

    // A first dependent that is not a scene is no scene either.
    ref_ptr<CRecorder> owner(new CRecorder("o"));
    ASSERT_TRUE(owner->AddReference(subScene, 0));
    EXPECT_EQ(subScene->GetScene(), nullptr);
    alpha->SetValueAtTime(10.0, CValue(40.0f), 1);
    EXPECT_EQ(object->writes, 0);
    EXPECT_EQ(owner->messages, std::vector<int>{kMessageChanged});

    TakeApart(owner);
    TakeApart(subScene);
    object.Reset();
}

TEST(SceneTest, EvaluationAtLoadSetsTheSceneTimeAndWritesEveryController)
{
    ref_ptr<CTestObject> a = TimedObject();
    ref_ptr<CTestObject> b = TimedObject();
    ref_ptr<CScene> scene = SceneWith({{a}, {b}});
    scene->GetSubScenes()[1]->SetEnabled(false);
    scene->GetInterval().speed = 2.0f;

    scene->EvaluateAtLoad(3.0);
    EXPECT_EQ(scene->GetInterval().time, 3.0);
    EXPECT_EQ(scene->GetInterval().mappedTime, 6.0);
    // The objects evaluate at the unmapped time; the one-key Visible controllers are
    // written too, and the disabled sub-scene's objects as well.
    EXPECT_EQ(a->alpha, 3.0f);
    EXPECT_EQ(b->alpha, 3.0f);
    EXPECT_EQ(a->writes, 2);
    EXPECT_EQ(b->writes, 2);
    EXPECT_FALSE(CAnimatable::IsEvaluating());

    // Afterwards the per-frame evaluation skips the one-key controller.
    a->writes = 0;
    scene->EvaluateSubScenes(5.0, 0);
    EXPECT_EQ(a->writes, 1);

    // Under a running evaluation every sub-scene is skipped.
    {
        CAnimatable::CEvaluationScope running;
        scene->EvaluateAtLoad(9.0);
    }
    EXPECT_EQ(scene->GetInterval().time, 3.0);
    EXPECT_EQ(a->alpha, 5.0f);

    TakeApart(scene);
}

} // namespace
