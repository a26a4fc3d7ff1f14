/*
 * Assembles vector, colour and rotation values from the float members m_x to m_w and spreads such
 * values back over one controller per member. Evaluation runs the active component controllers,
 * writes their results into the members through the reflected setters, then composes; setting
 * fills the members first and keys each controller with what the getter returns. The members are
 * thus shared working state: evaluating and setting leave them changed, while offsetting keys
 * borrows them and puts them back. The property access goes through the self value, so a
 * constructor must set that before it creates the components.
 */
#include "engine/scene/CompoundControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/Reflection.h"

namespace Engine::Scene {

using Geometry::CAXYZ;
using Geometry::CVector2;
using Geometry::CVector3;
using Geometry::CVector4;
using Reflection::CPropertyInfo;
using Reflection::CValue;

namespace {

// The float nearest to pi / 180.
constexpr float kRadiansPerDegree = 0.01745329f;
// Below this sine of the half angle the rotation counts as none.
constexpr float kNoRotation = 0.0001f;

// Holds the compound's change messages for the length of an evaluation or a key setting,
// then sends one change message when a component reported a change meanwhile.
class CHoldChanges
{
public:
    explicit CHoldChanges(CAnimatable& object) : m_object(object)
    {
        // The changed flag is cleared first, so that at the end it tells only of changes made
        // during this hold.
        m_object.SetFlags((m_object.GetFlags() & ~CAnimatable::kFlagChanged) | CAnimatable::kFlagHolding);
    }
    // After Release this has nothing left to clear. When an exception unwinds, it is what lifts
    // the hold, without a message.
    ~CHoldChanges() { m_object.SetFlags(m_object.GetFlags() & ~CAnimatable::kFlagHolding); }
    CHoldChanges(const CHoldChanges&) = delete;
    CHoldChanges& operator=(const CHoldChanges&) = delete;

    // Ends the hold and sends the one message (not on the way out of an exception).
    void Release()
    {
        int32_t flags = m_object.GetFlags() & ~CAnimatable::kFlagHolding;
        const bool changed = (flags & CAnimatable::kFlagChanged) != 0;
        // Both flags are put in order before the message goes out, so dependents that react to it
        // meet an object no longer holding, and flags set meanwhile are not overwritten. Flags of
        // 0x5 become 0x0 here and one message follows.
        m_object.SetFlags(flags & ~CAnimatable::kFlagChanged);
        if (changed)
            m_object.NotifyDependents(kMessageChanged, true);
    }

private:
    CAnimatable& m_object;
};

} // namespace

// --- Shared behaviour -------------------------------------------------------------------------

void CCompoundController::CreateComponents()
{
    // The order matters: ResetSubAnims builds the entries without controllers, and
    // CreateDefaultControllers then fills them. The other way round, the reset would drop the new
    // controllers.
    ResetSubAnims();
    CreateDefaultControllers();
}

bool CCompoundController::IsInactive()
{
    for (int i = 0; i < static_cast<int>(GetSubAnims().size()); ++i)
    {
        ref_ptr<CController> controller = GetController(i);
        if (controller.IsAlive() && !controller->IsInactive())
            return false;
    }
    return true;
}

void CCompoundController::GetValue(double t, CValue& out)
{
    CHoldChanges hold(*this);
    for (int i = 0; i < static_cast<int>(GetSubAnims().size()); ++i)
    {
        CPropertyInfo* property = GetSubAnimProperty(i);
        ref_ptr<CController> controller = GetController(i);
        // A skipped component keeps its member's last value, which still enters the result: with
        // only X active and giving 5, and Y and Z resting at 2 and 0, a three-component vector
        // comes out as (5, 2, 0).
        if (!controller.IsAlive() || controller->IsInactive() || !property || !property->GetSetter())
            continue;
        CValue component;
        controller->GetValue(t, component);
        if (component.IsEmpty())
            continue;
        // The copy holds the same object pointer, so the setter still writes this controller's own
        // member.
        CValue self = GetSelf();
        property->SetValue(self, component);
    }
    // Composed before the hold ends, because a dependent reacting to the message may evaluate this
    // controller at another time and change the members.
    out = GetComposedValue();
    hold.Release();
}

void CCompoundController::SetValue(double t, const CValue& value, int /*flag*/)
{
    CHoldChanges hold(*this);
    // A value of the wrong type throws here, before any controller has received a key.
    SetComposedValue(value);
    for (int i = 0; i < static_cast<int>(GetSubAnims().size()); ++i)
    {
        CPropertyInfo* property = GetSubAnimProperty(i);
        ref_ptr<CController> controller = GetController(i);
        // Unlike in GetValue, inactive controllers are not skipped: one with a single key has to
        // be able to receive its second. Setting (1, 2, 3) at time 10 gives the three controllers
        // the values 1, 2 and 3 at that time.
        if (!controller.IsAlive() || !property || !property->GetGetter())
            continue;
        controller->SetValue(t, property->GetValue(GetSelf()), 1);
    }
    hold.Release();
}

void CCompoundController::OffsetKeyValues(const CValue& delta, int selectedOnly)
{
    const CValue saved = GetComposedValue();
    // The restoring object does not exist yet at this point. It is not needed if the conversion
    // throws, since the members are assigned only after it.
    SetComposedValue(delta);
    // The members hold the delta while the controllers are offset; they get their values
    // back whatever happens.
    struct CRestore
    {
        CCompoundController& controller;
        const CValue& saved;
        ~CRestore() { controller.SetComposedValue(saved); }
    } restore{*this, saved};
    // No hold is taken here, so the components' change messages are not gathered into one.
    for (int i = 0; i < static_cast<int>(GetSubAnims().size()); ++i)
    {
        CPropertyInfo* property = GetSubAnimProperty(i);
        ref_ptr<CController> controller = GetController(i);
        if (!controller.IsAlive() || !property || !property->GetGetter())
            continue;
        const CValue component = property->GetValue(GetSelf());
        if (!component.IsEmpty())
            controller->OffsetKeyValues(component, selectedOnly);
    }
}

// --- Vectors and colour -----------------------------------------------------------------------

CVector2Controller::CVector2Controller(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    // Must come first: creating the components records keys at time 0, which reads the members
    // through the self value.
    SetSelf(this);
    CreateComponents();
}

CValue CVector2Controller::GetComposedValue()
{
    return CValue(CVector2{m_x, m_y});
}

void CVector2Controller::SetComposedValue(const CValue& value)
{
    const CVector2 v = value.To<CVector2>();
    m_x = v.x;
    m_y = v.y;
}

CVector3Controller::CVector3Controller(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    SetSelf(this);
    CreateComponents();
}

CValue CVector3Controller::GetComposedValue()
{
    return CValue(CVector3{m_x, m_y, m_z});
}

void CVector3Controller::SetComposedValue(const CValue& value)
{
    const CVector3 v = value.To<CVector3>();
    m_x = v.x;
    m_y = v.y;
    m_z = v.z;
}

CVector4Controller::CVector4Controller(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    SetSelf(this);
    CreateComponents();
}

CValue CVector4Controller::GetComposedValue()
{
    return CValue(CVector4{m_x, m_y, m_z, m_w});
}

void CVector4Controller::SetComposedValue(const CValue& value)
{
    const CVector4 v = value.To<CVector4>();
    m_x = v.x;
    m_y = v.y;
    m_z = v.z;
    m_w = v.w;
}

// The base constructor does all the work, so the self value holds a CVector4Controller pointer.
CRGBAController::CRGBAController(PlaceSDK::CPlaceBaseObject* pTarget) : CVector4Controller(pTarget)
{
}

void CRGBAController::GetSubAnimName(CString& name, int index)
{
    static const char* const kNames[] = {"r", "g", "b", "a"};
    name = index >= 0 && index < 4 ? CString(kNames[index]) : CString();
}

// --- Rotation -------------------------------------------------------------------------------

CEuler3Controller::CEuler3Controller(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    SetSelf(this);
    CreateComponents();
}

// The shared version would not do here: SetComposedValue leaves the angles as they are, so each
// controller would be offset by its current angle instead of by the delta.
void CEuler3Controller::OffsetKeyValues(const CValue& /*delta*/, int /*selectedOnly*/)
{
}

CValue CEuler3Controller::GetComposedValue()
{
    // Quaternions use half angles. For X = 90 and Y = Z = 0, hx is about 0.785, w and x are both
    // about 0.7071, and the result is the angle 1.5708 about (1, 0, 0).
    const float hx = m_x * kRadiansPerDegree * 0.5f;
    const float hy = m_y * kRadiansPerDegree * 0.5f;
    const float hz = m_z * kRadiansPerDegree * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    // The quaternion of the rotation about Z, then Y, then X.
    const float w = cx * cy * cz + sx * sy * sz;
    const float x = sx * cy * cz - cx * sy * sz;
    const float y = cx * sy * cz + sx * cy * sz;
    const float z = cx * cy * sz - sx * sy * cz;
    // Rounding can carry w a little past 1, where the arc cosine has no value.
    const float half = std::acos(std::clamp(w, -1.0f, 1.0f));
    // For a unit quaternion this sine is also the length of (x, y, z), so dividing by it gives a
    // unit axis.
    const float s = std::sin(half);
    // Catches full turns as well as tiny angles: X = 360 gives w = -1 and a sine near 0. Other
    // angles are not shortened, so X = 270 gives about 4.712 about (1, 0, 0), not a quarter turn
    // the other way.
    if (std::fabs(s) <= kNoRotation)
        return CValue(CAXYZ{0.0f, 0.0f, 0.0f, 0.0f});
    return CValue(CAXYZ{2.0f * half, x / s, y / s, z / s});
}

void CEuler3Controller::SetComposedValue(const CValue& value)
{
    // Called only for its type check; the converted value is dropped. With angles (30, 0, 0),
    // setting a rotation therefore keys 30, 0 and 0 again.
    value.To<CAXYZ>();
}

} // namespace Engine::Scene
