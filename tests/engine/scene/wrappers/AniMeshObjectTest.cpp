// The mesh wrapper, its modifier list and the modifier wrappers: the sub-animation tree below a
// mesh wrapper, the properties in editor units, and the list and morph entries in scene data
// (written, read back, and refused when an entry names no modifier or target).
#include <gtest/gtest.h>

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/controllers/Controller.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "engine/scene/wrappers/AniMeshModifiers.h"
#include "engine/scene/wrappers/AniMeshObject.h"
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"
#include "tests/support/ExceptionMessage.h"

using namespace WrapperTest;
using Engine::CString;
using Engine::Graphics::PlaceFile::CPublishedPlaceModel;
using Engine::Scene::CAnimatable;
using PlaceSDK::CPlaceMeshMorphModifier;
using PlaceSDK::CPlaceMeshObject;

namespace {

// Recent enough for the modifier list to be part of the data; the last but one test uses 0x104,
// where it is absent.
constexpr int kSceneVersion = 0x106;

// A place with one mesh "Net" holding a flag, a morph with four targets and an editable mesh.
struct CMeshPlace : CWrapperPlace
{
    // The order of the AddModifier calls fixes the indices the tests rely on: flag 0, morph 1,
    // editable mesh 2. A modifier added in front would shift the expected names, entries and
    // bytes.
    CMeshPlace()
    {
        mesh = static_cast<CPlaceMeshObject*>(file.AddObject(layer, PlaceSDK::kPlaceMesh, CString("Net")));
        flag = new PlaceSDK::CPlaceMeshHotelFlagModifier(mesh);
        document.Factory().AddModifier(mesh, flag);
        morph = new CPlaceMeshMorphModifier(mesh);
        // The weights are 0, 0.1, 0.2 and 0.3, so a target that was not written to can be told
        // from one that was.
        for (int i = 0; i < 4; ++i)
            morph->AddTarget()->weight = 0.1f * float(i);
        document.Factory().AddModifier(mesh, morph);
        editable = new PlaceSDK::CPlaceEditableMeshModifier(mesh);
        document.Factory().AddModifier(mesh, editable);
        // Writing gives the mesh its identity; the reader finds it again by it.
        document.Write();
        file.RegisterObjectId(file.WriteId(mesh), mesh);
    }

    // Plain addresses for the tests to compare with; this struct does not delete what they point
    // to.
    CPlaceMeshObject* mesh = nullptr;
    PlaceSDK::CPlaceMeshHotelFlagModifier* flag = nullptr;
    CPlaceMeshMorphModifier* morph = nullptr;
    PlaceSDK::CPlaceEditableMeshModifier* editable = nullptr;
};

std::vector<std::string> SubAnimNames(CAnimatable& object)
{
    std::vector<std::string> names;
    // Goes by index and asks for the name alone, so slots that have no wrapper yet are listed as
    // well.
    for (int i = 0; i < object.GetSubAnimCount(); ++i) {
        CString name;
        object.GetSubAnimName(name, i);
        names.emplace_back(name.c_str());
    }
    return names;
}

std::vector<uint8_t> WrittenWrapper(CAnimatable& wrapper)
{
    // Writes a full object reference, the form that ReadObjectRef takes, and not just the body
    // that Serialize would write.
    return Written([&](::CArchive& archive) { Engine::Scene::WriteObjectRef(archive, kSceneVersion, &wrapper); });
}

// The wrapper read back from bytes while the place's file is the current one.
ref_ptr<CAnimatable> ReadWrapper(CWrapperPlace& place, const std::vector<uint8_t>& bytes, int version = kSceneVersion)
{
    ref_ptr<CAnimatable> read;
    // Identities in the data are looked up in the published file, so it must be in place before
    // the read starts. It is withdrawn when this function returns.
    CPublishedPlaceModel published(&place.file);
    ReadBack(bytes, [&](::CArchive& archive) {
        read = Engine::Scene::ReadObjectRef(archive, version, nullptr);
        // Bytes left over would mean that reader and writer disagree about the layout, even if the
        // object itself looks right.
        EXPECT_EQ(archive.GetStream()->Tell(), archive.GetStream()->GetSize());
    });
    return read;
}

// Takes a wrapper graph apart (links between scene objects hold each other).
void TakeApart(const ref_ptr<CAnimatable>& wrapper)
{
    // Accepts an empty pointer, so a test can pass on the result of a read that gave nothing.
    if (wrapper)
        wrapper->Discard();
}

TEST(AniMeshObject, TheModifierListIsTheLastSubAnimationAndTakesNoController)
{
    CMeshPlace place;
    ref_ptr<CAniMeshObject> wrapper = Wrap<CAniMeshObject>(place.mesh);
    // Ten properties at 0 to 9 and the modifier list at 10.
    EXPECT_EQ(wrapper->GetSubAnimCount(), 11);
    const std::vector<std::string> names = SubAnimNames(*wrapper);
    EXPECT_EQ(names.front(), "Angle");
    EXPECT_EQ(names[9], "Opacity");
    EXPECT_EQ(names[10], "ModifierList");
    // The list is an object and not a value, so its slot has no property behind it. It is reached
    // through GetSubAnim instead.
    EXPECT_EQ(wrapper->GetSubAnimProperty(10), nullptr);
    EXPECT_EQ(wrapper->GetSubAnim(10).Get(), wrapper->GetModifierList());
    ref_ptr<Engine::Scene::CController> spare(new Engine::Scene::CLinearFloatCtrl());
    // The call is ignored for the list's slot. The wrapper does not take the controller over, so
    // the test has to discard it itself.
    wrapper->StoreController(spare, 10);
    EXPECT_EQ(wrapper->GetController(10), nullptr);
    spare->Discard();

    CAniMeshModifierList& list = *wrapper->GetModifierList();
    EXPECT_EQ(list.GetOwner(), wrapper.Get());
    CString name;
    list.GetName(name);
    EXPECT_EQ(name, "Modifiers");
    // The names come from the modifiers, in mesh order, and are there before a modifier has a
    // wrapper.
    EXPECT_EQ(SubAnimNames(list), (std::vector<std::string>{"CPlaceMeshHotelFlagModifier",
                                                             "CPlaceMeshMorphModifier",
                                                             "CPlaceEditableMeshModifier"}));
    // The slot exists but is empty, as the morph modifier has no wrapper yet. Asking for it does
    // not create one.
    EXPECT_EQ(list.GetSubAnim(1), nullptr);
    ref_ptr<CAniMeshMorphModifier> morph = Wrap<CAniMeshMorphModifier>(place.morph);
    // The list was not told about the new wrapper: it finds it through the link that the modifier
    // holds.
    EXPECT_EQ(list.GetSubAnim(1).Get(), morph.Get());
    EXPECT_EQ(list.GetSubAnimProperty(1), nullptr);
    EXPECT_EQ(list.GetController(1), nullptr);

    // Opacity is the colour's alpha in percent.
    wrapper->SetOpacity(50.0f);
    // Colour channels are kept in steps of 1/255, about 0.0039, so 0.5 cannot be stored exactly.
    // The nearest value below is 127/255 = 0.498, which reads back as 49.8 percent; both
    // tolerances leave room for that.
    EXPECT_NEAR(place.mesh->GetColor().a, 0.5f, 0.003f);
    EXPECT_NEAR(wrapper->GetOpacity(), 50.0f, 0.3f);
    TakeApart(wrapper);
}

TEST(AniMeshObject, AListWhoseWrapperTargetsNoMeshIsEmpty)
{
    CMeshPlace place;
    // The target is a point object. The wrapper can still be made on it, so the list has to check
    // the kind of its target before it asks for modifiers.
    ref_ptr<CAniMeshObject> onPoint = Wrap<CAniMeshObject>(place.dot);
    EXPECT_EQ(onPoint->GetModifierList()->GetSubAnimCount(), 0);
    ref_ptr<CAniMeshObject> orphan = Wrap<CAniMeshObject>(nullptr);
    EXPECT_EQ(orphan->GetModifierList()->GetSubAnimCount(), 0);
    // An empty list still writes its count, four zero bytes, so a reader finds the same layout
    // whether there are entries or not.
    std::vector<uint8_t> bytes =
        Written([&](::CArchive& archive) { onPoint->GetModifierList()->Serialize(archive, kSceneVersion); });
    std::vector<uint8_t> zero;
    PutInt(zero, 0);
    EXPECT_EQ(bytes, zero);
    TakeApart(onPoint);
    TakeApart(orphan);
}

TEST(AniMeshObject, MorphTargetsAreNamedByIndexAndWeighInPercent)
{
    CMeshPlace place;
    ref_ptr<CAniMeshMorphModifier> morph = Wrap<CAniMeshMorphModifier>(place.morph);
    EXPECT_EQ(SubAnimNames(*morph), (std::vector<std::string>{"Target 0", "Target 1", "Target 2", "Target 3"}));
    // The value type is known from the slot, even while the target has no wrapper and GetSubAnim
    // gives null.
    EXPECT_EQ(morph->GetSubAnimValueType(3), Engine::Reflection::TypeOf<float>());
    EXPECT_EQ(morph->GetSubAnim(3), nullptr);

    PlaceSDK::CPlaceMeshMorphTarget* fourth = place.morph->GetTargets()[3].get();
    ref_ptr<CAniMeshMorphModifierTarget> target = Wrap<CAniMeshMorphModifierTarget>(fourth);
    EXPECT_EQ(morph->GetSubAnim(3).Get(), target.Get());
    // The setter divides by 100 and the getter multiplies again: 35 percent is stored as 0.35 in
    // the place object.
    target->SetWeight(35.0f);
    EXPECT_FLOAT_EQ(fourth->weight, 0.35f);
    EXPECT_FLOAT_EQ(target->GetWeight(), 35.0f);

    // Without a target (or on a thing of another class) nothing is written and 0 is read.
    ref_ptr<CAniMeshMorphModifierTarget> orphan = Wrap<CAniMeshMorphModifierTarget>(nullptr);
    orphan->SetWeight(20.0f);
    EXPECT_EQ(orphan->GetWeight(), 0.0f);
    // A flag modifier is a valid link but no morph target. The wrapper accepts it as its target,
    // so the class has to be checked when the weight is read or written.
    ref_ptr<CAniMeshMorphModifierTarget> wrong = Wrap<CAniMeshMorphModifierTarget>(place.flag);
    wrong->SetWeight(20.0f);
    EXPECT_EQ(wrong->GetWeight(), 0.0f);
    // Without a morph modifier there are no targets to count.
    EXPECT_EQ(Wrap<CAniMeshMorphModifier>(nullptr)->GetSubAnimCount(), 0);
}

TEST(AniMeshObject, SplineRibbonParametersAreInPercent)
{
    CMeshPlace place;
    auto* rayModifier = new PlaceSDK::CPlaceMeshSplineRayModifier(place.mesh);
    place.document.Factory().AddModifier(place.mesh, rayModifier);
    auto* highlightModifier = new PlaceSDK::CPlaceMeshSplineHighlightModifier(place.mesh);
    place.document.Factory().AddModifier(place.mesh, highlightModifier);

    ref_ptr<CAniMeshSplineRayModifier> ray = Wrap<CAniMeshSplineRayModifier>(rayModifier);
    // Editor values are percentages and the modifier holds fractions, so 40, 25 and 5 arrive as
    // 0.4, 0.25 and 0.05.
    ray->SetLength(40.0f);
    ray->SetOffset(25.0f);
    ray->SetWidth(5.0f);
    EXPECT_FLOAT_EQ(rayModifier->length, 0.4f);
    EXPECT_FLOAT_EQ(rayModifier->offset, 0.25f);
    EXPECT_FLOAT_EQ(rayModifier->width, 0.05f);
    EXPECT_FLOAT_EQ(ray->GetOffset(), 25.0f);
    ref_ptr<CAniMeshSplineHighlightModifier> highlight = Wrap<CAniMeshSplineHighlightModifier>(highlightModifier);
    highlight->SetLength(60.0f);
    // Offsets may be negative and are not clamped: -10 percent becomes -0.1.
    highlight->SetOffset(-10.0f);
    EXPECT_FLOAT_EQ(highlightModifier->length, 0.6f);
    EXPECT_FLOAT_EQ(highlightModifier->offset, -0.1f);
    EXPECT_FLOAT_EQ(highlight->GetLength(), 60.0f);
    // The sub-animations are the registered properties.
    EXPECT_EQ(SubAnimNames(*ray), (std::vector<std::string>{"Length", "Offset", "Width"}));
    // The highlight has no width, so its list ends after two entries.
    EXPECT_EQ(SubAnimNames(*highlight), (std::vector<std::string>{"Length", "Offset"}));
}

TEST(AniMeshObject, ANewWrapWrapperAnimatesThePointsFromTheirCurrentList)
{
    CMeshPlace place;
    auto* wrapModifier = new PlaceSDK::CPlaceMeshWrapModifier(place.mesh);
    place.document.Factory().AddModifier(place.mesh, wrapModifier);
    // One segment each way gives a grid of 2 * 2 = 4 points, which is why index 3 is the last one
    // and the list below has size 4.
    wrapModifier->SetSegmentsX(1);
    wrapModifier->SetSegmentsY(1);
    // Changed before the wrapper is made: the wrapper takes the list as it stands at that moment,
    // and this point is the mark by which it is recognised.
    wrapModifier->Points()[3].vectors[0] = {2.0f, 3.0f};
    ref_ptr<CAniMeshWrapModifier> wrap = Wrap<CAniMeshWrapModifier>(wrapModifier);
    ASSERT_EQ(wrap->GetSubAnimCount(), 1);
    ref_ptr<Engine::Scene::CController> controller = wrap->GetController(0);
    ASSERT_TRUE(controller.IsAlive());
    // The one key holds the whole list, so evaluating the new wrapper gives back the modifier's
    // current points instead of clearing them.
    EXPECT_EQ(controller->GetKeyCount(), 1);
    Engine::Reflection::CValue value;
    controller->GetValue(0.0, value);
    const auto points = value.To<Engine::Scene::CVector2PointWithControlsValue>();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[3].vectors[0].x, 2.0f);
    EXPECT_EQ(points[3].vectors[0].y, 3.0f);

    // Setting points replaces the modifier's list.
    Engine::Scene::CVector2PointWithControlsValue moved = points;
    moved[0].vectors[0] = {-1.0f, -1.0f};
    // Goes straight to the modifier, with no evaluation in between.
    wrap->SetPoints(moved);
    EXPECT_EQ(wrapModifier->Points()[0].vectors[0].x, -1.0f);
    TakeApart(wrap);
}

TEST(AniMeshObject, TheListWritesTheLiveWrappersAndReadsThemBackOntoTheirModifiers)
{
    CMeshPlace place;
    ref_ptr<CAniMeshObject> mesh = Wrap<CAniMeshObject>(place.mesh);
    ref_ptr<CAniMeshMorphModifier> morph = Wrap<CAniMeshMorphModifier>(place.morph);
    ref_ptr<CAniMeshMorphModifierTarget> target = Wrap<CAniMeshMorphModifierTarget>(place.morph->GetTargets()[2].get());
    // The controller has to exist before a key can be set on it. The key holds 80, since the
    // wrapper's weight is in percent.
    target->CreateDefaultControllers();
    target->GetController(0)->SetValue(4.0, Engine::Reflection::CValue(80.0f), 1);

    // Only the morph (index 1) has a wrapper: count 1, index 1, then the morph wrapper, whose
    // own entries are target 2 alone.
    const std::vector<uint8_t> bytes = WrittenWrapper(*mesh);
    // The list is also written by itself, so that its count stands at byte 0 and need not be
    // searched for in the mesh wrapper's data.
    const std::vector<uint8_t> listBytes =
        Written([&](::CArchive& archive) { mesh->GetModifierList()->Serialize(archive, kSceneVersion); });
    // Two integers of four bytes: the count and the first index.
    ASSERT_GE(listBytes.size(), 8u);
    std::vector<uint8_t> head;
    PutInt(head, 1);
    PutInt(head, 1);
    EXPECT_EQ(std::vector<uint8_t>(listBytes.begin(), listBytes.begin() + 8), head);

    // Read into the same place: new wrappers replace the ones the links held.
    TakeApart(mesh);
    TakeApart(morph);
    TakeApart(target);
    ref_ptr<CAnimatable> read = ReadWrapper(place, bytes);
    auto* meshRead = Engine::DynamicCast<CAniMeshObject>(read.Get());
    ASSERT_NE(meshRead, nullptr);
    // The mesh was found by the identity registered when the place was built.
    EXPECT_EQ(meshRead->GetMesh(), place.mesh);
    CAniMeshModifierList& list = *meshRead->GetModifierList();
    // The flag modifier had no wrapper when the list was written, so it has no entry and its slot
    // stays empty after reading.
    EXPECT_EQ(list.GetSubAnim(0), nullptr);
    ref_ptr<CAnimatable> morphRead = list.GetSubAnim(1);
    ASSERT_NE(Engine::DynamicCast<CAniMeshMorphModifier>(morphRead.Get()), nullptr);
    // The old wrapper is still held by the local pointer, so its address cannot have been used
    // again and the comparison is meaningful.
    EXPECT_NE(morphRead.Get(), morph.Get());
    EXPECT_EQ(place.morph->GetObject().Get(), morphRead.Get());
    // Just the one entry read became a reference; the other two modifiers add none.
    EXPECT_EQ(list.GetReferences().size(), 1u);
    ref_ptr<CAnimatable> targetRead = morphRead->GetSubAnim(2);
    ASSERT_NE(Engine::DynamicCast<CAniMeshMorphModifierTarget>(targetRead.Get()), nullptr);
    EXPECT_EQ(morphRead->GetSubAnim(0), nullptr);

    // Evaluating the mesh wrapper walks down to the target's weight.
    read->Evaluate(4.0);
    // The way leads from the mesh wrapper over its list and the morph wrapper to the target. The
    // weight started as 0.2, and the key of 80 percent at time 4 makes it 0.8, so a break at one
    // of these steps would show here.
    EXPECT_FLOAT_EQ(place.morph->GetTargets()[2]->weight, 0.8f);
    TakeApart(read);
}

TEST(AniMeshObject, EntriesMayComeInAnyOrderAndEveryOneBecomesAReference)
{
    CMeshPlace place;
    ref_ptr<CAniMeshObject> mesh = Wrap<CAniMeshObject>(place.mesh);
    ref_ptr<CAniMeshEditableMeshModifier> editable = Wrap<CAniMeshEditableMeshModifier>(place.editable);
    ref_ptr<CAniMeshHotelFlagModifier> flag = Wrap<CAniMeshHotelFlagModifier>(place.flag);
    // Hand-made entries: count 2, index 2, then index 0.
    std::vector<uint8_t> bytes;
    PutInt(bytes, 2);
    PutInt(bytes, 2);
    // An entry is an index followed by an object reference. References written to separate
    // archives can be joined here because each stands by itself.
    std::vector<uint8_t> editableBytes = WrittenWrapper(*editable);
    bytes.insert(bytes.end(), editableBytes.begin(), editableBytes.end());
    PutInt(bytes, 0);
    std::vector<uint8_t> flagBytes = WrittenWrapper(*flag);
    bytes.insert(bytes.end(), flagBytes.begin(), flagBytes.end());
    // The old wrappers are taken apart before reading, so the ones found afterwards come from the
    // bytes.
    TakeApart(editable);
    TakeApart(flag);

    CPublishedPlaceModel published(&place.file);
    ReadBack(bytes, [&](::CArchive& archive) { mesh->GetModifierList()->Serialize(archive, kSceneVersion); });
    CAniMeshModifierList& list = *mesh->GetModifierList();
    ASSERT_NE(Engine::DynamicCast<CAniMeshEditableMeshModifier>(list.GetSubAnim(2).Get()), nullptr);
    ASSERT_NE(Engine::DynamicCast<CAniMeshHotelFlagModifier>(list.GetSubAnim(0).Get()), nullptr);
    ASSERT_EQ(list.GetReferences().size(), 2u);
    // New references go to the front: index 2 was read first and ends up second, and index 0, read
    // last, stands first. The order is that of reading reversed, not that of the indices.
    EXPECT_EQ(list.GetReferences()[0].Get(), list.GetSubAnim(0).Get());
    EXPECT_EQ(list.GetReferences()[1].Get(), list.GetSubAnim(2).Get());
    TakeApart(mesh);
}

TEST(AniMeshObject, EntryIndicesOutsideTheListAreRefused)
{
    CMeshPlace place;
    ref_ptr<CAniMeshObject> mesh = Wrap<CAniMeshObject>(place.mesh);
    ref_ptr<CAniMeshMorphModifier> morph = Wrap<CAniMeshMorphModifier>(place.morph);
    struct Case
    {
        int32_t index;
        const char* message;
    };
    CPublishedPlaceModel published(&place.file);
    // Three modifiers: 3 and -1 name none. The entry's object is not read.
    for (const Case& c : {Case{3, "Modifier list entry index 3 is outside the 3 entries"},
                          Case{-1, "Modifier list entry index -1 is outside the 3 entries"}}) {
        // No object follows the index. If the object were read before the index was checked, the
        // read would run out of data and give another message.
        std::vector<uint8_t> bytes;
        PutInt(bytes, 1);
        PutInt(bytes, c.index);
        EXPECT_EQ(TestSupport::MessageOf<Engine::Scene::CSceneException>([&] {
                      ReadBack(bytes, [&](::CArchive& archive) { mesh->GetModifierList()->Serialize(archive, 0x106); });
                  }),
                  c.message);
    }
    // A refused entry leaves nothing behind in the list.
    EXPECT_EQ(mesh->GetModifierList()->GetReferences().size(), 0u);

    // Four targets: index 4 names none. The morph wrapper's entries come last: a count of 0
    // (no target has a wrapper), replaced by one entry naming index 4.
    std::vector<uint8_t> bytes = WrittenWrapper(*morph);
    ASSERT_GE(bytes.size(), 4u);
    // Takes off the four bytes of the count, so the hand-made entry starts where the reader
    // expects it. This works only as long as the count is the last thing the wrapper writes.
    bytes.erase(bytes.end() - 4, bytes.end());
    PutInt(bytes, 1);
    PutInt(bytes, 4);
    // Read as the list reads it: made for its morph modifier.
    EXPECT_EQ(TestSupport::MessageOf<Engine::Scene::CSceneException>([&] {
                  ReadBack(bytes, [&](::CArchive& archive) {
                      Engine::Scene::ReadObjectRef(archive, kSceneVersion, place.morph);
                  });
              }),
              "Morph target entry index 4 is outside the 4 entries");

    // A list cut short fails with the archive's read error.
    std::vector<uint8_t> cut;
    // Two entries are announced, but the data ends after the first index, where the object of that
    // entry should begin.
    PutInt(cut, 2);
    PutInt(cut, 0);
    EXPECT_THROW(ReadBack(cut, [&](::CArchive& archive) { mesh->GetModifierList()->Serialize(archive, 0x106); }),
                 Engine::CException);
    TakeApart(mesh);
    TakeApart(morph);
}

TEST(AniMeshObject, ScenesBeforeVersion105HaveNoModifierList)
{
    CMeshPlace place;
    ref_ptr<CAniMeshObject> mesh = Wrap<CAniMeshObject>(place.mesh);
    // The returned pointer is dropped at once, but the modifier's link keeps the wrapper alive. So
    // there is a wrapper that could be written, and its absence from the data is due to the
    // version.
    Wrap<CAniMeshMorphModifier>(place.morph);
    // Version 0x104: no animatable part, the chunk 0x4545, and nothing after it.
    const std::vector<uint8_t> old = Written([&](::CArchive& archive) { mesh->Serialize(archive, 0x104); });
    // A chunk header of 12 bytes and the four bytes of the mesh's identity; not even an empty
    // list's count is written.
    EXPECT_EQ(old.size(), 12u + 4u);
    // Starts without a target, so the mesh found below must come from the chunk.
    ref_ptr<CAniMeshObject> read = Wrap<CAniMeshObject>(nullptr);
    CPublishedPlaceModel published(&place.file);
    ReadBack(old, [&](::CArchive& archive) { EXPECT_TRUE(read->Serialize(archive, 0x104)); });
    EXPECT_EQ(read->GetMesh(), place.mesh);
    EXPECT_EQ(read->GetModifierList()->GetReferences().size(), 0u);
    TakeApart(mesh);
    TakeApart(read);
}

TEST(AniMeshObject, RefreshedLinksJoinTheWrapperAboveOnlyWhileItLives)
{
    CMeshPlace place;
    // Without a mesh wrapper nothing is made.
    place.flag->Reset();
    // Reset makes a wrapper only if there is one above to join, here that of the mesh.
    EXPECT_FALSE(place.flag->GetObject().IsAlive());

    ref_ptr<CAniMeshObject> mesh = Wrap<CAniMeshObject>(place.mesh);
    // Now that the mesh has a wrapper, Reset makes one of the modifier's own kind and enters it
    // into the list's references.
    place.flag->Reset();
    place.morph->Reset();
    CAniMeshModifierList& list = *mesh->GetModifierList();
    ASSERT_NE(Engine::DynamicCast<CAniMeshHotelFlagModifier>(list.GetSubAnim(0).Get()), nullptr);
    ref_ptr<CAnimatable> morph = list.GetSubAnim(1);
    ASSERT_NE(Engine::DynamicCast<CAniMeshMorphModifier>(morph.Get()), nullptr);
    ASSERT_EQ(list.GetReferences().size(), 2u);
    // The morph was reset second and stands first, since a new reference goes to the front.
    EXPECT_EQ(list.GetReferences()[0].Get(), morph.Get());

    // A target's wrapper joins the morph wrapper; without it, nothing is made.
    place.morph->GetTargets()[1]->Reset();
    ref_ptr<CAnimatable> target = morph->GetSubAnim(1);
    ASSERT_NE(Engine::DynamicCast<CAniMeshMorphModifierTarget>(target.Get()), nullptr);
    ASSERT_EQ(morph->GetReferences().size(), 1u);
    EXPECT_EQ(morph->GetReferences()[0].Get(), target.Get());
    // Discarding is followed by clearing the link, so the modifier no longer leads to a wrapper.
    // The mesh wrapper still lives, which shows that a target depends on the morph wrapper right
    // above it.
    morph->Discard();
    place.morph->SetObject(nullptr);
    place.morph->GetTargets()[2]->Reset();
    EXPECT_FALSE(place.morph->GetTargets()[2]->GetObject().IsAlive());
    TakeApart(mesh);
}

} // namespace
