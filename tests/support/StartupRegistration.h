#pragma once
// The program's start-up registration list (the game's registrations, then the engine's list)
// for test programs that make game objects by class name; engine tests run the engine's list
// alone (EngineRegistration.h). The list registers every type, and a second run would register
// them all again (and fail on the first name), so a test program runs it once: from a test
// environment before the first test, or on the first call of RunStartupRegistrationOnce.
#include <gtest/gtest.h>

#include "app/startup/StartupRegistration.h"

namespace TestSupport {

// Runs the list on the first call only.
inline void RunStartupRegistrationOnce()
{
    static const bool done = [] {
        App::RunStartupRegistration();
        return true;
    }();
    (void)done;
}

// Runs the list before the first test of the program; one file of the program adds it:
//     [[maybe_unused]] ::testing::Environment* const g_registration =
//         ::testing::AddGlobalTestEnvironment(new TestSupport::CStartupRegistrationEnvironment);
class CStartupRegistrationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RunStartupRegistrationOnce(); }
};

} // namespace TestSupport
