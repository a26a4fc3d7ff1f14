#pragma once
// Shared resources by name: the global name map of one kind of resource file and the
// per-screen list of the resources a screen holds.
//
// Resource names are kept normalised: lower case with '/' separators, so that names the
// data writes in mixed case or with '\\' find the same entry.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

namespace Engine {

// The name lower-cased, then every '\\' replaced by '/'.
CString NormalizeFileName(const CString& name);

// Every loaded file of one kind once, under its normalised name.
class CObjectManager
{
public:
    struct CEntry
    {
        int useCount = 0;
        ref_ptr<CReferenced> object;
    };
    using CMap = std::map<CString, CEntry>;

    // Enters the object under the name it stores (its normalised file name): the entry is
    // made when absent, its use count grows by one and it refers to this object from now on.
    void Register(CReferenced* object, const CString& storedName);
    // A resource class that stores its name answers GetFileName().
    template <class T>
    void Register(T* object)
    {
        Register(object, object->GetFileName());
    }
    // A new reference to the object registered under the normalised name, or null. Never
    // makes an entry.
    ref_ptr<CReferenced> Find(const CString& name) const;

    // The use count of the entry under the normalised name; 0 when there is none.
    int GetUseCount(const CString& name) const;

    const CMap& GetMap() const { return m_map; }
    CMap& GetMap() { return m_map; }

    // The entry's object when it is alive (neither destroyed nor being destroyed), else null.
    static CReferenced* LiveObject(const CEntry& entry)
    {
        CReferenced* object = entry.object.Get();
        if (!object)
            return nullptr;
        const int32_t count = CReferenced::RefCountOf(object);
        return count > 0 && count < CReferenced::kDyingCount ? object : nullptr;
    }
    // The same for a manager whose entries all hold objects of type T.
    template <class T>
    static T* LiveObjectAs(const CEntry& entry)
    {
        return static_cast<T*>(LiveObject(entry));
    }
    // New references to every live object, in name order, for a manager of T.
    template <class T>
    std::vector<ref_ptr<T>> LiveObjects() const
    {
        std::vector<ref_ptr<T>> objects;
        for (const auto& [name, entry] : m_map)
            if (T* object = LiveObjectAs<T>(entry))
                objects.emplace_back(object);
        return objects;
    }

private:
    CMap m_map;
};

// The resources one screen holds, so that they stay alive while the screen exists.
class CLocalObjectManager
{
public:
    // Holds the object once more; lists it among the added objects when it was not held yet.
    void Add(CReferenced* object);
    // True when a held entry is the object. An entry or a probe whose object is being
    // destroyed or is destroyed (strong count below 1) counts as no object.
    bool Contains(const CReferenced* object) const;
    // Takes every held entry of the object out (and the object out of the added objects);
    // returns how many held entries went. Their references are dropped here.
    int Release(const CReferenced* object);
    // Empties both lists, dropping their references.
    void Clear();

    const std::vector<ref_ptr<CReferenced>>& GetHeld() const { return m_held; }
    const std::vector<ref_ptr<CReferenced>>& GetAdded() const { return m_added; }

private:
    std::vector<ref_ptr<CReferenced>> m_held;
    std::vector<ref_ptr<CReferenced>> m_added;
};

} // namespace Engine
