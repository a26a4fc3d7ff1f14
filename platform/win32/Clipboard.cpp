/*
 * Keeps a clipboard of byte blocks by format number inside the process and exchanges its text with
 * the desktop through SDL. Opening loads the desktop's text into the blocks, the calls in between
 * work on the blocks alone, and closing sends text back if something was changed. Without SDL
 * video the same calls work purely within the process. One mutex guards each call, while the open
 * flag spans the whole open-to-close sequence.
 */
#include "platform/win32/Clipboard.h"

#include "platform/base/Utf16.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <mutex>

namespace Platform {

namespace {

struct ClipboardState
{
    std::mutex lock;
    bool open = false;
    // Set by EmptyClipboard and SetClipboardData, so that a session that only reads does not write
    // to the desktop on closing.
    bool changed = false;
    bool busy = false;
    std::map<uint32_t, std::vector<uint8_t>> blocks;
};

ClipboardState& TheClipboardState()
{
    static ClipboardState state;
    return state;
}

bool SdlVideoRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

std::vector<uint8_t> UnicodeBlock(const std::u16string& text)
{
    // The extra unit is the terminating zero: "Hi" becomes 3 units, 6 bytes.
    std::vector<uint8_t> block((text.size() + 1) * sizeof(char16_t), 0);
    std::memcpy(block.data(), text.data(), text.size() * sizeof(char16_t));
    return block;
}

std::u16string TextOfUnicodeBlock(const std::vector<uint8_t>& block)
{
    // The division drops an odd last byte, so 7 bytes give 3 units. The text then ends at the
    // first zero, or at the block's end if there is none.
    std::u16string text(block.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), block.data(), text.size() * sizeof(char16_t));
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos)
        text.resize(zero);
    return text;
}

// Takes the desktop's text (when SDL runs) in place of the process's own blocks.
void RefreshFromDesktop(ClipboardState& state)
{
    // Returning early keeps the blocks of the previous session, which is how data survives between
    // sessions without desktop text.
    if (!SdlVideoRunning() || !SDL_HasClipboardText())
        return;
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr)
        return;
    const std::u16string text = Utf8ToUtf16(utf8);
    SDL_free(utf8);
    state.blocks.clear();
    // The one text is stored in both formats, each with its terminating zero, so a reader may ask
    // for either.
    state.blocks[CF_UNICODETEXT] = UnicodeBlock(text);
    const std::string ansi = Utf16ToAnsi(text);
    state.blocks[CF_TEXT] = std::vector<uint8_t>(ansi.begin(), ansi.end());
    state.blocks[CF_TEXT].push_back(0);
}

} // namespace

bool OpenClipboard(WindowHandle /*owner*/)
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    // A second open fails until CloseClipboard, whoever asks, since the owner is not recorded.
    if (state.open || state.busy)
        return false;
    state.open = true;
    state.changed = false;
    RefreshFromDesktop(state);
    return true;
}

bool EmptyClipboard()
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.open)
        return false;
    state.blocks.clear();
    state.changed = true;
    return true;
}

bool SetClipboardData(uint32_t format, const std::vector<uint8_t>& block)
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.open)
        return false;
    state.blocks[format] = block;
    state.changed = true;
    return true;
}

bool IsClipboardFormatAvailable(uint32_t format)
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    // Needs no open clipboard, and looks at the stored blocks without asking the desktop.
    return state.blocks.count(format) != 0;
}

bool GetClipboardData(uint32_t format, std::vector<uint8_t>* block)
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.open)
        return false;
    // On failure *block keeps its old content; on success the caller gets its own copy.
    auto found = state.blocks.find(format);
    if (found == state.blocks.end())
        return false;
    *block = found->second;
    return true;
}

bool CloseClipboard()
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.open)
        return false;
    state.open = false;
    if (state.changed && SdlVideoRunning()) {
        std::u16string text;
        auto unicode = state.blocks.find(CF_UNICODETEXT);
        auto ansi = state.blocks.find(CF_TEXT);
        // Unicode is preferred, since the ANSI form may have lost characters. With neither format
        // present the text stays empty, so emptying the clipboard also empties the desktop's text.
        if (unicode != state.blocks.end()) {
            text = TextOfUnicodeBlock(unicode->second);
        } else if (ansi != state.blocks.end()) {
            std::string bytes(ansi->second.begin(), ansi->second.end());
            const size_t zero = bytes.find('\0');
            if (zero != std::string::npos)
                bytes.resize(zero);
            text = AnsiToUtf16(bytes);
        }
        SDL_SetClipboardText(Utf16ToUtf8(text).c_str());
    }
    state.changed = false;
    return true;
}

void SetTestClipboardBusy(bool busy)
{
    ClipboardState& state = TheClipboardState();
    std::lock_guard<std::mutex> guard(state.lock);
    // Only OpenClipboard looks at this; a session already open goes on and can be closed.
    state.busy = busy;
}

} // namespace Platform
