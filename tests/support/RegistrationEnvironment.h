#pragma once
// The registration tests run a registration list once per process, before any test, from a
// test environment: the start-up list in the start-up tests, the core's own rows of it in the
// core's registration tests. Just before the list runs, the environment asks for the type of
// Engine::CReferenced and registers a class with it as its base, so the tests can see that
// the later registration completes that record.
#include <gtest/gtest.h>

#include "engine/core/base/Referenced.h"
#include "engine/reflection/Reflection.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/TypeNamed.h"

namespace RegistrationTest {

class CEarlyChild : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CEarlyChild, Engine::CReferenced)
};

// The record FindType gave for Engine::CReferenced before the list ran.
inline Engine::Reflection::CType*& EarlyReferencedType()
{
    static Engine::Reflection::CType* early = nullptr;
    return early;
}

using TestSupport::MessageOf;
using TestSupport::Named;

// Runs the list once before the first test of the executable.
class CRegistrationEnvironment : public ::testing::Environment
{
public:
    explicit CRegistrationEnvironment(void (*list)()) : m_list(list) {}

    void SetUp() override
    {
        using namespace Engine::Reflection;
        EarlyReferencedType() = TypeOf<Engine::CReferenced>();
        using R = CClassRegistration<CEarlyChild>;
        R::DefineType("RegistrationTest::CEarlyChild");
        R::AddBase(EarlyReferencedType());
        m_list();
    }

private:
    void (*m_list)();
};

} // namespace RegistrationTest
