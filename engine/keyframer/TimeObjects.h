#pragma once
// The key-framer time objects: small counted objects that carry time for game and interface
// code (a screen's clock, spans that know when they are over, the one-shot curves of
// OneTimeCurves.h). They never read a clock: their owner pushes absolute time and frame
// step, in seconds, into them with Update once a frame.
//
// A time object may hang below a parent time object, which passes its own time down to it
// on every Update; the tree formed this way is the time container. A child holds a counted
// reference to its parent, a parent only plain pointers to its children, so a parent lives
// at least as long as any child, and a child takes itself out of its parent's list when it
// is destroyed. Children must not be added to or removed from an object while its Update
// runs (owners create and drop time objects between frames).
//
// A child's start is its start offset plus the parent's time when it was created; a root's
// start is the offset itself. Owners read `time - start` as the elapsed time.
//
// Main thread only.
#include <vector>

#include "engine/core/base/Referenced.h"

namespace Engine::KeyFramer {

class CBaseTimeObject : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CBaseTimeObject, Engine::CReferenced)

public:
    // Takes a reference to the parent (the handle may be empty). Below a live parent, start
    // becomes startOffset plus the parent's time, and the parent adds this object as its
    // last child, handing it its time and step at once.
    CBaseTimeObject(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset);
    CBaseTimeObject(const CBaseTimeObject&) = delete;
    CBaseTimeObject& operator=(const CBaseTimeObject&) = delete;
    // Leaves the parent's list (which may destroy the parent, should nothing else hold it).
    ~CBaseTimeObject() override;

    // Told after a child joined or left; nothing here.
    virtual void OnChildAdded(CBaseTimeObject* child);
    virtual void OnChildRemoved(CBaseTimeObject* child);
    // Sets time and step, then updates every child, in order, with the same two.
    virtual void Update(double time, double step);

    // Called on the parent by a child's constructor only: appends the child and updates it
    // with this object's time and step.
    void AddChild(CBaseTimeObject* child);
    // Called on the parent by a child's destructor only: takes the child out of the list,
    // tells OnChildRemoved and drops the child's reference to this object, which may
    // destroy this object. A child that is not in the list changes nothing.
    void RemoveChild(CBaseTimeObject* child);

    double GetStart() const { return m_start; }
    double GetTime() const { return m_time; }
    double GetLastStep() const { return m_lastStep; }
    const Engine::ref_ptr<CBaseTimeObject>& GetParent() const { return m_parent; }
    const std::vector<CBaseTimeObject*>& GetChildren() const { return m_children; }

protected:
    // Not null, and held by at least one strong reference.
    static bool IsValid(const CBaseTimeObject* object) { return object && object->GetRefCount() > 0; }

    double m_start;
    double m_time = 0.0;
    double m_lastStep = 0.0;
    Engine::ref_ptr<CBaseTimeObject> m_parent;
    std::vector<CBaseTimeObject*> m_children;
};

// A time object with an end: it covers start .. start + length, both ends included.
class CBaseTimeSpan : public CBaseTimeObject
{
    ORV_CLASS_DESC_BASE(CBaseTimeSpan, CBaseTimeObject)

public:
    CBaseTimeSpan(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset, double length);

    // True once time has passed start + length (strictly).
    bool IsOver() const { return m_start + m_length < m_time; }
    double GetLength() const { return m_length; }

protected:
    double m_length;
};

// A clock: a time object that never ends.
class CEndlessTimeSpan : public CBaseTimeObject
{
    ORV_CLASS_DESC_BASE(CEndlessTimeSpan, CBaseTimeObject)

public:
    CEndlessTimeSpan(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset);
};

} // namespace Engine::KeyFramer
