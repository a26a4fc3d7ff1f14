#pragma once
// Bitmaps, decoded image descriptions, the resampling bitmap and the pixel converter.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/image/PixelFormat.h"

namespace Engine {
class CAbstractFile;
}

namespace Engine::Graphics {

// The bitmap limit: an image holds fewer than 2^30 pixels. Every size read from a file is
// checked against it (and refused when negative) before anything is allocated for it.
inline constexpr int64_t kMaxImagePixels = (int64_t(1) << 30) - 1;
bool IsImageSizeAllowed(int64_t width, int64_t height);

// Pixel buffers of image descriptions, bitmaps and raw image records are raw storage from
// one allocator, so that any of them can take over a buffer another one made (a bitmap takes
// the pixels its reader decoded). AllocatePixelBuffer returns null when memory is short.
uint8_t* AllocatePixelBuffer(size_t bytes);
void FreePixelBuffer(void* pixels);
// Freed buffers of kKeptPixelBlockMinBytes up to kKeptPixelBlockMaxBytes are kept (the last
// kMaxKeptPixelBlocks of them) and handed out again for a buffer of the same size, so that
// decoding page after page of a sprite file reuses one block. DropKeptPixelBlocks gives the
// kept ones back.
inline constexpr size_t kKeptPixelBlockMinBytes = size_t(1) << 20;
inline constexpr size_t kKeptPixelBlockMaxBytes = size_t(16) << 20;
inline constexpr size_t kMaxKeptPixelBlocks = 4;
size_t KeptPixelBlockCount();
void DropKeptPixelBlocks();

struct SPixelBufferDeleter
{
    void operator()(uint8_t* pixels) const { FreePixelBuffer(pixels); }
};
// A pixel buffer held by the code that fills it until it hands the buffer on.
using PixelBufferPtr = std::unique_ptr<uint8_t[], SPixelBufferDeleter>;

// The result of decoding one image. Plain value: whoever ends up with it frees the
// buffer through Release unless it is borrowed.
struct CImageData
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = nullptr; // from AllocatePixelBuffer unless borrowed
    uint8_t borrowed = 0;
    CPixelFormat format = DefaultPixelFormat;

    // Zeroes size, pixels and flag and sets the default format (frees nothing).
    void Init();
    // Frees the buffer unless it is borrowed.
    void Release();
    // Frees the buffer (unless borrowed) and sets width and height to 0.
    void Clear();
    // Releases the old buffer and takes a new one (from AllocatePixelBuffer) with its size
    // and format; the description then owns the buffer.
    void Assign(uint8_t* newPixels, int32_t newWidth, int32_t newHeight, const CPixelFormat& newFormat);
    // Whether it holds default-format pixels of a size above 0: what the writers take.
    bool HoldsDefaultPixels() const;
};

// A counted bitmap of width x height 32-bit words.
class CBitmap : public CReferenced
{
    ORV_CLASS_DESC_BASE(CBitmap, CReferenced)

public:
    CBitmap() = default;
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Allocates width x height words (contents undefined), replacing pixels the bitmap
    // may already have. A request of 2^30 words or more, or a negative size, throws
    // std::bad_alloc (the allocator's out-of-memory exception) and leaves the bitmap
    // unchanged.
    bool Create(int32_t width, int32_t height);

    // Decodes the image the engine file holds (any format the image readers know; DXT and
    // PVRTC data stay compressed with their block formats). On success the bitmap takes the pixels, size
    // and format, keeping its swapped flag; on failure it stays as it was and false is
    // returned.
    bool LoadFromStream(CAbstractFile& file);

    // Frees the pixel buffer; size and format stay, so that the bitmap still describes the
    // image (a texture made from it frees the copy it no longer needs).
    void FreePixels();

    // Takes over a buffer that a sprite-file bitmap decoded (from AllocatePixelBuffer): frees
    // the bitmap's own pixels, takes size, buffer and format, clears the swapped flag and
    // nulls the giver's pointer, so that the buffer has one owner. A null buffer leaves the
    // bitmap empty with the given size and format.
    void TakePixels(int32_t width, int32_t height, uint32_t*& pixels, const CPixelFormat& format);

    // Exchanges bytes 0 and 2 of every pixel and toggles the swapped flag.
    void SwapRedBlue();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint32_t* GetPixels() const { return m_pixels; }
    bool IsRedBlueSwapped() const { return m_redBlueSwapped != 0; }
    const CPixelFormat& GetFormat() const { return m_format; }
    void SetFormat(const CPixelFormat& format) { m_format = format; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t* m_pixels = nullptr;
    uint8_t m_redBlueSwapped = 0;
    CPixelFormat m_format = DefaultPixelFormat;
};

// The working image of the resizer.
class CBitmapHeader
{
public:
    CBitmapHeader();
    ~CBitmapHeader();
    CBitmapHeader(const CBitmapHeader&) = delete;
    CBitmapHeader& operator=(const CBitmapHeader&) = delete;

    // i / 255 for i = 0..255, computed in double precision.
    void InitFloatTable();
    // Keeps the buffer when the size is unchanged, else frees it and allocates
    // width x height words (contents undefined). Throws std::bad_alloc like CBitmap::Create.
    void Reallocate(int32_t width, int32_t height);
    // Copies size and format and duplicates the pixels (no buffer when the other has none).
    void CopyFrom(const CBitmapHeader& other);

    int32_t width = 0;
    int32_t height = 0;
    uint32_t* pixels = nullptr;
    uint8_t flag = 0;
    float floatTable[256] = {};
    CPixelFormat format = DefaultPixelFormat;
};

// Dither modes of the converter.
enum EDitherMode : int32_t
{
    DITHER_NONE = 0,
    DITHER_ORDERED = 1, // and every value other than 0 and 2
    DITHER_NOISE = 2,
};

// Converts a width x height rectangle of pixels. A pitch of 0 means width x bytes per
// pixel. DXT data converts into any mask format through the block decoder, and into the
// same DXT variant as a copy of its whole 4 x 4 blocks (pitches are ignored for both).
// PVRTC data converts into any mask format through its decoder (sides that are not powers of
// two throw Engine::CException).
void ConvertPixels(int32_t width, int32_t height, const CPixelFormat& sourceFormat, const void* source,
                   int32_t sourcePitch, const CPixelFormat& destFormat, void* dest, int32_t destPitch,
                   int32_t colorDither, int32_t alphaDither);

// Area-weighted box filter into the destination (always the default format).
void ResizeBitmap(const CBitmapHeader& source, int32_t newWidth, int32_t newHeight, CBitmapHeader& dest);

// The dithering tables: the 4 x 4 ordered matrix and the 128 x 128 noise table (0..63).
const uint8_t* GetOrderedDitherTable();
const uint8_t* GetNoiseDitherTable();

} // namespace Engine::Graphics
