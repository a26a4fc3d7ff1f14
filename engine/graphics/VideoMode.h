#pragma once
// The video-mode record, display-mode entries and texture-format records.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/image/PixelFormat.h"

namespace Engine::Graphics {

// The engine's request for a display mode; the device keeps a copy as its current mode.
struct CVideoMode
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;  // logical screen size the game draws in
    int32_t height = 0;
    int32_t colorBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    int32_t reserved = 0;
    int32_t refreshRate = 0;
    uint8_t fullscreen = 0;
    uint8_t vsync = 0;
    uint8_t keepPosition = 0;
    uint8_t centerWindow = 1;
    uint8_t hardwareAcceleration = 1;
    uint8_t forceFullscreen = 0;
    uint8_t forceWindowed = 0;
    uint8_t topmost = 1;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    int32_t aspectX = 0;
    int32_t aspectY = 1;
    int32_t contentLeft = 0;
    int32_t contentTop = 0;
    int32_t contentRight = 0;
    int32_t contentBottom = 0;
    uint8_t letterboxed = 0;
};

// One display mode.
struct CVideoModeEntry
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
    int32_t bitsPerPixel = 0;
    int32_t unused = 0;
};

// One texture format a driver accepts: the pixel format and the driver's own code.
class CTextureFormat : public CReferenced
{
    ORV_CLASS_DESC_BASE(CTextureFormat, CReferenced)

public:
    CTextureFormat(const CPixelFormat& format, int32_t driverCode) : m_format(format), m_driverCode(driverCode) {}

    const CPixelFormat& GetPixelFormat() const { return m_format; }
    int32_t GetDriverCode() const { return m_driverCode; }

private:
    CPixelFormat m_format;
    int32_t m_driverCode = 0;
};

// "R%dG%dB%dA%d", "DXT%d" (variant + 1), "PVRTC%d" (4 or 2); empty for another kind.
CString GetPixelFormatName(const CPixelFormat& format);

// A ratio reduced by the greatest common divisor of |a| and b, the sign staying on the
// first term. 0:0 has no divisor and is returned unchanged.
void ReduceRatio(int32_t& a, int32_t& b);

// Quarter-turn helpers of the screen orientation.
struct SSize
{
    int32_t width = 0;
    int32_t height = 0;
};
// Turns a size by the number of quarter turns (odd counts swap) and takes absolute values.
SSize RotateSize90(int32_t orientation, int32_t width, int32_t height);
SSize UnrotateSize90(int32_t orientation, int32_t width, int32_t height);
// Maps a point inside a rectangle of the given size into that rectangle turned by the
// orientation (0 leaves it unchanged).
void RotatePoint90InRect(int32_t& x, int32_t& y, int32_t width, int32_t height, int32_t orientation);

} // namespace Engine::Graphics
