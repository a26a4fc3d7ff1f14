#pragma once
// The compound controllers: controllers of vector, colour and rotation properties whose
// value is assembled from float components, each animated by a float controller of its
// own. The components are the controller's reflected properties X, Y, Z and W (registered
// with the scene-core classes), so the component controllers are ordinary sub-animations:
//
//   CVector2Controller  X, Y        Engine::Geometry::CVector2 (X, Y)
//   CVector3Controller  X, Y, Z     Engine::Geometry::CVector3 (X, Y, Z)
//   CVector4Controller  X, Y, Z, W  Engine::Geometry::CVector4 (X, Y, Z, W)
//   CRGBAController     as CVector4Controller; its sub-animations are named r, g, b, a
//   CEuler3Controller   X, Y, Z     Engine::Geometry::CAXYZ: the rotation of the three
//                                   angles in degrees, as angle (radians) and axis
//
// A new compound controller has a new default float controller (a linear one with the key
// (0, 0)) on every component. Asking for its value evaluates the active component
// controllers into the components and composes them; setting a value spreads it out to the
// component controllers as keys (the rotation controller keys its current angles: the
// angles of an angle-axis value are not recovered). While it evaluates or sets, change
// messages of the components only mark it changed, and it sends one message at the end.
//
// The class descriptors name CController as the base (CVector4Controller for the colour
// controller); CCompoundController is only the shared implementation. Scene data is the
// controller's: the component controllers are stored under their sub-animation names.
#include "engine/core/geometry/Geometry.h"
#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/controllers/Controller.h"

namespace Engine::Scene {

class CCompoundController : public CController
{
public:
    // True unless a component has a live controller that is active.
    bool IsInactive() override;
    // Offsets each component controller's keys by the delta's component (converted to the
    // composed type first: another type fails before any controller is touched); the
    // components keep their values.
    void OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly) override;
    void GetValue(double t, Engine::Reflection::CValue& out) override;
    // Every live component controller gets the component as a key at t (flag 1, whatever
    // flag says).
    void SetValue(double t, const Engine::Reflection::CValue& value, int flag) override;

    // The composed value of the components.
    virtual Engine::Reflection::CValue GetComposedValue() = 0;
    // Stores the value's components; a value of another type fails with "Unable to convert".
    virtual void SetComposedValue(const Engine::Reflection::CValue& value) = 0;

    // The components, as the reflected properties read and write them.
    float GetX() { return m_x; }
    void SetX(float value) { m_x = value; }
    float GetY() { return m_y; }
    void SetY(float value) { m_y = value; }
    float GetZ() { return m_z; }
    void SetZ(float value) { m_z = value; }
    float GetW() { return m_w; }
    void SetW(float value) { m_w = value; }

protected:
    CCompoundController() = default;
    // The construction steps after the self value: sub-animations from the registered
    // properties, then a default float controller on each.
    void CreateComponents();

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_w = 0.0f;
};

class CVector2Controller : public CCompoundController
{
    ORV_CLASS_DESC_BASE(CVector2Controller, CController)

public:
    // pTarget is not kept.
    explicit CVector2Controller(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    Engine::Reflection::CValue GetComposedValue() override;
    void SetComposedValue(const Engine::Reflection::CValue& value) override;
};

class CVector3Controller : public CCompoundController
{
    ORV_CLASS_DESC_BASE(CVector3Controller, CController)

public:
    // pTarget is not kept.
    explicit CVector3Controller(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    Engine::Reflection::CValue GetComposedValue() override;
    void SetComposedValue(const Engine::Reflection::CValue& value) override;
};

class CVector4Controller : public CCompoundController
{
    ORV_CLASS_DESC_BASE(CVector4Controller, CController)

public:
    // pTarget is not kept.
    explicit CVector4Controller(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    Engine::Reflection::CValue GetComposedValue() override;
    void SetComposedValue(const Engine::Reflection::CValue& value) override;
};

class CRGBAController : public CVector4Controller
{
    ORV_CLASS_DESC_BASE(CRGBAController, CVector4Controller)

public:
    // Built as a CVector4Controller: the same sub-animations and controllers.
    explicit CRGBAController(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    // "r", "g", "b", "a" for 0 to 3, the empty string otherwise.
    void GetSubAnimName(Engine::CString& name, int index) override;
};

class CEuler3Controller : public CCompoundController
{
    ORV_CLASS_DESC_BASE(CEuler3Controller, CController)

public:
    // pTarget is not kept.
    explicit CEuler3Controller(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    // Nothing: the keys of angles are not offset by a rotation.
    void OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly) override;
    // The rotation about Z, then Y, then X by the angles X, Y, Z (degrees), as an angle in
    // radians about a unit axis; angle and axis all 0 when the rotation is (nearly) none.
    Engine::Reflection::CValue GetComposedValue() override;
    // Checks that the value is an Engine::Geometry::CAXYZ and keeps the angles.
    void SetComposedValue(const Engine::Reflection::CValue& value) override;
};

} // namespace Engine::Scene
