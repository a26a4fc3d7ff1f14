#pragma once
// The sprite atlas builder: trims every image of a project, cuts it into pieces no larger
// than its profile's page, packs the pieces into atlas pages, makes one library bitmap per
// page, copies the pixels, and makes the sprites, frames and pieces that put each image
// together again. Everything it makes is appended to what the library already holds.
#include <cstdint>
#include <vector>

#include "engine/render2d/sprites/AnimProject.h"
#include "engine/render2d/sprites/SprSpriteLib.h"

namespace AnimSDK {

// Image rectangle; right and bottom are exclusive.
struct CPieceRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class CTexturePacker
{
public:
    // Builds the library's bitmaps, profiles and sprites from the project and returns the
    // estimated size in bytes of the pages through `estimatedBytes`. Throws Engine::CException
    // "Result texture size is too small!\nPlease choose larger size." when a piece cannot fit
    // a page (or the page is too small to cut pieces for); the library is then unchanged.
    static void Pack(CAnimProject& project, SprSDK::CSprSpriteLib& library, int32_t& estimatedBytes);

    // The packing step of a local bitmap: a fresh project with one profile (512 x 512 pages,
    // border, PNG colour) and one animation of the name, release-pixels off, of one frame made
    // from the width x height default-format pixels, packed into the library.
    static void PackLocalBitmap(SprSDK::CSprSpriteLib& library, const Engine::CString& spriteName,
                                const uint32_t* pixels, int32_t width, int32_t height);

    // ---- The named steps, exposed for tests ----

    // The smallest rectangle holding every pixel of non-zero alpha, grown by 1 on each side
    // and clamped to the image; (0, 0, 1, 1) for a fully transparent image.
    static CPieceRect TrimImage(const CAnimPlainImage& image);
    // Appends the pieces of the rectangle: cell splitting when the profile's fit-outline or
    // the animation's fit is on, else grid splitting.
    static void SplitImage(CAnimImage& image, const CPieceRect& rect, const CCompressionProfile& profile);
    static void SplitGrid(CAnimImage& image, const CPieceRect& rect, const CCompressionProfile& profile);
    static void SplitCells(CAnimImage& image, const CPieceRect& rect, const CCompressionProfile& profile);
    // Copies (or with the animation's blend flag blends) the piece's pixels into the page;
    // the border repeats the edge pixels of the source rectangle.
    static void CopyPiecePixels(const CAnimPiece& piece, CAnimBitmap& page);
    // The mesh of the piece from the animation's outline that matches the image's name; no
    // mesh when outlines are off or none matches.
    static void BuildPieceMesh(CAnimPiece& piece, int32_t pageWidth, int32_t pageHeight);
    // The outline entry name as it is compared with image names: unchanged, or with the
    // project's language code put in when the animation localizes outline names.
    static Engine::CString LocalizeOutlineName(const Engine::CString& name, const Engine::CString& language);
    // Bits per pixel of a page packed with the profile's colour codec.
    static int32_t GetBitsPerPixel(const CCompressionProfile& profile);
};

} // namespace AnimSDK
