/*
 * Counts the users of shared objects in one map keyed by normalised name. Register and Acquire
 * raise an entry's count; Release lowers it and erases the entry at zero. The lookups normalise
 * the name they get, but Register and Release use storedName as given, so it must already be
 * normalised.
 */
#include "engine/core/io/ObjectManager.h"

namespace Engine {

CString NormalizeFileName(const CString& name)
{
    CString result(name);
    result.MakeLower();
    // "Data\Hero.PNG" is "data\hero.png" by now and leaves as "data/hero.png".
    if (result.Find("\\") >= 0)
        result.Replace("\\", "/");
    return result;
}

bool IsLiveObject(const CReferenced* object)
{
    if (!object)
        return false;
    const int32_t count = CReferenced::RefCountOf(object);
    return count > 0 && count < CReferenced::kDyingCount;
}

bool IsDyingObject(const CReferenced* object)
{
    return object && CReferenced::RefCountOf(object) >= CReferenced::kDyingCount;
}

CObjectManager::~CObjectManager() { Clear(); }

bool CObjectManager::Register(CReferenced* object, const CString& storedName, ref_ptr<CReferenced>* replaced)
{
    if (!object || IsDyingObject(object))
        return false;
    CEntry& entry = m_map[storedName];
    // A new entry holds null and so counts as not live; a count of 3 left by a dead object also
    // restarts, giving 1 below.
    if (!IsLiveObject(entry.object.Get()))
        entry.useCount = 0;
    ++entry.useCount;
    if (entry.object.Get() != object) {
        // The entry refers to the new object before the old one may go.
        ref_ptr<CReferenced> previous = std::move(entry.object);
        entry.object = object;
        // A new entry hands over null here; registering the same object again leaves `replaced`
        // untouched.
        if (replaced)
            *replaced = std::move(previous);
    }
    return true;
}

ref_ptr<CReferenced> CObjectManager::Acquire(const CString& name)
{
    const auto found = m_map.find(NormalizeFileName(name));
    if (found == m_map.end() || !IsLiveObject(found->second.object.Get()))
        return nullptr;
    ++found->second.useCount;
    return found->second.object;
}

ref_ptr<CReferenced> CObjectManager::Find(const CString& name) const
{
    const auto found = m_map.find(NormalizeFileName(name));
    if (found == m_map.end() || !IsLiveObject(found->second.object.Get()))
        return nullptr;
    return found->second.object;
}

bool CObjectManager::Release(const CReferenced* object, const CString& storedName, ref_ptr<CReferenced>* removed)
{
    if (!IsLiveObject(object))
        return false;
    const auto found = m_map.find(storedName);
    if (found == m_map.end() || found->second.object.Get() != object)
        return false;
    // From 2 uses the first release stops here with 1 left; the second reaches 0 and goes on.
    if (--found->second.useCount > 0)
        return true;
    // Moved out before the erase, so a destructor calling back into this manager finds no entry.
    ref_ptr<CReferenced> going = std::move(found->second.object);
    m_map.erase(found);
    if (removed)
        *removed = std::move(going);
    return true;
}

int CObjectManager::GetUseCount(const CString& name) const
{
    const auto found = m_map.find(NormalizeFileName(name));
    if (found == m_map.end() || !IsLiveObject(found->second.object.Get()))
        return 0;
    return found->second.useCount;
}

CObjectManager::CMap CObjectManager::TakeAll()
{
    CMap entries;
    // Swapping first means callbacks from destroyed objects meet an empty map.
    entries.swap(m_map);
    return entries;
}

} // namespace Engine
