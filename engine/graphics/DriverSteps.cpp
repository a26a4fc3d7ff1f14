// The steps that the hardware drivers take alike: the device window, the report of video
// memory, the common driver checks, the self-test and the full viewport.
#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "platform/base/Utf16.h"

namespace Engine::Graphics {

// Returns false only when the window itself cannot be created, after logging the failure under the
// driver's name. The outcome of registering the class is not looked at, so a real registration
// problem shows up as a failed creation.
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

    // The order matters: the window rectangle is computed from m_currentMode after AdjustVideoMode
    // has run on it, so the window fits the adjusted mode and not the requested one.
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
    // The title arrives as UTF-8 and the window takes UTF-16, hence the conversion.
    m_windowRecord->SetWindowTitle(m_windowRecord->window, Platform::Utf8ToUtf16(title.c_str()));
    return true;
}

// Keeps the largest figures reported so far, with 0xFFFFFFFF (-1 in the signed fields) standing
// for "not known yet". Free reports of 100, 80 and 120 leave 100, 100 and 120 stored. Does nothing
// when there is no record to store into.
void CGraphics::StoreVideoMemory(uint32_t total, uint32_t free)
{
    if (!m_videoMemory)
        return;
    const uint32_t storedFree = uint32_t(m_videoMemory->free);
    const uint32_t storedTotal = uint32_t(m_videoMemory->total);
    // Read as unsigned, the unknown mark is greater than every real figure, so it is ruled out
    // before the comparison; otherwise it would replace a known value.
    if (storedFree == 0xFFFFFFFFu || (free != 0xFFFFFFFFu && free > storedFree))
        m_videoMemory->free = int32_t(free);
    // A stored total of 0 stays: once it is there, no later report replaces it.
    if (storedTotal == 0xFFFFFFFFu || (storedTotal != 0 && total != 0 && total > storedTotal))
        m_videoMemory->total = int32_t(total);
}

// Throws only when both figures are known, since -1 on either side turns the check off. With a
// minimum of 64, a free figure of 63 throws and 64 passes.
void CGraphics::CheckFreeVideoMemory() const
{
    if (m_videoMemory && m_minFreeVideoMemory != -1 && m_videoMemory->free != -1 &&
        m_videoMemory->free < m_minFreeVideoMemory)
        throw CException("Not enough free video memory (Free : %d, Minimum : %d, Total : %d)", m_videoMemory->free,
                         m_minFreeVideoMemory, m_videoMemory->total);
}

// The empty list is refused first because the chosen index is used to subscript it. The request
// counts colour and alpha bits together, and the format that comes back must have alpha bits of
// its own.
void CGraphics::CheckTextureFormats() const
{
    if (m_textureFormats.empty())
        throw CException(CString("There are no available texture formats"));
    const size_t index = ChooseTextureFormat(DefaultPixelFormat, m_currentMode.colorBits + m_currentMode.alphaBits, 1);
    if (m_textureFormats[index]->GetPixelFormat().alphaBits == 0)
        throw CException(CString("There are no available alpha texture formats"));
}

// Creates one object of each basic kind, then locks the two buffers. Failures derived from
// std::exception end as a log line and a false result, so the caller need not catch them. The
// references live inside the try block, so they are dropped before the result is logged.
bool CGraphics::RunSelfTest(const char* section, const char* resultLine)
{
    CLog& log = CLog::Get();
    log.BeginSection(section);
    bool ok = true;
    try
    {
        ref_ptr<CVertexBuffer> vertices;
        CreateVertexBuffer(vertices, 1024, 24, kVertexFormat2D, true);
        ref_ptr<CIndexBuffer> indices;
        CreateIndexBuffer(indices, INDEX_16, 1024, false);
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(256, 256);
        std::fill(bitmap->GetPixels(), bitmap->GetPixels() + 256 * 256, 0xFFFFFFFFu);
        CTextureDescription description;
        description.bitmap = bitmap;
        ref_ptr<CHardwareTexture> texture;
        CreateHardwareTexture(texture, description);
        // A creation that leaves its reference null without throwing is turned into an exception
        // here, so both kinds of failure take the same path.
        if (!texture || !vertices || !indices)
            throw CException("%s : FAILED", section);
        vertices->Lock(0, 1024 * 24, true);
        vertices->Unlock();
        if (!indices->Lock())
            throw CException("%s : FAILED", section);
        indices->Unlock();
    }
    catch (const std::exception& error)
    {
        log.WriteLine("%s", error.what());
        ok = false;
    }
    log.WriteLine("%s : %s", resultLine, ok ? "OK" : "FAILED");
    log.EndSection();
    return ok;
}

// Each axis falls back on its own: a displayWidth of 0 with a width of 800 gives 800, whatever the
// height does. The size is then turned by the application's orientation, or by 0 when there is no
// application.
void CGraphics::SetFullViewport()
{
    IGraphicsApplication* app = GetApplication();
    const int32_t width = m_currentMode.displayWidth > 0 ? m_currentMode.displayWidth : m_currentMode.width;
    const int32_t height = m_currentMode.displayHeight > 0 ? m_currentMode.displayHeight : m_currentMode.height;
    const SSize size = RotateSize90(app ? app->m_screenOrientation : 0, width, height);
    gSetViewport(0, 0, size.width, size.height);
}

} // namespace Engine::Graphics
