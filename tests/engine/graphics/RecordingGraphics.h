/*
 * Lets tests run the shared device code without a graphics API and read the outcome as strings.
 * The recording device and the textures it makes write into one list, so their order relative to
 * each other can be checked; the application keeps a separate list. Overrides with an empty body
 * leave no entry, so nothing can be concluded from their absence. Textures point into their
 * device's list, and the device therefore has to outlive them. The log capture redirects the one
 * global log, so captures must not overlap.
 */
#pragma once
// A test implementation of the driver interface that records every call, a test
// application behind the window record, and a capture of the log.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"

namespace GraphicsTest {

using namespace Engine;
using namespace Engine::Graphics;

// Reports its release and restore under its name, so a test can follow which textures a device
// reset touched and in what order. It holds no pixels and only keeps the description it was made
// from.
class CTestTexture : public CHardwareTexture
{
    ORV_CLASS_DESC_BASE(CTestTexture, CHardwareTexture)

public:
    CTestTexture(CGraphics* device, std::vector<std::string>* calls) : CHardwareTexture(device), m_calls(calls) {}
    void UpdateRect(int32_t, int32_t, int32_t, int32_t) override {}
    void InitFromDescription(const CTextureDescription& description) override { m_description = description; }
    void ReleaseAll() override {}
    void ReleaseDeviceResources() override
    {
        // The reference is dropped before the count is read, so the entry shows whether anyone
        // else still holds the texture during its release: ":alive" if so.
        if (m_dropOnRelease)
            m_dropOnRelease->Reset();
        m_calls->push_back("release:" + m_name + (GetRefCount() > 0 ? ":alive" : ":dead"));
    }
    void RestoreDeviceResources() override { m_calls->push_back("restore:" + m_name); }

    std::string m_name;
    // When set, releasing drops this reference (the last one held elsewhere).
    ref_ptr<CHardwareTexture>* m_dropOnRelease = nullptr;

private:
    // Borrowed from the device that made the texture, never freed here.
    std::vector<std::string>* m_calls;
};

class CRecordingGraphics : public CGraphics
{
    ORV_CLASS_DESC_BASE(CRecordingGraphics, CGraphics)

public:
    explicit CRecordingGraphics(CWindowRecord* record) : CGraphics(record) {}

    std::vector<std::string> calls;
    // When true, CreateHardwareTexture still records the call but returns an empty reference,
    // which lets a test follow the caller's failure path.
    bool failTextures = false;
    // The answer of IsHardware. CTestApplication allows a letterbox only when this is true as well
    // as the device's own setting.
    bool hardware = true;
    int textureCount = 0;

    // The arguments of one SetCursor call, kept as values so that a test can check each decision
    // of UpdateCursor separately.
    struct SCursorCall
    {
        bool show;
        bool shownBefore;
        int32_t kind;
        bool inside;
    };
    std::vector<SCursorCall> cursorCalls;
    std::vector<std::pair<int32_t, int32_t>> mouseMoves;
    // Off by default, so cursor decisions are only recorded and the platform's cursor and display
    // counter stay untouched. When on, countFirst is passed along as the last argument of
    // ApplySystemCursor.
    bool applySystemCursor = false;
    bool countFirst = false;

    using CGraphics::ApplySystemCursor;
    using CGraphics::SetCurrentMode;

    bool IsHardware() override { return hardware; }
    void OnActivate(bool active) override { calls.push_back(active ? "OnActivate:1" : "OnActivate:0"); }
    void SetCursor(bool show, bool shownBefore, int32_t kind, bool inside) override
    {
        cursorCalls.push_back(SCursorCall{show, shownBefore, kind, inside});
        if (applySystemCursor)
            ApplySystemCursor(show, kind, countFirst);
    }
    void OnMouseMove(int32_t x, int32_t y) override { mouseMoves.emplace_back(x, y); }
    void SetLight(int32_t, const SLight&) override { calls.push_back("SetLight"); }
    void SetMaterial(int32_t, const SMaterial&) override { calls.push_back("SetMaterial"); }
    void SetFog(const SFog&) override { calls.push_back("SetFog"); }
    void SetPerspective(float, float, float, float) override { calls.push_back("SetPerspective"); }
    void SetOrtho(float, float, float, float) override { calls.push_back("SetOrtho"); }
    void SetOrtho2D(float, float, float, float) override { calls.push_back("SetOrtho2D"); }
    void DrawPrimitive(int32_t type, const ref_ptr<CVertexBuffer>&, int32_t start, int32_t count,
                       const ref_ptr<CIndexBuffer>&) override
    {
        // Records the vertices used and not the primitive arguments: a triangle strip with start 2
        // and count 3 appears as "DrawPrimitive:2+5".
        SVertexRange range = GetPrimitiveVertexRange(type, start, count);
        calls.push_back("DrawPrimitive:" + std::to_string(range.first) + "+" + std::to_string(range.count));
    }
    void CreateVertexBuffer(ref_ptr<CVertexBuffer>&, int32_t, int32_t, uint32_t, bool) override
    {
        // The caller's reference is left as it was and no buffer is made. Code that goes on to
        // fill the buffer needs a device that overrides this, as CBarsDevice does.
        calls.push_back("CreateVertexBuffer");
    }
    void CreateIndexBuffer(ref_ptr<CIndexBuffer>&, int32_t, int32_t, bool) override
    {
        calls.push_back("CreateIndexBuffer");
    }
    void CreatePixelShader(ref_ptr<CPixelShader>&, const char*) override
    {
        // Shaders fail by exception and not by an empty reference, so the caller has to be ready
        // to catch it.
        throw CException("Engine::Graphics::CPixelShader_TEST : FAILED : NOT IMPLEMENTED");
    }
    void CreateVertexShader(ref_ptr<CVertexShader>&, const char*) override
    {
        throw CException("Engine::Graphics::CVertexShader_TEST : FAILED : NOT IMPLEMENTED");
    }
    void CreateHardwareTexture(ref_ptr<CHardwareTexture>& out, const CTextureDescription& description) override
    {
        // Recorded before the failure check, so a failed attempt also shows in the list, though it
        // does not use up a texture number.
        calls.push_back("CreateHardwareTexture");
        if (failTextures)
        {
            // Clears whatever the caller passed in, so an older texture cannot be mistaken for the
            // new one.
            out.Reset();
            return;
        }
        auto* texture = new CTestTexture(this, &calls);
        // Numbered from 1 in order of creation, which gives entries such as "release:t1:alive".
        texture->m_name = "t" + std::to_string(++textureCount);
        texture->InitFromDescription(description);
        out = texture;
    }
    void CreateRenderTarget(ref_ptr<CRenderTarget>&, int32_t, int32_t, CTextureFormat*) override
    {
        calls.push_back("CreateRenderTarget");
    }
    bool IsColorRGBA() override { return true; }
    void gClear(uint32_t) override { calls.push_back("gClear"); }
    bool gBeginScene() override { return true; }
    void gEndScene() override {}
    void gFlipBuffers() override {}
    bool Init() override { return true; }
    void Done() override {}
    bool ChangeVideoMode(CVideoMode mode) override
    {
        // Works on the by-value copy, so the caller's mode does not change; the adjusted one has
        // to be read back with GetCurrentMode.
        AdjustVideoMode(mode);
        SetCurrentMode(mode);
        return true;
    }
    bool Create(const CString&, const CVideoMode* mode) override
    {
        // A null mode keeps the current one. Unlike ChangeVideoMode, the mode is taken as given,
        // with no adjustment.
        if (mode)
            SetCurrentMode(*mode);
        m_created = 1;
        return true;
    }
    void Destroy() override {}
    void SetRenderTarget(const ref_ptr<CRenderTarget>&) override {}
    void GetRenderTarget(ref_ptr<CRenderTarget>& out) override { out.Reset(); }
    void GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) override { out.Reset(); }
    void ReservedOperation(uint32_t, uint32_t) override {}
    void SetRenderTargetTexture(int32_t, const ref_ptr<CRenderTarget>&) override {}
    void SetTexture(int32_t, const ref_ptr<CTextureHandle>&) override {}
    void SetTextureWrap(int32_t, int32_t, int32_t) override {}
    void SetTextureFilter(int32_t stage, int32_t minFilter, int32_t magFilter, int32_t mipFilter,
                          uint32_t mask) override
    {
        // The fields are stage, minification, magnification, mip filter and mask, so
        // "SetTextureFilter:1:2:1:1:0" is stage 1 with minification 2.
        calls.push_back("SetTextureFilter:" + std::to_string(stage) + ":" + std::to_string(minFilter) + ":" +
                        std::to_string(magFilter) + ":" + std::to_string(mipFilter) + ":" + std::to_string(mask));
    }
    void SetCullMode(int32_t) override {}
    void SetFrontFace(int32_t) override {}
    void gSwitch(int32_t state, bool on) override
    {
        calls.push_back("gSwitch:" + std::to_string(state) + (on ? ":1" : ":0"));
    }
    void SetBlendFunc(int32_t, int32_t, uint32_t) override {}
    void SetDepthFunc(int32_t) override {}
    void SetColorMaterial(int32_t) override {}
    void SetLocalViewer(bool) override {}
    void SetAmbientLight(float, float, float, float) override {}
    void SetTwoSidedLighting(bool) override {}
    void SetColorMask(bool, bool, bool, bool) override {}
    void SetAlphaFunc(int32_t, float) override {}
    void SetShadeModel(int32_t) override {}
    void SetStencilMask(uint32_t) override {}
    void SetStencilOp(int32_t, int32_t, int32_t) override {}
    void SetStencilFunc(int32_t, int32_t, uint32_t) override {}
    void SetTexCoordGen(int32_t, int32_t) override {}
    void SetTextureMatrix(int32_t, const Geometry::CMatrix34&) override {}
    void SetTextureStageOp(int32_t, int32_t, int32_t, int32_t, const SColor4&, int32_t, const SColor4&) override {}
    void gSetViewport(int32_t, int32_t, int32_t, int32_t) override {}
};

// The application behind the window record: records its calls.
class CTestApplication : public IGraphicsApplication
{
public:
    std::vector<std::string> calls;
    // Counted apart from the call list, so a pause made by the pump does not disturb comparisons
    // of the whole list.
    int soundPauses = 0;
    CVideoMode* lastRequest = nullptr;
    CGraphics* device = nullptr;
    // The display size that OnVideoModeRequest fits modes into. It starts at 0 x 0, so a test that
    // sets a device must set this as well before requesting a mode.
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;

    void PauseSoundDriver() override { ++soundPauses; }
    // The key table maps letters and Return/Alt to themselves + 1000; others are absent.
    int32_t TranslateKey(uint32_t vk) const override
    {
        // The offset makes a translated key easy to tell from a raw code: 'B' (66) gives 1066 and
        // Return gives 1013, while F1 gives -1.
        if ((vk >= 'A' && vk <= 'Z') || vk == 13 || vk == 18)
            return int32_t(vk) + 1000;
        return -1;
    }
    void Activate(bool active) override
    {
        // Follows the device's activation, and the pump reads it to decide whether it may block.
        // The flag set next marks the change itself and stays up until someone clears it, as the
        // pump does with m_justDeactivated.
        m_windowActive = active;
        (active ? m_justActivated : m_justDeactivated) = 1;
        calls.push_back(active ? "Activate:1" : "Activate:0");
    }
    void Pause(bool pause) override
    {
        // Only raises the flag; the sound is paused later, when the pump finds m_justPaused set.
        if (pause)
            m_justPaused = 1;
        else
            m_justResumed = 1;
        calls.push_back(pause ? "Pause:1" : "Pause:0");
    }
    void OnKeyDown(int32_t key) override { calls.push_back("KeyDown:" + std::to_string(key)); }
    void OnKeyUp(int32_t key) override { calls.push_back("KeyUp:" + std::to_string(key)); }
    void OnChar(char16_t c) override { calls.push_back("Char:" + std::to_string(int(c))); }
    void OnMouseMove(int32_t x, int32_t y) override
    {
        calls.push_back("MouseMove:" + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseWheel(int32_t delta) override { calls.push_back("Wheel:" + std::to_string(delta)); }
    void OnMouseButtonDown(int32_t b) override { calls.push_back("ButtonDown:" + std::to_string(b)); }
    void OnMouseButtonUp(int32_t b) override { calls.push_back("ButtonUp:" + std::to_string(b)); }
    void OnMouseLeave() override { calls.push_back("Leave"); }
    void OnMouseEnter() override { calls.push_back("Enter"); }
    void RequestFullscreenToggle() override { calls.push_back("Toggle"); }
    void OnVideoModeRequest(CVideoMode& mode) override
    {
        calls.push_back("VideoModeRequest");
        // Fills in the caller's mode in place. Without a device the request is only recorded and
        // the mode comes back unchanged.
        if (device)
            CGraphics::ComputeLetterbox(desktopWidth, desktopHeight, mode,
                                        device->m_letterboxAllowed && device->IsHardware());
    }
};

// A bitmap of width x height pixels of one colour.
inline ref_ptr<CBitmap> MakeFilledBitmap(int32_t width, int32_t height, uint32_t color)
{
    ref_ptr<CBitmap> bitmap = new CBitmap;
    bitmap->Create(width, height);
    // The sides are widened before they are multiplied, as a product such as 50000 x 50000 would
    // overflow 32 bits.
    std::fill(bitmap->GetPixels(), bitmap->GetPixels() + size_t(width) * size_t(height), color);
    return bitmap;
}

// A texture of the device made from the bitmap; the bitmap keeps its pixels unless asked (a
// texture whose pixels are gone comes back after a reset only when its owner uploads it again).
inline ref_ptr<CHardwareTexture> MakeDeviceTexture(CGraphics& device, const ref_ptr<CBitmap>& bitmap,
                                                   bool releasePixels = false)
{
    CTextureDescription description;
    description.bitmap = bitmap;
    description.releasePixels = releasePixels ? 1 : 0;
    ref_ptr<CHardwareTexture> texture;
    // The result arrives through the reference, which stays empty if the device could not make a
    // texture, for example with failTextures set.
    device.CreateHardwareTexture(texture, description);
    return texture;
}

// Sends the log to a temporary file for the life of the object; Text() reads it.
class CLogCapture
{
public:
    CLogCapture()
    {
        // The process id keeps test programs running side by side apart, and the serial number
        // does the same for several captures within one process.
        m_path = std::filesystem::temp_directory_path() /
                 ("orvanta_graphics_log_" + std::to_string(::getpid()) + "_" + std::to_string(s_serial++) + ".txt");
        CLog& log = CLog::Get();
        log.SetFileName(m_path.string().c_str());
        log.SetIndentLevel(0);
        // Each entry has to reach the file at once, because Text reads the file while the log is
        // still open.
        log.SetWriteThrough(true);
        log.Open(false);
    }
    ~CLogCapture()
    {
        // The log is closed before its file is removed, so nothing still has the file open at that
        // point.
        CLog::Get().Close();
        CLog::Get().SetFileName("");
        // The overload with an error code does not throw, which matters in a destructor: an
        // exception leaving it would end the program.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    std::string Text() const
    {
        // Reads the whole file anew on each call, so entries written since the last call are
        // included. A file that cannot be opened gives an empty string.
        std::ifstream in(m_path);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    // Number of times a text occurs in the log.
    size_t Count(const std::string& needle) const
    {
        std::string text = Text();
        size_t count = 0;
        // The search moves on by one character and not by the length of the text, so overlapping
        // matches count: "aa" occurs twice in "aaa".
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

private:
    // Inline, so the test files including this header share one counter without a separate source
    // file to define it.
    static inline int s_serial = 0;
    std::filesystem::path m_path;
};

} // namespace GraphicsTest
