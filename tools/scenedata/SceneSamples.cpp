/*
 * Builds small graphs of controllers, saves them as object references into an in-memory archive
 * and returns the bytes with a name. Most samples come from live objects handed to WriteObjectRef;
 * OlderForm and part of Noise write their chunks by hand. All of them go through WrittenBytes,
 * which empties the shared object table before and after the callback, so an object is shared only
 * among the references of one sample. The objects have to stay usable until that call returns, and
 * are discarded after it.
 */
#include "tools/scenedata/SceneSamples.h"

#include "engine/core/io/AbstractFile.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/BezierFloatCtrl.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "engine/scene/controllers/NoiseFloatControl.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"

namespace Tools {

using Engine::ref_ptr;
using Engine::Reflection::CValue;
using namespace Engine::Scene;

namespace {

// Goes to every WriteObjectRef call here; the chunks written by hand carry version numbers of
// their own.
constexpr int kSceneVersion = 0x106;

// Sets a key at t with the value (adding it when there is none).
void Key(CStdController& controller, double t, float value)
{
    controller.SetValueAtTime(t, CValue(value), 1);
}

// A linear float controller with keys (0, 0), (1, a), (2, b).
ref_ptr<CLinearFloatCtrl> LinearSample(float a, float b)
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    // The key at 0 is not set here, so the sequence named above relies on a new controller already
    // having it.
    Key(*controller, 1.0, a);
    Key(*controller, 2.0, b);
    return controller;
}

CSceneSample KeyTables()
{
    ref_ptr<CLinearFloatCtrl> linear = LinearSample(3.0f, -1.5f);
    linear->SelectKey(1, true);
    // The two sides get different types, so a reader that mixed up before and after would give a
    // different result.
    linear->SetOutOfRangeType(CController::kCycle, CController::kBefore);
    linear->SetOutOfRangeType(CController::kPingPong, CController::kAfter);
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    Key(*step, 0.0, 1.0f);
    Key(*step, 10.0, 5.0f);
    step->SetOutOfRangeType(CController::kRelativeRepeat, CController::kAfter);
    ref_ptr<CStepBoolCtrl> flag(new CStepBoolCtrl);
    // Set directly because Key() wraps its value as a float, while this controller takes a bool.
    flag->SetValueAtTime(0.0, CValue(false), 1);
    flag->SetValueAtTime(4.0, CValue(true), 1);
    flag->SetOutOfRangeType(CController::kOffset, CController::kBefore);
    ref_ptr<CConstFloatController> constant(new CConstFloatController);
    Key(*constant, 0.0, 0.25f);
    // The casts give the list one element type; without them the differing pointer types would
    // keep the loop from compiling.
    CSceneSample sample{"key_tables", WrittenBytes([&](::CArchive& archive) {
                            for (CAnimatable* object : {static_cast<CAnimatable*>(linear.Get()),
                                                        static_cast<CAnimatable*>(step.Get()),
                                                        static_cast<CAnimatable*>(flag.Get()),
                                                        static_cast<CAnimatable*>(constant.Get())})
                                WriteObjectRef(archive, kSceneVersion, object);
                        })};
    for (CAnimatable* object : {static_cast<CAnimatable*>(linear.Get()), static_cast<CAnimatable*>(step.Get()),
                                static_cast<CAnimatable*>(flag.Get()), static_cast<CAnimatable*>(constant.Get())})
        object->Discard();
    return sample;
}

CSceneSample SharedCurves()
{
    ref_ptr<CLinearFloatCtrl> first = LinearSample(1.0f, 2.0f);
    ref_ptr<CStepFloatCtrl> second(new CStepFloatCtrl);
    Key(*second, 3.0, 7.0f);
    ref_ptr<CLinearFloatCtrl> ease = LinearSample(50.0f, 100.0f);
    ref_ptr<CLinearFloatCtrl> nested = LinearSample(0.5f, 2.0f);
    // An ease curve on an ease curve, so saving either controller below has to descend two levels.
    ease->AddEaseCurve(nested);
    ref_ptr<CStepFloatCtrl> mult(new CStepFloatCtrl);
    Key(*mult, 0.0, 2.0f);
    // Both controllers get the same ease curve and, further down, the same multiplier curve.
    // Giving each its own copy would lose the case of a curve met a second time.
    first->AddEaseCurve(ease);
    second->AddEaseCurve(ease);
    first->GetMultCurves()->AppendCurve(mult);
    second->GetMultCurves()->AppendCurve(mult);
    CSceneSample sample{"shared_curves", WrittenBytes([&](::CArchive& archive) {
                            // The first reference brings the curves along; the second then meets
                            // them again in the object table. Both must be written in one
                            // WrittenBytes call for that.
                            WriteObjectRef(archive, kSceneVersion, first.Get());
                            WriteObjectRef(archive, kSceneVersion, second.Get());
                            WriteObjectRef(archive, kSceneVersion, nullptr);
                        })};
    // The curves are discarded too, though only the two controllers were written by name.
    for (CAnimatable* object : {static_cast<CAnimatable*>(first.Get()), static_cast<CAnimatable*>(second.Get()),
                                static_cast<CAnimatable*>(ease.Get()), static_cast<CAnimatable*>(nested.Get()),
                                static_cast<CAnimatable*>(mult.Get())})
        object->Discard();
    return sample;
}

// The older form of an animatable: chunk 0xCCDD of version 0x101, for a controller with
// the controller sub-chunk 0x12D2 naming one property, for a curve list the flags only.
CSceneSample OlderForm()
{
    // Takes the role of the property's controller: it is a live object, while the controller
    // around it exists only as chunks written by hand.
    ref_ptr<CStepFloatCtrl> stored(new CStepFloatCtrl);
    Key(*stored, 1.0, 4.0f);
    CSceneSample sample{"older_form", WrittenBytes([&](::CArchive& archive) {
                            archive.WriteString(Engine::CString("Engine::Scene::CLinearFloatCtrl"));
                            archive.WriteInt(40001);
                            archive.BeginChunk(kAnimatableChunkId, 0x101);
                            archive.WriteInt(0);
                            archive.BeginChunk(kOldControllerChunkId, 1);
                            archive.WriteByte(1);
                            archive.WriteString(Engine::CString("Engine::Scene::CLinearFloatCtrl"));
                            // One name and reference pair follows.
                            archive.WriteInt(1);
                            archive.WriteString(Engine::CString("Gain"));
                            // Written with both chunks still open, so the nested controller's own
                            // chunks lie inside the sub-chunk.
                            WriteObjectRef(archive, kSceneVersion, stored.Get());
                            archive.EndChunk();
                            archive.EndChunk();
                            // From here the chunks run from the general class to the special one:
                            // controller, standard controller with its two lists, key table, tail.
                            // The order is part of the format, since nothing but the position
                            // tells a reader which comes next.
                            archive.BeginChunk(CController::kChunkId, 1);
                            archive.WriteInt(CController::kHold);
                            archive.WriteInt(CController::kCycle);
                            archive.EndChunk();
                            archive.BeginChunk(CStdController::kChunkId, 0x101);
                            // The lists in the older form: the flags word only, then their own chunk.
                            const char* names[] = {"Engine::Scene::CEaseCurveList", "Engine::Scene::CMultCurveList"};
                            // Parallel to names: the same index picks the class name and the chunk
                            // of a list.
                            const int32_t ids[] = {CEaseCurveList::kChunkId, CMultCurveList::kChunkId};
                            for (int i = 0; i < 2; ++i)
                            {
                                archive.WriteString(Engine::CString(names[i]));
                                // Gives 40002 and 40003, so the two lists differ from each other
                                // and from the 40001 of the controller that holds them.
                                archive.WriteInt(40002 + i);
                                archive.BeginChunk(kAnimatableChunkId, 0x101);
                                archive.WriteInt(0);
                                archive.EndChunk();
                                archive.BeginChunk(ids[i], 0x101);
                                archive.WriteInt(0);
                                archive.EndChunk();
                            }
                            archive.EndChunk();
                            archive.BeginChunk(CFloatKeyTableCtrl::kChunkId, 1);
                            // Key count, which must match the number of Serialize calls below.
                            archive.WriteInt(2);
                            CFloatKey key;
                            // The key at 5 goes in ahead of the key at 0, so this table is not in
                            // ascending order of time. One key object is refilled for both.
                            key.time = 5.0;
                            key.value = 2.0f;
                            key.Serialize(archive);
                            key.time = 0.0;
                            key.value = -1.0f;
                            key.Serialize(archive);
                            archive.EndChunk();
                            // A chunk without a body: it is still opened and closed, so that its
                            // head is in the stream.
                            archive.BeginChunk(CLinearFloatCtrl::kTailChunkId, 0x101);
                            archive.EndChunk();
                        })};
    stored->Discard();
    return sample;
}

// Bezier curves with every side type, handles of no length, selected handles, and a
// Bezier ease curve.
CSceneSample BezierCurves()
{
    ref_ptr<CBezierFloatCtrl> curve(new CBezierFloatCtrl);
    Key(*curve, 2.0, 5.0f);
    Key(*curve, 3.0, -1.0f);
    Key(*curve, 6.0, 4.0f);
    // Indexes count from the key a new curve already holds. With keys added at 2, 3 and 6, index 1
    // is the key at 2, index 2 the key at 3 and index 3 the key at 6 with value 4, which is why
    // the handle set to value 4 and time 6 further down lies on its key.
    curve->GetTypedKey(0)->outType = CBezierFloatKey::kStraight;
    curve->GetTypedKey(1)->inType = CBezierFloatKey::kStraight;
    // The sides of a key are typed apart: this one is entered straight and left as a step.
    curve->GetTypedKey(1)->outType = CBezierFloatKey::kStep;
    curve->SetHandles(2, 0.5f, 9.0f, 3.25, 6.5);
    // A handle dragged onto its key: length 0, tangent 0.
    curve->SetHandles(3, 4.0f, 4.0f, 6.0, 6.0);
    // Selects key 1 as a whole but only the in handle of key 2, so both kinds of entry are stored.
    const std::vector<CKeySelection> selection = {{1, CKeySelection::kKey}, {2, CKeySelection::kInHandle}};
    curve->SelectKeys(0, &selection);
    curve->SetOutOfRangeType(CController::kRelativeRepeat, CController::kAfter);
    ref_ptr<CBezierFloatCtrl> ease(new CBezierFloatCtrl);
    // Keys 0 and 1 are used further down, so the curve must still have two keys after this call.
    ease->DeleteKeys(0);
    curve->AddEaseCurve(ease);
    // The facing handles of the first segment get unequal lengths, 0.6 and 0.1, which makes the
    // ease uneven.
    ease->GetTypedKey(0)->outLength = 0.6f;
    ease->GetTypedKey(1)->inLength = 0.1f;
    CSceneSample sample{"bezier_curves", WrittenBytes([&](::CArchive& archive) {
                            // Only the curve is named; its ease curve is saved as part of it.
                            WriteObjectRef(archive, kSceneVersion, curve.Get());
                        })};
    curve->Discard();
    ease->Discard();
    return sample;
}

// Noise controllers: one as made, one with a ramp, a positive shift and an offset read
// from its older chunk (version 0x101, which stores no offset), one whose strength is
// driven by a linear controller.
CSceneSample Noise()
{
    ref_ptr<CNoiseFloatControl> plain(new CNoiseFloatControl);
    plain->SetOutOfRangeType(CController::kCycle, CController::kBefore);
    ref_ptr<CNoiseFloatControl> driven(new CNoiseFloatControl);
    driven->SetStrenght(2.5f);
    ref_ptr<CLinearFloatCtrl> strength = LinearSample(4.0f, 0.5f);
    // The lookup goes by string, so the spelling must be exactly the one the class uses; the
    // result is passed straight on, so the name has to exist.
    driven->SetSubAnimController(driven->FindSubAnimByName("Strenght"), strength);
    CSceneSample sample{"noise", WrittenBytes([&](::CArchive& archive) {
                            WriteObjectRef(archive, kSceneVersion, plain.Get());
                            // The middle one of three has no live object: its class name, number
                            // and chunks are written by hand in the order of a reference, between
                            // two that WriteObjectRef makes. That is why there are only two noise
                            // controllers to discard.
                            archive.WriteString(Engine::CString("Engine::Scene::CNoiseFloatControl"));
                            archive.WriteInt(40010);
                            archive.BeginChunk(kAnimatableChunkId, kAnimatableChunkVersion);
                            archive.WriteInt(0);
                            archive.WriteString(Engine::CString("Engine::Scene::CNoiseFloatControl"));
                            archive.WriteInt(0);
                            archive.EndChunk();
                            archive.BeginChunk(CController::kChunkId, 1);
                            archive.WriteInt(CController::kHold);
                            archive.WriteInt(CController::kPingPong);
                            archive.EndChunk();
                            // The older body is five floats and then a bool, in exactly this
                            // order. An added field would shift what a reader takes for the rest.
                            archive.BeginChunk(CNoiseFloatControl::kChunkId, 0x101);
                            for (const float field : {3.5f, 0.75f, 20.0f, 4.0f, 0.0f})
                                archive.WriteFloat(field);
                            archive.WriteBool(true);
                            archive.EndChunk();
                            WriteObjectRef(archive, kSceneVersion, driven.Get());
                        })};
    plain->Discard();
    driven->Discard();
    strength->Discard();
    return sample;
}

// A point list of the given length whose floats count up from first.
CVector2PointWithControlsValue Points(size_t count, float first)
{
    // The counter runs on across points: with first = -5, point 0 starts at -5 and point 1 at -5 +
    // kFloatCount, so every float in a list is different and a misplaced one shows. A count of 0
    // gives an empty list.
    CVector2PointWithControlsValue points(count);
    float next = first;
    for (CVector2PointWithControls& point : points)
    {
        for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
            point.Float(j) = next++;
    }
    return points;
}

// Point-list controllers: keys of equal lengths, keys of different lengths (blended over
// their common points), an empty key, a selection and out-of-range types.
CSceneSample PointLists()
{
    ref_ptr<CVector2PointWithControlsListCtrl> grid(new CVector2PointWithControlsListCtrl);
    grid->SetValueAtTime(0.0, CValue(Points(4, 0.0f)), 1);
    // Same length as the key at 0, with each float exactly 100 higher, so a blend halfway between
    // the two would add 50 to each float.
    grid->SetValueAtTime(5.0, CValue(Points(4, 100.0f)), 1);
    grid->SelectKey(1, true);
    grid->SetOutOfRangeType(CController::kPingPong, CController::kAfter);
    ref_ptr<CVector2PointWithControlsListCtrl> uneven(new CVector2PointWithControlsListCtrl);
    uneven->SetValueAtTime(1.0, CValue(Points(3, -5.0f)), 1);
    // One point after a key of three, so the two keys have just one point in common.
    uneven->SetValueAtTime(2.0, CValue(Points(1, 7.0f)), 1);
    // Nothing is left in common with the key before it, the lowest case for a blend.
    uneven->SetValueAtTime(4.0, CValue(CVector2PointWithControlsValue()), 1);
    uneven->SetOutOfRangeType(CController::kCycle, CController::kBefore);
    CSceneSample sample{"point_lists", WrittenBytes([&](::CArchive& archive) {
                            WriteObjectRef(archive, kSceneVersion, grid.Get());
                            WriteObjectRef(archive, kSceneVersion, uneven.Get());
                        })};
    grid->Discard();
    uneven->Discard();
    return sample;
}

} // namespace

// The object table belongs to a single shared context, so calls must not nest: an inner call would
// empty the table while the outer one is still writing. If write() throws, the second clearing is
// skipped, but the next call starts by clearing anyway.
std::vector<uint8_t> WrittenBytes(const std::function<void(::CArchive&)>& write)
{
    CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    context->ClearObjects();
    // Declared before the archive that points to it, so it is destroyed after it.
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    write(archive);
    context->ClearObjects();
    // Copies the bytes out, because the buffer belongs to the file and goes away with it on
    // return.
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// The corpus command names its files after the samples, so two with one name would leave a single
// file.
std::vector<CSceneSample> MakeSceneSamples()
{
    return {KeyTables(), SharedCurves(), OlderForm(), BezierCurves(), Noise(), PointLists()};
}

} // namespace Tools
