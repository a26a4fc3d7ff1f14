#pragma once
// Registry values, shaped after creating a key under the current user and setting a string
// value. A key "Software\<A>\<B>" is kept as a key-value file "Registry" in the settings folder
// <config>/<A>/<B>/ (one "name=value" line per value, UTF-8), written to a temporary file and
// renamed over the old one. Key components are made safe for paths; empty ones are left out.
#include <cstdint>
#include <string>

namespace Platform {

struct RegistryKeyRecord;
using HKEY = RegistryKeyRecord*;

enum class RegistryRoot { CurrentUser };

constexpr int32_t kRegistrySuccess = 0;
constexpr int32_t kRegistryFileNotFound = 2;
constexpr int32_t kRegistryAccessDenied = 5;
constexpr int32_t kRegistryInvalidParameter = 87;

// Opens or creates the key (its folder is made with mode 0700); the file is written only
// when a value is set. "\" separates components; the leading "Software" is dropped.
int32_t RegCreateKey(RegistryRoot root, const std::u16string& subKey, HKEY* key);
// Sets a string value (REG_SZ). data holds the text with its terminating zero, as the
// Windows call takes it; the stored text ends at the first zero. Names and values holding a
// line break or a name holding '=' are refused.
int32_t RegSetStringValue(HKEY key, const std::string& name, const std::u16string& data);
// Reads a string value set earlier; kRegistryFileNotFound when it is not there.
int32_t RegQueryStringValue(HKEY key, const std::string& name, std::u16string* value);
int32_t RegCloseKey(HKEY key);

// The file that holds a key's values (for tests and diagnostics).
std::string GetRegistryFilePath(HKEY key);

} // namespace Platform
