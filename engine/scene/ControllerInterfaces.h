#pragma once
// What a controller class produces, told through the reflection registry.
//
// A controller's value type belongs to its class, not to the object: a controller class
// derives, in its registration, from one of six interfaces, each carrying a
// CValueTypeAttribute. The interfaces are registered classes without members; C++
// controllers do not inherit them.
//
//   IFloatController    float
//   IBoolController     bool
//   IVector2Controller  Engine::Geometry::CVector2
//   IVector3Controller  Engine::Geometry::CVector3
//   IVector4Controller  Engine::Geometry::CVector4
//   IAXYZController     Engine::Geometry::CAXYZ
//
// ISupportGetORTControllerValue carries no attribute: a controller class registered with
// it evaluates times outside its key range itself, and the standard controller's
// evaluation then leaves the out-of-range handling to it.
//
// CDefaultControllerAttribute marks the one controller class per value type that an
// animatable creates when it needs a controller for a property of that type (the table is
// built by CSceneArchiveContext).
//
// CControllerTagAttribute is carried by the Bezier controller's class; nothing looks it up.
#include "engine/reflection/Reflection.h"

namespace Engine::Scene {

struct IFloatController
{
};
struct IBoolController
{
};
struct IVector2Controller
{
};
struct IVector3Controller
{
};
struct IVector4Controller
{
};
struct IAXYZController
{
};
struct ISupportGetORTControllerValue
{
};

// The value type of the controllers of the class that carries it, or of any class derived
// from it. The type lives in the registry and is not owned.
class CValueTypeAttribute : public Engine::Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CValueTypeAttribute, Engine::Reflection::CCustomAttribute)

public:
    explicit CValueTypeAttribute(Engine::Reflection::CType* valueType) : m_valueType(valueType) {}
    Engine::Reflection::CType* GetValueType() const { return m_valueType; }

private:
    Engine::Reflection::CType* m_valueType;
};

// The class that carries it is the default controller for its value type.
class CDefaultControllerAttribute : public Engine::Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CDefaultControllerAttribute, Engine::Reflection::CCustomAttribute)
};

// A tag without data on a controller class.
class CControllerTagAttribute : public Engine::Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CControllerTagAttribute, Engine::Reflection::CCustomAttribute)
};

// The type named by the class's value-type attribute (its own, else its registered
// bases', depth first). Throws Engine::CException "Controller \"%s\" Value Type Attribute
// not Defined" (the class's short name) when there is none or the type it names has not
// been registered.
Engine::Reflection::CType* GetControllerValueType(const Engine::Reflection::CType* controllerClass);

} // namespace Engine::Scene
