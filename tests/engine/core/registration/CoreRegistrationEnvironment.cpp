// The core's registration tests run the core's rows of the start-up list, in the list's
// order, before their first test (the list itself lives above the core, in engine/startup).
#include "engine/core/base/Color.h"
#include "engine/core/geometry/GeometryReflection.h"
#include "engine/core/registration/BuiltinTypes.h"
#include "engine/core/registration/CoreTypes.h"
#include "tests/support/RegistrationEnvironment.h"

namespace {

void RunCoreRegistrations()
{
    Engine::Geometry::RegisterGeometryTypes();
    Engine::Reflection::RegisterReferencedType();
    Engine::Reflection::RegisterColorType(Engine::CString("Engine::CColor"));
    Engine::CColor::InitModulateTable();
    Engine::Reflection::RegisterBuiltinTypes();
}

// Test executables may register from static initialisers; the engine's libraries may not.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RegistrationTest::CRegistrationEnvironment(&RunCoreRegistrations));

} // namespace
