/*
 * Turns 2D draw commands into textured, coloured quads of four vertices, and splits commands with
 * several pieces or tiles into one command per visible part. SubmitImageCommand completes the
 * flags and either draws directly or goes through ExpandImageCommand, which draws or queues the
 * parts. BuildQuad works in a fixed order: source and size, texture coordinates, corners, culling
 * and clipping, colours, then the device transform and pixel offset. CQuadContext keeps device
 * values and the last texture's size for a run of quads, so they must not change while it is in
 * use. MoveQuadOntoPage remaps a quad to an atlas page.
 */
#include "engine/render2d/QuadBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawQueue.h"

namespace Engine::Graphics {

namespace {

// Frame and piece metrics of a command's image.
struct SQuadSource
{
    // Texture coordinates of the piece's top-left corner. du and dv are the step of one texel, so
    // a bitmap 64 wide has du = 1/64 and 16 texels cover 0.25.
    float u0 = 0.0f;
    float v0 = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    float pieceWidth = 0.0f;
    float pieceHeight = 0.0f;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    // Place of the piece inside its frame. It stays 0 for plain texture images, which keeps them
    // out of the PlaceAxis path in BuildQuad.
    float pieceX = 0.0f;
    float pieceY = 0.0f;
};

// The size of a texture image: its texture's bitmap, 1 x 1 without one.
void TextureImageSize(const ref_ptr<CTextureHandle>& texture, float& width, float& height)
{
    const STextureSize size = GetTextureSize(texture);
    width = texture && size.width > 0 ? float(size.width) : 1.0f;
    height = texture && size.height > 0 ? float(size.height) : 1.0f;
}

// False when the command names a frame or piece that the sprite does not have.
bool GetQuadSource(CQuadContext& context, const CDrawCommand& command, SQuadSource& out)
{
    const CAnimSpriteInstance* image = command.image;
    SprFile::IAnimSprite* sprite = image ? image->GetAnimSprite() : nullptr;
    // Without a sprite the whole texture acts as one frame with one piece, and the command's frame
    // and piece numbers are ignored.
    if (!sprite)
    {
        float w = 1.0f;
        float h = 1.0f;
        context.GetTextureImageSize(command.texture, w, h);
        out.du = 1.0f / w;
        out.dv = 1.0f / h;
        out.pieceWidth = out.frameWidth = w;
        out.pieceHeight = out.frameHeight = h;
        return true;
    }
    // Negative numbers mean the first frame or piece; only numbers past the end are refused.
    const int32_t frame = std::max(command.frame, 0);
    const int32_t piece = std::max(command.piece, 0);
    if (frame >= sprite->GetFrameCount() || piece >= sprite->GetPieceCount(frame))
        return false;
    const SprFile::SSpritePiece p = sprite->GetPiece(frame, piece);
    out.du = p.bitmapWidth != 0 ? 1.0f / float(p.bitmapWidth) : 0.0f;
    out.dv = p.bitmapHeight != 0 ? 1.0f / float(p.bitmapHeight) : 0.0f;
    out.u0 = p.u;
    out.v0 = p.v;
    out.pieceWidth = float(p.right - p.left);
    out.pieceHeight = float(p.bottom - p.top);
    out.frameWidth = float(sprite->GetFrameWidth(frame));
    out.frameHeight = float(sprite->GetFrameHeight(frame));
    out.pieceX = float(p.x);
    out.pieceY = float(p.y);
    return true;
}

// One axis of a placed piece inside its frame. Returns false when nothing of it is visible.
bool PlaceAxis(float piecePos, float sourcePos, float pieceSize, float regionSize, bool flip, float& offset,
               float& start, float& visible)
{
    // Works in frame units. For a piece at 10 of size 20 and a region of 16 from 4, offset is 6,
    // start 0 and visible 10: the piece begins 6 into the region and 10 of it fit. With the region
    // from 15, offset is 0 and start 5, so the first 5 units of the piece are cut. On false the
    // outputs are incomplete and must not be used.
    offset = std::max(0.0f, piecePos - sourcePos);
    float s = sourcePos - piecePos;
    if (s >= pieceSize)
        return false;
    if (s >= 0.0f)
    {
        visible = regionSize;
    }
    else
    {
        visible = s + regionSize;
        if (visible < 0.0f)
            return false;
        s = 0.0f;
    }
    // Mirrored, the gap that counts is the one on the far side of the piece.
    if (flip)
        offset = std::max(0.0f, regionSize - pieceSize - piecePos);
    start = s;
    return true;
}

void SetPosition(SVertex2D& v, float x, float y)
{
    v.x = x;
    v.y = y;
    v.z = 0.0f;
}

// A zero divisor gives 0, so a quad without width has no texture gradient and a zero scale leaves
// no hotspot shift, instead of infinities spreading into the vertices.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

} // namespace

// Visible area, colour order and pixel offset are read once here. The transform, culling switch
// and global alpha are not copied; BuildQuad reads them from the device for each quad.
CQuadContext::CQuadContext(CGraphics& device)
    : m_device(device), m_visibleArea(Graphics::GetVisibleArea(device)), m_colorRGBA(device.IsColorRGBA())
{
    device.GetPixelOffset(m_pixelX, m_pixelY);
}

void CQuadContext::GetTextureImageSize(const ref_ptr<CTextureHandle>& texture, float& width, float& height)
{
    // Only the last texture is remembered, compared by handle. The separate flag is needed because
    // a null texture is a valid key with its own size of 1 x 1.
    if (!m_textureKnown || texture.Get() != m_texture)
    {
        TextureImageSize(texture, m_textureWidth, m_textureHeight);
        m_texture = texture.Get();
        m_textureKnown = true;
    }
    width = m_textureWidth;
    height = m_textureHeight;
}

// For a single quad: it sets up a context on each call, so runs of quads do better to share one
// through the other overload.
bool BuildQuad(CGraphics& device, const CDrawCommand& command, SVertex2D out[4])
{
    CQuadContext context(device);
    return BuildQuad(context, command, out);
}

// Returns false when there is nothing to draw; `out` may then be partly written.
bool BuildQuad(CQuadContext& context, const CDrawCommand& c, SVertex2D out[4])
{
    CGraphics& device = context.GetDevice();
    SQuadSource q;
    if (!GetQuadSource(context, c, q))
        return false;
    const bool hasSprite = c.image && c.image->GetAnimSprite();
    const bool flipX = (c.flags & DRAW_FLIP_X) != 0;
    const bool flipY = (c.flags & DRAW_FLIP_Y) != 0;
    float pw = q.pieceWidth;
    float ph = q.pieceHeight;
    float fw = q.frameWidth;
    float fh = q.frameHeight;
    float u0 = q.u0;
    float v0 = q.v0;
    float ox = 0.0f;
    float oy = 0.0f;

    if (hasSprite && c.frameLayout && (q.pieceX != 0.0f || q.pieceY != 0.0f))
    {
        // The source rectangle is related to the piece's place inside the frame.
        float rw = fw;
        float rh = fh;
        if (c.sourceWidth >= 0.0f && c.sourceHeight >= 0.0f)
        {
            rw = c.sourceWidth;
            rh = c.sourceHeight;
        }
        // From here on the region replaces the frame as the box that centring refers to.
        fw = rw;
        fh = rh;
        float s = 0.0f;
        float t = 0.0f;
        float vw = 0.0f;
        float vh = 0.0f;
        if (!PlaceAxis(q.pieceX, c.sourceX, pw, rw, flipX, ox, s, vw))
            return false;
        if (!PlaceAxis(q.pieceY, c.sourceY, ph, rh, flipY, oy, t, vh))
            return false;
        // Two limits apply: what is left of the piece after the cut at its start, and what the
        // region still has room for.
        pw = std::min(pw - s, vw);
        ph = std::min(ph - t, vh);
        u0 += q.du * s;
        v0 += q.dv * t;
    }
    else
    {
        if (c.frameLayout)
        {
            // A piece at the frame's origin moves to the opposite side when mirrored: 20 wide in a
            // frame of 100, it starts at 80.
            if (flipX)
                ox = fw - pw;
            if (flipY)
                oy = fh - ph;
        }
        if (c.sourceX != 0.0f)
            u0 += q.du * c.sourceX;
        if (c.sourceY != 0.0f)
            v0 += q.dv * c.sourceY;
        // The source size counts only when both parts are zero or more; otherwise the piece keeps
        // its full size.
        if (c.sourceWidth >= 0.0f && c.sourceHeight >= 0.0f)
        {
            pw = fw = c.sourceWidth;
            ph = fh = c.sourceHeight;
        }
    }

    float u1 = u0 + q.du * pw;
    float v1 = v0 + q.dv * ph;
    // Mirroring swaps texture coordinates and leaves the corners in their order. A span from 0.25
    // to 0.75 becomes 0.75 to 0.25.
    if (flipX)
        std::swap(u0, u1);
    if (flipY)
        std::swap(v0, v1);
    out[0].u = u0;
    out[0].v = v0;
    out[1].u = u1;
    out[1].v = v0;
    out[2].u = u1;
    out[2].v = v1;
    out[3].u = u0;
    out[3].v = v1;

    const float kx = c.scaleX;
    const float ky = c.scaleY;
    const float hx = c.hotspotX;
    const float hy = c.hotspotY;
    // The angle takes precedence over DRAW_MATRIX, and its branch treats the position as a centre
    // whether or not `centred` is set.
    const bool rotated = c.angle != 0.0f;
    if (rotated)
    {
        float qx = 0.0f;
        float qy = 0.0f;
        // q runs from the scaled centre of the piece to the hotspot, and turning it makes the
        // piece swing about the hotspot. A piece 20 wide at the left of a frame of 100 has its
        // centre 40 left of the frame's; with scale 1 and no hotspot qx is 40, so at a tiny angle
        // it lands about 40 left of the position. Without frame layout q stays 0 and the hotspot
        // only shifts the centre.
        if (c.frameLayout)
        {
            qx = hx - kx * (ox + pw / 2.0f - fw / 2.0f);
            qy = hy - ky * (oy + ph / 2.0f - fh / 2.0f);
        }
        const float sn = std::sin(c.angle);
        const float cs = std::cos(c.angle);
        const float cx = c.x + hx - (cs * qx - sn * qy);
        const float cy = c.y + hy - (sn * qx + cs * qy);
        const float ex = kx * pw / 2.0f;
        const float ey = ky * ph / 2.0f;
        SetPosition(out[0], cx - cs * ex + sn * ey, cy - sn * ex - cs * ey);
        SetPosition(out[1], cx + cs * ex + sn * ey, cy + sn * ex - cs * ey);
        SetPosition(out[2], cx + cs * ex - sn * ey, cy + sn * ex + cs * ey);
        SetPosition(out[3], cx - cs * ex - sn * ey, cy - sn * ex + cs * ey);
    }
    else if (c.centred && (c.flags & DRAW_MATRIX))
    {
        const float x0 = c.x - (fw / 2.0f - ox);
        const float y0 = c.y - (fh / 2.0f - oy);
        const float corners[4][2] = {{x0, y0}, {x0 + pw, y0}, {x0 + pw, y0 + ph}, {x0, y0 + ph}};
        const float* m = c.matrix;
        for (int i = 0; i < 4; ++i)
        {
            const float x = corners[i][0];
            const float y = corners[i][1];
            SetPosition(out[i], m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
        }
    }
    else
    {
        float x0 = c.x + kx * ox;
        float y0 = c.y + ky * oy;
        // The offset inside the frame is scaled along with it: at x 200, with scale 2, frame width
        // 100 and ox 10, the left edge is 200 - 2 * 40 = 120.
        if (c.centred)
        {
            x0 = c.x - kx * (fw / 2.0f - ox);
            y0 = c.y - ky * (fh / 2.0f - oy);
        }
        const float x1 = x0 + kx * pw;
        const float y1 = y0 + ky * ph;
        SetPosition(out[0], x0, y0);
        SetPosition(out[1], x1, y0);
        SetPosition(out[2], x1, y1);
        SetPosition(out[3], x0, y1);
    }

    // Both steps below describe the quad by corners 0 and 2 alone, which cannot bound a turned
    // quad, so those skip culling and clipping.
    if (!rotated)
    {
        // View culling against the visible area, in the command's coordinates.
        if ((device.m_transformIsIdentity || device.m_transformIsAxisAligned) && device.m_cull2D &&
            !(c.flags & DRAW_MATRIX))
        {
            // The output offset is added to the vertices only later, so the area is moved back by
            // it instead.
            SFloatRect area = context.GetVisibleArea();
            area.left -= c.outputX;
            area.right -= c.outputX;
            area.top -= c.outputY;
            area.bottom -= c.outputY;
            // A negative scale puts corner 2 left of or above corner 0, hence the sorting. Quads
            // that only touch the area's edge are kept.
            const float minX = std::min(out[0].x, out[2].x);
            const float maxX = std::max(out[0].x, out[2].x);
            const float minY = std::min(out[0].y, out[2].y);
            const float maxY = std::max(out[0].y, out[2].y);
            if (!(area.left <= maxX && minX <= area.right && area.top <= maxY && minY <= area.bottom))
                return false;
        }
        // The clip rectangle is in the command's coordinates too, before the output offset and the
        // transform.
        if (c.clipEnabled)
        {
            const float right = c.clipX + c.clipWidth;
            const float bottom = c.clipY + c.clipHeight;
            if (right < out[0].x || bottom < out[0].y || c.clipX > out[2].x || c.clipY > out[2].y)
                return false;
            // The gradients must be taken before any corner moves. For x from 0 to 100 and u from
            // 0 to 1, dU is 0.01, so clipping at 25 moves u to 0.25 and the image does not get
            // squeezed.
            const float dU = SafeDivide(out[2].u - out[0].u, out[2].x - out[0].x);
            const float dV = SafeDivide(out[2].v - out[0].v, out[2].y - out[0].y);
            if (out[0].x < c.clipX)
            {
                out[0].u += (c.clipX - out[0].x) * dU;
                out[0].x = c.clipX;
            }
            if (out[0].y < c.clipY)
            {
                out[0].v += (c.clipY - out[0].y) * dV;
                out[0].y = c.clipY;
            }
            if (out[2].x > right)
            {
                out[2].u -= (out[2].x - right) * dU;
                out[2].x = right;
            }
            if (out[2].y > bottom)
            {
                out[2].v -= (out[2].y - bottom) * dV;
                out[2].y = bottom;
            }
            // The other two corners are rebuilt from the trimmed ones, so a clipped quad is an
            // upright rectangle.
            out[1].x = out[2].x;
            out[1].u = out[2].u;
            out[1].y = out[0].y;
            out[1].v = out[0].v;
            out[3].x = out[0].x;
            out[3].u = out[0].u;
            out[3].y = out[2].y;
            out[3].v = out[2].v;
        }
    }

    // Colours: vertex 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    uint32_t colors[4] = {c.colors[0], c.colors[1], c.colors[3], c.colors[2]};
    // Command colours are in the order that an RGBA device takes; other devices get red and blue
    // exchanged.
    if (!context.IsColorRGBA())
        for (uint32_t& color : colors)
            color = SwapRedBlue(color);
    if (device.m_globalAlpha != 1.0f)
    {
        // Fixed point with 256 as one: a global alpha of 0.5 gives k = 128 and turns alpha 200
        // into 100. The result fits its byte for global alphas from 0 to 1.
        const uint32_t k = uint32_t(int32_t(device.m_globalAlpha * 256.0f));
        for (uint32_t& color : colors)
            color = (color & 0x00FFFFFFu) | ((((color >> 24) * k) >> 8) << 24);
    }
    for (int i = 0; i < 4; ++i)
        out[i].color = colors[i];

    float offsetX = c.outputX;
    float offsetY = c.outputY;
    // The output offset has to go through the transform with the vertex, so it is added first and
    // then cleared to keep it from being added twice. The pixel offset comes after the transform
    // and is not scaled or turned by it.
    if (!device.m_transformIsIdentity)
    {
        const auto& m = device.m_transform2D.m;
        for (int i = 0; i < 4; ++i)
        {
            const float x = out[i].x + c.outputX;
            const float y = out[i].y + c.outputY;
            out[i].x = m[0][0] * x + m[0][1] * y + m[0][2];
            out[i].y = m[1][0] * x + m[1][1] * y + m[1][2];
        }
        offsetX = 0.0f;
        offsetY = 0.0f;
    }
    offsetX += context.GetPixelOffsetX();
    offsetY += context.GetPixelOffsetY();
    if (offsetX != 0.0f || offsetY != 0.0f)
    {
        for (int i = 0; i < 4; ++i)
        {
            out[i].x += offsetX;
            out[i].y += offsetY;
        }
    }
    return true;
}

// Returns the page to draw with, or null when the quad must keep its own texture; in that case the
// quad is unchanged. The pointer carries no reference of its own.
CTextureHandle* MoveQuadOntoPage(const CDrawCommand& command, SVertex2D quad[4])
{
    // Linear filtering also reads texels beside the sampled point, and at an image's edge on a
    // page those belong to its neighbours.
    if (command.flags & DRAW_LINEAR)
        return nullptr;
    const CTextureHandle* texture = GetLiveTexture(command.texture);
    const CAtlasPlace* place = texture ? texture->GetAtlasPlace() : nullptr;
    if (!place)
        return nullptr;
    // Coordinates outside 0 to 1 would reach other images on the page. All four corners are tested
    // before the first one is rewritten, so a refusal cannot leave a half-moved quad.
    for (int i = 0; i < 4; ++i)
        if (!(quad[i].u >= 0.0f && quad[i].u <= 1.0f && quad[i].v >= 0.0f && quad[i].v <= 1.0f))
            return nullptr;
    // One scale serves both axes: with offset 0.25 and scale 0.5, u = 1 becomes 0.75.
    const float scale = place->GetScale();
    for (int i = 0; i < 4; ++i)
    {
        quad[i].u = place->GetOffsetU() + quad[i].u * scale;
        quad[i].v = place->GetOffsetV() + quad[i].v * scale;
    }
    return place->GetPage().Get();
}

// Cuts the source region into tiles and pieces and emits one command for each visible part. With a
// queue the parts are queued, with null they are drawn at once. The frame comes from the image's
// prototype, not from the command.
void ExpandImageCommand(CAnimSpriteInstance& image, const CDrawCommand& c, CDrawQueue* queue)
{
    SprFile::IAnimSprite* sprite = image.GetAnimSprite();
    const int32_t frame = std::max(image.GetPrototype().frame, 0);
    int32_t pieces = 1;
    float fw = 1.0f;
    float fh = 1.0f;
    if (sprite)
    {
        if (frame >= sprite->GetFrameCount())
            return;
        pieces = sprite->GetPieceCount(frame);
        fw = float(sprite->GetFrameWidth(frame));
        fh = float(sprite->GetFrameHeight(frame));
    }
    else
    {
        TextureImageSize(c.texture, fw, fh);
    }
    if (fw <= 0.0f || fh <= 0.0f)
        return;
    // A negative source width stands for the whole frame.
    const float rw = c.sourceWidth < 0.0f ? fw : c.sourceWidth;
    const float rh = c.sourceWidth < 0.0f ? fh : c.sourceHeight;

    const bool flipX = (c.flags & DRAW_FLIP_X) != 0;
    const bool flipY = (c.flags & DRAW_FLIP_Y) != 0;
    const float kx = c.scaleX;
    const float ky = c.scaleY;
    // Most commands are not turned: sin(+-0) is that zero and cos(+-0) is 1 exactly, so the
    // library's calls are skipped with bit-for-bit the same axes.
    const bool turned = c.angle != 0.0f;
    const float sn = turned ? std::sin(c.angle) : c.angle;
    const float cs = turned ? std::cos(c.angle) : 1.0f;
    // The screen steps for one unit right and one unit down in the region, with scale, rotation
    // and mirroring combined. Every part is placed through these two axes, which keeps the parts
    // joined under any of them.
    float axisX[2] = {kx * cs, kx * sn};
    float axisY[2] = {-ky * sn, ky * cs};
    if (flipX)
        axisX[0] = -axisX[0], axisX[1] = -axisX[1];
    if (flipY)
        axisY[0] = -axisY[0], axisY[1] = -axisY[1];

    // (ax, ay) is the region point that must land on the position plus the hotspot. The hotspot is
    // in screen units, so it is divided by the scale first. Centred, with width 100, hotspot 10
    // and scale 2, ax is 55 and originX is x + 10 - 110 = x - 100, so the region spans x - 100 to
    // x + 100. Mirrored, ax is 45 and the origin is x + 100, covering the same span from the
    // right.
    const float hxk = SafeDivide(c.hotspotX, kx);
    const float hyk = SafeDivide(c.hotspotY, ky);
    float ax = 0.0f;
    float ay = 0.0f;
    if (c.centred)
    {
        ax = flipX ? rw / 2.0f - hxk : rw / 2.0f + hxk;
        ay = flipY ? rh / 2.0f - hyk : rh / 2.0f + hyk;
    }
    else
    {
        ax = flipX ? rw - hxk : hxk;
        ay = flipY ? rh - hyk : hyk;
    }
    const float originX = c.x + c.hotspotX - (ax * axisX[0] + ay * axisY[0]);
    const float originY = c.y + c.hotspotY - (ax * axisX[1] + ay * axisY[1]);

    // fmod(+-0, y) is that zero: a source at the origin (the common case) skips the call.
    float tx = c.sourceX == 0.0f ? c.sourceX : std::fmod(c.sourceX, fw);
    // fmod keeps the sign of its first argument, so negative results are lifted by one frame:
    // source -10 with frame 64 gives 54, and the first tile starts at -54.
    if (tx < 0.0f)
        tx += fw;
    float ty = c.sourceY == 0.0f ? c.sourceY : std::fmod(c.sourceY, fh);
    if (ty < 0.0f)
        ty += fh;
    const bool tiled = c.sourceWidth >= 0.0f && (c.flags & kDrawTiledSourceBits);

    float firstColumn = 0.0f;
    float endX = 0.0f;
    // Repeating tiles need only fill the region. For width 100, frame 64 and tx 54 the first
    // column is -1 and the count is 2 + 1 = 3, at -54, 10 and 74. Without repetition the columns
    // are the source's own, numbered from the frame at its origin.
    if (c.flags & DRAW_TILE_X)
    {
        firstColumn = std::floor(-tx / fw);
        endX = rw;
    }
    else
    {
        firstColumn = std::floor(c.sourceX / fw);
        endX = c.sourceX + rw;
    }
    float firstRow = 0.0f;
    float endY = 0.0f;
    if (c.flags & DRAW_TILE_Y)
    {
        firstRow = std::floor(-ty / fh);
        endY = rh;
    }
    else
    {
        firstRow = std::floor(c.sourceY / fh);
        endY = c.sourceY + rh;
    }
    const float columnCount = std::ceil(endX / fw) - firstColumn;
    const float rowCount = std::ceil(endY / fh) - firstRow;
    // Nothing sensible to tile (a region of no finite size).
    if (!std::isfinite(columnCount) || !std::isfinite(rowCount) || !std::isfinite(firstColumn) ||
        !std::isfinite(firstRow) || columnCount > 1e6f || rowCount > 1e6f)
        return;
    // The test above limits the counts to a million, so they fit; a count of zero or less just
    // leaves the loops without a pass.
    const int32_t columns = int32_t(columnCount);
    const int32_t rows = int32_t(rowCount);
    // Loop index of the column numbered 0. Without repetition it can lie outside the loop, for
    // example -1 for a source that starts in column 1, and then no tile is the primary one.
    const int32_t primaryColumn = int32_t(-firstColumn);
    const int32_t primaryRow = int32_t(-firstRow);

    // The untextured rectangles of tiles need an image that outlives the queued command.
    CAnimSpriteInstance* solid = nullptr;
    std::unique_ptr<CAnimSpriteInstance> localSolid;
    auto solidImage = [&]() -> CAnimSpriteInstance* {
        if (!solid)
        {
            if (queue)
            {
                solid = &CDrawQueueStorage::Get(queue->GetDevice(), "ExpandImageCommand").GetSolidImage();
            }
            else
            {
                localSolid = std::make_unique<CAnimSpriteInstance>(image.GetDevice());
                solid = localSolid.get();
            }
        }
        return solid;
    };
    // A queued command is drawn through its own image pointer, so `drawn` matters only for
    // immediate drawing.
    auto emit = [&](CDrawCommand& command, CAnimSpriteInstance& drawn) {
        if (queue)
            queue->AllocCommand()->Assign(command);
        else
            DrawImmediate(drawn, command);
    };

    // Pieces are the outer loop: one piece is emitted for all tiles before the next, so later
    // pieces lie over earlier ones across tile borders.
    for (int32_t i = 0; i < pieces; ++i)
    {
        float px = 0.0f;
        float py = 0.0f;
        float pw = fw;
        float ph = fh;
        if (sprite)
        {
            const SprFile::SSpritePiece p = sprite->GetPiece(frame, i);
            px = float(p.x);
            py = float(p.y);
            pw = float(p.right - p.left);
            ph = float(p.bottom - p.top);
        }
        for (int32_t j = 0; j < rows; ++j)
        {
            for (int32_t k = 0; k < columns; ++k)
            {
                // The tile's rectangle in region coordinates, where the visible part is 0 to rw by
                // 0 to rh.
                float x0 = float(k) * fw - tx + px;
                float y0 = float(j) * fh - ty + py;
                const float x1 = x0 + pw;
                const float y1 = y0 + ph;
                if (x1 < 0.0f || y1 < 0.0f || x0 > rw || y0 > rh || x1 == x0 || y1 == y0)
                    continue;
                // What is cut at the left and top becomes the source start inside the piece. In
                // the example of three columns, a piece as wide as the frame leaves widths of 10,
                // 64 and 26, which add up to the region's 100.
                const float sxp = std::max(0.0f, -x0);
                const float syp = std::max(0.0f, -y0);
                x0 = std::max(x0, 0.0f);
                y0 = std::max(y0, 0.0f);
                float w = pw;
                if (x1 > rw)
                    w -= x1 - rw;
                w -= sxp;
                float h = ph;
                if (y1 > rh)
                    h -= y1 - rh;
                h -= syp;
                if (!(w > 0.0f && h > 0.0f))
                    continue;

                CDrawCommand piece(c);
                piece.piece = i;
                // Hotspot and frame place are already contained in the computed position; left
                // set, BuildQuad would apply them a second time.
                piece.hotspotX = 0.0f;
                piece.hotspotY = 0.0f;
                piece.frameLayout = 0;
                piece.SetSource(sxp, syp, w, h);
                float qx = x0;
                float qy = y0;
                if (c.centred)
                {
                    qx = x0 + w / 2.0f;
                    qy = y0 + h / 2.0f;
                }
                else
                {
                    // A mirrored axis runs backwards, so the part's far edge is the one that lands
                    // at its left or top on screen. With origin 100, axis -1 and a part from 10 to
                    // 30, the position is 70 and the quad covers 70 to 90.
                    if (flipX)
                        qx = x0 + w;
                    if (flipY)
                        qy = y0 + h;
                }
                piece.x = originX + axisX[0] * qx + axisY[0] * qy;
                piece.y = originY + axisX[1] * qx + axisY[1] * qy;

                if (k == primaryColumn && j == primaryRow)
                {
                    emit(piece, image);
                    continue;
                }
                if (c.flags & DRAW_PRIMARY_TILE_ONLY)
                    continue;
                if (tiled && (c.flags & DRAW_TILES_UNTEXTURED))
                {
                    CAnimSpriteInstance* rect = solidImage();
                    piece.image = rect;
                    piece.texture.Reset();
                    piece.frame = 0;
                    piece.piece = -1;
                    // An image with neither sprite nor texture measures 1 x 1, so the scale alone
                    // gives the rectangle its size: w = 26 at scale 2 is 52 wide. The source is
                    // reset to the whole image because the tile's cut no longer applies.
                    piece.scaleX = kx * w;
                    piece.scaleY = ky * h;
                    piece.SetSource(0.0f, 0.0f, -1.0f, -1.0f);
                    emit(piece, *rect);
                    continue;
                }
                emit(piece, image);
            }
        }
    }
}

// Changes the flags of the caller's command. They must be complete before the expansion, since
// each part starts as a copy of the command. The image needs a device.
void SubmitImageCommand(CAnimSpriteInstance& image, CDrawCommand& command)
{
    CGraphics& device = *image.GetDevice();
    if (device.GetCurrentMode().letterboxed)
        command.flags |= DRAW_LINEAR;
    if (!(command.flags & kDrawBlendBits))
        command.flags |= DRAW_BLEND_ALPHA;
    // Images without a sprite are not expanded here, even when expand bits are set.
    if (image.HasSprite() && (image.GetPieceCount() > 1 || (command.flags & kDrawExpandBits)))
        ExpandImageCommand(image, command, nullptr);
    else
        DrawImmediate(image, command);
}

} // namespace Engine::Graphics
