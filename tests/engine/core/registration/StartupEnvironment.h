#pragma once
// The registration tests run the real start-up list once per process, before
// any test, from a test environment. Just before the list runs, the environment
// asks for the type of Engine::CReferenced and registers a class with it as its
// base, so the tests can see that the later registration completes that record.
#include <functional>
#include <string>

#include "engine/core/base/Referenced.h"
#include "engine/reflection/Reflection.h"

namespace RegistrationTest {

class CEarlyChild : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CEarlyChild, Engine::CReferenced)
};

// The record FindType gave for Engine::CReferenced before the list ran.
Engine::Reflection::CType* EarlyReferencedType();

// The type registered under exactly this full name, or null.
Engine::Reflection::CType* Named(const char* fullName);

// The text of the Engine::CException the action throws, or "<no exception>".
std::string MessageOf(const std::function<void()>& action);

} // namespace RegistrationTest
