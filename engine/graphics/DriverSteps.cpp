// The steps that the drivers take alike: the device window.
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "platform/base/Utf16.h"

namespace Engine::Graphics {

bool CGraphics::OpenDeviceWindow(const char16_t* className, Platform::WindowProcedure procedure,
                                 const CString& title, const char* driverName)
{
    Platform::WindowClass windowClass;
    windowClass.style = Platform::CS_HREDRAW | Platform::CS_VREDRAW;
    windowClass.procedure = procedure;
    windowClass.windowExtraBytes = 4;
    windowClass.cursor = m_defaultCursor;
    windowClass.className = className;
    // A class left registered by an earlier device serves again.
    m_windowRecord->RegisterWindowClass(windowClass);

    EnumVideoModes();
    AdjustVideoMode(m_currentMode);
    const CWindowRectResult placement = ComputeWindowRect(m_currentMode);
    if (!m_windowRecord->CreateAppWindow(placement.exStyle, className, placement.style, placement.rect.left,
                                         placement.rect.top, placement.rect.right - placement.rect.left,
                                         placement.rect.bottom - placement.rect.top, this))
    {
        CLog::Get().WriteLine("%s::Create() : CreateWindow(...) : FAILED", driverName);
        return false;
    }
    m_windowRecord->SetWindowTitle(m_windowRecord->window, Platform::Utf8ToUtf16(title.c_str()));
    return true;
}

} // namespace Engine::Graphics
