#pragma once
// Shared resources by name, the one implementation behind the place-file, sprite-file,
// particle-file and sound managers:
//   CObjectManager         - every loaded file of one kind once, under its normalised name,
//                            with a count of its users;
//   CLocalObjectManager<T> - the files one screen (or one owner) holds: one held entry per
//                            acquisition, and each file once in the order first added.
//
// Resource names are kept normalised: lower case with '/' separators, so that names the
// data writes in mixed case or with '\\' find the same entry.
//
// Liveness. A file whose strong count says it is being destroyed (kDyingCount and above:
// its destructor runs and lets go of what it holds, which may call back into its managers)
// or is destroyed (0 after a destruction) is no resource any more: it is never found,
// reused, listed or counted, registering or adding it is refused, and releasing it is
// ignored, so a dying file can neither be handed out again nor take a use from a newer file
// of its name. A new object that no handle has taken yet also has the count 0; the
// registering and adding calls take it (their entry becomes its first handle), the lookups
// never meet one.
//
// References. An entry's reference is never dropped while the entry is still in its map or
// list: a file destroyed by its last release finds its manager already without it. The
// operations that let go of references can hand them to the caller instead, so that a
// manager guarding its map with a mutex drops them after unlocking (destroying a file may
// take other locks).
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

namespace Engine {

// The name lower-cased, then every '\\' replaced by '/'.
CString NormalizeFileName(const CString& name);

// True for an object that lives and whose destructor has not begun (0 < count < kDyingCount).
bool IsLiveObject(const CReferenced* object);
// True for an object whose destructor runs (count kDyingCount and above).
bool IsDyingObject(const CReferenced* object);

class CObjectManager
{
public:
    struct CEntry
    {
        int useCount = 0;
        ref_ptr<CReferenced> object;
    };
    using CMap = std::map<CString, CEntry>;

    CObjectManager() = default;
    // Clear.
    ~CObjectManager();
    CObjectManager(const CObjectManager&) = delete;
    CObjectManager& operator=(const CObjectManager&) = delete;

    // One use more of the entry under storedName (the object's normalised file name), made
    // when absent; the entry refers to this object from now on. Replacing a live object keeps
    // the entry's count; an entry whose object is not live starts again at one use. Refused
    // (false, nothing changes) for null and for a dying object. The reference of a replaced
    // object goes to `replaced` when given, else it is dropped here.
    bool Register(CReferenced* object, const CString& storedName, ref_ptr<CReferenced>* replaced = nullptr);
    // The same for a resource class that answers GetFileName() with its normalised name.
    template <class T>
    bool Register(T* object, ref_ptr<CReferenced>* replaced = nullptr)
    {
        return object && !IsDyingObject(object) && Register(object, object->GetFileName(), replaced);
    }

    // The live object registered under the name (normalised here) with one use more, or null
    // when there is none; never makes an entry. A caller that gets null loads the file and
    // registers it.
    ref_ptr<CReferenced> Acquire(const CString& name);
    template <class T>
    ref_ptr<T> AcquireAs(const CString& name)
    {
        return ref_ptr<T>(static_cast<T*>(Acquire(name).Get()));
    }

    // A new reference to the live object registered under the name (normalised here), or
    // null. Never makes an entry.
    ref_ptr<CReferenced> Find(const CString& name) const;
    template <class T>
    ref_ptr<T> FindAs(const CString& name) const
    {
        return ref_ptr<T>(static_cast<T*>(Find(name).Get()));
    }

    // One use fewer of the entry under storedName when it refers to this live object; at no
    // use left the entry leaves the map and then its reference goes (to `removed` when given).
    // False, nothing changed, for null, an object that is not live, no entry, or an entry of
    // another object of the name.
    bool Release(const CReferenced* object, const CString& storedName, ref_ptr<CReferenced>* removed = nullptr);
    template <class T>
    bool Release(const T* object, ref_ptr<CReferenced>* removed = nullptr)
    {
        // The name is asked only of a live object: a dying one may have lost its members.
        return IsLiveObject(object) && Release(object, object->GetFileName(), removed);
    }

    // The use count of the entry under the name (normalised here); 0 when there is none or
    // its object is not live.
    int GetUseCount(const CString& name) const;

    // New references to every live object, in name order, for a manager of T.
    template <class T>
    std::vector<ref_ptr<T>> LiveObjects() const
    {
        std::vector<ref_ptr<T>> objects;
        for (const auto& [name, entry] : m_map)
            if (IsLiveObject(entry.object.Get()))
                objects.emplace_back(static_cast<T*>(entry.object.Get()));
        return objects;
    }

    // Empties the map and hands its entries to the caller, whose copy lets the references go.
    CMap TakeAll();
    // Empties the map; the references go after the map is empty.
    void Clear() { TakeAll(); }

    // The entries, for reading (reports and tests).
    const CMap& GetMap() const { return m_map; }

private:
    CMap m_map;
};

// The resources one owner holds, so that they stay alive while the owner exists: every
// acquisition is held (the owner gives a use back to its global manager per held entry),
// and each object is listed once among the added ones (the per-frame and lookup list).
template <class T>
class CLocalObjectManager
{
public:
    // Holds the object once more; lists it among the added objects when it was not held yet.
    // Refused (false) for a dying object.
    bool Add(T* object)
    {
        if (IsDyingObject(object))
            return false;
        if (!Contains(object))
            m_added.emplace_back(object);
        m_held.emplace_back(object);
        return true;
    }

    // True when a held entry is the object. An entry or a probe whose object is not live
    // counts as no object, like the null entry.
    bool Contains(const T* object) const
    {
        const T* probe = LiveOrNull(object);
        return std::any_of(m_held.begin(), m_held.end(),
                           [probe](const ref_ptr<T>& held) { return LiveOrNull(held.Get()) == probe; });
    }

    // Takes the first held entry of the object out, and the object out of the added ones
    // when that was its last; the held reference (for the owner to give its use back before
    // it goes), or null when the object was not held.
    ref_ptr<T> TakeOne(const T* object)
    {
        const auto held = std::find_if(m_held.begin(), m_held.end(), Is(object));
        if (held == m_held.end())
            return nullptr;
        ref_ptr<T> taken = std::move(*held);
        m_held.erase(held);
        if (std::none_of(m_held.begin(), m_held.end(), Is(object)))
            std::erase_if(m_added, Is(object));
        return taken;
    }

    // Takes every held entry of the object out (and the object out of the added ones);
    // returns how many held entries went. Their references go here.
    int Release(const T* object)
    {
        std::vector<ref_ptr<T>> going;
        for (auto held = m_held.begin(); held != m_held.end();) {
            if (held->Get() == object) {
                going.push_back(std::move(*held));
                held = m_held.erase(held);
            } else {
                ++held;
            }
        }
        std::erase_if(m_added, Is(object));
        return static_cast<int>(going.size());
    }

    // Empties both lists and hands the held references (one per Add, in order) to the
    // caller, who gives their uses back before its copy lets them go.
    std::vector<ref_ptr<T>> TakeAll()
    {
        std::vector<ref_ptr<T>> held;
        held.swap(m_held);
        std::vector<ref_ptr<T>> added;
        added.swap(m_added);
        return held;
    }
    // Empties both lists, dropping their references after both are empty.
    void Clear() { TakeAll(); }

    const std::vector<ref_ptr<T>>& GetHeld() const { return m_held; }
    const std::vector<ref_ptr<T>>& GetAdded() const { return m_added; }

private:
    static const T* LiveOrNull(const T* object) { return IsLiveObject(object) ? object : nullptr; }
    static auto Is(const T* object)
    {
        return [object](const ref_ptr<T>& entry) { return entry.Get() == object; };
    }

    std::vector<ref_ptr<T>> m_held;
    std::vector<ref_ptr<T>> m_added;
};

} // namespace Engine
