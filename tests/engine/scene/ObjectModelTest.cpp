// The scene object model: two-sided links, messages, discarding, sub-animations built from
// registered properties, evaluation and key recording.
#include <gtest/gtest.h>

#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CReferenceTarget;
using Engine::Scene::CStepBoolCtrl;
using Engine::Scene::kMessageChanged;
using Engine::Scene::kMessageDetached;
using Engine::Scene::kMessageStop;

namespace {

// The tags of the recorders in a reference list, in order.
std::vector<std::string> Tags(const CReferenceTarget::CRefList& list)
{
    std::vector<std::string> tags;
    for (const auto& entry : list)
        tags.push_back(Engine::DynamicCast<CRecorder>(entry.Get())->tag);
    return tags;
}

// Takes apart every recorder of the list.
void TakeApartAll(std::vector<ref_ptr<CRecorder>>& recorders)
{
    for (ref_ptr<CRecorder>& recorder : recorders)
        TakeApart(recorder);
}

TEST(ObjectModelTest, LinksAreRecordedOnBothSidesAtTheClampedIndex)
{
    std::vector<ref_ptr<CRecorder>> r;
    for (const char* tag : {"d", "a", "b", "c", "x", "y"})
        r.push_back(new CRecorder(tag));
    ref_ptr<CRecorder>& d = r[0];

    // Into an empty list, index 5 gives position 0.
    EXPECT_TRUE(d->AddReference(r[1], 5));
    // An index at or beyond the end puts the new target before the last one.
    EXPECT_TRUE(d->AddReference(r[2], 1));
    EXPECT_EQ(Tags(d->GetReferences()), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(d->AddReference(r[3], 1));
    EXPECT_EQ(Tags(d->GetReferences()), (std::vector<std::string>{"b", "c", "a"}));
    // Into a list of three, index 5 gives position 2.
    EXPECT_TRUE(d->AddReference(r[4], 5));
    EXPECT_EQ(Tags(d->GetReferences()), (std::vector<std::string>{"b", "c", "x", "a"}));
    // Negative indices give position 0.
    EXPECT_TRUE(d->AddReference(r[5], -3));
    EXPECT_EQ(Tags(d->GetReferences()), (std::vector<std::string>{"y", "b", "c", "x", "a"}));

    for (size_t i = 1; i < r.size(); ++i)
        EXPECT_EQ(Tags(r[i]->GetDependents()), std::vector<std::string>{"d"});

    // Unlinking removes both sides; a target that is not linked changes nothing.
    EXPECT_TRUE(d->RemoveReference(r[2]));
    EXPECT_FALSE(d->RemoveReference(r[2]));
    EXPECT_TRUE(r[2]->GetDependents().empty());
    EXPECT_EQ(Tags(d->GetReferences()), (std::vector<std::string>{"y", "c", "x", "a"}));
    TakeApartAll(r);
}

TEST(ObjectModelTest, LinksThatAreDeadSelfOrCircularAreRefused)
{
    ref_ptr<CRecorder> a(new CRecorder("a"));
    ref_ptr<CRecorder> b(new CRecorder("b"));
    ref_ptr<CRecorder> c(new CRecorder("c"));
    EXPECT_FALSE(a->AddReference(nullptr, 0));
    // A link to itself would let every message go round for ever.
    EXPECT_FALSE(a->AddReference(a, 0));
    EXPECT_TRUE(a->GetReferences().empty());
    EXPECT_TRUE(a->GetDependents().empty());
    EXPECT_FALSE(a->AddDependent(a, 0));

    // a -> b -> c: neither c nor b may reference a.
    ASSERT_TRUE(a->AddReference(b, 0));
    ASSERT_TRUE(b->AddReference(c, 0));
    EXPECT_FALSE(c->AddReference(a, 0));
    EXPECT_FALSE(b->AddReference(a, 0));
    EXPECT_TRUE(a->GetDependents().empty());
    // A second link to a target already listed is kept (the list holds it twice).
    EXPECT_TRUE(a->AddReference(c, 0));
    EXPECT_TRUE(a->AddReference(c, 0));
    EXPECT_EQ(Tags(a->GetReferences()), (std::vector<std::string>{"c", "c", "b"}));
    EXPECT_EQ(Tags(c->GetDependents()), (std::vector<std::string>{"a", "a", "b"}));
    TakeApart(a);
    TakeApart(b);
    TakeApart(c);
}

TEST(ObjectModelTest, MessagesTravelDepthFirstAndStopWhereAReceiverAnswersStop)
{
    std::vector<std::string> journal;
    ref_ptr<CRecorder> target(new CRecorder("t", &journal));
    ref_ptr<CRecorder> first(new CRecorder("d1", &journal));
    ref_ptr<CRecorder> above(new CRecorder("e", &journal));
    ref_ptr<CRecorder> second(new CRecorder("d2", &journal));
    // Each new dependent goes to position 0 of the target's list.
    ASSERT_TRUE(second->AddReference(target, 0));
    ASSERT_TRUE(first->AddReference(target, 0));
    ASSERT_TRUE(above->AddReference(first, 0));
    ASSERT_EQ(Tags(target->GetDependents()), (std::vector<std::string>{"d1", "d2"}));

    EXPECT_EQ(target->NotifyDependents(kMessageChanged, true), Engine::Scene::kMessageGoOn);
    EXPECT_EQ(journal, (std::vector<std::string>{"t>d1", "d1>e", "t>d2"}));
    // Without propagation only the direct dependents hear it.
    journal.clear();
    target->NotifyDependents(kMessageChanged, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"t>d1", "t>d2"}));

    // d1 answers stop: the sender tells nobody after it.
    journal.clear();
    first->answer = kMessageStop;
    EXPECT_EQ(target->NotifyDependents(kMessageChanged, true), kMessageStop);
    EXPECT_EQ(journal, std::vector<std::string>{"t>d1"});
    EXPECT_TRUE(second->messages.size() == 2u);
    TakeApart(above);
    TakeApart(first);
    TakeApart(second);
    TakeApart(target);
}

TEST(ObjectModelTest, ChangeMessagesSetTheChangedFlagAndAreAbsorbedWhileHolding)
{
    ref_ptr<CTestObject> object(new CTestObject);
    EXPECT_EQ(object->ReceiveMessage(nullptr, kMessageDetached), Engine::Scene::kMessageGoOn);
    EXPECT_EQ(object->GetFlags(), 0);
    EXPECT_EQ(object->ReceiveMessage(nullptr, kMessageChanged), Engine::Scene::kMessageGoOn);
    EXPECT_EQ(object->GetFlags(), CAnimatable::kFlagChanged);
    object->SetFlags(CAnimatable::kFlagHolding);
    EXPECT_EQ(object->ReceiveMessage(nullptr, kMessageChanged), kMessageStop);
    EXPECT_EQ(object->GetFlags(), CAnimatable::kFlagHolding | CAnimatable::kFlagChanged);
    EXPECT_EQ(object->ReceiveMessage(nullptr, kMessageDetached), Engine::Scene::kMessageGoOn);
}

TEST(ObjectModelTest, LosingTheLastDependentDiscardsTheObjectAndItsControllers)
{
    const int before = CTestObject::liveCount;
    ref_ptr<CRecorder> owner(new CRecorder("owner"));
    ref_ptr<CTestObject> object(new CTestObject);
    ref_ptr<CRecorder> used(new CRecorder("used"));
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    ASSERT_TRUE(object->SetSubAnimController(0, controller));
    ASSERT_TRUE(object->AddReference(used, 0));
    ASSERT_TRUE(owner->AddReference(object, 0));
    ASSERT_EQ(object->GetReferences().size(), 2u);

    EXPECT_TRUE(owner->RemoveReference(object));
    // The object cut its remaining links and dropped its controllers.
    EXPECT_TRUE(object->GetReferences().empty());
    EXPECT_TRUE(used->GetDependents().empty());
    EXPECT_TRUE(object->GetSubAnims().empty());
    // The controller, whose only dependent was the object, took itself apart too: its
    // curve lists are no longer linked.
    EXPECT_TRUE(controller->GetDependents().empty());
    EXPECT_TRUE(controller->GetReferences().empty());

    object.Reset();
    EXPECT_EQ(CTestObject::liveCount, before);
    TakeApart(owner);
    TakeApart(used);
    TakeApart(controller);
}

TEST(ObjectModelTest, SubAnimationsComeFromTheRegisteredPropertiesBasesFirst)
{
    ref_ptr<CSizedObject> object(new CSizedObject);
    ASSERT_EQ(object->GetSubAnimCount(), 3);
    CString name;
    const char* expected[] = {"Alpha", "Visible", "Size"};
    for (int i = 0; i < 3; ++i)
    {
        object->GetSubAnimName(name, i);
        EXPECT_EQ(name, CString(expected[i]));
        EXPECT_EQ(object->GetController(i), nullptr);
    }
    EXPECT_EQ(object->GetSubAnimValueType(1), Engine::Reflection::TypeOf<bool>());
    EXPECT_EQ(object->FindSubAnimByName("Size"), 2);
    EXPECT_EQ(object->FindSubAnimByName("size"), -1);
    EXPECT_EQ(object->FindSubAnimByName(nullptr), -1);
    EXPECT_EQ(object->FindAnySubAnimByName("Visible"), 1);
    EXPECT_EQ(object->FindSubAnimByProperty(object->GetSubAnimProperty(2)), 2);
    EXPECT_EQ(object->GetSubAnimProperty(3), nullptr);
    object->GetTypeName(name);
    EXPECT_EQ(name, CString("CSizedObject"));
    TakeApart(object);
}

// A test object whose "Alpha" has a new linear controller and "Visible" a new bool one.
class AnimatedObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = new CTestObject;
        alpha = new CLinearFloatCtrl;
        visible = new CStepBoolCtrl;
        ASSERT_TRUE(object->SetSubAnimController(0, alpha));
        ASSERT_TRUE(object->SetSubAnimController(1, visible));
    }
    void TearDown() override { TakeApart(object); }

    ref_ptr<CTestObject> object;
    ref_ptr<CLinearFloatCtrl> alpha;
    ref_ptr<CStepBoolCtrl> visible;
};

TEST_F(AnimatedObjectTest, EvaluateWritesOnlyActiveControllers)
{
    alpha->SetKeyValue(0, 0.25f);
    visible->SetValueAtTime(0.0, CValue(true), 1);

    // One key each: inactive, so the per-frame evaluation writes nothing.
    object->writes = 0;
    object->Evaluate(3.0);
    EXPECT_EQ(object->writes, 0);
    EXPECT_EQ(object->alpha, 0.0f);

    // While the evaluation flag is set, single-key controllers are written.
    CAnimatable::SetEvaluating(true);
    object->Evaluate(3.0);
    CAnimatable::SetEvaluating(false);
    EXPECT_EQ(object->writes, 2);
    EXPECT_EQ(object->alpha, 0.25f);
    EXPECT_TRUE(object->visible);

    // A second key makes the linear controller active on its own.
    alpha->SetValueAtTime(10.0, CValue(1.25f), 1);
    object->writes = 0;
    object->alpha = 0.0f;
    object->visible = false;
    object->Evaluate(5.0);
    EXPECT_EQ(object->writes, 1);
    EXPECT_FLOAT_EQ(object->alpha, 0.75f);
    EXPECT_FALSE(object->visible);
    EXPECT_FALSE(object->IsInactive());
}

TEST_F(AnimatedObjectTest, RecordingKeysSetsKeysOnlyWhereValuesDifferOrTheTableIsEmpty)
{
    ASSERT_EQ(alpha->GetKeyCount(), 1);
    ASSERT_EQ(visible->GetKeyCount(), 0);

    // Values equal to the animated ones (0 and false): the empty bool table still gets its
    // first key; the linear table, which has one, gets none.
    object->RecordKeys(5.0, true);
    EXPECT_EQ(alpha->GetKeyCount(), 1);
    ASSERT_EQ(visible->GetKeyCount(), 1);
    double time = -1.0;
    visible->GetKeyTime(time, 0);
    EXPECT_EQ(time, 5.0);
    EXPECT_FALSE(CAnimatable::IsEvaluating());

    // A changed value becomes a key.
    object->alpha = 2.0f;
    object->RecordKeys(5.0, true);
    ASSERT_EQ(alpha->GetKeyCount(), 2);
    EXPECT_EQ(alpha->GetTypedKey(1)->value, 2.0f);

    // Without setting keys, every key moves by the difference to the animated value.
    object->alpha = 3.0f;
    object->RecordKeys(5.0, false);
    EXPECT_EQ(alpha->GetTypedKey(0)->value, 1.0f);
    EXPECT_EQ(alpha->GetTypedKey(1)->value, 3.0f);
}

TEST(ObjectModelTest, RecordingKeysTellsTheDependentsOfTheChange)
{
    ref_ptr<CRecorder> owner(new CRecorder("owner"));
    ref_ptr<CTestObject> object(new CTestObject);
    ASSERT_TRUE(owner->AddReference(object, 0));
    object->RecordKeys(0.0, true);
    EXPECT_EQ(owner->messages, std::vector<int>{kMessageChanged});
    TakeApart(owner);
    EXPECT_EQ(object->GetRefCount(), 1);
    TakeApart(object);
}

TEST(ObjectModelTest, ObjectIdsCountFrom1001)
{
    EXPECT_EQ(InitialIdCounter(), CAnimatable::kFirstObjectId);
    const int32_t next = CAnimatable::GetIdCounter();
    ref_ptr<CTestObject> first(new CTestObject);
    ref_ptr<CTestObject> second(new CTestObject);
    EXPECT_EQ(first->GetId(), next);
    EXPECT_EQ(second->GetId(), next + 1);
    EXPECT_EQ(CAnimatable::GetIdCounter(), next + 2);
    // The counter wraps instead of overflowing.
    CAnimatable::SetIdCounter(0x7FFFFFFF);
    EXPECT_EQ(CAnimatable::TakeNextId(), 0x7FFFFFFF);
    EXPECT_EQ(CAnimatable::GetIdCounter(), int32_t(0x80000000u));
    CAnimatable::SetIdCounter(next + 2);
    TakeApart(first);
    TakeApart(second);
}

TEST(ObjectModelTest, RemovingASubAnimationDiscardsItsControllerAndKeepsTheEntry)
{
    ref_ptr<CTestObject> object(new CTestObject);
    ref_ptr<CLinearFloatCtrl> alpha(new CLinearFloatCtrl);
    ASSERT_TRUE(object->SetSubAnimController(0, alpha));
    ASSERT_EQ(object->GetReferences().size(), 1u);
    object->RemoveSubAnim(0);
    EXPECT_EQ(object->GetSubAnimCount(), 2);
    EXPECT_EQ(object->GetController(0), nullptr);
    EXPECT_TRUE(object->GetReferences().empty());
    EXPECT_TRUE(alpha->GetDependents().empty());
    TakeApart(object);
    TakeApart(alpha);
}

} // namespace
