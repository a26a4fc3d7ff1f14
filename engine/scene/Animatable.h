#pragma once
// Engine::Scene::CAnimatable: the base of every scene object (animated-object wrappers,
// controllers, curve lists, sub-scenes, scenes).
//
// A sub-animation pairs one reflected property of the object's registered type with an
// optional controller. Evaluating the object at a time asks every active controller for
// its value and writes it into the property through the reflection system, by way of the
// self value, a value that holds a pointer to the object itself (a subclass with reflected
// properties fills it in its constructor with its own pointer type: SetSelf). Containers
// (scenes, sub-scenes, curve lists) answer their items as sub-animations instead.
//
// Process-wide state (main thread only):
//   object id counter - starts at 1001; each new animatable takes the current value and
//                       increments it (wrapping past the largest int); scene loading and
//                       the object table of scene data move it on;
//   evaluation flag   - set while the evaluation after loading, a re-evaluation after a
//                       change or RecordKeys runs; while it is set, controllers with at most
//                       one key count as active (IsInactive), so those runs write them and
//                       the per-frame evaluation skips them.
//
// Constructing a subclass: the CAnimatable constructor, then SetSelf, then ResetSubAnims,
// then, where the class wants controllers from the start, CreateDefaultControllers.
//
// The operations from AddKey to the end form the key-editing interface; the defaults here
// report an object without keys, the key-table controllers implement them.
#include <cstdint>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "engine/scene/ReferenceTarget.h"

namespace Engine::Scene {

class CController;
struct CTimeValue;

// One hit of a key hit test or one entry of a key selection.
struct CKeySelection
{
    // Parts of a key.
    static constexpr int kKey = 0;
    static constexpr int kInHandle = 1;
    static constexpr int kOutHandle = 2;

    int32_t index = 0;
    int32_t part = kKey;
};

// Maps key times for TransformKeyTimes.
class CTimeMapper
{
public:
    virtual ~CTimeMapper() = default;
    virtual void Map(double& out, double t) = 0;
};

class CAnimatable : public IReflectionAnimObject
{
    ORV_CLASS_DESC_BASE(CAnimatable, IReflectionAnimObject)

public:
    static constexpr int32_t kFirstObjectId = 1001;
    // Flags: bit 0 set when a change message arrived; bit 2 absorbs change messages.
    static constexpr int32_t kFlagChanged = 0x1;
    static constexpr int32_t kFlagHolding = 0x4;

    // Sets the evaluation flag for the length of a run and puts back what it was before, so
    // that a run nested in another (key recording of a container's items) does not end the
    // outer one's flag early, and an exception does not leave the flag set.
    class CEvaluationScope
    {
    public:
        CEvaluationScope() : m_previous(IsEvaluating()) { SetEvaluating(true); }
        ~CEvaluationScope() { SetEvaluating(m_previous); }
        CEvaluationScope(const CEvaluationScope&) = delete;
        CEvaluationScope& operator=(const CEvaluationScope&) = delete;

    private:
        bool m_previous;
    };

    struct CSubAnim
    {
        // Not owned: properties live in the registry.
        Engine::Reflection::CPropertyInfo* property = nullptr;
        Engine::ref_ptr<CController> controller;
    };

    CAnimatable();
    // Sends kMessageDetached to the dependents, releases the controllers and the self value.
    ~CAnimatable() override;

    // --- Object model (CReferenceTarget) ---
    // kMessageChanged sets the changed flag and, while the holding flag is set, answers
    // kMessageStop; everything else answers kMessageGoOn.
    int ReceiveMessage(CReferenceTarget* sender, int message) override;
    // DetachAll, then releases every sub-animation's controller and empties the list.
    void Discard() override;
    // The live sub-animations (GetSubAnim): controllers, or a container's items.
    void AppendItems(std::vector<CReferenceTarget*>& items) override;

    // The default name is empty (subclasses that have names override it).
    void GetName(Engine::CString& name) override;
    // Writes or reads the object reference and the animatable chunk (see SceneArchive.h);
    // false when the object had already been written or read in this scene, and the
    // subclass then writes or reads nothing of its own either.
    bool Serialize(::CArchive& archive, int version) override;

    // --- Sub-animations ---
    virtual Engine::ref_ptr<CController> GetController(int index);
    // Puts a controller into sub-animation index, releasing the one it held; no links, no
    // messages.
    virtual void StoreController(Engine::ref_ptr<CController> controller, int index);
    // Rebuilds the sub-animations from the registered properties (those of the bases
    // first), without controllers, then records keys at time 0.
    virtual void ResetSubAnims();
    // Evaluates the container items, then writes every active controller's value at time
    // into its property.
    virtual void Evaluate(double time);
    // Discards the controller of sub-animation index and leaves the entry empty.
    virtual void RemoveSubAnim(int index);
    virtual int GetSubAnimCount();
    // The controller of sub-animation index (containers answer their item).
    virtual Engine::ref_ptr<CAnimatable> GetSubAnim(int index);
    virtual void GetSubAnimName(Engine::CString& name, int index);
    // Null for an index beyond the sub-animation list.
    virtual Engine::Reflection::CPropertyInfo* GetSubAnimProperty(int index);
    // The short name of the object's registered type; empty when it has none.
    virtual void GetTypeName(Engine::CString& name);
    virtual Engine::Reflection::CType* GetSubAnimValueType(int index);
    // True when no live sub-animation controller is active and, outside the evaluation
    // flag, the object has at most one key.
    virtual bool IsInactive();
    // Writes the properties' current values at time into their controllers: as keys
    // (setKeys) or as an offset of the keys; recurses into container items. Returns true.
    virtual bool RecordKeys(double time, bool setKeys);

    // --- Key editing (defaults: no keys) ---
    virtual CTimeValue* AddKey(double time, int flags);
    virtual int GetSelectedKeyCount();
    virtual int GetKeyCount();
    virtual void GetKeyTime(double& time, int index);
    virtual CTimeValue* GetKey(int index);
    // First selected key after index, or -1.
    virtual int GetNextSelectedKey(int index);
    virtual int FindKeyByTime(double time);
    virtual bool FindNeighbourKeyTime(double time, int direction, double& found);
    virtual void DeleteKeysAtTime(double time);
    virtual bool HasKeyAtTime(double time);
    virtual void SetKeyValue(int index, float value);
    virtual void SetKeyTime(int index, double time);
    virtual void DeleteKeys(int selectedOnly);
    virtual void DeleteKey(int index);
    // 2: not handled here.
    virtual int HitTestKeys(std::vector<CKeySelection>& hits, double timeFrom, double timeTo, float valueFrom,
                            float valueTo, int flags);
    virtual bool IsKeySelected(int index);
    virtual void SelectKey(int index, bool on);
    virtual void SelectKeys(int mode, const std::vector<CKeySelection>* selection);
    virtual void OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly);
    virtual void TransformKeyTimes(CTimeMapper& mapper, int flags);
    virtual void NormalizeKeyValues(int selectedOnly);

    // --- Plain operations ---
    // Index of the first entry of the sub-animation list named name, -1 when none or when
    // name is null (case-sensitive).
    int FindSubAnimByName(const char* name);
    // The same over 0 .. GetSubAnimCount() - 1, so that it also finds container items.
    int FindAnySubAnimByName(const char* name);
    // Index of the sub-animation of the property, -1 when none.
    int FindSubAnimByProperty(const Engine::Reflection::CPropertyInfo* property) const;
    // Links a live controller (index 0) and appends {property, controller}.
    void AddSubAnim(Engine::ref_ptr<CController> controller, Engine::Reflection::CPropertyInfo* property);
    // Replaces the controller of sub-animation index, linking the new one. False, and the
    // sub-animation left without a controller, when the link is refused because the
    // controller would animate this object's own graph (see CReferenceTarget).
    bool SetSubAnimController(int index, Engine::ref_ptr<CController> controller);
    // Gives every sub-animation a new default controller for its value type, then records
    // keys at time 0. Throws Engine::CException "Can't find default controller for type
    // '%s'" for a value type without one.
    void CreateDefaultControllers();

    const std::vector<CSubAnim>& GetSubAnims() const { return m_subAnims; }
    const Engine::Reflection::CValue& GetSelf() const { return m_self; }

    bool IsStored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }

    // The object id counter: the id the next animatable takes.
    static int32_t GetIdCounter();
    static void SetIdCounter(int32_t value);
    // The current counter value, which moves on by one (wrapping past the largest int).
    static int32_t TakeNextId();
    static bool IsEvaluating();
    static void SetEvaluating(bool evaluating);

protected:
    // Fills the self value with the object's own pointer type.
    template <class T>
    void SetSelf(T* self)
    {
        m_self = Engine::Reflection::CValue(self);
    }

    // Whether a chunk of version 0x101 or below carries the old controller sub-chunk after
    // the flags word; containers and curve lists answer false.
    virtual bool HasOldControllerChunk() const { return true; }

private:
    // The two halves of Serialize.
    bool Write(::CArchive& archive, int version);
    bool Read(::CArchive& archive, int version);
    void ReadSubAnims(::CArchive& archive, int version);
    void ReadOldSubAnims(::CArchive& archive, int version);
    // One sub-animation's part of RecordKeys.
    void RecordKey(Engine::Reflection::CPropertyInfo* property, CController* controller, double time, bool setKeys);

    bool m_stored = true;
    Engine::Reflection::CValue m_self;
    int32_t m_flags = 0;
    int32_t m_id;
    std::vector<CSubAnim> m_subAnims;
};

} // namespace Engine::Scene
