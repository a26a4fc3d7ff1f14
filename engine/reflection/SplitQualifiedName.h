#pragma once
#include "engine/core/text/String.h"

namespace Engine::Reflection {

// Cuts a registered full name into its namespace and short name at the last
// "::" that stands outside angle brackets: "Engine::Controls::CBaseControl"
// gives "Engine::Controls" and "CBaseControl"; "std::vector<Engine::CString>"
// gives "std" and "vector<Engine::CString>". Without such a separator the
// namespace is empty and the name is the whole text. Both outputs are
// overwritten; it never fails.
void SplitQualifiedName(const CString& qualified, CString& name, CString& nameSpace);

} // namespace Engine::Reflection
