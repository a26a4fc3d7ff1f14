#pragma once
// The clipboard, shaped after opening it for a window, emptying it, placing and reading
// blocks by format (16-bit "Unicode" text and single-byte "ANSI" text) and closing it.
// Blocks are kept in the process; while SDL's video part is running the text is also handed
// to and taken from the desktop's clipboard through SDL.
#include "platform/win32/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_UNICODETEXT = 13;

// Fails while another caller holds the clipboard open.
bool OpenClipboard(WindowHandle owner);
bool EmptyClipboard();
// Places a block (the bytes as the format defines them, terminator included). Needs the
// clipboard open.
bool SetClipboardData(uint32_t format, const std::vector<uint8_t>& block);
bool IsClipboardFormatAvailable(uint32_t format);
// Copies a block out; false when the format is not there or the clipboard is not open.
bool GetClipboardData(uint32_t format, std::vector<uint8_t>* block);
bool CloseClipboard();

// Test hook: true makes OpenClipboard fail (another program holding it).
void SetTestClipboardBusy(bool busy);

} // namespace Platform
