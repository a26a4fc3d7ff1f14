#include "tools/scenedata/SceneSamples.h"

#include <functional>

#include "engine/core/io/AbstractFile.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"

namespace Tools {

using Engine::ref_ptr;
using Engine::Reflection::CValue;
using namespace Engine::Scene;

namespace {

constexpr int kSceneVersion = 0x106;

// The bytes that write() puts into a fresh archive, with a fresh object table.
std::vector<uint8_t> Written(const std::function<void(::CArchive&)>& write)
{
    CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    context->ClearObjects();
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    write(archive);
    context->ClearObjects();
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Sets a key at t with the value (adding it when there is none).
void Key(CStdController& controller, double t, float value)
{
    controller.SetValueAtTime(t, CValue(value), 1);
}

// A linear float controller with keys (0, 0), (1, a), (2, b).
ref_ptr<CLinearFloatCtrl> Linear(float a, float b)
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    Key(*controller, 1.0, a);
    Key(*controller, 2.0, b);
    return controller;
}

CSceneSample KeyTables()
{
    ref_ptr<CLinearFloatCtrl> linear = Linear(3.0f, -1.5f);
    linear->SelectKey(1, true);
    linear->SetOutOfRangeType(CController::kCycle, CController::kBefore);
    linear->SetOutOfRangeType(CController::kPingPong, CController::kAfter);
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    Key(*step, 0.0, 1.0f);
    Key(*step, 10.0, 5.0f);
    step->SetOutOfRangeType(CController::kRelativeRepeat, CController::kAfter);
    ref_ptr<CStepBoolCtrl> flag(new CStepBoolCtrl);
    flag->SetValueAtTime(0.0, CValue(false), 1);
    flag->SetValueAtTime(4.0, CValue(true), 1);
    flag->SetOutOfRangeType(CController::kOffset, CController::kBefore);
    ref_ptr<CConstFloatController> constant(new CConstFloatController);
    Key(*constant, 0.0, 0.25f);
    CSceneSample sample{"key_tables", Written([&](::CArchive& archive) {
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
    ref_ptr<CLinearFloatCtrl> first = Linear(1.0f, 2.0f);
    ref_ptr<CStepFloatCtrl> second(new CStepFloatCtrl);
    Key(*second, 3.0, 7.0f);
    ref_ptr<CLinearFloatCtrl> ease = Linear(50.0f, 100.0f);
    ref_ptr<CLinearFloatCtrl> nested = Linear(0.5f, 2.0f);
    ease->AddEaseCurve(nested);
    ref_ptr<CStepFloatCtrl> mult(new CStepFloatCtrl);
    Key(*mult, 0.0, 2.0f);
    first->AddEaseCurve(ease);
    second->AddEaseCurve(ease);
    first->GetMultCurves()->AppendCurve(mult);
    second->GetMultCurves()->AppendCurve(mult);
    CSceneSample sample{"shared_curves", Written([&](::CArchive& archive) {
                            WriteObjectRef(archive, kSceneVersion, first.Get());
                            WriteObjectRef(archive, kSceneVersion, second.Get());
                            WriteObjectRef(archive, kSceneVersion, nullptr);
                        })};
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
    ref_ptr<CStepFloatCtrl> stored(new CStepFloatCtrl);
    Key(*stored, 1.0, 4.0f);
    CSceneSample sample{"older_form", Written([&](::CArchive& archive) {
                            archive.WriteString(Engine::CString("Engine::Scene::CLinearFloatCtrl"));
                            archive.WriteInt(40001);
                            archive.BeginChunk(kAnimatableChunkId, 0x101);
                            archive.WriteInt(0);
                            archive.BeginChunk(kOldControllerChunkId, 1);
                            archive.WriteByte(1);
                            archive.WriteString(Engine::CString("Engine::Scene::CLinearFloatCtrl"));
                            archive.WriteInt(1);
                            archive.WriteString(Engine::CString("Gain"));
                            WriteObjectRef(archive, kSceneVersion, stored.Get());
                            archive.EndChunk();
                            archive.EndChunk();
                            archive.BeginChunk(CController::kChunkId, 1);
                            archive.WriteInt(CController::kHold);
                            archive.WriteInt(CController::kCycle);
                            archive.EndChunk();
                            archive.BeginChunk(CStdController::kChunkId, 0x101);
                            // The lists in the older form: the flags word only, then their own chunk.
                            const char* names[] = {"Engine::Scene::CEaseCurveList", "Engine::Scene::CMultCurveList"};
                            const int32_t ids[] = {CEaseCurveList::kChunkId, CMultCurveList::kChunkId};
                            for (int i = 0; i < 2; ++i)
                            {
                                archive.WriteString(Engine::CString(names[i]));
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
                            archive.WriteInt(2);
                            CFloatKey key;
                            key.time = 5.0;
                            key.value = 2.0f;
                            key.Serialize(archive);
                            key.time = 0.0;
                            key.value = -1.0f;
                            key.Serialize(archive);
                            archive.EndChunk();
                            archive.BeginChunk(CLinearFloatCtrl::kTailChunkId, 0x101);
                            archive.EndChunk();
                        })};
    stored->Discard();
    return sample;
}

} // namespace

std::vector<CSceneSample> MakeSceneSamples()
{
    return {KeyTables(), SharedCurves(), OlderForm()};
}

} // namespace Tools
