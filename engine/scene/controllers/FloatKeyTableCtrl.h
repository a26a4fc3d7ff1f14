#pragma once
// Key tables: CStdFloatKeyTableCtrl<TKey>, a standard controller holding a list of keys kept
// sorted by time, and CFloatKey, the key of the float controllers. The key table carries the
// operations of a key editor (selection, hit testing, moving keys); scene data stores the
// selection flags with the keys.
//
// Every operation that changes key times ends with SortKeys (ascending time; keys with
// equal times may change places). Reading sorts too: files store keys in their own order,
// and evaluation relies on the order. Times that are not numbers sort after all others.
//
// Chunk 0x1020, version 1, after the standard controller's: int32 key count, then each key
// (CFloatKey: int32 flags, double time, float value; 16 bytes). Reading first deletes every
// key and checks the count against the bytes left.
//
// The key classes: CFloatKey (step, bool, linear and constant controllers), CBezierFloatKey
// (BezierFloatCtrl.h) and CVector2PointWithControlsKey (Vector2PointWithControlsListCtrl.h).
// The operations on a key's value are those of a float value; the point-list key, whose
// value is a list, has its own forms of them (declared with it) and is hit-tested by time
// only. The implementation is instantiated in FloatKeyTableCtrl.cpp for these key classes.
#include <concepts>
#include <memory>
#include <vector>

#include "engine/scene/controllers/StdController.h"

namespace Engine::Scene {

// A key whose value is one float.
template <class TKey>
concept FloatValueKey = requires(TKey& key) {
    { key.value } -> std::convertible_to<float>;
};

struct CFloatKey : CTimeValue
{
    // Bytes of one key in scene data.
    static constexpr int32_t kStoredSize = 16;

    float value = 0.0f;

    CFloatKey() = default;
    CFloatKey(const CFloatKey&) = default;
    CFloatKey& operator=(const CFloatKey&) = default;
    virtual ~CFloatKey() = default;
    // CTimeValue's fields, then the value.
    virtual void Serialize(Engine::CArchive& archive);
};

template <class TKey>
class CStdFloatKeyTableCtrl : public CStdController
{
    ORV_CLASS_DESC_BASE(CStdFloatKeyTableCtrl, CStdController)

public:
    static constexpr int32_t kChunkId = 0x1020;

    // Deletes every key.
    ~CStdFloatKeyTableCtrl() override;

    // "StdFloatKeyTableCtrl".
    void GetName(Engine::CString& name) override;
    bool Serialize(::CArchive& archive, int version) override;
    bool IsKeyTable() const override { return true; }

    // --- Key editing (indices: callers keep 0 <= i < count) ---
    // Appends a key with default contents and sorts; a second key at an existing time is
    // allowed. Sends no message.
    CTimeValue* AddKey(double time, int flags) override;
    int GetKeyCount() override;
    void GetKeyTime(double& time, int index) override;
    CTimeValue* GetKey(int index) override;
    // The first key whose time equals time exactly, or -1.
    int FindKeyByTime(double time) override;
    // Direction 0: the last key at or before time (the first key when time lies before all);
    // direction 1: the first key at or after time (the last when all lie before). found is
    // 0 first; false without keys or for another direction.
    bool FindNeighbourKeyTime(double time, int direction, double& found) override;
    void DeleteKeysAtTime(double time) override;
    bool HasKeyAtTime(double time) override;
    void SetKeyValue(int index, float value) override;
    // Then sorts.
    void SetKeyTime(int index, double time) override;
    // 0: every key; odd: the selected keys; other values: none.
    void DeleteKeys(int selectedOnly) override;
    void DeleteKey(int index) override;
    // Without flag 0x20: 2 (not handled). Otherwise 1, with every key whose time lies in
    // timeFrom .. timeTo and, for float keys, whose value lies between valueFrom and valueTo
    // (either order) as a hit; flag bit 0 skips unselected keys, bit 1 selected ones, 0x40
    // stops at the first hit.
    int HitTestKeys(std::vector<CKeySelection>& hits, double timeFrom, double timeTo, float valueFrom, float valueTo,
                    int flags) override;
    bool IsKeySelected(int index) override;
    void SelectKey(int index, bool on) override;
    // Mode bit 1 clears the selection bits (0x61) of every key; otherwise every key entry
    // of the list is selected (mode 0) or deselected (mode 1).
    void SelectKeys(int mode, const std::vector<CKeySelection>* selection) override;
    // Adds the delta, converted to float, to every key (or the selected ones).
    void OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly) override;
    // Flag 2: maps every key's time. Flag 1: maps the selected keys' times, visiting from
    // the first key (from the last with flag 8); with flag 4 an unselected key moves by the
    // last selected key's shift. Sorts when a key was mapped.
    void TransformKeyTimes(CTimeMapper& mapper, int flags) override;

    // --- Controller ---
    // {first key time, last key time}; the sentinel pair without keys.
    void GetTimeRange(CTimeRange& range, int flags) override;
    // Sets the value of the key at t, adding one when there is none, then sends
    // kMessageChanged up through the dependents. A value of another type fails with the
    // conversion error and changes nothing.
    void SetValueAtTime(double t, const Engine::Reflection::CValue& value, int flag) override;
    // Appends the key (taking it) and sorts; its index, or -1.
    virtual int InsertKey(TKey* key);
    virtual void SortKeys();

    TKey* GetTypedKey(int index) { return m_keys[static_cast<size_t>(index)].get(); }

protected:
    // The keys around a time: the last key at or before it (t0, index i0) and the first at
    // or after it (t1, i1), each the nearer end key outside the keys.
    struct CNeighbourKeys
    {
        double t0 = 0.0;
        double t1 = 0.0;
        int i0 = -1;
        int i1 = -1;
    };

    CStdFloatKeyTableCtrl() = default;
    // False without keys.
    bool FindNeighbourKeys(double t, CNeighbourKeys& keys);
    // The stored value of a value of the controller's type (float here).
    virtual float ToKeyValue(const Engine::Reflection::CValue& value);
    // The plain evaluators: the step value S(t) and the linear interpolation.
    float StepValue(double t)
        requires FloatValueKey<TKey>;
    float LinearValue(double t)
        requires FloatValueKey<TKey>;

private:
    std::vector<std::unique_ptr<TKey>> m_keys;
};

} // namespace Engine::Scene
