#pragma once
// A modal message box, shaped after MessageBox with an owner, a text, a caption and style
// flags. Shown through SDL; when no box can be shown the text goes to stderr.
#include "platform/win32/Window.h"

#include <cstdint>
#include <string>

namespace Platform {

constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int32_t IDOK = 1;

// Texts are UTF-8 and shown as they are (never used as a format). Returns IDOK.
int32_t MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t flags);

// Test hook: receives every box instead of the screen; nullptr restores the real box.
using MessageBoxHook = void (*)(const std::string& text, const std::string& caption, uint32_t flags);
void SetTestMessageBox(MessageBoxHook hook);

} // namespace Platform
