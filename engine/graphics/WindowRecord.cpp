#include "engine/graphics/WindowRecord.h"

namespace Engine::Graphics {

// There is no narrow-text window system here: every class and window is registered
// and created through the wide-text calls, so the Unicode flag is always set.
Platform::Atom CWindowRecord::RegisterWindowClass(const Platform::WindowClass& windowClass)
{
    unicode = 1;
    return Platform::RegisterClassW(windowClass);
}

bool CWindowRecord::CreateAppWindow(uint32_t exStyle, const std::u16string& className, uint32_t style, int32_t x,
                                    int32_t y, int32_t width, int32_t height, void* creationData)
{
    window = Platform::CreateWindowExW(exStyle, className, std::u16string(), style, x, y, width, height,
                                       creationData);
    return window != 0;
}

void CWindowRecord::SetWindowTitle(Platform::WindowHandle target, const std::u16string& text)
{
    Platform::SetWindowTextW(target, text.empty() ? nullptr : text.c_str());
}

bool CWindowRecord::IsUnicodeWindow(Platform::WindowHandle target) const
{
    if (target == window)
        return unicode != 0;
    return Platform::IsWindowUnicode(target);
}

} // namespace Engine::Graphics
