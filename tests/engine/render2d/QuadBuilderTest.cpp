// Quad building (placement, flips, source rectangles, culling, clipping, colours, global
// alpha, device transform) and the expansion of multi-piece and tiled sprite commands.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "tests/engine/render2d/DrawQueueDevice.h"

using namespace QueueTest;

namespace {

// Two opposite corners with their texture coordinates fix an unrotated quad, and ExpectQuad
// derives the other two vertices from them. The first four tests fill a CDrawCommand, pass it to
// BuildQuad and compare the four vertices. The last two go through a CDrawQueue instead, checking
// the commands it stored and then the draws the test device recorded after a flush.
struct SQuadExpect
{
    float x0, y0, x1, y1; // vertex 0 and vertex 2
    float u0, v0, u1, v1;
};

// The vertices run round the quad: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. Vertex
// 1 therefore pairs x1 with y0, and vertex 3 pairs x0 with y1. A flip shows up as u0 greater than
// u1 or v0 greater than v1, while the positions keep their order.
void ExpectQuad(const SVertex2D v[4], const SQuadExpect& e)
{
    EXPECT_FLOAT_EQ(v[0].x, e.x0);
    EXPECT_FLOAT_EQ(v[0].y, e.y0);
    EXPECT_FLOAT_EQ(v[2].x, e.x1);
    EXPECT_FLOAT_EQ(v[2].y, e.y1);
    EXPECT_FLOAT_EQ(v[1].x, e.x1);
    EXPECT_FLOAT_EQ(v[1].y, e.y0);
    EXPECT_FLOAT_EQ(v[3].x, e.x0);
    EXPECT_FLOAT_EQ(v[3].y, e.y1);
    EXPECT_FLOAT_EQ(v[0].u, e.u0);
    EXPECT_FLOAT_EQ(v[0].v, e.v0);
    EXPECT_FLOAT_EQ(v[1].u, e.u1);
    EXPECT_FLOAT_EQ(v[1].v, e.v0);
    EXPECT_FLOAT_EQ(v[2].u, e.u1);
    EXPECT_FLOAT_EQ(v[2].v, e.v1);
    EXPECT_FLOAT_EQ(v[3].u, e.u0);
    EXPECT_FLOAT_EQ(v[3].v, e.v1);
}

} // namespace

// Each case places the 64 x 32 texture at (10, 20). A source size of -1 stands for the whole
// image, so the unscaled quad ends at (10 + 64, 20 + 32) = (74, 52).
TEST(QuadBuilder, TextureImagePlacement)
{
    CQueueDevice device;
    CAnimSpriteInstance image(&device);
    image.GetPrototype().texture = device.MakeTexture(64, 32);

    struct SCase
    {
        const char* name;
        bool centred;
        uint32_t flags;
        float source[4];
        float scale;
        SQuadExpect expect;
    };
    // Centring takes half of the scaled size off the position: at scale 0.5 the quad is 32 x 16
    // and starts at (10 - 16, 20 - 8) = (-6, 12). The source rectangle covers texels 16 to 32 of
    // 64, hence u from 0.25 to 0.5, and its width of 16 also sets the width of the quad.
    const SCase cases[] = {
        {"unscaled", false, 0, {0, 0, -1, -1}, 1, {10, 20, 74, 52, 0, 0, 1, 1}},
        {"centred", true, 0, {0, 0, -1, -1}, 1, {-22, 4, 42, 36, 0, 0, 1, 1}},
        {"flip X exchanges u only", false, 0x1, {0, 0, -1, -1}, 1, {10, 20, 74, 52, 1, 0, 0, 1}},
        {"flip Y exchanges v only", false, 0x2, {0, 0, -1, -1}, 1, {10, 20, 74, 52, 0, 1, 1, 0}},
        {"source rectangle", false, 0, {16, 0, 16, 32}, 1, {10, 20, 26, 52, 0.25f, 0, 0.5f, 1}},
        {"scaled", false, 0, {0, 0, -1, -1}, 2, {10, 20, 138, 84, 0, 0, 1, 1}},
        {"centred and scaled", true, 0, {0, 0, -1, -1}, 0.5f, {-6, 12, 26, 28, 0, 0, 1, 1}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDrawCommand command(image.GetPrototype());
        command.x = 10;
        command.y = 20;
        command.centred = c.centred ? 1 : 0;
        command.flags = c.flags | 0x40;
        command.SetSource(c.source[0], c.source[1], c.source[2], c.source[3]);
        command.scaleX = command.scaleY = c.scale;
        SVertex2D v[4];
        ASSERT_TRUE(BuildQuad(device, command, v));
        ExpectQuad(v, c.expect);
        for (const SVertex2D& vertex : v)
            EXPECT_EQ(vertex.z, 0.0f);
    }
    image.Release();
}

// A piece carries its own offset within the frame, so the source rectangle is in frame coordinates
// and has to be intersected with the piece before texture coordinates are derived.
TEST(QuadBuilder, PlacedPiecesOfASprite)
{
    CQueueDevice device;
    CTestSprite sprite;
    // One 32 x 32 frame whose single piece covers 4 to 20 on both axes, which leaves an empty
    // border that a flip or a source rectangle must take into account.
    sprite.frames.push_back({32, 32, {CTestSprite::Piece(4, 4, 16, 16)}});
    ref_ptr<CReferenced> file = new CTestSpriteFile;
    CAnimSpriteInstance live(file, &sprite, &device);
    EXPECT_EQ(live.GetSpriteFile(), file.Get());

    struct SCase
    {
        const char* name;
        uint32_t flags;
        float source[4];
        SQuadExpect expect;
    };
    const float q = 1.0f / 64.0f;
    // A flip mirrors the piece within the whole frame, not in place: 4 to 20 becomes 32 - 20 = 12
    // to 32 - 4 = 28. A source starting at 10 cuts 10 - 4 = 6 pixels off the piece, so u starts at
    // 6 / 64 and the rest lands at x 0. A source ending at 12 leaves 12 - 4 = 8 pixels.
    const SCase cases[] = {
        {"placed", 0, {0, 0, -1, -1}, {4, 4, 20, 20, 0, 0, 16 * q, 16 * q}},
        {"placed, flip X", 0x1, {0, 0, -1, -1}, {12, 4, 28, 20, 16 * q, 0, 0, 16 * q}},
        // Source starting 6 pixels inside the piece: only the remaining 10 pixels show.
        {"source starts inside the piece", 0, {10, 0, 32, 32}, {0, 4, 10, 20, 6 * q, 0, 16 * q, 16 * q}},
        // Source to the left of the piece: the piece keeps its offset.
        {"source before the piece", 0, {0, 0, 12, 32}, {4, 4, 12, 20, 0, 0, 8 * q, 16 * q}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDrawCommand command(live.GetPrototype());
        command.flags = c.flags | 0x40;
        command.SetSource(c.source[0], c.source[1], c.source[2], c.source[3]);
        SVertex2D v[4];
        ASSERT_TRUE(BuildQuad(device, command, v));
        ExpectQuad(v, c.expect);
    }
    CDrawCommand past(live.GetPrototype());
    // The piece ends at 4 + 16 = 20, exactly where this source begins, so the two share an edge
    // but no pixels and no quad results.
    past.SetSource(20, 0, 8, 32);
    SVertex2D v[4];
    EXPECT_FALSE(BuildQuad(device, past, v)) << "source entirely right of the piece";
    CDrawCommand missing(live.GetPrototype());
    missing.frame = 3;
    EXPECT_FALSE(BuildQuad(device, missing, v)) << "a frame the sprite lacks draws nothing";
    live.Release();
    // Releasing the instance must tell the sprite once, with the instance's own address, and clear
    // its pointer to the sprite.
    EXPECT_EQ(sprite.detached, std::vector<SprFile::CAnimSpriteInstance*>{&live});
    EXPECT_EQ(live.GetAnimSprite(), nullptr);
}

TEST(QuadBuilder, CullingClippingAndRotation)
{
    CQueueDevice device(640, 480);
    CAnimSpriteInstance image(&device);
    // Builds an unrotated command on the untextured image, where the source size alone decides how
    // large the quad is.
    auto rect = [&](float x, float y, float w, float h) {
        CDrawCommand c(image.GetPrototype());
        c.x = x;
        c.y = y;
        c.SetSource(0, 0, w, h);
        return c;
    };
    SVertex2D v[4];
    // The right edge lies at -20 + 10 = -10, short of the visible area that starts at 0. The next
    // two cases share just an edge or a corner with the 640 x 480 area and are kept, so the
    // culling comparison is strict.
    EXPECT_FALSE(BuildQuad(device, rect(-20, 0, 10, 10), v)) << "entirely left of the visible area";
    EXPECT_TRUE(BuildQuad(device, rect(-10, 0, 10, 10), v)) << "touching its left edge";
    EXPECT_TRUE(BuildQuad(device, rect(640, 480, 10, 10), v)) << "touching its bottom-right corner";
    CDrawCommand shifted = rect(-20, 0, 10, 10);
    // Culling has to test position plus output position: -20 + 15 = -5 puts half of the 10-pixel
    // quad in view, although its position alone would be culled.
    shifted.outputX = 15;
    EXPECT_TRUE(BuildQuad(device, shifted, v)) << "the output position moves the quad into view";
    EXPECT_FLOAT_EQ(v[0].x, -5.0f);
    device.m_cull2D = 0;
    EXPECT_TRUE(BuildQuad(device, rect(-20, 0, 10, 10), v)) << "culling switched off";
    device.m_cull2D = 1;

    // Clipping a 100 x 100 quad (u, v 0 to 100 on the 1 x 1 untextured image) to 50 x 50.
    CDrawCommand clipped = rect(0, 0, 100, 100);
    clipped.clipEnabled = 1;
    clipped.clipX = 0;
    clipped.clipY = 0;
    clipped.clipWidth = 50;
    clipped.clipHeight = 50;
    ASSERT_TRUE(BuildQuad(device, clipped, v));
    ExpectQuad(v, {0, 0, 50, 50, 0, 0, 50, 50});
    // On a 100 x 100 texture the texture coordinates are cut in proportion.
    CAnimSpriteInstance textured(&device);
    textured.GetPrototype().texture = device.MakeTexture(100, 100);
    CDrawCommand texturedClip(textured.GetPrototype());
    texturedClip.clipEnabled = 1;
    texturedClip.clipX = 25;
    texturedClip.clipY = 0;
    texturedClip.clipWidth = 25;
    texturedClip.clipHeight = 50;
    ASSERT_TRUE(BuildQuad(device, texturedClip, v));
    // The clip rectangle spans 25 to 50 across and 0 to 50 down, so the 100-texel texture is cut
    // to u 0.25 to 0.5 and v 0 to 0.5. Cutting the positions without the texture coordinates would
    // squeeze the picture instead of cropping it.
    ExpectQuad(v, {25, 0, 50, 50, 0.25f, 0, 0.5f, 0.5f});
    texturedClip.clipX = 200;
    EXPECT_FALSE(BuildQuad(device, texturedClip, v)) << "clip rectangle right of the quad";

    // A rotated quad is neither culled nor clipped.
    CDrawCommand rotated = rect(-1000, -1000, 10, 20);
    // Both the far-off position and the 1 x 1 clip rectangle would change or drop an unrotated
    // quad, so a result of full size shows that neither step ran.
    rotated.angle = std::numbers::pi_v<float> / 2;
    rotated.clipEnabled = 1;
    rotated.clipWidth = 1;
    rotated.clipHeight = 1;
    ASSERT_TRUE(BuildQuad(device, rotated, v));
    // A rotated quad is centred on its position; turned by 90 degrees the 10 x 20 quad lies
    // across it.
    EXPECT_NEAR(v[0].x, -1000 + 10, 1e-3);
    // Relative to the centre, vertex 0 starts at (-5, -10), and a quarter turn maps (x, y) to (-y,
    // x), giving (10, -5). The checks allow a tolerance because a float cannot hold pi / 2
    // exactly, so the cosine is not quite zero.
    EXPECT_NEAR(v[0].y, -1000 - 5, 1e-3);
    EXPECT_NEAR(v[2].x, -1000 - 10, 1e-3);
    EXPECT_NEAR(v[2].y, -1000 + 5, 1e-3);
    image.Release();
    textured.Release();
}

TEST(QuadBuilder, ColoursGlobalAlphaTransformAndPixelOffset)
{
    CQueueDevice device;
    CAnimSpriteInstance image(&device);
    CDrawCommand c(image.GetPrototype());
    c.SetSource(0, 0, 10, 10);
    // The command lists its colours row by row, whereas the vertices run round the quad. The last
    // two entries must therefore change places on the way: colors[3] goes to vertex 2 and
    // colors[2] to vertex 3.
    c.colors[0] = 0xFF0000FF; // top-left
    c.colors[1] = 0x80000000; // top-right
    c.colors[2] = 0x11223344; // bottom-left
    c.colors[3] = 0x55667788; // bottom-right
    SVertex2D v[4];
    ASSERT_TRUE(BuildQuad(device, c, v));
    EXPECT_EQ(v[0].color, 0xFF0000FFu);
    EXPECT_EQ(v[1].color, 0x80000000u);
    EXPECT_EQ(v[2].color, 0x55667788u) << "vertex 2 is the bottom-right corner";
    EXPECT_EQ(v[3].color, 0x11223344u);

    device.rgba = false;
    ASSERT_TRUE(BuildQuad(device, c, v));
    EXPECT_EQ(v[0].color, 0xFFFF0000u) << "red and blue exchanged for the driver";

    device.rgba = true;
    device.m_globalAlpha = 0.5f;
    ASSERT_TRUE(BuildQuad(device, c, v));
    // The scaled alpha is cut off, not rounded: 255 * 0.5 = 127.5 gives 0x7F. The colour channels
    // stay as they were.
    EXPECT_EQ(v[0].color, 0x7F0000FFu) << "alpha 255 becomes 127";
    EXPECT_EQ(v[1].color, 0x40000000u) << "alpha 128 becomes 64";
    device.m_globalAlpha = 1.0f;

    // Device transform: scale by 2 and move by (100, 0), applied to position + output.
    device.m_transformIsIdentity = 0;
    device.m_transform2D.m[0][0] = 2;
    device.m_transform2D.m[1][1] = 2;
    device.m_transform2D.m[0][2] = 100;
    // The inverse is derived again whenever the transform is changed by hand, so that the device's
    // two matrices agree.
    device.m_inverseTransform2D = device.m_transform2D.Inverse();
    c.outputX = 5;
    ASSERT_TRUE(BuildQuad(device, c, v));
    // The output position is added before the transform: (0 + 5) * 2 + 100 = 110 on the left and
    // (10 + 5) * 2 + 100 = 130 on the right.
    EXPECT_FLOAT_EQ(v[0].x, 110.0f);
    EXPECT_FLOAT_EQ(v[2].x, 130.0f);
    EXPECT_FLOAT_EQ(v[2].y, 20.0f);

    device.pixelOffset = -0.5f;
    ASSERT_TRUE(BuildQuad(device, c, v));
    // The pixel offset comes after the transform and is not scaled by it: 110 - 0.5 = 109.5, where
    // adding it first would give 109.
    EXPECT_FLOAT_EQ(v[0].x, 109.5f);
    EXPECT_FLOAT_EQ(v[0].y, -0.5f);

    // The command's own matrix, with the centred byte.
    device.m_transformIsIdentity = 1;
    device.pixelOffset = 0;
    // The device matrix still holds the scale and the move, but with the identity flag set again
    // it must have no effect on the results below.
    CDrawCommand m(image.GetPrototype());
    const float matrix[6] = {2, 0, 100, 0, 1, 50};
    FillMatrix(m, image.GetPrototype(), matrix, 0, 0, 10, 4, 0xFFFFFFFF, 0);
    EXPECT_EQ(m.flags, 0x80000000u);
    ASSERT_TRUE(BuildQuad(device, m, v));
    // The matrix reads as two rows, x' = 2x + 100 and y' = y + 50. Centring puts the 10 x 4 quad
    // at -5 to 5 and -2 to 2 before the matrix applies, which gives 90 to 110 and 48 to 52.
    EXPECT_FLOAT_EQ(v[0].x, 90.0f);
    EXPECT_FLOAT_EQ(v[0].y, 48.0f);
    EXPECT_FLOAT_EQ(v[2].x, 110.0f);
    EXPECT_FLOAT_EQ(v[2].y, 52.0f);
    image.Release();
}

// A drawing call on a sprite is split into one command per visible piece when it is queued, so
// counting the stored commands shows which pieces and tiles survived.
TEST(QuadBuilder, ExpansionOfPiecesAndTiles)
{
    SQueueFixture f;
    CTestSprite sprite;
    // A 30 x 10 frame of three 10 x 10 pieces side by side.
    sprite.frames.push_back({30, 10,
                             {CTestSprite::Piece(0, 0, 10, 10), CTestSprite::Piece(10, 0, 10, 10),
                              CTestSprite::Piece(20, 0, 10, 10)}});
    ref_ptr<CReferenced> file = new CTestSpriteFile;
    CAnimSpriteInstance image(file, &sprite, &f.device);
    CDrawQueue queue(&f.device);

    DrawImageAt(queue, image, 100, 50, 0xFFFFFFFF, 0);
    ASSERT_EQ(f.Storage().GetCommandCount(), 3) << "three pieces, three commands, no others";
    for (int32_t i = 0; i < 3; ++i)
    {
        const CDrawCommand& c = f.Storage().GetCommand(i);
        EXPECT_EQ(c.piece, i);
        // The piece's offset has already been added to the command's position. Adding it again
        // when the quad is built would put the third piece at 140 instead of the 120 checked after
        // the flush.
        EXPECT_FLOAT_EQ(c.x, 100.0f + 10.0f * float(i));
        EXPECT_FLOAT_EQ(c.y, 50.0f);
        EXPECT_EQ(c.frameLayout, 0);
        EXPECT_EQ(c.flags, 0x40u);
    }
    queue.Flush(true);
    ASSERT_EQ(f.device.draws.size(), 1u);
    ASSERT_EQ(f.device.draws[0].count, 3);
    // Each quad takes four vertices, so 8 and 10 are the top-left and bottom-right corners of the
    // third piece.
    EXPECT_FLOAT_EQ(f.device.draws[0].vertices[8].x, 120.0f);
    EXPECT_FLOAT_EQ(f.device.draws[0].vertices[10].x, 130.0f);

    // Tiling across a region three frames wide: every piece three times.
    DrawImagePart(queue, image, 0, 0, 0, 0, 90, 10, 0xFFFFFFFF, DRAW_TILE_X);
    EXPECT_EQ(f.Storage().GetCommandCount(), 9);
    queue.Flush(true);
    // Starting inside a frame: four columns, those outside the region skipped.
    DrawImagePart(queue, image, 0, 0, 15, 0, 90, 10, 0xFFFFFFFF, DRAW_TILE_X);
    // Four columns: the part pieces at both ends are cut to the region, a piece wholly
    // outside it is skipped.
    EXPECT_EQ(f.Storage().GetCommandCount(), 10);
    // The columns start at -15, 15, 45 and 75. The first loses its piece at -15 to -5 and the last
    // its piece at 95 to 105, which leaves 2 + 3 + 3 + 2 = 10. The pieces at -5 to 5 and 85 to 95
    // are cut, so the extremes must be exactly 0 and 90.
    float left = 1e9f;
    float right = -1e9f;
    for (int32_t i = 0; i < 10; ++i)
    {
        const CDrawCommand& c = f.Storage().GetCommand(i);
        left = std::min(left, c.x);
        right = std::max(right, c.x + c.sourceWidth);
    }
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(right, 90.0f);
    queue.Flush(true);

    // Only the primary tile, or the others as untextured rectangles.
    DrawImagePart(queue, image, 0, 0, 0, 0, 90, 10, 0xFFFFFFFF, DRAW_TILE_X | DRAW_PRIMARY_TILE_ONLY);
    EXPECT_EQ(f.Storage().GetCommandCount(), 3);
    queue.Flush(true);
    DrawImagePart(queue, image, 0, 0, 0, 0, 90, 10, 0xFFFFFFFF, DRAW_TILE_X | DRAW_TILES_UNTEXTURED);
    ASSERT_EQ(f.Storage().GetCommandCount(), 9);
    int solid = 0;
    for (int32_t i = 0; i < 9; ++i)
    {
        const CDrawCommand& c = f.Storage().GetCommand(i);
        // The primary tile keeps the sprite's image for its three pieces. The other two tiles give
        // 2 * 3 = 6 commands on the storage's solid image, each stretched to its piece's width of
        // 10 by the scale.
        if (c.image == &image)
            continue;
        ++solid;
        EXPECT_EQ(c.image, &f.Storage().GetSolidImage());
        EXPECT_FALSE(c.texture);
        EXPECT_FLOAT_EQ(c.scaleX, 10.0f);
        EXPECT_FLOAT_EQ(c.sourceWidth, -1.0f);
    }
    EXPECT_EQ(solid, 6);
    queue.Flush(true);

    // The immediate form draws each piece at once.
    const size_t before = f.device.draws.size();
    // The three pieces that the queue joined into one draw call cost three calls here. The count
    // is taken as a difference because the device keeps the draws of the earlier flushes.
    image.DrawPartAt(0, 0, 30, 10);
    EXPECT_EQ(f.device.draws.size() - before, 3u);
    image.Release();
}

// Mirroring has to move each piece within the frame as well as flip its texture coordinates: in a
// 20-pixel frame, 0 to 5 becomes 15 to 20 and 5 to 20 becomes 0 to 15. The commands stay in piece
// order, so the narrow piece still comes first in the vertices.
TEST(QuadBuilder, FlippedExpansionMirrorsPieces)
{
    SQueueFixture f;
    CTestSprite sprite;
    sprite.frames.push_back({20, 10, {CTestSprite::Piece(0, 0, 5, 10), CTestSprite::Piece(5, 0, 15, 10)}});
    ref_ptr<CReferenced> file = new CTestSpriteFile;
    CAnimSpriteInstance image(file, &sprite, &f.device);
    CDrawQueue queue(&f.device);
    DrawImageAt(queue, image, 0, 0, 0xFFFFFFFF, DRAW_FLIP_X);
    ASSERT_EQ(f.Storage().GetCommandCount(), 2);
    queue.Flush(false);
    ASSERT_EQ(f.device.draws.size(), 1u);
    const std::vector<SVertex2D>& v = f.device.draws[0].vertices;
    // The 5-pixel piece lands at the right end of the 20-pixel frame, the other on its left.
    EXPECT_FLOAT_EQ(v[0].x, 15.0f);
    EXPECT_FLOAT_EQ(v[2].x, 20.0f);
    EXPECT_FLOAT_EQ(v[4].x, 0.0f);
    EXPECT_FLOAT_EQ(v[6].x, 15.0f);
    image.Release();
}
