#pragma once
// One atlas bitmap of a sprite library. In the file it is a colour stream (an image file in
// the profile's colour codec) and an optional alpha stream (a greyscale image of the alpha
// bytes in the profile's alpha codec); reading only remembers where the streams lie, and the
// pixels are decoded on demand (at load, and again after the device lost its textures).
//
// Bitmap record: int32 Nc, Nc bytes; int32 Na, Na bytes when Na > 0; int32 alpha bits.
// Pixels are 32-bit words in the default format (red in the low byte, alpha in the top).
#include <cstdint>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/image/PixelFormat.h"

namespace AnimSDK {

class CCompressionProfile;

class CAnimBitmap
{
public:
    explicit CAnimBitmap(void* owner = nullptr) : owner(owner) {}
    virtual ~CAnimBitmap();
    CAnimBitmap(const CAnimBitmap&) = delete;
    CAnimBitmap& operator=(const CAnimBitmap&) = delete;

    // Frees the pixels and allocates width x height zeroed words. A size of 2^30 words or
    // more (or a negative one) throws std::bad_alloc and leaves the bitmap as it was.
    void Allocate(int32_t newWidth, int32_t newHeight);
    void CopyFrom(const CAnimBitmap& other);
    void FreePixels();

    // Decodes the packed streams from the sprite file open for reading. Throws
    // Engine::CException "AnimSDK::CAnimBitmap::LoadImageFromSprFile - m_ImagePackSize < 0"
    // when there is no colour stream and "... - BitmapIO.Load Error" when a stream does not
    // decode; the bitmap then keeps its previous pixels.
    void LoadImageFromSprFile(Engine::CAbstractFile& stream);

    // The colour and alpha streams of the pixels in the profile's codecs. On success the
    // caller frees outData with free() (null and size 0 for "no alpha stream": the alpha
    // codec is none, or the colour stream carries its own alpha, see TakesAlphaStream). An
    // unknown codec fails.
    bool CompressImage(const CCompressionProfile& profile, int32_t& outSize, uint8_t*& outData) const;
    bool CompressAlpha(const CCompressionProfile& profile, int32_t& outSize, uint8_t*& outData) const;

    // Reads or writes the bitmap record; the bitmap's profile must be set.
    static void Serialize(Engine::CArchive& ar, CAnimBitmap& bitmap);

    int32_t width = 0;
    int32_t height = 0;
    uint32_t* pixels = nullptr; // from Engine::Graphics::AllocatePixelBuffer
    void* owner = nullptr;      // the library
    int32_t colorStreamSize = -1;
    int32_t alphaStreamSize = -1;
    int32_t colorStreamPosition = -1;
    int32_t alphaStreamPosition = -1;
    Engine::Graphics::CPixelFormat pixelFormat = Engine::Graphics::DefaultPixelFormat;
    CCompressionProfile* profile = nullptr;
};

// Reduces every alpha byte to its top `bits` bits, filling the bits below with the lowest
// kept bit (8 leaves alpha unchanged, 0 clears it).
uint32_t ReduceAlphaBits(uint32_t pixel, int32_t bits);

} // namespace AnimSDK
