#pragma once
// The two lowest classes of the scene object model.
//
// Engine::Scene::CReferenceTarget: counted links between scene objects. A link between a
// dependent D and a target T is recorded on both sides, as strong references: T is in D's
// references and D is in T's dependents. Linked objects therefore keep each other alive
// until the link is removed; DetachAll and Discard take a graph apart, and an object that
// loses its last dependent discards itself.
//
// Messages travel from a target to its dependents (NotifyDependents), depth first through
// every object above the sender unless a receiver answers kMessageStop:
//   kMessageChanged (16)   a controller's keys or value changed, or keys were recorded;
//   kMessageDetached (18)  links or items were removed;
//   kMessageAdded (19)     an object was just added to a scene or sub-scene.
//
// The graph never holds a cycle: AddReference refuses a target that is the dependent itself
// or that already reaches it, through references or through the items that an object
// evaluates without linking them (a standard controller's curves, AppendItems). Messages,
// evaluation and key recording follow these paths and would otherwise go round for ever;
// scene data can name any object twice, so a file could ask for such a cycle.
//
// Engine::Scene::IReflectionAnimObject: the name and serialization interface of every
// scene object; it adds no fields.
//
// Main thread only; nothing is locked.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"

namespace Engine::Scene {

// Message codes and the answers of ReceiveMessage.
constexpr int kMessageChanged = 16;
constexpr int kMessageDetached = 18;
constexpr int kMessageAdded = 19;
constexpr int kMessageGoOn = 1;
constexpr int kMessageStop = 3;

class CReferenceTarget : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CReferenceTarget, Engine::CReferenced)

public:
    using CRefList = std::vector<Engine::ref_ptr<CReferenceTarget>>;

    CReferenceTarget() = default;
    CReferenceTarget(const CReferenceTarget&) = delete;
    CReferenceTarget& operator=(const CReferenceTarget&) = delete;
    // Takes the object apart (DetachAll) and frees both lists.
    ~CReferenceTarget() override;

    // Makes this object a dependent of target, at position index of the references
    // (clamped: at most before the last entry, at least 0). False, and nothing linked, when
    // the target is not live or the link would close a cycle (see the file comment).
    virtual bool AddReference(Engine::ref_ptr<CReferenceTarget> target, int index);
    // Handles a message from one of this object's targets: kMessageGoOn or kMessageStop.
    virtual int ReceiveMessage(CReferenceTarget* sender, int message);
    // Sends the message to every dependent in order, and with propagate to their
    // dependents, depth first. Returns kMessageStop as soon as a receiver answers it.
    virtual int NotifyDependents(int message, bool propagate);
    // The reverse half of AddReference: lists the dependent at the clamped index. False
    // when the dependent is not live, is this object, or this object lists itself.
    virtual bool AddDependent(Engine::ref_ptr<CReferenceTarget> dependent, int index);
    // Removes the first entry of the references that is the target and tells the target;
    // false when there is none.
    virtual bool RemoveReference(Engine::ref_ptr<CReferenceTarget> target);
    // Removes the dependent and tells it; the object discards itself when its last
    // dependent went. False when the dependent is not listed.
    virtual bool RemoveDependent(Engine::ref_ptr<CReferenceTarget> dependent);
    // Sends kMessageDetached to the dependents (propagating), then removes every
    // reference and every dependent. Returns true.
    virtual bool DetachAll();
    // Takes the object out of its graph (DetachAll); subclasses drop what they hold too.
    virtual void Discard();

    // Appends the objects this one reaches besides its references: items it evaluates or
    // holds without a link (the curves of a curve list). None here.
    virtual void AppendItems(std::vector<CReferenceTarget*>& items);
    // True when this object is `object` or can be reached from it through references and
    // items.
    bool IsReachableFrom(CReferenceTarget* object);

    const CRefList& GetReferences() const { return m_references; }
    const CRefList& GetDependents() const { return m_dependents; }

    // A new reference to element index of a reference list.
    static Engine::ref_ptr<CReferenceTarget> RefVectorAt(const CRefList& list, int index);
    // Removes one element, releasing it.
    static void RefVectorErase(CRefList& list, int position);

protected:
    // True when the object is live: not null and holding at least one strong reference.
    static bool IsLive(const CReferenced* object) { return object && object->GetRefCount() > 0; }

private:
    // Inserts at the clamped index unless this object already lists itself.
    bool InsertLink(CRefList& list, Engine::ref_ptr<CReferenceTarget>&& other, int index);

    CRefList m_dependents;
    CRefList m_references;
};

class IReflectionAnimObject : public CReferenceTarget
{
    ORV_CLASS_DESC_BASE(IReflectionAnimObject, CReferenceTarget)

public:
    // The object's name (empty when it has none).
    virtual void GetName(Engine::CString& name) = 0;
    // Writes or reads the object by the archive's direction (see CAnimatable::Serialize).
    // version is the version of the enclosing scene chunk, passed on unchanged.
    virtual bool Serialize(::CArchive& archive, int version) = 0;
};

} // namespace Engine::Scene
