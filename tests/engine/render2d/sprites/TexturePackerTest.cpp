// The sprite atlas builder: trimming, grid and cell splitting, placement with border and
// alignment, pixel copy and blend, outline meshes, the project's profiles and animations,
// and the refusal of pages too small to cut pieces for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/render2d/sprites/TexturePacker.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"

using namespace AnimSDK;

namespace {

using SprTest::MessageOf;

// Exercises the way an animation project becomes atlas pages and library sprites: trimming an
// image, cutting it into pieces, placing and copying them, and giving them outline meshes. Most
// tests fill an SProject's image with one pixel value, repaint parts with Fill, then either call
// one stage directly or run the whole of Pack. Results are read from two places: the pieces, which
// stay on the source image, and the library that Pack adds to. Pixel values hold alpha in the
// highest byte and red in the lowest, so 0xFF0000FF is opaque red.
const char kTooSmall[] = "Result texture size is too small!\nPlease choose larger size.";

// A project of one profile with the given page size and one animation "anim".
struct SProject
{
    // Tests that index page pixels with a literal row length of 512 depend on this default width.
    explicit SProject(int32_t pageWidth = 512, int32_t pageHeight = 512)
    {
        // Being the project's first profile, it is the one the animation below receives, so a test
        // that changes it changes how the animation's images are packed.
        profile = project.AddProfile();
        profile->maxTextureWidth = pageWidth;
        profile->maxTextureHeight = pageHeight;
        animation = project.AddAnimation("anim");
    }
    // An image filled with one pixel value.
    CAnimImage* AddImage(int32_t width, int32_t height, uint32_t pixel)
    {
        CAnimImage* image = animation->AddImage();
        image->Allocate(width, height);
        std::fill(image->pixels.begin(), image->pixels.end(), pixel);
        // The frame is as large as the pixel data, so these tests do not tell the two sizes apart.
        image->frameWidth = width;
        image->frameHeight = height;
        return image;
    }

    CAnimProject project;
    CCompressionProfile* profile = nullptr;
    CAnimation* animation = nullptr;
};

// Right and bottom are exclusive: {5, 5, 15, 15} paints pixels 5 to 14. Nothing is clamped, so the
// rectangle must lie inside the image.
void Fill(CAnimImage& image, const CPieceRect& r, uint32_t pixel)
{
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            image.pixels[size_t(y) * image.width + x] = pixel;
}

// The defaulted comparison lets whole vectors of rectangles be compared in one expectation.
struct SSource
{
    int32_t left, top, right, bottom;
    bool operator==(const SSource&) const = default;
};

// Keeps the order of the pieces, so an expectation fails on a changed cutting order as well as on
// changed bounds.
std::vector<SSource> SourcesOf(const CAnimImage& image)
{
    std::vector<SSource> out;
    for (const CAnimPiece& p : image.pieces)
        out.push_back({p.sourceLeft, p.sourceTop, p.sourceRight, p.sourceBottom});
    return out;
}

} // namespace

TEST(AnimProject, ProfilesAnimationsAndOutlineModes)
{
    CAnimProject project;
    EXPECT_STREQ(project.language.c_str(), "EN");
    CAnimation* early = project.AddAnimation("a");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->profile, nullptr) << "no profile yet";
    EXPECT_EQ(project.AddAnimation("a"), nullptr) << "names are unique";
    CCompressionProfile* first = project.AddProfile();
    EXPECT_EQ(first->id, 1001);
    EXPECT_STREQ(first->name.c_str(), "profile");
    EXPECT_EQ(early->profile, first) << "animations without a profile get the first";
    // With 1002 taken by hand, the next two profiles get 1001 and 1003: a new id fills a free
    // number and steps over a used one.
    first->id = 1002;
    EXPECT_EQ(project.AddProfile()->id, 1001);
    EXPECT_EQ(project.AddProfile()->id, 1003);
    EXPECT_EQ(project.AddAnimation("b")->profile, first);

    EXPECT_FLOAT_EQ(early->framesPerSecond, 15.0f);
    EXPECT_TRUE(early->trim);
    EXPECT_TRUE(early->releasePixels);
    EXPECT_EQ(early->cellsAcross, 4);
    // Mode 2 turns outlines off, yet the second argument is still stored. Mode 3 turns them on
    // again and raises the flag, which mode 0 lowers.
    early->SetOutlineMode(2, 7);
    EXPECT_EQ(early->outlinesOff, 1);
    EXPECT_FALSE(early->outlineModeFlag);
    EXPECT_EQ(early->outlineModeValue, 7);
    early->SetOutlineMode(3, 1);
    EXPECT_EQ(early->outlinesOff, 0);
    EXPECT_TRUE(early->outlineModeFlag);
    early->SetOutlineMode(0, 0);
    EXPECT_FALSE(early->outlineModeFlag);
}

TEST(TexturePacker, TrimKeepsOneTransparentPixelAround)
{
    SProject p;
    CAnimImage* image = p.AddImage(20, 20, 0);
    Fill(*image, {5, 5, 15, 15}, 0xFF00FF00u);
    CPieceRect r = CTexturePacker::TrimImage(*image);
    EXPECT_EQ((SSource{r.left, r.top, r.right, r.bottom}), (SSource{4, 4, 16, 16}));

    // Clamped at the image's edges, and a transparent image keeps one pixel.
    Fill(*image, {0, 0, 1, 20}, 0x01000000u);
    // Alpha 1 is enough to count as content. Together with the square, the content spans x 0 to 15
    // and y 0 to 20, so only the right edge has room to grow, to 16.
    r = CTexturePacker::TrimImage(*image);
    EXPECT_EQ((SSource{r.left, r.top, r.right, r.bottom}), (SSource{0, 0, 16, 20}));
    // White with alpha 0 is empty, because colour takes no part in trimming.
    r = CTexturePacker::TrimImage(*p.AddImage(8, 8, 0x00FFFFFFu));
    EXPECT_EQ((SSource{r.left, r.top, r.right, r.bottom}), (SSource{0, 0, 1, 1}));
}

TEST(TexturePacker, WideImageWithoutBorderNeedsTwoPages)
{
    SProject p;
    p.animation->trim = false;
    CAnimImage* image = p.AddImage(1000, 300, 0xFF112233u);
    SprSDK::CSprSpriteLib library;
    int32_t estimate = -1;
    CTexturePacker::Pack(p.project, library, estimate);
    // The image is cut at the page width, 512 + 488 = 1000. The two pieces fit one page neither
    // side by side (1000 > 512) nor stacked (300 + 300 = 600 > 512), hence the second page.
    EXPECT_EQ(SourcesOf(*image), (std::vector<SSource>{{0, 0, 512, 300}, {512, 0, 1000, 300}}));
    ASSERT_EQ(library.GetBitmaps().size(), 2u);
    EXPECT_EQ(estimate, 2 * 512 * 512 * 4) << "32 bits per pixel for PNG and JPEG pages";
    ASSERT_EQ(library.GetProfiles().size(), 1u);
    EXPECT_EQ(library.GetBitmaps()[0]->profile, library.GetProfiles()[0]);
    EXPECT_NE(library.GetProfiles()[0], p.profile) << "the library holds its own copy";

    ASSERT_EQ(library.GetSprites().size(), 1u);
    const SprSDK::CSprSprite& sprite = *library.GetSprites()[0];
    EXPECT_STREQ(sprite.name.c_str(), "anim");
    ASSERT_EQ(sprite.frames.size(), 1u);
    EXPECT_EQ(sprite.frames[0].width, 1000);
    ASSERT_EQ(sprite.frames[0].pieces.size(), 2u);
    const SprSDK::CSprFramePiece& second = sprite.frames[0].pieces[1];
    // A piece's x is its place within the frame, here the source's left edge, while left, top,
    // right and bottom are positions on its page.
    EXPECT_EQ(second.x, 512);
    EXPECT_EQ(second.right - second.left, 488);
    EXPECT_NE(sprite.frames[0].pieces[0].bitmap, second.bitmap);
    EXPECT_EQ(second.bitmap->pixels[size_t(second.top) * 512 + second.left], 0xFF112233u);
}

TEST(TexturePacker, BorderCentresTheSourceAndAlignmentRoundsUp)
{
    struct SCase
    {
        bool alignTo8;
        int32_t placedHeight, offsetX, offsetY;
    };
    // The border adds 2 pixels on each side: 300 x 200 becomes 304 x 204. Alignment then rounds up
    // to multiples of 8: 304 is one already, 204 becomes 208. The source is centred in the result,
    // so the offsets are (304 - 300) / 2 = 2 and (208 - 200) / 2 = 4.
    for (const SCase& c : {SCase{false, 204, 2, 2}, SCase{true, 208, 2, 4}})
    {
        SProject p;
        p.profile->border = true;
        p.profile->alignTo8 = c.alignTo8;
        p.animation->trim = false;
        CAnimImage* image = p.AddImage(300, 200, 0xFF0000FFu);
        // One differing corner pixel shows whether the border really copies the nearest edge
        // pixel; a plain image would not reveal where a border pixel came from.
        image->pixels[0] = 0xFF00FF00u; // top-left corner
        SprSDK::CSprSpriteLib library;
        int32_t estimate = 0;
        CTexturePacker::Pack(p.project, library, estimate);
        ASSERT_EQ(image->pieces.size(), 1u);
        const CAnimPiece& piece = image->pieces[0];
        EXPECT_EQ(piece.PlacedWidth(), 304);
        EXPECT_EQ(piece.PlacedHeight(), c.placedHeight);
        EXPECT_EQ(piece.destX - piece.placedLeft, c.offsetX);
        EXPECT_EQ(piece.destY - piece.placedTop, c.offsetY);
        EXPECT_EQ(piece.destRight - piece.destX, 300);
        EXPECT_EQ(piece.destBottom - piece.destY, 200);
        // The border repeats the edge pixels: the page's corner holds the image's corner.
        const CAnimBitmap& page = *library.GetBitmaps()[0];
        EXPECT_EQ(page.pixels[size_t(piece.placedTop) * 512 + piece.placedLeft], 0xFF00FF00u);
        // Placed right and bottom are exclusive, so the last border pixel is one less in each
        // direction.
        EXPECT_EQ(page.pixels[size_t(piece.placedBottom - 1) * 512 + piece.placedRight - 1], 0xFF0000FFu);
    }
}

TEST(TexturePacker, BlendOntoPage)
{
    SProject p;
    CAnimImage* image = p.AddImage(2, 1, 0);
    // The second pixel is blue at alpha 128, laid over a page of opaque red.
    image->pixels = {0x00FFFFFFu, 0x80FF0000u};
    CAnimPiece piece;
    piece.image = image;
    // Source, placed and destination rectangles coincide, so each source pixel lands on exactly
    // one page pixel with no border around it.
    piece.sourceRight = piece.placedRight = piece.destRight = 2;
    piece.sourceBottom = piece.placedBottom = piece.destBottom = 1;
    CAnimBitmap page;
    page.Allocate(2, 1);
    page.pixels[0] = page.pixels[1] = 0xFF0000FFu;
    p.animation->blendOntoPage = true;
    CTexturePacker::CopyPiecePixels(piece, page);
    EXPECT_EQ(page.pixels[0], 0xFF0000FFu) << "alpha 0 leaves the page pixel";
    // red (255 x 127 + 0 x 128) / 255 = 127, blue 128, alpha (255 x 127 + 128 x 128) / 255 = 191
    EXPECT_EQ(page.pixels[1], 0xBF80007Fu);
    p.animation->blendOntoPage = false;
    CTexturePacker::CopyPiecePixels(piece, page);
    EXPECT_EQ(page.pixels[0], 0x00FFFFFFu) << "copied as it is";
}

TEST(TexturePacker, CellSplittingModes)
{
    // 64 x 64 page in 4 x 4 cells of 16; the image is 32 x 32 (2 x 2 cells): top-left opaque,
    // top-right half transparent, bottom row empty.
    auto makeImage = [](SProject& p) {
        // With fit on, cutting follows a grid of cells whose size is the page size divided by the
        // cell counts, 64 / 4 = 16 here.
        p.animation->fit = true;
        p.animation->trim = false;
        CAnimImage* image = p.AddImage(32, 32, 0);
        Fill(*image, {0, 0, 16, 16}, 0xFFFFFFFFu);
        Fill(*image, {16, 0, 32, 16}, 0x80FFFFFFu);
        return image;
    };
    {
        SProject p(64, 64);
        CAnimImage* image = makeImage(p);
        // SplitImage takes its rectangle from the caller and needs neither trimming nor a library.
        // The two upper cells join into one 32 x 16 piece, since half transparent still counts as
        // not empty, and the empty lower row yields nothing.
        CTexturePacker::SplitImage(*image, {0, 0, 32, 32}, *p.profile);
        EXPECT_EQ(SourcesOf(*image), (std::vector<SSource>{{0, 0, 32, 16}})) << "mode 0: the cells that are not empty";
    }
    {
        SProject p(64, 64);
        CAnimImage* image = makeImage(p);
        p.animation->splitMode = 1;
        CTexturePacker::SplitImage(*image, {0, 0, 32, 32}, *p.profile);
        EXPECT_EQ(SourcesOf(*image), (std::vector<SSource>{{0, 0, 16, 16}, {16, 0, 32, 16}}))
            << "mode 1: opaque cells first, then the partial ones";
    }
    {
        // At most cells-across x cells-down cells per piece.
        SProject p(64, 64);
        p.animation->fit = true;
        p.animation->cellsAcross = 2;
        p.animation->cellsDown = 2;
        // Cells are 64 / 2 = 32 wide, so 80 pixels need three. Two fit in a piece, giving 64
        // pixels, and the third is cut to the remaining 16.
        CAnimImage* image = p.AddImage(80, 32, 0xFFFFFFFFu); // cells of 32: 3 x 1, the last clipped
        CTexturePacker::SplitImage(*image, {0, 0, 80, 32}, *p.profile);
        EXPECT_EQ(SourcesOf(*image), (std::vector<SSource>{{0, 0, 64, 32}, {64, 0, 80, 32}}));
    }
    {
        // Mode 2: the opaque core, then the bands above, below, left and right of it.
        SProject p(64, 64);
        CAnimImage* image = makeImage(p);
        p.animation->splitMode = 2;
        Fill(*image, {16, 0, 32, 16}, 0);
        Fill(*image, {4, 20, 8, 24}, 0x10FFFFFFu);
        // The core sits in the top-left corner, so there is no band above or left of it. The band
        // below takes the full width and the right band only the core's rows, so no pixel is cut
        // twice. The right band is listed although its pixels were just cleared.
        CTexturePacker::SplitImage(*image, {0, 0, 32, 32}, *p.profile);
        EXPECT_EQ(SourcesOf(*image), (std::vector<SSource>{{0, 0, 16, 16}, {0, 16, 32, 32}, {16, 0, 32, 16}}));
    }
    {
        // Without an opaque pixel the whole rectangle is tiled by the grid step.
        SProject p(16, 16);
        CAnimImage* image = p.AddImage(20, 10, 0x10FFFFFFu);
        p.animation->fit = true;
        p.animation->splitMode = 2;
        // The page of 16 without border gives a step of 16, so a width of 20 splits into 16 and 4
        // while the height of 10 fits whole.
        CTexturePacker::SplitImage(*image, {0, 0, 20, 10}, *p.profile);
        EXPECT_EQ(SourcesOf(*image), (std::vector<SSource>{{0, 0, 16, 10}, {16, 0, 20, 10}}));
    }
}

TEST(TexturePacker, PagesTooSmallAreRefusedBeforeTheLibraryChanges)
{
    struct SCase
    {
        const char* what;
        int32_t page;
        bool border, align, fit;
        int32_t cells;
    };
    // In the first case the border's 4 pixels use up the whole page of 4. In the second, 10 rounds
    // up to 16, which exceeds the page of 10. Zero cells across leaves nothing to divide the page
    // by.
    const SCase cases[] = {
        {"grid step of 0 with border", 4, true, false, false, 4},
        {"aligned piece wider than the page", 10, false, true, false, 4},
        {"cell of 0 pixels", 12, true, false, true, 4},
        {"no cells across", 64, false, false, true, 0},
        {"mode 2 step of 0", 3, true, false, true, 4},
    };
    for (const SCase& c : cases)
    {
        SProject p(c.page, c.page);
        p.profile->border = c.border;
        p.profile->alignTo8 = c.align;
        p.animation->fit = c.fit;
        p.animation->cellsAcross = c.cells;
        // The page size of 3 marks the mode 2 case, so another case with that page size would run
        // in mode 2 as well.
        if (c.page == 3)
            p.animation->splitMode = 2;
        p.animation->trim = false;
        p.AddImage(10, 10, 0xFFFFFFFFu);
        SprSDK::CSprSpriteLib library;
        int32_t estimate = 0;
        EXPECT_EQ(MessageOf([&] { CTexturePacker::Pack(p.project, library, estimate); }), kTooSmall) << c.what;
        // Pack has to find the bad size before it adds its profile copy, a page or a sprite, so a
        // caller that catches the exception keeps the library as it was.
        EXPECT_TRUE(library.GetBitmaps().empty()) << c.what;
        EXPECT_TRUE(library.GetSprites().empty()) << c.what;
        EXPECT_TRUE(library.GetProfiles().empty()) << c.what;
    }
}

TEST(TexturePacker, PacksAfterWhatTheLibraryHolds)
{
    SProject p(64, 64);
    SProject other(32, 32);
    p.profile->colorCodec = COLOR_CODEC_PVR;
    p.AddImage(64, 64, 0xFFFFFFFFu);
    other.AddImage(8, 8, 0xFF00FF00u);
    SprSDK::CSprSpriteLib library;
    int32_t estimate = 0;
    CTexturePacker::Pack(other.project, library, estimate);
    CTexturePacker::Pack(p.project, library, estimate);
    // Only the second call's pages are counted, 1024 bytes at 2 bits per pixel: the estimate is
    // overwritten and not added up.
    EXPECT_EQ(estimate, 64 * 64 * 2 / 8);
    ASSERT_EQ(library.GetBitmaps().size(), 2u);
    ASSERT_EQ(library.GetProfiles().size(), 2u);
    // Both projects number their first profile 1001, so the second copy has to be renumbered on
    // its way into the library.
    EXPECT_EQ(library.GetProfiles()[1]->id, 1002) << "ids stay unique in the library";
    EXPECT_EQ(library.GetProfiles()[1]->colorCodec, COLOR_CODEC_PVR);
    EXPECT_EQ(library.GetBitmaps()[1]->profile, library.GetProfiles()[1]);
    ASSERT_EQ(library.GetSprites().size(), 2u);
    EXPECT_EQ(library.GetSprites()[1]->frames[0].pieces[0].bitmap, library.GetBitmaps()[1]);
    // Both animations are called "anim". The two sprites stay in the list, but a search by name
    // finds the later one.
    EXPECT_EQ(library.FindSprite("anim"), library.GetSprites()[1]) << "the later sprite takes the name";
}

TEST(TexturePacker, BitsPerPixelByCodec)
{
    struct SCase
    {
        int32_t codec, variant, raw, pvr4, bits;
    };
    // Each codec looks at its own selector: the variant for DDS, the raw format index for RAW, the
    // 4-bit flag for PVR.
    const SCase cases[] = {{COLOR_CODEC_DDS, 0, 0, 0, 4},  {COLOR_CODEC_DDS, 3, 0, 0, 8},
                           {COLOR_CODEC_RAW, 0, 0, 0, 32}, {COLOR_CODEC_RAW, 0, 7, 0, 32},
                           {COLOR_CODEC_RAW, 0, 1, 0, 24}, {COLOR_CODEC_RAW, 0, 3, 0, 16},
                           {COLOR_CODEC_PVR, 0, 0, 1, 4},  {COLOR_CODEC_PVR, 0, 0, 0, 2},
                           {COLOR_CODEC_JPEG_2, 0, 0, 0, 32}};
    for (const SCase& c : cases)
    {
        CCompressionProfile profile;
        profile.colorCodec = c.codec;
        profile.dxtVariant = c.variant;
        profile.rawPixelFormatIndex = c.raw;
        profile.pvrtc4Bit = c.pvr4;
        EXPECT_EQ(CTexturePacker::GetBitsPerPixel(profile), c.bits) << c.codec << " " << c.raw;
    }
}

TEST(TexturePacker, LocalizedOutlineNames)
{
    // The language goes before the last dot of the file name. A dot in a folder name does not
    // count, with either kind of slash. A bare name without folder or extension gets a prefix
    // instead, and an empty stem gets no underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"hero.png", "hero_EN.png"},      {"dir/hero.png", "dir/hero_EN.png"}, {"a.b\\hero", "a.b\\hero_EN"},
        {"dir/hero", "dir/hero_EN"},      {"hero", "EN_hero"},                 {".png", "EN.png"},
        {"x.y.png", "x.y_EN.png"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_STREQ(CTexturePacker::LocalizeOutlineName(name, "EN").c_str(), expected) << name;
}

TEST(TexturePacker, OutlineMeshCoversTheInsideOfThePiece)
{
    // A 40 x 20 image cut into two 20 x 20 pieces; the outline is a square from (10, 5) to
    // (30, 15) that straddles both.
    SProject p(20, 20);
    p.animation->trim = false;
    p.animation->localizedOutlineNames = true;
    CAnimImage* image = p.AddImage(40, 20, 0xFFFFFFFFu);
    // The project's language is "EN" by default, so the outline "door.png" is looked up as
    // "door_EN.png" and matches this image.
    image->name = "door_EN.png";
    CAnimOutline wrong;
    wrong.name = "window.png";
    CAnimOutline outline;
    outline.name = "door.png";
    for (auto [x, y] : {std::pair{10.0f, 5.0f}, {10.0f, 15.0f}, {30.0f, 15.0f}, {30.0f, 5.0f}})
    {
        Engine::Geometry::CBezierNode node;
        // Handles that lie on their point make the curve segments straight, so the outline is an
        // exact polygon with an area that can be worked out.
        node.point = node.inHandle = node.outHandle = Engine::Geometry::CVector3{x, y, 0.0f};
        outline.path.Nodes().push_back(node);
    }
    outline.path.SetClosed(true);
    wrong.path = outline.path;
    p.animation->outlines = {wrong, outline};

    SprSDK::CSprSpriteLib library;
    int32_t estimate = 0;
    CTexturePacker::Pack(p.project, library, estimate);
    ASSERT_EQ(image->pieces.size(), 2u);
    for (const CAnimPiece& piece : image->pieces)
    {
        const SprSDK::CSprPieceMesh& mesh = piece.mesh;
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        float area = 0.0f;
        for (size_t i = 0; i < mesh.indices.size(); i += 3)
        {
            const auto& a = mesh.vertices[size_t(mesh.indices[i])];
            const auto& b = mesh.vertices[size_t(mesh.indices[i + 1])];
            const auto& c = mesh.vertices[size_t(mesh.indices[i + 2])];
            // Adding absolute triangle areas ignores winding, and overlapping triangles would make
            // the sum too large. The outline is 20 x 10 and the cut at x = 20 halves it, leaving
            // 100 for each piece.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
        }
        EXPECT_NEAR(area, 10.0f * 10.0f, 0.01f) << "the intersection of the outline and the piece";
        for (const auto& v : mesh.vertices)
        {
            EXPECT_GE(v.x, float(piece.sourceLeft));
            EXPECT_LE(v.x, float(piece.sourceRight));
            // Vertices stay in image coordinates, while u and v are page positions divided by the
            // page size. A vertex at x = 30 in the second piece, with destX 0, gives (30 - 20 + 0)
            // / 20 = 0.5.
            EXPECT_FLOAT_EQ(v.u, (v.x - float(piece.sourceLeft) + float(piece.destX)) / 20.0f);
            EXPECT_FLOAT_EQ(v.v, (v.y - float(piece.sourceTop) + float(piece.destY)) / 20.0f);
        }
    }
    EXPECT_EQ(library.GetSprites()[0]->frames[0].pieces[1].mesh.vertices.size(),
              image->pieces[1].mesh.vertices.size());

    // Outlines off, or no matching name: no mesh.
    p.animation->SetOutlineMode(2, 0);
    // The piece still carries its mesh from Pack, so BuildPieceMesh has to empty it and not merely
    // skip the work.
    CTexturePacker::BuildPieceMesh(image->pieces[0], 20, 20);
    EXPECT_TRUE(image->pieces[0].mesh.vertices.empty());
    p.animation->SetOutlineMode(0, 0);
    // Now "door.png" is compared as it stands and no longer equals "door_EN.png".
    p.animation->localizedOutlineNames = false;
    CTexturePacker::BuildPieceMesh(image->pieces[0], 20, 20);
    EXPECT_TRUE(image->pieces[0].mesh.vertices.empty());
}
