#pragma once
// The engine's start-up registration list for engine test programs that make objects by class
// name (the game's tests run the program's list, tests/support/StartupRegistration.h). The list
// registers every type of the engine, and a second run would register them all again (and fail
// on the first name), so a test program runs it once: from a test environment before the first
// test, or on the first call of RunEngineRegistrationOnce.
#include <gtest/gtest.h>

#include "engine/startup/EngineRegistration.h"

namespace TestSupport {

// Runs the list on the first call only.
inline void RunEngineRegistrationOnce()
{
    static const bool done = [] {
        Engine::RunEngineRegistration();
        return true;
    }();
    (void)done;
}

// Runs the list before the first test of the program; one file of the program adds it:
//     [[maybe_unused]] ::testing::Environment* const g_registration =
//         ::testing::AddGlobalTestEnvironment(new TestSupport::CEngineRegistrationEnvironment);
class CEngineRegistrationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RunEngineRegistrationOnce(); }
};

} // namespace TestSupport
