/*
 * Keeps the tree of time objects and passes time down it. Constructors enter a child in its
 * parent's list and destructors take it out, which keeps the plain child pointers valid.
 */
#include "engine/keyframer/TimeObjects.h"

#include <algorithm>

namespace Engine::KeyFramer {

CBaseTimeObject::CBaseTimeObject(const ref_ptr<CBaseTimeObject>& parent, double startOffset)
    : m_start(startOffset), m_parent(parent)
{
    if (IsValid(m_parent.Get()))
    {
        // With the parent at 12, an offset of 3 gives start 15.
        m_start = startOffset + m_parent->m_time;
        // The derived parts do not exist yet, so the update inside runs the base version, and
        // OnChildAdded is left to derived constructors.
        m_parent->AddChild(this);
    }
}

CBaseTimeObject::~CBaseTimeObject()
{
    if (IsValid(m_parent.Get()))
        m_parent->RemoveChild(this);
    m_parent.Reset();
}

void CBaseTimeObject::OnChildAdded(CBaseTimeObject* /*child*/)
{
}

void CBaseTimeObject::OnChildRemoved(CBaseTimeObject* /*child*/)
{
}

void CBaseTimeObject::Update(double time, double step)
{
    m_time = time;
    m_lastStep = step;
    // By index: the walk must not break should a child misbehave and change the list.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Update(time, step);
}

void CBaseTimeObject::AddChild(CBaseTimeObject* child)
{
    m_children.push_back(child);
    child->Update(m_time, m_lastStep);
}

void CBaseTimeObject::RemoveChild(CBaseTimeObject* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    // Called while the child's reference still holds this object; the child is already being
    // destroyed.
    OnChildRemoved(child);
    // The last statement: dropping the child's reference may destroy this object.
    child->m_parent.Reset();
}

CBaseTimeSpan::CBaseTimeSpan(const ref_ptr<CBaseTimeObject>& parent, double startOffset, double length)
    : CBaseTimeObject(parent, startOffset), m_length(length)
{
}

CEndlessTimeSpan::CEndlessTimeSpan(const ref_ptr<CBaseTimeObject>& parent, double startOffset)
    : CBaseTimeObject(parent, startOffset)
{
}

} // namespace Engine::KeyFramer
