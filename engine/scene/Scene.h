#pragma once
// Engine::Scene::CScene: the scene of a place file, a named list of sub-scenes and the
// playback interval that turns the time the game asks for into scene time.
//
// Playing (the place file's steps): interval.time = the asked time; interval.mappedTime =
// interval.MapTime(time * speed); then EvaluateSubScenes(mappedTime, index) for one
// sub-scene, or -1 for all. A change message from a sub-scene re-evaluates all of that
// sub-scene's objects at mappedTime.
//
// Chunk "SCEN" (0x4E454353), version 0x106 written; versions 0x101 to 0x106 read:
//   string  name                                                    from 0x101
//   chunk   interval 0x5CE0 (CSceneInterval)                        from 0x101
//   int32   object id counter when written                          from 0x102
//   int32   sub-scene count n                                       from 0x103
//   n x     sub-scene: an object reference from 0x104, the body     from 0x103
//           without class name and id before (CSubScene::Serialize)
// Before 0x103 the chunk holds one sub-scene body, read into a sub-scene "SubScene1".
//
// Interval chunk 0x5CE0, version 0x101: double start, double end, float speed, int32 mode,
// int32 endless (non-zero true). Another chunk id in its place is refused: every version
// stores this chunk there.
//
// The scene is not registered for creation by name; place files make it themselves.
#include <cstdint>
#include <vector>

#include "engine/scene/SubScene.h"

namespace Engine::Scene {

class CSceneInterval
{
public:
    static constexpr int32_t kChunkId = 0x5CE0;
    static constexpr int32_t kChunkVersion = 0x101;
    // Modes.
    static constexpr int kForward = 0;
    static constexpr int kReverse = 1;
    static constexpr int kPingPong = 2;
    // The end of an endless interval, and where its reverse mode counts down from.
    static constexpr double kEndlessEnd = 2147483392.0;

    // The scene time of a play time t that is already multiplied by speed. Unless endless,
    // t is wrapped by the interval's length L = |end - start|: t' = t - L * n with n = t / L
    // truncated toward zero (t' keeps the sign of t; a length of 0 does not wrap). Then by
    // mode: forward start + t'; reverse end - t' (kEndlessEnd - t' when endless); ping-pong
    // end - t' when n is odd, else start + t'; any other mode t' itself. Computed in double
    // throughout, so play times of any length wrap.
    double MapTime(double t) const;
    // end, or kEndlessEnd when endless.
    double GetEnd() const;
    // The interval chunk, by the archive's direction. Reading another chunk id throws
    // CSceneException.
    void Serialize(::CArchive& archive);

    // The last time the scene was asked for, before the speed is applied.
    double time = 0.0;
    // Factor from the asked time to scene time.
    float speed = 5.0f;
    double start = 0.0;
    double end = 50.0;
    int32_t mode = kForward;
    // The result of the last mapping; re-evaluation after a change uses it.
    double mappedTime = 0.0;
    // Not wrapped; the reverse mode counts down from kEndlessEnd.
    bool endless = false;
};

class CScene : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CScene, CAnimatable)

public:
    static constexpr int32_t kChunkId = 0x4E454353; // "SCEN"
    static constexpr int32_t kChunkVersion = 0x106;

    CScene();
    // Removes the sub-scenes one by one from the front (each discards itself).
    ~CScene() override;

    // kMessageChanged from a sub-scene re-evaluates all its objects at the mapped time.
    // Answers kMessageGoOn.
    int ReceiveMessage(CReferenceTarget* sender, int message) override;
    void GetName(Engine::CString& name) override;
    // Removes sub-scene index: it discards itself, its slot is erased, then
    // kMessageDetached goes to the dependents. An index out of range does nothing.
    void RemoveSubAnim(int index) override;
    int GetSubAnimCount() override;
    // Sub-scene index; null out of range.
    Engine::ref_ptr<CAnimatable> GetSubAnim(int index) override;
    // Sub-scene index's name (empty for none).
    void GetSubAnimName(Engine::CString& name, int index) override;

    // The name's characters, null when the name is empty.
    const char* GetNameChars() const;
    void SetName(const char* name);

    // Writes or reads chunk "SCEN" by the archive's direction; both start by emptying the
    // object table of scene data. Reading throws CSceneException "Scene serialization
    // error: File ID Wrong or Old File Version" for another chunk or a version of 0x100 or
    // below, before anything of the scene changed; errors further in leave the sub-scenes
    // read so far. Returns true.
    bool SerializeScene(::CArchive& archive);

    // See SceneItems.h.
    bool AddItem(Engine::ref_ptr<CSubScene> subScene);
    int IndexOfItem(const CAnimatable* object) const;
    // RemoveSubAnim(0) until no sub-scene is left.
    void RemoveAllItems();

    // Playback at scene time (already mapped): sub-scene index, or every sub-scene in
    // order for a negative index. An index beyond the sub-scenes evaluates nothing (game
    // code chooses it).
    void EvaluateSubScenes(double time, int index);
    // The evaluation of a freshly loaded scene, once, at time (0.0): for every sub-scene,
    // under the evaluation flag (a sub-scene met while it is set is skipped), its scene's
    // time and mapped time are set from time, and every object, enabled or not, evaluates
    // at the unmapped time. Controllers with one key are written here and skipped by the
    // per-frame evaluation.
    void EvaluateAtLoad(double time);

    CSceneInterval& GetInterval() { return m_interval; }
    const CSceneInterval& GetInterval() const { return m_interval; }
    const std::vector<Engine::ref_ptr<CSubScene>>& GetSubScenes() const { return m_subScenes; }

private:
    void Write(::CArchive& archive);
    void Read(::CArchive& archive);
    // One sub-scene of a chunk of version 0x103 or above.
    void ReadSubScene(::CArchive& archive, int version);

    std::vector<Engine::ref_ptr<CSubScene>> m_subScenes;
    Engine::CString m_name;
    CSceneInterval m_interval;
};

} // namespace Engine::Scene
