/*
 * Stores keys in ascending time and serves both the editing calls and the evaluators from that one
 * list. Keys sit behind unique_ptr, so a sort moves pointers only and a key's address holds until
 * the key is deleted, while its index may change. Evaluation first searches for the neighbouring
 * times, then turns them into indices with FindKeyByTime, then computes the value. The searches
 * trust the order, so code that writes a key's time must call SortKeys before the next evaluation.
 */
#include "engine/scene/controllers/FloatKeyTableCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/BezierFloatCtrl.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"

namespace Engine::Scene {

using Reflection::CValue;

namespace {

constexpr int32_t kKeyTableVersion = 1;

// Ascending time; times that are not numbers all count as equal and come last, so that
// the order stays a strict weak ordering whatever a file holds.
template <class TKey>
bool EarlierKey(const std::unique_ptr<TKey>& a, const std::unique_ptr<TKey>& b)
{
    // This test has to come first: with the two swapped, a pair of such times would each sort
    // before the other, which breaks the ordering std::sort needs.
    if (std::isnan(a->time))
        return false;
    if (std::isnan(b->time))
        return true;
    return a->time < b->time;
}

bool SelectedOnly(int selectedOnly)
{
    return selectedOnly != 0;
}

} // namespace

void CFloatKey::Serialize(Engine::CArchive& archive)
{
    // The base part and the value together must match kStoredSize, which the reader uses to check
    // the key count. A new stored field has to change both.
    CTimeValue::Serialize(archive);
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

template <class TKey>
CStdFloatKeyTableCtrl<TKey>::~CStdFloatKeyTableCtrl() = default;

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::GetName(CString& name)
{
    name = "StdFloatKeyTableCtrl";
}

// --- Key editing -------------------------------------------------------------------------

template <class TKey>
CTimeValue* CStdFloatKeyTableCtrl<TKey>::AddKey(double time, int flags)
{
    auto key = std::make_unique<TKey>();
    key->time = time;
    key->flags = flags;
    // Taken before the move empties the unique_ptr. It stays valid through the sort, whereas the
    // key's position is not known until afterwards.
    TKey* added = key.get();
    m_keys.push_back(std::move(key));
    SortKeys();
    return added;
}

template <class TKey>
int CStdFloatKeyTableCtrl<TKey>::GetKeyCount()
{
    return static_cast<int>(m_keys.size());
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::GetKeyTime(double& time, int index)
{
    time = GetTypedKey(index)->time;
}

template <class TKey>
CTimeValue* CStdFloatKeyTableCtrl<TKey>::GetKey(int index)
{
    return GetTypedKey(index);
}

template <class TKey>
int CStdFloatKeyTableCtrl<TKey>::FindKeyByTime(double time)
{
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        // Exact comparison works for the evaluators because they pass times copied from the keys.
        // Among keys at one time the first is found, and a time that is not a number is not found
        // at all.
        if (m_keys[i]->time == time)
            return static_cast<int>(i);
    }
    return -1;
}

template <class TKey>
bool CStdFloatKeyTableCtrl<TKey>::FindNeighbourKeyTime(double time, int direction, double& found)
{
    found = 0.0;
    if (m_keys.empty())
        return false;
    // A lone key is the answer for every direction, on whichever side of it the time lies.
    if (m_keys.size() == 1)
    {
        found = m_keys.front()->time;
        return true;
    }
    if (direction == 0)
    {
        // The index is unsigned, so it is tested before it is decremented; a test for i >= 0 would
        // not end the loop. For keys at 0, 10 and 20 and a time of 15 this finds 10, and direction
        // 1 finds 20.
        for (size_t i = m_keys.size(); i-- > 0;)
        {
            if (m_keys[i]->time <= time)
            {
                found = m_keys[i]->time;
                return true;
            }
        }
        found = m_keys.front()->time;
        return true;
    }
    if (direction == 1)
    {
        for (const std::unique_ptr<TKey>& key : m_keys)
        {
            if (key->time >= time)
            {
                found = key->time;
                return true;
            }
        }
        found = m_keys.back()->time;
        return true;
    }
    return false;
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::DeleteKeysAtTime(double time)
{
    std::erase_if(m_keys, [time](const std::unique_ptr<TKey>& key) { return key->time == time; });
}

template <class TKey>
bool CStdFloatKeyTableCtrl<TKey>::HasKeyAtTime(double time)
{
    return FindKeyByTime(time) >= 0;
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::SetKeyValue(int index, float value)
{
    GetTypedKey(index)->value = value;
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::SetKeyTime(int index, double time)
{
    GetTypedKey(index)->time = time;
    // After the sort the index may belong to a different key, so callers that go on editing must
    // look the key up again.
    SortKeys();
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::DeleteKeys(int selectedOnly)
{
    if (selectedOnly == 0)
        m_keys.clear();
    else if (selectedOnly & 1)
        std::erase_if(m_keys, [](const std::unique_ptr<TKey>& key) { return key->flags & CTimeValue::kSelected; });
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::DeleteKey(int index)
{
    m_keys.erase(m_keys.begin() + index);
}

template <class TKey>
int CStdFloatKeyTableCtrl<TKey>::HitTestKeys(std::vector<CKeySelection>& hits, double timeFrom, double timeTo,
                                             float valueFrom, float valueTo, int flags)
{
    hits.clear();
    if (!(flags & 0x20))
        return 2;
    // Only the value bounds may come in either order. A time range from 10 to 5 matches no numeric
    // key time.
    const float low = std::min(valueFrom, valueTo);
    const float high = std::max(valueFrom, valueTo);
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        const TKey& key = *m_keys[i];
        const bool selected = key.flags & CTimeValue::kSelected;
        // With both bits set every key is skipped, and the result is an empty list with a return
        // value of 1.
        if (((flags & 1) && !selected) || ((flags & 2) && selected))
            continue;
        if (key.time < timeFrom || key.time > timeTo)
            continue;
        // Decided at compile time, because the comparison would not compile for a key whose value
        // is a list.
        if constexpr (FloatValueKey<TKey>)
        {
            if (key.value < low || key.value > high)
                continue;
        }
        // The hit stores an index, which holds only until keys are next added, deleted or sorted.
        hits.push_back({static_cast<int32_t>(i), CKeySelection::kKey});
        if (flags & 0x40)
            break;
    }
    return 1;
}

template <class TKey>
bool CStdFloatKeyTableCtrl<TKey>::IsKeySelected(int index)
{
    return GetTypedKey(index)->flags & CTimeValue::kSelected;
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::SelectKey(int index, bool on)
{
    int32_t& flags = GetTypedKey(index)->flags;
    flags = on ? (flags | CTimeValue::kSelected) : (flags & ~CTimeValue::kSelected);
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::SelectKeys(int mode, const std::vector<CKeySelection>* selection)
{
    if (mode & 2)
    {
        constexpr int32_t kSelectionBits =
            CTimeValue::kSelected | CTimeValue::kInHandleSelected | CTimeValue::kOutHandleSelected;
        for (std::unique_ptr<TKey>& key : m_keys)
            key->flags &= ~kSelectionBits;
        return;
    }
    if (!selection)
        return;
    for (const CKeySelection& entry : *selection)
    {
        // Entries for other parts of a key are passed over, as are indices outside the table, so a
        // selection made before keys were deleted does not reach past the end.
        if (entry.part == CKeySelection::kKey && entry.index >= 0 && entry.index < GetKeyCount())
            SelectKey(entry.index, mode != 1);
    }
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::OffsetKeyValues(const CValue& delta, int selectedOnly)
{
    const float offset = delta.ToFloat();
    for (std::unique_ptr<TKey>& key : m_keys)
    {
        if (!SelectedOnly(selectedOnly) || (key->flags & CTimeValue::kSelected))
            key->value += offset;
    }
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::TransformKeyTimes(CTimeMapper& mapper, int flags)
{
    // This flag wins: when it is set, the selection and the other flags play no part.
    if (flags & 2)
    {
        for (std::unique_ptr<TKey>& key : m_keys)
            mapper.Map(key->time, key->time);
        SortKeys();
        return;
    }
    if (!(flags & 1))
        return;
    const bool backwards = flags & 8;
    const bool shiftOthers = flags & 4;
    bool mapped = false;
    double shift = 0.0;
    const size_t count = m_keys.size();
    // Sorting waits until the loop is done, since it would change which key an index means halfway
    // through. For keys at 0, 10 (selected) and 20, flags 1 and 4 and a mapper that adds 5, the
    // times become 0, 15 and 25. With flag 8 as well, they become 5, 15 and 20.
    for (size_t n = 0; n < count; ++n)
    {
        TKey& key = *m_keys[backwards ? count - 1 - n : n];
        if (key.flags & CTimeValue::kSelected)
        {
            const double old = key.time;
            mapper.Map(key.time, old);
            shift = key.time - old;
            mapped = true;
        }
        else if (shiftOthers)
        {
            // The shift is still 0 for keys visited before the first selected one, so those stay
            // where they are.
            key.time += shift;
        }
    }
    // Without a mapped key the shift stayed 0 and no time changed, so the order still holds.
    if (mapped)
        SortKeys();
}

// --- Controller --------------------------------------------------------------------------

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::GetTimeRange(CTimeRange& range, int /*flags*/)
{
    // The range spans the keys with finite times. A time that is no number (sorted last) or
    // an infinite one, read from a damaged file, would make every wrapped time no number, and
    // the whole controller would then give its first key's value.
    const auto finite = [](const auto& key) { return std::isfinite(key->time); };
    const auto first = std::find_if(m_keys.begin(), m_keys.end(), finite);
    const auto last = std::find_if(m_keys.rbegin(), m_keys.rend(), finite);
    // Both searches use the same test, so when the forward one finds a key the backward one does
    // too, and one check is enough. Times of 0, 10 and infinity give the range 0 to 10.
    if (first == m_keys.end())
        range = {kNoTime, kNoTime};
    else
        range = {(*first)->time, (*last)->time};
}

template <class TKey>
float CStdFloatKeyTableCtrl<TKey>::ToKeyValue(const CValue& value)
{
    return value.ToFloat();
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::SetValueAtTime(double t, const CValue& value, int /*flag*/)
{
    // Converted before the key is looked up or added, so that a failing conversion does not leave
    // a new key behind.
    const float stored = ToKeyValue(value);
    const int index = FindKeyByTime(t);
    CTimeValue* key = index >= 0 ? GetKey(index) : AddKey(t, 0);
    // A derived controller may refuse to add keys, as the constant one does.
    if (!key)
        return;
    // The cast requires every override of AddKey and GetKey to return a TKey.
    static_cast<TKey*>(key)->value = stored;
    NotifyDependents(kMessageChanged, true);
}

template <class TKey>
int CStdFloatKeyTableCtrl<TKey>::InsertKey(TKey* key)
{
    // The table owns the key from here on, and the caller must not delete it.
    m_keys.emplace_back(key);
    SortKeys();
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        // Compared by address, because another key may have the same time.
        if (m_keys[i].get() == key)
            return static_cast<int>(i);
    }
    return -1;
}

template <class TKey>
void CStdFloatKeyTableCtrl<TKey>::SortKeys()
{
    std::sort(m_keys.begin(), m_keys.end(), EarlierKey<TKey>);
}

template <class TKey>
float CStdFloatKeyTableCtrl<TKey>::StepValue(double t)
    requires FloatValueKey<TKey>
{
    // clang instantiates constrained members in the explicit instantiations below even when
    // their constraint fails; the discarded branch keeps those bodies compiling.
    if constexpr (FloatValueKey<TKey>)
    {
        double found;
        if (!FindNeighbourKeyTime(t, 0, found))
            return 0.0f;
        const int index = FindKeyByTime(found);
        // The index is -1 when the time found is not a number, since such a time does not equal
        // itself. Where several keys share the found time, the first one supplies the value.
        return index >= 0 ? GetTypedKey(index)->value : 0.0f;
    }
    else
        return 0.0f;
}

template <class TKey>
bool CStdFloatKeyTableCtrl<TKey>::FindNeighbourKeys(double t, CNeighbourKeys& keys)
{
    // The results of the searches are not needed: without keys both indices are -1.
    FindNeighbourKeyTime(t, 0, keys.t0);
    FindNeighbourKeyTime(t, 1, keys.t1);
    keys.i0 = FindKeyByTime(keys.t0);
    keys.i1 = FindKeyByTime(keys.t1);
    return keys.i0 >= 0 && keys.i1 >= 0;
}

template <class TKey>
float CStdFloatKeyTableCtrl<TKey>::LinearValue(double t)
    requires FloatValueKey<TKey>
{
    if constexpr (FloatValueKey<TKey>) // see StepValue
    {
        CNeighbourKeys keys;
        if (!FindNeighbourKeys(t, keys))
            return 0.0f;
        const auto [t0, t1, i0, i1] = keys;
        const double a = GetTypedKey(i0)->value;
        const double b = GetTypedKey(i1)->value;
        // The weight of the earlier key: 1 at t0 and 0 at t1. On a key or outside the keys both
        // times are equal, and the test avoids dividing by zero. For keys (0, 2) and (10, 6) at t
        // = 2.5 it is -7.5 / -10 = 0.75, and the result is 6 + 0.75 * (2 - 6) = 3.
        const double e = t0 == t1 ? 0.0 : (t - t1) / (t0 - t1);
        return static_cast<float>(b + e * (a - b));
    }
    else
        return 0.0f;
}

// --- Scene data -------------------------------------------------------------------------

template <class TKey>
bool CStdFloatKeyTableCtrl<TKey>::Serialize(::CArchive& archive, int version)
{
    if (!CStdController::Serialize(archive, version))
        return false;
    if (archive.IsStoring())
    {
        archive.BeginChunk(kChunkId, kKeyTableVersion);
        archive.WriteInt(static_cast<int32_t>(m_keys.size()));
        for (std::unique_ptr<TKey>& key : m_keys)
            key->Serialize(archive);
        archive.EndChunk();
        return true;
    }
    ReadExpectedChunk(archive, kChunkId, "CStdFloatKeyTableCtrl::Serialize");
    // Loading replaces the keys, so those a constructor added do not mix with the stored ones.
    DeleteKeys(0);
    const int32_t count = ReadSceneCount(archive, TKey::kStoredSize, "CStdFloatKeyTableCtrl::Serialize", "keys");
    m_keys.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        auto key = std::make_unique<TKey>();
        key->Serialize(archive);
        // Added directly instead of through AddKey, which sorts after each key and which the
        // constant controller overrides to refuse.
        m_keys.push_back(std::move(key));
    }
    // Files keep the keys in their own order; evaluation needs them by time.
    SortKeys();
    return true;
}

// The member bodies are visible only in this source file, so a further key class needs its own
// line here, or its users will not link.
template class CStdFloatKeyTableCtrl<CFloatKey>;
template class CStdFloatKeyTableCtrl<CBezierFloatKey>;
template class CStdFloatKeyTableCtrl<CVector2PointWithControlsKey>;

} // namespace Engine::Scene
