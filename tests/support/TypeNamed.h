#pragma once
// The reflected type registered under a full name, for tests of registrations.
#include <string>

#include "engine/core/text/String.h"
#include "engine/reflection/Registry.h"

namespace TestSupport {

// The type registered under exactly this full name, or null.
inline Engine::Reflection::CType* Named(const std::string& fullName)
{
    return Engine::Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(Engine::CString(fullName.c_str()));
}

} // namespace TestSupport
