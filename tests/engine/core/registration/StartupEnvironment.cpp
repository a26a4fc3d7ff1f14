/*
 * Runs start-up registration ahead of the tests and gives them shared helpers. The environment is
 * handed to GoogleTest during static initialisation, and GoogleTest calls its SetUp before the
 * first test. SetUp stores the early record that EarlyReferencedType later returns.
 */
#include "tests/engine/core/registration/StartupEnvironment.h"

#include <gtest/gtest.h>

#include "engine/core/registration/StartupRegistration.h"

namespace RegistrationTest {

namespace {

Engine::Reflection::CType* g_earlyReferenced = nullptr;

class StartupEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        using namespace Engine::Reflection;
        // Has to come before the start-up list: fetched afterwards, the record would already be
        // complete and the early case would go unexercised.
        g_earlyReferenced = TypeOf<Engine::CReferenced>();
        using R = CClassRegistration<CEarlyChild>;
        R::DefineType("RegistrationTest::CEarlyChild");
        R::AddBase(g_earlyReferenced);
        Engine::RunStartupRegistration();
    }
};

// Test executables may register from static initialisers; the engine's
// libraries may not.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new StartupEnvironment);

} // namespace

Engine::Reflection::CType* EarlyReferencedType()
{
    return g_earlyReferenced;
}

Engine::Reflection::CType* Named(const char* fullName)
{
    return Engine::Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(Engine::CString(fullName));
}

std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::CException& e)
    {
        return e.what();
    }
    return "<no exception>";
}

} // namespace RegistrationTest
