// The start-up tests run the real start-up list before their first test.
#include "engine/startup/EngineRegistration.h"
#include "tests/support/RegistrationEnvironment.h"

namespace {

// Test executables may register from static initialisers; the engine's libraries may not.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RegistrationTest::CRegistrationEnvironment(&Engine::RunEngineRegistration));

} // namespace
