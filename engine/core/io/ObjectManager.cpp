#include "engine/core/io/ObjectManager.h"

namespace Engine {

namespace {

void ReplaceBackslashes(CString& name)
{
    if (name.Find("\\") >= 0)
        name.Replace("\\", "/");
}

// A pointer to an object that is alive, else null.
const CReferenced* LiveOrNull(const CReferenced* object)
{
    return object && CReferenced::RefCountOf(object) >= 1 ? object : nullptr;
}

} // namespace

CString NormalizeFileName(const CString& name)
{
    CString result(name);
    result.MakeLower();
    ReplaceBackslashes(result);
    return result;
}

void CObjectManager::Register(CReferenced* object, const CString& storedName)
{
    CEntry& entry = m_map[storedName];
    ++entry.useCount;
    entry.object = object;
}

ref_ptr<CReferenced> CObjectManager::Find(const CString& name) const
{
    CString key(name);
    ReplaceBackslashes(key);
    key.MakeLower();
    const auto found = m_map.find(key);
    return found == m_map.end() ? ref_ptr<CReferenced>() : found->second.object;
}

int CObjectManager::GetUseCount(const CString& name) const
{
    auto found = m_map.find(NormalizeFileName(name));
    return found == m_map.end() ? 0 : found->second.useCount;
}

void CLocalObjectManager::Add(CReferenced* object)
{
    if (!Contains(object))
        m_added.emplace_back(object);
    m_held.emplace_back(object);
}

bool CLocalObjectManager::Contains(const CReferenced* object) const
{
    const CReferenced* probe = LiveOrNull(object);
    for (const auto& held : m_held) {
        if (LiveOrNull(held.Get()) == probe)
            return true;
    }
    return false;
}

int CLocalObjectManager::Release(const CReferenced* object)
{
    const auto isObject = [object](const ref_ptr<CReferenced>& entry) { return entry.Get() == object; };
    const auto held = std::erase_if(m_held, isObject);
    std::erase_if(m_added, isObject);
    return static_cast<int>(held);
}

void CLocalObjectManager::Clear()
{
    m_held.clear();
    m_added.clear();
}

} // namespace Engine
