/*
 * Builds scene chunks in memory, one per format version. The newest form is a live scene saved by
 * its own serialiser, while the older forms are put together call by call: OlderScene writes the
 * shared head and a callback adds the sub-scenes in the layout of its version. Every builder
 * writes through WrittenBytes, which empties the object table around the callback, so references
 * are shared within a sample but not between samples. Chunks nest, so each helper has to close
 * what it opens before it returns.
 */
#include "tools/scenedata/SceneFileSamples.h"

#include "engine/reflection/Reflection.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/FloatControllers.h"

namespace Tools {

using Engine::CString;
using Engine::ref_ptr;
using Engine::Reflection::CValue;
using namespace Engine::Scene;

namespace {

// Opened after the older animatable chunk has closed; it wraps the controller's own data, not just
// an end mark.
constexpr int32_t kInlineObjectEndChunkId = 0xA1B3;

// A linear float controller with keys (0, 0), (1, a), (2, b).
ref_ptr<CLinearFloatCtrl> Linear(float a, float b)
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    // Only the keys at 1 and 2 are set here, so the key (0, 0) has to come with a new controller.
    controller->SetValueAtTime(1.0, CValue(a), 1);
    controller->SetValueAtTime(2.0, CValue(b), 1);
    return controller;
}

CSceneSample Current()
{
    ref_ptr<CScene> scene(new CScene);
    scene->SetName("Lobby");
    scene->GetInterval().end = 40.0;
    scene->GetInterval().speed = 2.5f;
    scene->GetInterval().mode = CSceneInterval::kPingPong;

    ref_ptr<CVector3Controller> position(new CVector3Controller);
    position->SetValue(10.0, CValue(Engine::Geometry::CVector3{4.0f, 2.0f, -1.0f}), 1);
    position->SetOutOfRangeType(CController::kPingPong, CController::kAfter);
    ref_ptr<CRGBAController> tint(new CRGBAController);
    tint->SetValue(5.0, CValue(Engine::Geometry::CVector4{1.0f, 0.5f, 0.25f, 1.0f}), 1);
    ref_ptr<CEuler3Controller> turn(new CEuler3Controller);
    turn->SetX(90.0f);
    turn->SetValue(8.0, CValue(Engine::Geometry::CAXYZ{}), 1);
    ref_ptr<CLinearFloatCtrl> fade = Linear(0.5f, 1.0f);

    ref_ptr<CSubScene> walk(new CSubScene);
    walk->SetName("Walk");
    // The ranges touch at 10: "loop" covers 0 to 10 and "stop" 10 to 12.
    walk->GetRanges() = {{CString("loop"), 0.0, 10.0}, {CString("stop"), 10.0, 12.0}};
    walk->AddItem(position);
    walk->AddItem(tint);
    walk->AddItem(fade);
    ref_ptr<CSubScene> idle(new CSubScene);
    idle->SetName("Idle");
    idle->SetEnabled(false);
    idle->SetTimeSpan(3.5);
    idle->AddItem(turn);
    // The same controller as in "Walk", so the second sub-scene refers to an object that the first
    // has already written.
    idle->AddItem(fade);
    scene->AddItem(walk);
    scene->AddItem(idle);

    CSceneSample sample{"current", WrittenBytes([&](::CArchive& archive) { scene->SerializeScene(archive); })};
    // The lambda serialises the scene inside WrittenBytes, so the bytes are complete before the
    // scene is discarded.
    scene->Discard();
    return sample;
}

// A vector-2 controller in the inline form of sub-scene chunks before version 0x106: its
// components X and Y animated by the given controllers (written as references, so a
// controller met twice is shared), then its own data.
void WriteInlineVector2(::CArchive& archive, int version, CController* x, CController* y)
{
    const CString className("Engine::Scene::CVector2Controller");
    // The name read first is replaced by the one inside the controller sub-chunk.
    archive.WriteString(CString("Engine::Scene::CAnimatable"));
    archive.WriteInt(0);
    // The older part nests two chunks: the animatable chunk holds its word and then the controller
    // sub-chunk, and both must close before the controller's own data begins.
    archive.BeginChunk(kAnimatableChunkId, 0x101);
    archive.WriteInt(0);
    archive.BeginChunk(kOldControllerChunkId, 1);
    archive.WriteByte(1);
    archive.WriteString(className);
    // Number of name and reference pairs that follow; it has to change with them.
    archive.WriteInt(2);
    archive.WriteString(CString("X"));
    // The reference is written while both chunks are open, so a controller met for the first time
    // lands whole inside the sub-chunk.
    WriteObjectRef(archive, version, x);
    archive.WriteString(CString("Y"));
    WriteObjectRef(archive, version, y);
    archive.EndChunk();
    archive.EndChunk();
    archive.BeginChunk(kInlineObjectEndChunkId, 1);
    // The own data starts with a second animatable part, this time in the current chunk version
    // instead of 0x101.
    archive.BeginChunk(kAnimatableChunkId, kAnimatableChunkVersion);
    archive.WriteInt(0);
    archive.WriteString(className);
    archive.WriteInt(0);
    archive.EndChunk();
    archive.BeginChunk(CController::kChunkId, 1);
    archive.WriteInt(CController::kHold);
    archive.WriteInt(CController::kLoop);
    archive.EndChunk();
    archive.EndChunk();
}

// A scene chunk of an older version around the sub-scenes that writeSubScenes writes.
CSceneSample OlderScene(const char* name, int version,
                        const std::function<void(::CArchive&, CController*, CController*)>& writeSubScenes)
{
    ref_ptr<CLinearFloatCtrl> x = Linear(3.0f, 6.0f);
    ref_ptr<CStepFloatCtrl> y(new CStepFloatCtrl);
    y->SetValueAtTime(1.0, CValue(-2.0f), 1);
    // The given version goes into the chunk head only. The callback must use the same number for
    // its own references and chunks, as nothing here passes it on.
    CSceneSample sample{name, WrittenBytes([&](::CArchive& archive) {
                            archive.BeginChunk(CScene::kChunkId, version);
                            archive.WriteString(CString("Old"));
                            CSceneInterval interval;
                            interval.end = 20.0;
                            interval.Serialize(archive);
                            archive.WriteInt(120000);
                            // The callback writes everything from the sub-scene part on. It
                            // borrows the two controllers, which live until this function ends,
                            // and must leave its chunks balanced, or the EndChunk below would
                            // close the wrong one.
                            writeSubScenes(archive, x.Get(), y.Get());
                            archive.EndChunk();
                        })};
    x->Discard();
    y->Discard();
    return sample;
}

// The fields of a sub-scene chunk from the name to the objects: two inline vector-2
// controllers sharing the controller of X.
void WriteSubSceneFields(::CArchive& archive, int version, int chunkVersion, CController* x, CController* y)
{
    archive.WriteString(CString("Walk"));
    // The object count stands ahead of the time span and the enabled word, apart from the objects
    // it counts, and must match the two calls at the end.
    archive.WriteInt(2);
    archive.WriteDouble(6.0);
    // The enabled word exists from 0x104 on: a 0x103 body goes straight from the time span to the
    // objects.
    if (chunkVersion >= 0x104)
        archive.WriteInt(1);
    WriteInlineVector2(archive, version, x, y);
    // Repeats X and leaves Y null, so one body holds a shared and an empty reference.
    WriteInlineVector2(archive, version, x, nullptr);
}

// Sub-scenes as object references: the animatable part, then "SBSC" of the chunk version.
void WriteReferencedSubScene(::CArchive& archive, int version, int chunkVersion, CController* x, CController* y)
{
    ref_ptr<CSubScene> subScene(new CSubScene);
    // The qualified call bypasses virtual dispatch, so a fresh sub-scene supplies the animatable
    // part alone and the chunk below can be written by hand.
    subScene->CAnimatable::Serialize(archive, version);
    archive.BeginChunk(CSubScene::kChunkId, chunkVersion);
    WriteSubSceneFields(archive, version, chunkVersion, x, y);
    archive.EndChunk();
}

CSceneSample Version102()
{
    return OlderScene("version_102", 0x102, [](::CArchive& archive, CController* x, CController* y) {
        // One body, from the object count on, without "SBSC".
        archive.WriteInt(2);
        WriteInlineVector2(archive, 0x102, x, y);
        // The controllers change places: X is now the step controller and Y the linear one, both
        // already written by the first object.
        WriteInlineVector2(archive, 0x102, y, x);
    });
}

CSceneSample Version103()
{
    return OlderScene("version_103", 0x103, [](::CArchive& archive, CController* x, CController* y) {
        archive.WriteInt(1);
        archive.BeginChunk(CSubScene::kChunkId, 0x103);
        WriteSubSceneFields(archive, 0x103, 0x103, x, y);
        archive.EndChunk();
    });
}

CSceneSample Version104()
{
    return OlderScene("version_104", 0x104, [](::CArchive& archive, CController* x, CController* y) {
        archive.WriteInt(2);
        WriteReferencedSubScene(archive, 0x104, 0x104, x, y);
        // Swapping the controllers makes the second sub-scene share objects with the first, across
        // the chunk border.
        WriteReferencedSubScene(archive, 0x104, 0x104, y, x);
    });
}

CSceneSample Version105()
{
    return OlderScene("version_105", 0x105, [](::CArchive& archive, CController* x, CController* y) {
        archive.WriteInt(1);
        WriteReferencedSubScene(archive, 0x105, 0x105, x, y);
    });
}

} // namespace

// Sample names become file names in the corpus folder, so each must be unique.
std::vector<CSceneSample> MakeSceneFileSamples()
{
    return {Current(), Version102(), Version103(), Version104(), Version105()};
}

} // namespace Tools
