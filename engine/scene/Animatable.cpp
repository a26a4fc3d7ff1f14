/*
 * Implements the base of animated scene objects, which pairs the reflected properties of an object
 * with controllers that supply their values over time. The list m_subAnims holds these pairs, and
 * its index is what ties together the name, property and controller lookups. Evaluate moves data
 * from controllers to properties, while RecordKeys moves it back, turning current property values
 * into keys or key offsets. ResetSubAnims builds the list without controllers, so
 * CreateDefaultControllers or SetSubAnimController has to follow before Evaluate can write to a
 * property. The key editing methods are defaults for an object that has no keys of its own.
 */
#include "engine/scene/Animatable.h"

#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/Controller.h"

namespace Engine::Scene {

using Reflection::CPropertyInfo;
using Reflection::CReflectionRegistry;
using Reflection::CType;
using Reflection::CValue;

namespace {

int32_t g_idCounter = CAnimatable::kFirstObjectId;
bool g_evaluating = false;

} // namespace

// --- Process-wide state -----------------------------------------------------------------

int32_t CAnimatable::GetIdCounter()
{
    return g_idCounter;
}

// The next object created takes exactly this value as its id, so setting the counter back hands
// out earlier ids again.
void CAnimatable::SetIdCounter(int32_t value)
{
    g_idCounter = value;
}

int32_t CAnimatable::TakeNextId()
{
    const int32_t id = g_idCounter;
    // The addition is done unsigned because signed overflow would be undefined: after id
    // 2147483647 the counter continues at -2147483648.
    g_idCounter = static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
    return id;
}

bool CAnimatable::IsEvaluating()
{
    return g_evaluating;
}

void CAnimatable::SetEvaluating(bool evaluating)
{
    g_evaluating = evaluating;
}

// --- Life -------------------------------------------------------------------------------

CAnimatable::CAnimatable() : m_id(TakeNextId())
{
}

CAnimatable::~CAnimatable()
{
    // Sent from the destructor body, while the members, m_subAnims included, still exist.
    NotifyDependents(kMessageDetached, false);
}

int CAnimatable::ReceiveMessage(CReferenceTarget* /*sender*/, int message)
{
    if (message == kMessageChanged)
    {
        // The changed flag is set before the holding test, so a change that arrives while the
        // object is holding is still on record although the message is stopped here.
        m_flags |= kFlagChanged;
        if (m_flags & kFlagHolding)
            return kMessageStop;
    }
    return kMessageGoOn;
}

void CAnimatable::Discard()
{
    CReferenceTarget::Discard();
    std::vector<CSubAnim> released;
    // Swapping empties the member list before the controllers lose their references at the end of
    // the function, so code that runs during their release finds no half-destroyed entries.
    released.swap(m_subAnims);
}

// The list receives raw pointers without a reference, so the items must be kept alive by another
// holder while it is in use.
void CAnimatable::AppendItems(std::vector<CReferenceTarget*>& items)
{
    for (int i = 0; i < GetSubAnimCount(); ++i)
    {
        ref_ptr<CAnimatable> item = GetSubAnim(i);
        if (item.IsAlive())
            items.push_back(item.Get());
    }
}

void CAnimatable::GetName(CString& name)
{
    // The self value holds this object itself, so there is no other object to ask.
    name = CString();
}

// --- Sub-animations ---------------------------------------------------------------------

ref_ptr<CController> CAnimatable::GetController(int index)
{
    if (index < 0 || index >= static_cast<int>(m_subAnims.size()))
        return nullptr;
    return m_subAnims[static_cast<size_t>(index)].controller;
}

void CAnimatable::StoreController(ref_ptr<CController> controller, int index)
{
    if (index < 0 || index >= static_cast<int>(m_subAnims.size()))
        return;
    m_subAnims[static_cast<size_t>(index)].controller = std::move(controller);
}

// Rebuilds the list from the reflected properties, whose order sets the sub-animation indexes. The
// old controllers are released before the first new entry is added. As the new entries have no
// controller to key, the closing RecordKeys call serves them only by announcing the change.
void CAnimatable::ResetSubAnims()
{
    std::vector<CPropertyInfo*> properties;
    CReflectionRegistry::GetInstance()->FindType(GetClassDescriptor())->GetAllProperties(properties);
    std::vector<CSubAnim> released;
    released.swap(m_subAnims);
    released.clear();
    for (CPropertyInfo* property : properties)
        AddSubAnim(nullptr, property);
    RecordKeys(0.0, true);
}

void CAnimatable::Evaluate(double time)
{
    // Container items first: a scene's sub-animations are its sub-scenes, a sub-scene's
    // its objects.
    for (int i = 0; i < GetSubAnimCount(); ++i)
    {
        // An entry with a live controller is left to the second loop, which writes the
        // controller's value to the property instead of evaluating it as a nested object.
        if (i < static_cast<int>(m_subAnims.size()) && GetController(i).IsAlive())
            continue;
        ref_ptr<CAnimatable> item = GetSubAnim(i);
        if (item.IsAlive())
            item->Evaluate(time);
    }
    for (size_t d = 0; d < m_subAnims.size(); ++d)
    {
        // The local reference keeps the controller alive through the pass, even if setting the
        // property changes the list.
        ref_ptr<CController> controller = m_subAnims[d].controller;
        if (!controller.IsAlive() || controller->IsInactive())
            continue;
        CPropertyInfo* property = m_subAnims[d].property;
        if (!property || !property->GetSetter())
            continue;
        CValue value;
        controller->GetValue(time, value);
        property->SetValue(m_self, value);
    }
}

// Only the controller goes; the entry and its property stay, so later indexes do not shift.
// Removing index 1 of 3 still leaves a count of 3.
void CAnimatable::RemoveSubAnim(int index)
{
    ref_ptr<CController> controller = GetController(index);
    if (controller.IsAlive())
        controller->Discard();
    StoreController(nullptr, index);
}

int CAnimatable::GetSubAnimCount()
{
    return static_cast<int>(m_subAnims.size());
}

ref_ptr<CAnimatable> CAnimatable::GetSubAnim(int index)
{
    return GetController(index);
}

void CAnimatable::GetSubAnimName(CString& name, int index)
{
    CPropertyInfo* property = GetSubAnimProperty(index);
    name = property ? property->GetName() : CString();
}

CPropertyInfo* CAnimatable::GetSubAnimProperty(int index)
{
    if (index < 0 || index >= static_cast<int>(m_subAnims.size()))
        return nullptr;
    return m_subAnims[static_cast<size_t>(index)].property;
}

void CAnimatable::GetTypeName(CString& name)
{
    name = CReflectionRegistry::GetInstance()->FindType(GetClassDescriptor())->GetName();
}

CType* CAnimatable::GetSubAnimValueType(int index)
{
    CPropertyInfo* property = GetSubAnimProperty(index);
    return property ? property->GetValueType() : nullptr;
}

// One active controller makes the object active. Otherwise it counts as inactive with at most one
// key, since a single key cannot describe a change, except while the evaluating flag is set.
// Evaluate skips controllers that report inactive.
bool CAnimatable::IsInactive()
{
    for (const CSubAnim& subAnim : m_subAnims)
    {
        if (subAnim.controller.IsAlive() && !subAnim.controller->IsInactive())
            return false;
    }
    if (IsEvaluating())
        return false;
    return GetKeyCount() <= 1;
}

bool CAnimatable::RecordKeys(double time, bool setKeys)
{
    {
        // The inner block ends this scope before the dependents are notified, so their handlers
        // run outside it.
        CEvaluationScope evaluating;
        for (int i = 0; i < GetSubAnimCount(); ++i)
        {
            CPropertyInfo* property = GetSubAnimProperty(i);
            if (!property)
            {
                // A sub-animation without a property is a nested object, which records its own
                // keys at the same time and in the same mode.
                ref_ptr<CAnimatable> item = GetSubAnim(i);
                if (item.IsAlive())
                    item->RecordKeys(time, setKeys);
                continue;
            }
            ref_ptr<CController> controller = GetController(i);
            if (controller.IsAlive() && property->GetGetter())
                RecordKey(property, controller.Get(), time, setKeys);
        }
    }
    NotifyDependents(kMessageChanged, true);
    return true;
}

// Compares the property's current value with what the controller yields at that time. If the
// property is 5 and the controller gives 3, setKeys stores 5 at that time; without setKeys the
// difference goes to OffsetKeyValues and no key is set. With equal values and existing keys,
// setKeys writes nothing.
void CAnimatable::RecordKey(CPropertyInfo* property, CController* controller, double time, bool setKeys)
{
    const CValue current = property->GetValue(m_self);
    CValue animated;
    controller->GetValue(time, animated);
    if (!setKeys)
    {
        CValue difference;
        CValue::Subtract(difference, current, animated);
        controller->OffsetKeyValues(difference, 0);
        return;
    }
    // An unchanged value still becomes the first key of an empty key table, so that a new
    // controller starts from the property's value at that time.
    if (!CValue::Equals(current, animated) || (controller->IsKeyTable() && controller->GetKeyCount() == 0))
        controller->SetValue(time, current, 1);
}

// --- Key editing: an object without keys -------------------------------------------------

CTimeValue* CAnimatable::AddKey(double /*time*/, int /*flags*/)
{
    return nullptr;
}

int CAnimatable::GetSelectedKeyCount()
{
    int selected = 0;
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        if (IsKeySelected(i))
            ++selected;
    }
    return selected;
}

int CAnimatable::GetKeyCount()
{
    return 0;
}

void CAnimatable::GetKeyTime(double& time, int /*index*/)
{
    // The output is always written, so a time of 0 does not prove that a key exists.
    time = 0.0;
}

CTimeValue* CAnimatable::GetKey(int /*index*/)
{
    return nullptr;
}

// The search starts after the given index, so -1 finds the first selected key. Lower starting
// values are tolerated because negative positions are skipped.
int CAnimatable::GetNextSelectedKey(int index)
{
    for (int i = index + 1; i < GetKeyCount(); ++i)
    {
        if (i >= 0 && IsKeySelected(i))
            return i;
    }
    return -1;
}

int CAnimatable::FindKeyByTime(double /*time*/)
{
    return -1;
}

bool CAnimatable::FindNeighbourKeyTime(double /*time*/, int /*direction*/, double& /*found*/)
{
    // The output stays untouched, so callers may use it only after a true result.
    return false;
}

void CAnimatable::DeleteKeysAtTime(double /*time*/)
{
}

bool CAnimatable::HasKeyAtTime(double /*time*/)
{
    return false;
}

void CAnimatable::SetKeyValue(int /*index*/, float /*value*/)
{
}

void CAnimatable::SetKeyTime(int /*index*/, double /*time*/)
{
}

void CAnimatable::DeleteKeys(int /*selectedOnly*/)
{
}

void CAnimatable::DeleteKey(int /*index*/)
{
}

int CAnimatable::HitTestKeys(std::vector<CKeySelection>& /*hits*/, double /*timeFrom*/, double /*timeTo*/,
                             float /*valueFrom*/, float /*valueTo*/, int /*flags*/)
{
    return 2;
}

bool CAnimatable::IsKeySelected(int /*index*/)
{
    return false;
}

void CAnimatable::SelectKey(int /*index*/, bool /*on*/)
{
}

void CAnimatable::SelectKeys(int /*mode*/, const std::vector<CKeySelection>* /*selection*/)
{
}

void CAnimatable::OffsetKeyValues(const CValue& /*delta*/, int /*selectedOnly*/)
{
}

void CAnimatable::TransformKeyTimes(CTimeMapper& /*mapper*/, int /*flags*/)
{
}

void CAnimatable::NormalizeKeyValues(int /*selectedOnly*/)
{
}

// --- Plain operations -------------------------------------------------------------------

int CAnimatable::FindSubAnimByName(const char* name)
{
    if (!name)
        return -1;
    const CString wanted(name);
    CString subAnimName;
    // Covers only the object's own list, whereas FindAnySubAnimByName runs up to GetSubAnimCount.
    // With duplicate names the lowest index wins in both.
    for (int i = 0; i < static_cast<int>(m_subAnims.size()); ++i)
    {
        GetSubAnimName(subAnimName, i);
        if (subAnimName == wanted)
            return i;
    }
    return -1;
}

int CAnimatable::FindAnySubAnimByName(const char* name)
{
    if (!name)
        return -1;
    const CString wanted(name);
    CString subAnimName;
    for (int i = 0; i < GetSubAnimCount(); ++i)
    {
        GetSubAnimName(subAnimName, i);
        if (subAnimName == wanted)
            return i;
    }
    return -1;
}

int CAnimatable::FindSubAnimByProperty(const CPropertyInfo* property) const
{
    for (size_t i = 0; i < m_subAnims.size(); ++i)
    {
        if (m_subAnims[i].property == property)
            return static_cast<int>(i);
    }
    return -1;
}

void CAnimatable::AddSubAnim(ref_ptr<CController> controller, CPropertyInfo* property)
{
    // If the reference is refused, the entry is still appended without a controller, so the
    // property keeps its place in the index order.
    if (controller.IsAlive() && !AddReference(controller, 0))
        controller = nullptr;
    m_subAnims.push_back({property, std::move(controller)});
}

// The old controller is discarded first, and it is not restored if the reference to the new one is
// refused: the entry then ends up empty and the result is false. A null controller simply clears
// the entry and returns true.
bool CAnimatable::SetSubAnimController(int index, ref_ptr<CController> controller)
{
    RemoveSubAnim(index);
    StoreController(controller, index);
    if (controller.IsAlive() && !AddReference(controller, index))
    {
        StoreController(nullptr, index);
        return false;
    }
    return true;
}

void CAnimatable::CreateDefaultControllers()
{
    CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    for (size_t i = 0; i < m_subAnims.size(); ++i)
    {
        const CType* valueType = m_subAnims[i].property->GetValueType();
        CType* controllerClass = context->FindDefaultController(valueType);
        // Throwing here leaves the entries before this one with their new controllers and the rest
        // unchanged.
        if (!controllerClass)
            throw CException("Can't find default controller for type '%s'", valueType->GetName().c_str());
        ref_ptr<CAnimatable> created = CreateAnimatable(controllerClass, nullptr);
        SetSubAnimController(static_cast<int>(i), Engine::DynamicCast<CController>(created.Get()));
    }
    // Runs once all controllers are in place. A new key table without keys takes its property's
    // current value at time 0, so a property of 7 gets 7 as its first key.
    RecordKeys(0.0, true);
}

} // namespace Engine::Scene
