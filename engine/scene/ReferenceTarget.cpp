#include "engine/scene/ReferenceTarget.h"

#include <unordered_set>

namespace Engine::Scene {

namespace {

// Position of the first live entry that is the object, or -1.
int FindLive(const CReferenceTarget::CRefList& list, const CReferenceTarget* object)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].Get() == object && list[i].IsAlive())
            return static_cast<int>(i);
    }
    return -1;
}

// Removes the first live entry that is the object from the list and returns it; null when
// there is none.
ref_ptr<CReferenceTarget> TakeLive(CReferenceTarget::CRefList& list, const CReferenceTarget* object)
{
    const int position = FindLive(list, object);
    if (position < 0)
        return nullptr;
    ref_ptr<CReferenceTarget> entry = std::move(list[static_cast<size_t>(position)]);
    list.erase(list.begin() + position);
    return entry;
}

} // namespace

CReferenceTarget::~CReferenceTarget()
{
    DetachAll();
}

bool CReferenceTarget::InsertLink(CRefList& list, ref_ptr<CReferenceTarget>&& other, int index)
{
    const int count = static_cast<int>(list.size());
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    if (FindLive(list, this) >= 0)
        return false;
    list.insert(list.begin() + index, std::move(other));
    return true;
}

void CReferenceTarget::AppendItems(std::vector<CReferenceTarget*>& /*items*/)
{
}

bool CReferenceTarget::IsReachableFrom(CReferenceTarget* object)
{
    // Depth-first walk, each object visited once: graphs share objects, so a plain walk
    // could visit a part many times over.
    std::vector<CReferenceTarget*> pending{object};
    std::unordered_set<const CReferenceTarget*> visited;
    std::vector<CReferenceTarget*> items;
    while (!pending.empty())
    {
        CReferenceTarget* current = pending.back();
        pending.pop_back();
        if (current == this)
            return true;
        if (!IsLive(current) || !visited.insert(current).second)
            continue;
        for (const ref_ptr<CReferenceTarget>& next : current->m_references)
            pending.push_back(next.Get());
        items.clear();
        current->AppendItems(items);
        pending.insert(pending.end(), items.begin(), items.end());
    }
    return false;
}

bool CReferenceTarget::AddReference(ref_ptr<CReferenceTarget> target, int index)
{
    if (!target.IsAlive())
        return false;
    // A link to itself or to an object above it would let messages circle for ever.
    if (IsReachableFrom(target.Get()))
        return false;
    ref_ptr<CReferenceTarget> keep = target;
    if (!InsertLink(m_references, std::move(target), index))
        return false;
    keep->AddDependent(ref_ptr<CReferenceTarget>(this), index);
    return true;
}

int CReferenceTarget::ReceiveMessage(CReferenceTarget* /*sender*/, int /*message*/)
{
    return kMessageGoOn;
}

int CReferenceTarget::NotifyDependents(int message, bool propagate)
{
    if (m_dependents.empty())
        return kMessageGoOn;
    // The list may change while the message travels: index it afresh each time.
    for (size_t i = 0; i < m_dependents.size(); ++i)
    {
        ref_ptr<CReferenceTarget> dependent = m_dependents[i];
        if (!dependent)
            continue;
        if (dependent->ReceiveMessage(this, message) == kMessageStop)
            return kMessageStop;
        if (propagate)
            dependent->NotifyDependents(message, true);
    }
    return kMessageGoOn;
}

bool CReferenceTarget::AddDependent(ref_ptr<CReferenceTarget> dependent, int index)
{
    if (!dependent.IsAlive() || dependent.Get() == this)
        return false;
    return InsertLink(m_dependents, std::move(dependent), index);
}

bool CReferenceTarget::RemoveReference(ref_ptr<CReferenceTarget> target)
{
    ref_ptr<CReferenceTarget> entry = TakeLive(m_references, target.Get());
    if (!entry)
        return false;
    entry->RemoveDependent(ref_ptr<CReferenceTarget>(this));
    return true;
}

bool CReferenceTarget::RemoveDependent(ref_ptr<CReferenceTarget> dependent)
{
    ref_ptr<CReferenceTarget> entry = TakeLive(m_dependents, dependent.Get());
    if (!entry)
        return false;
    entry->RemoveReference(ref_ptr<CReferenceTarget>(this));
    // An object that nothing depends on any more takes itself apart.
    if (m_dependents.empty())
        Discard();
    return true;
}

bool CReferenceTarget::DetachAll()
{
    NotifyDependents(kMessageDetached, true);
    while (!m_references.empty())
    {
        // Every entry is a live strong reference, so this removes it; should it ever not,
        // the entry goes anyway so that the loop ends.
        if (!RemoveReference(m_references.front()) && !m_references.empty())
            RefVectorErase(m_references, 0);
    }
    while (!m_dependents.empty())
    {
        if (!RemoveDependent(m_dependents.front()) && !m_dependents.empty())
            RefVectorErase(m_dependents, 0);
    }
    return true;
}

void CReferenceTarget::Discard()
{
    DetachAll();
}

ref_ptr<CReferenceTarget> CReferenceTarget::RefVectorAt(const CRefList& list, int index)
{
    return list[static_cast<size_t>(index)];
}

void CReferenceTarget::RefVectorErase(CRefList& list, int position)
{
    ref_ptr<CReferenceTarget> released = std::move(list[static_cast<size_t>(position)]);
    list.erase(list.begin() + position);
}

} // namespace Engine::Scene
