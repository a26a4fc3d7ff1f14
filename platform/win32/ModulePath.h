#pragma once
// The executable's own file name, shaped after GetModuleFileName for the main module.
#include <string>

namespace Platform {

// The full path of the running executable; empty when it cannot be read.
std::string GetModuleFileName();
// The folder holding the executable, with a trailing '/'; empty when unknown.
std::string GetModuleFolder();
// Test hook: a path replaces the executable's path (an empty one stands for a path that
// cannot be read); nullptr restores the real one.
void SetTestModulePath(const std::string* path);

} // namespace Platform
