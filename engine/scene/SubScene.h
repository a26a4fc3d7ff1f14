#pragma once
// Engine::Scene::CSubScene: one animation of a scene, a named list of animated objects that
// are evaluated together at the scene's mapped time. Game code plays sub-scenes by name or
// index through the place file; a disabled sub-scene is skipped by playback
// (EvaluateObjects) but still evaluated after loading and after a change.
//
// The sub-scene's sub-animations are its objects; it has no reflected properties and no
// self value. Its scene is its first dependent (the scene links itself as a dependent of
// every sub-scene it adds).
//
// Chunk "SBSC" (0x43534253), version 0x107, after the animatable part:
//   int32   range count m                                           from 0x107
//   m x     string name, double first, double second                from 0x107
//   string  name
//   int32   object count c
//   double  time span                                               from 0x103
//   int32   enabled (bit 0)                                         from 0x104
//   c x     object reference                                        from 0x106
// Before chunk version 0x106 each object is stored inline (see ReadInlineObject in
// SubScene.cpp). A scene of version 0x102 or below stores no "SBSC" header: the fields from
// the object count on follow directly, read as chunk version 0x101.
#include <cstdint>
#include <vector>

#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/Animatable.h"

namespace Engine::Scene {

class CScene;

class CSubScene : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CSubScene, CAnimatable)

public:
    static constexpr int32_t kChunkId = 0x43534253; // "SBSC"
    static constexpr int32_t kChunkVersion = 0x107;

    // A named time range; the engine only keeps and stores them.
    struct CNamedRange
    {
        Engine::CString name;
        double first = 0.0;
        double second = 0.0;
    };

    // pTarget is not kept.
    explicit CSubScene(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    // Removes the objects one by one from the front (each discards itself).
    ~CSubScene() override;

    // kMessageChanged from an object re-evaluates that object at the scene's mapped time;
    // without a scene nothing is re-evaluated. Answers kMessageGoOn.
    int ReceiveMessage(CReferenceTarget* sender, int message) override;
    void GetName(Engine::CString& name) override;
    // The animatable part and chunk "SBSC"; version is the enclosing scene chunk's. Reading
    // first removes every object. Returns true.
    bool Serialize(::CArchive& archive, int version) override;
    // Removes object index: erases it, sends kMessageDetached, then the object discards
    // itself. An index out of range does nothing.
    void RemoveSubAnim(int index) override;
    int GetSubAnimCount() override;
    // Object index; null out of range.
    Engine::ref_ptr<CAnimatable> GetSubAnim(int index) override;
    // Object index's GetName.
    void GetSubAnimName(Engine::CString& name, int index) override;

    // The name's characters, null when the name is empty.
    const char* GetNameChars() const;
    void SetName(const char* name);
    // Object index, as GetSubAnim.
    Engine::ref_ptr<CAnimatable> GetObject(int index);

    // See SceneItems.h.
    bool AddItem(Engine::ref_ptr<CAnimatable> object);
    int IndexOfItem(const CAnimatable* object) const;
    // RemoveSubAnim(0) until no object is left.
    void RemoveAllItems();

    // Playback: evaluates every object at time, unless the sub-scene is disabled.
    void EvaluateObjects(double time);
    // Unless an evaluation run is under way: evaluates the object at time, or every object
    // (enabled or not) when object is not live, under the evaluation flag.
    void ReevaluateObject(Engine::ref_ptr<CAnimatable> object, double time);
    // The first dependent when it is a scene, else null.
    CScene* GetScene() const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    double GetTimeSpan() const { return m_timeSpan; }
    void SetTimeSpan(double timeSpan) { m_timeSpan = timeSpan; }
    std::vector<CNamedRange>& GetRanges() { return m_ranges; }
    const std::vector<Engine::ref_ptr<CAnimatable>>& GetObjects() const { return m_objects; }

protected:
    // A sub-scene's animatable chunk of version 0x101 and below ends after the flags word.
    bool HasOldControllerChunk() const override { return false; }

private:
    void Write(::CArchive& archive, int version);
    void Read(::CArchive& archive, int version);
    void ReadRanges(::CArchive& archive);
    // One object of the form that chunks before version 0x106 store.
    void ReadInlineObject(::CArchive& archive, int version);

    std::vector<Engine::ref_ptr<CAnimatable>> m_objects;
    Engine::CString m_name;
    bool m_enabled = true;
    double m_timeSpan = 10.0;
    std::vector<CNamedRange> m_ranges;
};

} // namespace Engine::Scene
