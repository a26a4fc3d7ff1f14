#pragma once
// The window record that the application hands to its graphics device, and what the
// device needs of the application behind it. The application class of the engine core
// implements IGraphicsApplication; the device only calls through it.
#include <cstdint>
#include <string>

#include "platform/win32/Window.h"

namespace Engine::Graphics {

struct CVideoMode;

class IGraphicsApplication
{
public:
    virtual ~IGraphicsApplication() = default;

    // Flags the device reads (and the pump clears); the application maintains them.
    uint8_t m_windowActive = 0;    // true while the application's window is the active one
    uint8_t m_justActivated = 0;
    uint8_t m_justDeactivated = 0;
    uint8_t m_justPaused = 0;
    uint8_t m_justResumed = 0;
    uint8_t m_showSystemCursor = 0;
    int32_t m_screenOrientation = 0; // quarter turns, 0..3

    // Pauses the sound driver; does nothing when the application has none.
    virtual void PauseSoundDriver() = 0;
    // The engine's key code of a virtual key, -1 when the key is not in the table.
    virtual int32_t TranslateKey(uint32_t virtualKey) const = 0;

    virtual void Activate(bool active) = 0;
    virtual void Pause(bool pause) = 0;
    virtual void OnKeyDown(int32_t key) = 0;
    virtual void OnKeyUp(int32_t key) = 0;
    virtual void OnChar(char16_t character) = 0;
    virtual void OnMouseMove(int32_t x, int32_t y) = 0;
    virtual void OnMouseWheel(int32_t delta) = 0;
    virtual void OnMouseButtonDown(int32_t button) = 0; // 0 left, 1 right, 2 middle
    virtual void OnMouseButtonUp(int32_t button) = 0;
    virtual void OnMouseLeave() = 0;
    virtual void OnMouseEnter() = 0;
    virtual void RequestFullscreenToggle() = 0;
    // Runs the device's ComputeLetterbox with the desktop size and the flag
    // (letterbox allowed and IsHardware).
    virtual void OnVideoModeRequest(CVideoMode& mode) = 0;

    // Called once a driver's device or frame buffer exists; the drivers ignore the
    // answer. The engine's application answers true and does nothing else.
    virtual bool OnGraphicsCreate() { return true; }
    // Called by the OpenGL and software drivers once they have the window's device context,
    // before the pixel format or frame buffer is made; the engine's application does nothing.
    virtual void OnGraphicsWindowCreated() {}
    // Called before a driver tears its device or frame buffer down.
    virtual void OnGraphicsDestroy() {}
    // Called after the device's textures were restored (after a reset).
    virtual void OnTexturesRestored() {}
    // Called while sprite textures are reloaded after a reset, when the device reports reload
    // progress: the total count and the index of the bitmap being reloaded. The application
    // draws a loading frame.
    virtual void OnReloadProgress(int32_t /*total*/, int32_t /*index*/) {}
};

// Owned by the application; the device keeps a plain pointer.
struct CWindowRecord
{
    IGraphicsApplication* application = nullptr;
    Platform::WindowHandle window = 0;
    uint8_t unicode = 0; // registered and created through the wide-text calls

    // Registers a window class through the wide-text call (every window is a
    // wide-text window here) and sets the Unicode flag. Returns 0 on failure.
    Platform::Atom RegisterWindowClass(const Platform::WindowClass& windowClass);
    // Creates the window (empty name) and stores its handle; true when a window exists.
    // The creation data (the driver's device) becomes the window's user data before
    // WM_CREATE is sent.
    bool CreateAppWindow(uint32_t exStyle, const std::u16string& className, uint32_t style, int32_t x, int32_t y,
                         int32_t width, int32_t height, void* creationData);
    // Sets the title of a window; the empty text clears it.
    void SetWindowTitle(Platform::WindowHandle window, const std::u16string& text);
    bool IsUnicodeWindow(Platform::WindowHandle window) const;
};

} // namespace Engine::Graphics
