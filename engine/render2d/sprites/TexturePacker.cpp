// The sprite atlas builder: a short driver (Pack) over named steps: trimming, splitting,
// packing, making the pages, placing, copying pixels and building meshes.
#include "engine/render2d/sprites/TexturePacker.h"

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <map>
#include <memory>

#include "engine/core/base/Exception.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/graphics/DirtyRects.h"
#include "engine/image/Bitmap.h"
#include "engine/render2d/RectPacker.h"

namespace AnimSDK {

namespace {

// Thrown wherever a page is too small for its content: for a grid step or a cell below one pixel,
// and for a piece whose placed size exceeds its page.
const char kTooSmall[] = "Result texture size is too small!\nPlease choose larger size.";
// The border repeats the edge pixels 2 pixels wide on every side.
constexpr int32_t kBorder = 4;
// How far a flattened outline may stray from its curve, in pixels.
constexpr float kOutlineTolerance = 0.25f;

// Alpha is the top byte of a pixel, so 0x80FF0000 gives 0x80, that is 128.
uint8_t Alpha(uint32_t pixel) { return uint8_t(pixel >> 24); }

// The pieces of one profile: its page size, the sizes to pack and their placements.
struct SPageSet
{
    // Borrows the profile from the project, which must outlive the set. The packer takes its page
    // size here, so a later change to the profile's size would not reach it.
    SPageSet(const CCompressionProfile* profile)
        : profile(profile), packer(profile->maxTextureWidth, profile->maxTextureHeight)
    {
    }
    const CCompressionProfile* profile;
    CRectPacker packer;
    // Null until MakePages makes the set's first page. A profile that got no pieces to pack
    // therefore need not add a copy of itself to the library.
    CCompressionProfile* libraryProfile = nullptr;
    // The library bitmap index of the set's first page.
    int32_t firstBitmap = 0;
};

// The grid step of a profile: the page, less the border when there is one. A step below 1
// would cut no piece at all (and divide by zero), so such a page is refused.
void GetGridStep(const CCompressionProfile& profile, int32_t& stepX, int32_t& stepY)
{
    // The border comes off the step because PlacedSize adds it back: a 512 pixel page with a
    // border gives a step of 508, and a full piece then takes exactly 508 + 4 = 512.
    stepX = profile.maxTextureWidth - (profile.border ? kBorder : 0);
    stepY = profile.maxTextureHeight - (profile.border ? kBorder : 0);
    if (stepX < 1 || stepY < 1)
        throw Engine::CException(kTooSmall);
}

// Size a piece takes up on its page along one axis. The border goes on before the rounding, so
// that the final size is the multiple of 8: 13 pixels become 17 with the border and 24 once
// aligned. Rounding first would give 16 + 4 = 20.
int32_t PlacedSize(int32_t size, const CCompressionProfile& profile)
{
    if (profile.border)
        size += kBorder;
    if (profile.alignTo8)
        size = (size + 7) & ~7;
    return size;
}

// Records a source rectangle and the room it needs. Until PlacePiece stores the real page
// rectangle, placedRight and placedBottom hold just the placed size, which CutPieces hands to the
// packer. The piece keeps a plain pointer to its image, so the image must stay where it is until
// its pixels are copied.
void AddPiece(CAnimImage& image, const CPieceRect& r, const CCompressionProfile& profile)
{
    CAnimPiece piece;
    piece.image = &image;
    piece.sourceLeft = r.left;
    piece.sourceTop = r.top;
    piece.sourceRight = r.right;
    piece.sourceBottom = r.bottom;
    piece.placedRight = PlacedSize(r.right - r.left, profile);
    piece.placedBottom = PlacedSize(r.bottom - r.top, profile);
    image.pieces.push_back(std::move(piece));
}

// Cuts the region row by row into pieces of at most one step.
void TileRegion(CAnimImage& image, const CPieceRect& r, const CCompressionProfile& profile, int32_t stepX,
                int32_t stepY)
{
    // The steps must be at least 1 or the loops would not advance; GetGridStep refuses smaller
    // ones. The last piece of a row or column is cut at the region's edge: a width of 1000 with a
    // step of 508 gives 0 to 508 and 508 to 1000.
    for (int32_t top = r.top; top < r.bottom; top += stepY)
        for (int32_t left = r.left; left < r.right; left += stepX)
            AddPiece(image, {left, top, std::min(left + stepX, r.right), std::min(top + stepY, r.bottom)}, profile);
}

enum ECellKind : uint8_t
{
    CELL_EMPTY,
    CELL_OPAQUE,
    CELL_PARTIAL,
};

// Looks at alpha alone: one pixel that is neither 0 nor 255, or a mix of the two, makes the cell
// partial. The clear test comes first in the result, so a cell without pixels counts as empty.
ECellKind ClassifyCell(const CAnimPlainImage& image, const CPieceRect& cell)
{
    bool allOpaque = true;
    bool allClear = true;
    for (int32_t y = cell.top; y < cell.bottom; ++y)
        for (int32_t x = cell.left; x < cell.right; ++x)
        {
            const uint8_t a = Alpha(image.GetPixel(x, y));
            allOpaque = allOpaque && a == 255;
            allClear = allClear && a == 0;
        }
    return allClear ? CELL_EMPTY : allOpaque ? CELL_OPAQUE : CELL_PARTIAL;
}

// Modes 0 and 1: cells of a fraction of the page, selected by their alpha, covered by
// rectangles of at most cells-across x cells-down cells.
void SplitIntoCells(CAnimImage& image, const CPieceRect& r, const CCompressionProfile& profile)
{
    const CAnimation& animation = *image.animation;
    // Both counts are divisors below, so zero has to be refused before the cell size is worked
    // out.
    if (animation.cellsAcross < 1 || animation.cellsDown < 1)
        throw Engine::CException(kTooSmall);
    // The border is taken off each cell, so even a rectangle of the full number of cells fits the
    // page. With a 512 page, 4 cells across and a border, a cell is 128 - 4 = 124 wide, and four
    // cells plus one border need 496 + 4 = 500.
    const int32_t cellWidth = profile.maxTextureWidth / animation.cellsAcross - (profile.border ? kBorder : 0);
    const int32_t cellHeight = profile.maxTextureHeight / animation.cellsDown - (profile.border ? kBorder : 0);
    if (cellWidth < 1 || cellHeight < 1)
        throw Engine::CException(kTooSmall);
    // Rounded up so that a remainder gets its own cell: a region 300 wide with cells of 124 has
    // (300 + 123) / 124 = 3 columns, and cellRect cuts the last one to 52 pixels.
    const int32_t columns = (r.right - r.left + cellWidth - 1) / cellWidth;
    const int32_t rows = (r.bottom - r.top + cellHeight - 1) / cellHeight;
    // Turns a range of cells, with right and bottom exclusive, into image pixels. The cut at the
    // region's edge keeps ClassifyCell and the pieces from reaching past it.
    auto cellRect = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return CPieceRect{r.left + left * cellWidth, r.top + top * cellHeight,
                          std::min(r.left + right * cellWidth, r.right), std::min(r.top + bottom * cellHeight, r.bottom)};
    };
    std::vector<ECellKind> kinds(size_t(columns) * size_t(rows));
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            kinds[size_t(row) * columns + column] = ClassifyCell(image, cellRect(column, row, column + 1, row + 1));

    // Covers the cells of the selected kinds with rectangles and adds a piece for each. The grid
    // is fresh in each pass, so cells selected by one pass cannot be merged with those of another.
    auto coverPass = [&](auto selected) {
        Engine::Graphics::CCellGrid grid(columns, rows);
        bool any = false;
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                if (selected(kinds[size_t(row) * columns + column]))
                {
                    grid.SetCell(column, row, 1);
                    any = true;
                }
        // With no cell selected there is nothing to cover. A fully clear region thus yields no
        // pieces, and its frame ends up without any.
        if (!any)
            return;
        std::vector<Engine::Graphics::SPixelRect> cover;
        // The search area is given by its last column and row, hence the minus one, while the
        // rectangles found are read with exclusive right and bottom. The cell counts limit their
        // size so that each piece still fits a page.
        grid.FindDirtyRectangles({0, columns - 1, 0, rows - 1}, cover, animation.cellsAcross, animation.cellsDown, -1);
        for (const Engine::Graphics::SPixelRect& c : cover)
            AddPiece(image, cellRect(c.left, c.top, c.right, c.bottom), profile);
    };
    // Mode 1 covers opaque and partly transparent cells separately, so a piece from the first pass
    // holds opaque pixels alone. The price can be more pieces: an opaque cell beside a partial one
    // gives two pieces here, where the single pass may join them.
    if (animation.splitMode == 1)
    {
        coverPass([](ECellKind kind) { return kind == CELL_OPAQUE; });
        coverPass([](ECellKind kind) { return kind == CELL_PARTIAL; });
    }
    else
        coverPass([](ECellKind kind) { return kind != CELL_EMPTY; });
}

// Mode 2: the largest fully opaque rectangle is a region of its own; the bands around it
// are the others.
void SplitAroundOpaqueCore(CAnimImage& image, const CPieceRect& r, const CCompressionProfile& profile)
{
    // Fetched before the search because both outcomes tile with it, and a page that is too small
    // is refused before the per-pixel work.
    int32_t stepX = 0, stepY = 0;
    GetGridStep(profile, stepX, stepY);
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    // One grid cell per pixel, in coordinates relative to the region. Only alpha 255 is marked, so
    // a pixel of 254 already breaks up the core.
    Engine::Graphics::CCellGrid grid(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (Alpha(image.GetPixel(r.left + x, r.top + y)) == 255)
                grid.SetCell(x, y, 1);
    std::vector<Engine::Graphics::SPixelRect> found;
    grid.FindDirtyRectangles({0, width - 1, 0, height - 1}, found, 0, 0, 1);
    // Without a single opaque pixel there is no core to cut around, and the whole region is tiled
    // as in the plain grid split.
    if (found.empty())
    {
        TileRegion(image, r, profile, stepX, stepY);
        return;
    }
    // The rectangle found is relative to the region, so the region's corner is added to get back
    // to image coordinates.
    const CPieceRect core{r.left + found[0].left, r.top + found[0].top, r.left + found[0].right,
                          r.top + found[0].bottom};
    // The top and bottom bands run the full width and the side bands have just the core's height,
    // so the five regions cover the area once without overlap. For a region of 100 x 80 with its
    // core at 20, 10 to 70, 60 the areas are 2500, 1000, 2000, 1000 and 1500, together 8000.
    const CPieceRect regions[] = {
        core,
        {r.left, r.top, r.right, core.top},
        {r.left, core.bottom, r.right, r.bottom},
        {r.left, core.top, core.left, core.bottom},
        {core.right, core.top, r.right, core.bottom},
    };
    // A core that touches an edge of the region leaves an empty band there, which is skipped.
    // Regions larger than a grid step, the core included, are still cut into several pieces.
    for (const CPieceRect& region : regions)
        if (region.right > region.left && region.bottom > region.top)
            TileRegion(image, region, profile, stepX, stepY);
}

bool IsSlash(char c) { return c == '/' || c == '\\'; }

// Twice the signed area of the closed polyline.
double SignedArea(const Engine::Geometry::CPolygon::PointList& points)
{
    // The corners (0,0), (1,0), (1,1), (0,1) sum to +2, and the same corners in reverse to -2.
    // BuildPieceMesh needs just the sign, to learn which way round the outline runs.
    double area = 0.0;
    for (size_t i = 0, n = points.size(); i < n; ++i)
    {
        const auto& a = points[i];
        // The modulo joins the last point to the first, so the list need not repeat its starting
        // point.
        const auto& b = points[(i + 1) % n];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area;
}

// The first outline whose name equals the image's name, or null. The result points into the
// animation's outline list and is good only while that list is unchanged.
const CAnimOutline* FindOutline(const CAnimImage& image)
{
    const CAnimation& animation = *image.animation;
    for (const CAnimOutline& outline : animation.outlines)
    {
        const Engine::CString name = animation.localizedOutlineNames && animation.project
                                         ? CTexturePacker::LocalizeOutlineName(outline.name, animation.project->language)
                                         : outline.name;
        // The lengths are compared first so that std::equal cannot run past the end of the image's
        // name. The match is exact and case-sensitive.
        if (name.GetLength() == image.name.GetLength() &&
            std::equal(name.c_str(), name.c_str() + name.GetLength(), image.name.c_str()))
            return &outline;
    }
    return nullptr;
}

// Every piece of the project's images, checked against its page and listed for packing.
void CutPieces(CAnimProject& project, std::map<int32_t, std::unique_ptr<SPageSet>>& sets)
{
    for (CAnimation* animation : project.animations)
    {
        if (!animation->profile)
            throw Engine::CException("AnimSDK::CTexturePacker::Pack : FAILED : animation '%s' has no profile",
                                     animation->name.c_str());
        // Sets are found by profile id, not by pointer. An id that is not among the project's
        // profiles makes at() throw.
        SPageSet& set = *sets.at(animation->profile->id);
        for (CAnimImage* image : animation->images)
        {
            // Drops pieces left by an earlier run, so that packing the same project again does not
            // pack them twice.
            image->pieces.clear();
            CPieceRect whole{0, 0, image->width, image->height};
            if (image->width < 1 || image->height < 1)
                throw Engine::CException("AnimSDK::CTexturePacker::Pack : FAILED : image '%s' has no pixels",
                                         image->name.c_str());
            // Trimming needs the consent of both the profile and the animation; otherwise the
            // whole image is split.
            if (animation->profile->trim && animation->trim)
                whole = CTexturePacker::TrimImage(*image);
            CTexturePacker::SplitImage(*image, whole, *animation->profile);
            for (const CAnimPiece& piece : image->pieces)
            {
                if (piece.PlacedWidth() > set.packer.GetPageWidth() || piece.PlacedHeight() > set.packer.GetPageHeight())
                    throw Engine::CException(kTooSmall);
                // The packer is told sizes and nothing about the pieces they belong to. PlacePiece
                // later asks for a placement by the same size, so a piece's placed size must not
                // change in between.
                set.packer.GetSizes().push_back({piece.PlacedWidth(), piece.PlacedHeight()});
            }
        }
    }
}

// One zeroed library bitmap per page, in ascending profile id; the placements' pages become
// library bitmap indices.
void MakePages(SprSDK::CSprSpriteLib& library, std::map<int32_t, std::unique_ptr<SPageSet>>& sets,
               int64_t& estimatedBytes)
{
    // The packers must have run already, since the page counts come from them.
    for (auto& [id, set] : sets)
    {
        const int32_t pageWidth = set->packer.GetPageWidth();
        const int32_t pageHeight = set->packer.GetPageHeight();
        const int32_t pages = set->packer.GetPageCount();
        // Bits for all pages of the set, divided down to bytes last: one 512 x 512 page at 4 bits
        // per pixel adds 131072. The cast on the first factor makes the whole product 64 bits
        // wide.
        estimatedBytes += int64_t(pageHeight) * pages * CTexturePacker::GetBitsPerPixel(*set->profile) * pageWidth / 8;
        // The library may already hold bitmaps, from earlier sets or from before the call.
        // Remembering where this set starts lets PlacePiece turn page numbers into library
        // indices.
        set->firstBitmap = int32_t(library.GetBitmaps().size());
        for (int32_t page = 0; page < pages; ++page)
        {
            if (!set->libraryProfile)
            {
                set->libraryProfile = library.AddProfile();
                // Copying the profile overwrites the id as well, so the unique id that AddProfile
                // chose is saved first and put back after.
                const int32_t libraryId = set->libraryProfile->id;
                *set->libraryProfile = *set->profile;
                set->libraryProfile->id = libraryId;
            }
            // The smart pointer keeps the bitmap until it is handed to the library, so it is freed
            // if Allocate throws.
            std::unique_ptr<CAnimBitmap> bitmap(library.CreateBitmap());
            bitmap->Allocate(pageWidth, pageHeight);
            bitmap->profile = set->libraryProfile;
            library.AddBitmap(bitmap.release());
        }
    }
}

// Trades the size-only rectangle from AddPiece for a real position. Runs after MakePages, because
// it needs firstBitmap. Pieces of equal size may get each other's placements, which does no harm
// since the pixels are copied later.
void PlacePiece(CAnimPiece& piece, SPageSet& set)
{
    CRectPlacement* placement = set.packer.TakePlacement(piece.PlacedWidth(), piece.PlacedHeight());
    if (!placement)
        throw Engine::CException("AnimSDK::CTexturePacker::Pack : FAILED : a piece was not placed");
    const int32_t sourceWidth = piece.sourceRight - piece.sourceLeft;
    const int32_t sourceHeight = piece.sourceBottom - piece.sourceTop;
    piece.placedLeft = placement->left;
    piece.placedTop = placement->top;
    piece.placedRight = placement->right;
    piece.placedBottom = placement->bottom;
    // Page 1 of a set that starts at library bitmap 3 becomes 4. MakeSprites uses the result as an
    // index into the library's bitmap list.
    piece.page = placement->page + set.firstBitmap;
    piece.destX = placement->left;
    piece.destY = placement->top;
    if (set.profile->border)
    {
        // Centres the pixels in the placed rectangle, sharing out alignment padding as well. A
        // width of 13 placed as 17 gets 2 pixels on either side; placed as 24 it gets 5 on the
        // left and 6 on the right. Without a border the pixels start at the corner and the padding
        // falls to the right and bottom.
        piece.destX += (piece.PlacedWidth() - sourceWidth) / 2;
        piece.destY += (piece.PlacedHeight() - sourceHeight) / 2;
    }
    // Shifts the source edge by the same distance as its start, so the size is kept: a source from
    // 100 to 113 with destX 37 ends at 113 + (37 - 100) = 50.
    piece.destRight = piece.sourceRight + (piece.destX - piece.sourceLeft);
    piece.destBottom = piece.sourceBottom + (piece.destY - piece.sourceTop);
}

// Turns each animation into a sprite and each image into a frame, filling the page pixels along
// the way. Needs every piece placed, since the copy, the mesh and the frame rectangle all depend
// on the destination.
void MakeSprites(CAnimProject& project, SprSDK::CSprSpriteLib& library)
{
    for (CAnimation* animation : project.animations)
    {
        std::unique_ptr<SprSDK::CSprSprite> sprite(library.CreateSprite());
        // The name has to be set before AddSprite, which files the sprite under it.
        sprite->name = animation->name;
        sprite->timing.framesPerSecond = animation->framesPerSecond;
        sprite->timing.loopCount = animation->loopCount;
        sprite->timing.reverse = animation->reverse;
        sprite->timing.pingPong = animation->pingPong;
        sprite->releasePixels = animation->releasePixels;
        sprite->textureOption = animation->textureOption;
        // Ownership passes to the library on the next line; this plain pointer is kept to fill in
        // the frames afterwards.
        SprSDK::CSprSprite* added = sprite.get();
        library.AddSprite(sprite.release());
        for (CAnimImage* image : animation->images)
        {
            SprSDK::CSprFrame& frame = added->frames.emplace_back();
            frame.owner = added;
            frame.width = image->frameWidth;
            frame.height = image->frameHeight;
            for (CAnimPiece& piece : image->pieces)
            {
                CAnimBitmap* page = library.GetBitmaps()[size_t(piece.page)];
                CTexturePacker::CopyPiecePixels(piece, *page);
                CTexturePacker::BuildPieceMesh(piece, page->width, page->height);
                SprSDK::CSprFramePiece& out = frame.pieces.emplace_back();
                out.bitmap = page;
                out.placed = true;
                // The position within the source image, so a trimmed or split image is put
                // together again at its original place in the frame.
                out.x = piece.sourceLeft;
                out.y = piece.sourceTop;
                // The bitmap rectangle is the destination without its border or padding; those
                // pixels exist on the page but are not part of the drawn piece.
                out.left = piece.destX;
                out.top = piece.destY;
                out.right = piece.destRight;
                out.bottom = piece.destBottom;
                out.mesh = piece.mesh;
            }
        }
    }
}

} // namespace

// Runs the steps in an order they depend on: cutting collects sizes, packing gives placements and
// page counts, making the pages fixes the library indices, placing uses both, and the sprites come
// last because they copy pixels to the placed positions. New pages and sprites are added to what
// the library already holds.
void CTexturePacker::Pack(CAnimProject& project, SprSDK::CSprSpriteLib& library, int32_t& estimatedBytes)
{
    // Ordered by id, which also fixes the order of the new pages. Of several profiles sharing an
    // id, the first in the project is used.
    std::map<int32_t, std::unique_ptr<SPageSet>> sets;
    for (const CCompressionProfile* profile : project.profiles)
        if (!sets.count(profile->id))
            sets.emplace(profile->id, std::make_unique<SPageSet>(profile));

    // Every piece is tested against its page before anything goes into the library.
    CutPieces(project, sets);
    for (auto& [id, set] : sets)
        set->packer.Pack();
    // Summed wider than int32 so that many large pages cannot overflow; the result saturates.
    int64_t estimate = 0;
    MakePages(library, sets, estimate);
    for (CAnimation* animation : project.animations)
        for (CAnimImage* image : animation->images)
            for (CAnimPiece& piece : image->pieces)
                PlacePiece(piece, *sets.at(animation->profile->id));
    MakeSprites(project, library);
    estimatedBytes = int32_t(std::min<int64_t>(estimate, INT32_MAX));
}

// Wraps one picture in a temporary project of a single one-frame animation and packs it into the
// library. The project can be dropped afterwards because the library has its own copies of the
// profile, the pixels and the timing.
void CTexturePacker::PackLocalBitmap(SprSDK::CSprSpriteLib& library, const Engine::CString& spriteName,
                                     const uint32_t* pixels, int32_t width, int32_t height)
{
    CAnimProject project;
    CCompressionProfile* profile = project.AddProfile();
    // With the border the grid step is 508, so under the grid split a picture 600 wide becomes
    // pieces of 508 and 92.
    profile->maxTextureWidth = 512;
    profile->maxTextureHeight = 512;
    profile->border = true;
    profile->colorCodec = COLOR_CODEC_PNG_RGBA;
    // A fresh project holds no animation, so the name is always new to it.
    CAnimation* animation = project.AddAnimation(spriteName);
    animation->releasePixels = false;
    CAnimImage* image = animation->AddImage();
    image->Allocate(width, height);
    // The count comes from the allocated image, so the caller must supply at least that many
    // pixels, in the same order as the image stores them.
    std::copy(pixels, pixels + image->pixels.size(), image->pixels.begin());
    image->frameWidth = width;
    image->frameHeight = height;
    int32_t estimatedBytes = 0;
    Pack(project, library, estimatedBytes);
}

CPieceRect CTexturePacker::TrimImage(const CAnimPlainImage& image)
{
    // Starts inverted, with left and top at the far edge and right and bottom at -1, so the first
    // visible pixel sets all four. A right edge still at -1 means that no pixel had any alpha.
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (Alpha(image.GetPixel(x, y)) != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A fully clear image still gives one pixel rather than an empty rectangle, so the grid split
    // makes one small piece for it.
    if (right < 0)
        return {0, 0, 1, 1};
    // Keeps one clear pixel around the content where the image has room. The maxima are inclusive,
    // so + 2 is one to make them exclusive and one for the margin: content in columns 10 to 19
    // gives 9 to 21.
    return {std::max(left - 1, 0), std::max(top - 1, 0), std::min(right + 2, image.width),
            std::min(bottom + 2, image.height)};
}

void CTexturePacker::SplitImage(CAnimImage& image, const CPieceRect& rect, const CCompressionProfile& profile)
{
    // Either the profile or the animation can ask for the split by alpha; the plain grid is used
    // when neither does.
    if (profile.fitOutline || (image.animation && image.animation->fit))
        SplitCells(image, rect, profile);
    else
        SplitGrid(image, rect, profile);
}

void CTexturePacker::SplitGrid(CAnimImage& image, const CPieceRect& rect, const CCompressionProfile& profile)
{
    int32_t stepX = 0, stepY = 0;
    GetGridStep(profile, stepX, stepY);
    TileRegion(image, rect, profile, stepX, stepY);
}

void CTexturePacker::SplitCells(CAnimImage& image, const CPieceRect& rect, const CCompressionProfile& profile)
{
    // Any mode other than 2 goes to the cell split, which in turn treats all but mode 1 as a
    // single pass.
    if (image.animation->splitMode == 2)
        SplitAroundOpaqueCore(image, rect, profile);
    else
        SplitIntoCells(image, rect, profile);
}

// Fills the whole placed rectangle, border and padding included, and not just the destination
// inside it. Source coordinates outside the piece are clamped to its edge, which is what repeats
// the edge pixels.
void CTexturePacker::CopyPiecePixels(const CAnimPiece& piece, CAnimBitmap& page)
{
    const CAnimImage& image = *piece.image;
    const bool blend = image.animation && image.animation->blendOntoPage;
    for (int32_t row = piece.placedTop; row < piece.placedBottom; ++row)
    {
        // With sourceTop 0 and destY 2, rows 0 and 1 map to -2 and -1 and are clamped to source
        // row 0. The limits are the piece's own edges, so the border does not pick up the
        // neighbouring part of a split image.
        const int32_t sy = std::clamp(piece.sourceTop + (row - piece.destY), piece.sourceTop, piece.sourceBottom - 1);
        for (int32_t column = piece.placedLeft; column < piece.placedRight; ++column)
        {
            const int32_t sx =
                std::clamp(piece.sourceLeft + (column - piece.destX), piece.sourceLeft, piece.sourceRight - 1);
            const uint32_t source = image.GetPixel(sx, sy);
            uint32_t& target = page.pixels[size_t(row) * size_t(page.width) + size_t(column)];
            if (!blend)
            {
                target = source;
                continue;
            }
            // Alpha 0 leaves the page pixel as it was and 255 replaces it. In between the colours
            // are mixed, rounding down: 100 on the page and 200 in the source at alpha 128 give
            // (12700 + 25600) / 255 = 150.
            const uint32_t a = Alpha(source);
            uint32_t result = 0;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const uint32_t p = (target >> shift) & 0xFF;
                const uint32_t s = (source >> shift) & 0xFF;
                result |= ((p * (255 - a) + s * a) / 255) << shift;
            }
            result |= ((Alpha(target) * (255 - a) + a * a) / 255) << 24;
            target = result;
        }
    }
}

// Cuts the image's outline to the piece and stores it as triangles, with positions in source image
// pixels and texture coordinates on the page. The piece must already be placed. The mesh stays
// empty when outlines are off, no outline matches or the outline has fewer than three points.
void CTexturePacker::BuildPieceMesh(CAnimPiece& piece, int32_t pageWidth, int32_t pageHeight)
{
    piece.mesh = {};
    const CAnimImage& image = *piece.image;
    if (!image.animation || image.animation->outlinesOff != 0)
        return;
    const CAnimOutline* outline = FindOutline(image);
    if (!outline)
        return;
    Engine::Geometry::CPolygon::PointList points;
    outline->path.Flatten(points, kOutlineTolerance);
    if (points.size() < 3)
        return;

    Engine::Geometry::CTessellator tessellator;
    // Outline and rectangle are two contours of one polygon. Where only one of them covers an
    // area, once, the winding is 1 or -1 and the area is dropped; where both do, it is 2 or -2.
    tessellator.SetWindingRule(GLU_TESS_WINDING_ABS_GEQ_TWO);
    tessellator.BeginPolygon();
    tessellator.BeginContour();
    for (const auto& point : points)
        tessellator.AddVertex({point.x, point.y, 0.0f, 0u, 0.0f, 0.0f});
    tessellator.EndContour();
    // The rectangle runs the same way round as the outline, so that the inside of both
    // has a winding of 2 and the rule keeps only their intersection.
    const float l = float(piece.sourceLeft), t = float(piece.sourceTop);
    const float r = float(piece.sourceRight), b = float(piece.sourceBottom);
    // In the order listed below the corners have a positive signed area. For an outline with a
    // negative one they are taken backwards, since opposite directions would cancel to a winding
    // of 0 and lose the overlap.
    const bool positive = SignedArea(points) > 0.0;
    const float corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    tessellator.BeginContour();
    for (int i = 0; i < 4; ++i)
    {
        const float* c = corners[positive ? i : 3 - i];
        tessellator.AddVertex({c[0], c[1], 0.0f, 0u, 0.0f, 0.0f});
    }
    tessellator.EndContour();
    tessellator.EndPolygon();
    tessellator.Compact();

    // Moves a vertex from the image to the page and scales it by the page size: x 110 in a piece
    // with sourceLeft 100 and destX 37 lands at 47, and on a page 512 wide u is 47 / 512, about
    // 0.092.
    for (const auto& vertex : tessellator.Vertices())
        piece.mesh.vertices.push_back({vertex.x, vertex.y,
                                       (vertex.x - float(piece.sourceLeft) + float(piece.destX)) / float(pageWidth),
                                       (vertex.y - float(piece.sourceTop) + float(piece.destY)) / float(pageHeight)});
    for (uint16_t index : tessellator.Indices())
        piece.mesh.indices.push_back(index);
}

// Puts the language code into an outline name, in a place that depends on its form. With "de",
// "art/hero.png" becomes "art/hero_de.png", "art/hero" becomes "art/hero_de", "hero" becomes
// "de_hero" and ".png" becomes "de.png".
Engine::CString CTexturePacker::LocalizeOutlineName(const Engine::CString& name, const Engine::CString& language)
{
    const std::string text(name.c_str(), size_t(name.GetLength()));
    const std::string code(language.c_str(), size_t(language.GetLength()));
    size_t lastSlash = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
        if (IsSlash(text[i]))
            lastSlash = i;
    const size_t elementStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    const size_t dot = text.rfind('.');
    // A dot counts as the start of an extension only after the last slash. In "v1.2/hero" it
    // belongs to the folder, so the code goes at the end: "v1.2/hero_de".
    const bool dotInElement = dot != std::string::npos && dot >= elementStart;
    std::string result;
    if (dot == 0 && text.find('.', 1) == std::string::npos && lastSlash == std::string::npos)
        result = code + text; // only a leading '.': the code alone goes in front
    else if (dotInElement)
        result = text.substr(0, dot) + "_" + code + text.substr(dot);
    else if (lastSlash != std::string::npos || dot != std::string::npos)
        result = text + "_" + code;
    else
        result = code + "_" + text;
    return Engine::CString(result.c_str());
}

// Storage cost of a pixel under the profile's codec, from which MakePages works out the size
// estimate. It does not affect the pages in memory, whose pixels are 32 bits wide. Codecs without
// a case of their own count as 32 bits.
int32_t CTexturePacker::GetBitsPerPixel(const CCompressionProfile& profile)
{
    switch (profile.colorCodec)
    {
    case COLOR_CODEC_DDS:
        return profile.dxtVariant == 0 ? 4 : 8;
    case COLOR_CODEC_RAW:
        if (profile.rawPixelFormatIndex == 0 || profile.rawPixelFormatIndex == 7)
            return 32;
        return profile.rawPixelFormatIndex == 1 ? 24 : 16;
    case COLOR_CODEC_PVR:
        return profile.pvrtc4Bit ? 4 : 2;
    default:
        return 32;
    }
}

} // namespace AnimSDK
