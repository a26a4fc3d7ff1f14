/*
 * Fills 2D draw commands for sprite images and either submits them at once or places them in a
 * queue. An image instance keeps a prototype command with default values; each draw starts from a
 * copy of it, overwrites the fields that call is about and leaves the rest as the prototype has
 * them. The member draws hand a temporary command to SubmitImageCommand, while the free Draw
 * functions fill a queue slot between AllocCommand and CommitCommand. The Fill functions that take
 * a command only write it and leave submitting to their caller. Size queries ask the attached
 * sprite, or the prototype's texture without one.
 */
#include "engine/render2d/DrawCommand.h"

#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/QuadBuilder.h"

namespace Engine::Graphics {

// The result is a plain pointer, so the caller's own reference must keep the handle alive while it
// is used. Null comes back for an empty reference and for a count outside 1 to kDyingCount - 1.
CTextureHandle* GetLiveTexture(const ref_ptr<CTextureHandle>& texture)
{
    CTextureHandle* handle = texture.Get();
    if (!handle)
        return nullptr;
    const int32_t count = CReferenced::RefCountOf(handle);
    // A handle whose destructor runs counts as none.
    if (count <= 0 || count >= CReferenced::kDyingCount)
        return nullptr;
    return handle;
}

// Walks from the handle to the hardware texture to the bitmap in its description. The first
// missing link ends the walk, and the size is returned as STextureSize constructs it.
STextureSize GetTextureSize(const ref_ptr<CTextureHandle>& texture)
{
    STextureSize size;
    if (!texture)
        return size;
    const ref_ptr<CHardwareTexture>& hardware = texture->GetTexture();
    if (!hardware)
        return size;
    const ref_ptr<CBitmap>& bitmap = hardware->GetDescription().bitmap;
    if (!bitmap)
        return size;
    size.width = bitmap->GetWidth();
    size.height = bitmap->GetHeight();
    return size;
}

namespace SprFile {

CAnimSpriteInstance::CAnimSpriteInstance(CGraphics* device) : m_device(device)
{
    InitPrototype();
}

CAnimSpriteInstance::CAnimSpriteInstance(ref_ptr<CReferenced> spriteFile, IAnimSprite* animSprite,
                                         CGraphics* device)
    : m_animSprite(animSprite), m_device(device)
{
    // Only a file with a count from 1 to kDyingCount - 1 is stored, so one that is already being
    // destroyed is left out. The sprite pointer is kept either way.
    if (spriteFile && CReferenced::RefCountOf(spriteFile.Get()) > 0 &&
        CReferenced::RefCountOf(spriteFile.Get()) < CReferenced::kDyingCount)
        m_spriteFile = spriteFile.Get();
    InitPrototype();
}

// A field changed in the prototype after this shows in each later draw that does not set that
// field itself.
void CAnimSpriteInstance::InitPrototype()
{
    CDrawCommand& p = m_prototype;
    // The prototype points back at this very instance, so commands copied from it are tied to the
    // instance's lifetime and address.
    p.image = this;
    p.texture.Reset();
    p.frame = 0;
    p.piece = -1;
    p.x = 0.0f;
    p.y = 0.0f;
    // The source size, like the clip size below, starts at -1, which no real rectangle has; draws
    // of a part overwrite it through SetSource.
    p.SetSource(0.0f, 0.0f, -1.0f, -1.0f);
    p.angle = 0.0f;
    p.scaleX = 1.0f;
    p.scaleY = 1.0f;
    p.hotspotX = 0.0f;
    p.hotspotY = 0.0f;
    p.outputX = 0.0f;
    p.outputY = 0.0f;
    // All zeros, not an identity: the matrix holds nothing usable until FillMatrix writes it and
    // sets DRAW_MATRIX along with it.
    for (float& m : p.matrix)
        m = 0.0f;
    p.clipEnabled = 0;
    p.frameLayout = 1;
    p.clipX = 0.0f;
    p.clipY = 0.0f;
    p.clipWidth = -1.0f;
    p.clipHeight = -1.0f;
    p.flags = 0;
    p.centred = 0;
    p.SetColor(0xFFFFFFFFu);
}

// May be called repeatedly: the pointer is cleared right after detaching, so the sprite is told
// once. Afterwards the frame queries take their path for an instance without a sprite.
void CAnimSpriteInstance::Release()
{
    if (m_animSprite)
    {
        m_animSprite->DetachInstance(this);
        m_animSprite = nullptr;
    }
    m_prototype.ReleaseTexture();
}

// Without a sprite the image counts as a single frame, so SetFrame then maps every index to frame
// 0.
int32_t CAnimSpriteInstance::GetFrameCount() const
{
    if (!m_animSprite)
        return 1;
    return m_animSprite->GetFrameCount();
}

// Wraps the index into 0 to count - 1, so an animation may run past either end. With 4 frames, 5
// gives 1, -1 gives 3 and -5 gives 3 again.
void CAnimSpriteInstance::SetFrame(int32_t index)
{
    const int32_t count = GetFrameCount();
    // The remainders below need a count above zero; a sprite without frames settles on frame 0.
    if (count <= 0)
    {
        m_prototype.frame = 0;
        return;
    }
    // The remainder of a negative number is not positive in C++, so negative indices are counted
    // back from the last frame. With count 4, index -1 gives (4 + 1 - 1) % 4 = 0 and frame 3;
    // index -4 gives 7 % 4 = 3 and frame 0. The 64-bit sum keeps a very low index from
    // overflowing.
    if (index >= 0)
        m_prototype.frame = index % count;
    else
        m_prototype.frame = count - 1 - int32_t((int64_t(count) - index - 1) % count);
}

// Without a sprite the image is one piece. A current frame beyond the sprite's last one has no
// pieces, and the sprite is not asked about it.
int32_t CAnimSpriteInstance::GetPieceCount() const
{
    if (!m_animSprite)
        return 1;
    // SetFrame never stores a negative frame; one that was written in some other way is read as
    // frame 0.
    const int32_t frame = m_prototype.frame < 0 ? 0 : m_prototype.frame;
    if (frame >= m_animSprite->GetFrameCount())
        return 0;
    return m_animSprite->GetPieceCount(frame);
}

// Size of the current frame. Both outputs are zeroed first, so a frame beyond the sprite's end
// reads as 0 by 0 instead of leaving the caller's variables as they were.
void CAnimSpriteInstance::GetFrameSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (m_animSprite)
    {
        const int32_t frame = m_prototype.frame < 0 ? 0 : m_prototype.frame;
        if (frame < m_animSprite->GetFrameCount())
        {
            width = m_animSprite->GetFrameWidth(frame);
            height = m_animSprite->GetFrameHeight(frame);
        }
        // An attached sprite settles the answer, even when that is 0 by 0; the texture is used
        // only without a sprite.
        return;
    }
    const STextureSize size = GetTextureSize(m_prototype.texture);
    width = size.width;
    height = size.height;
}

// A negative index asks for the current frame here, whereas SetFrame wraps it. An index past the
// end is not wrapped and gives 0 by 0. Without a sprite the index is ignored and the texture's
// size is returned.
void CAnimSpriteInstance::GetFrameSize(int32_t index, int32_t& width, int32_t& height) const
{
    if (!m_animSprite)
    {
        const STextureSize size = GetTextureSize(m_prototype.texture);
        width = size.width;
        height = size.height;
        return;
    }
    if (index < 0)
        index = m_prototype.frame < 0 ? 0 : m_prototype.frame;
    width = 0;
    height = 0;
    if (index < m_animSprite->GetFrameCount())
    {
        width = m_animSprite->GetFrameWidth(index);
        height = m_animSprite->GetFrameHeight(index);
    }
}

// Runs the whole size query and drops the height, so the same index rules hold: with a sprite
// attached, -1 means the current frame.
int32_t CAnimSpriteInstance::GetFrameWidth(int32_t index) const
{
    int32_t width = 0;
    int32_t height = 0;
    GetFrameSize(index, width, height);
    return width;
}

int32_t CAnimSpriteInstance::GetFrameHeight(int32_t index) const
{
    int32_t width = 0;
    int32_t height = 0;
    GetFrameSize(index, width, height);
    return height;
}

namespace {

// Copies the prototype into a temporary, lets the caller set its fields and draws it at
// once; the temporary's texture reference goes with it.
template <class Setter>
void DrawNow(CAnimSpriteInstance& image, Setter&& set)
{
    // The caller's changes go into this copy, so a draw never alters the prototype. Assign has to
    // come before them, or it would overwrite them.
    CDrawCommand command;
    command.Assign(image.GetPrototype());
    set(command);
    SubmitImageCommand(image, command);
}

} // namespace

// Sets the colour to full in every channel, so a tint in the prototype has no effect here. Scale
// and angle still come from the prototype.
void CAnimSpriteInstance::DrawCentered(float x, float y)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.SetColor(0xFFFFFFFFu);
        c.flags = DRAW_LINEAR;
    });
}

void CAnimSpriteInstance::DrawCenteredScaledColored(float x, float y, float scaleX, float scaleY, uint32_t color)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
        // Flags are assigned, not added, so those of the prototype are dropped. This holds for all
        // draws here that set flags.
        c.flags = DRAW_LINEAR;
    });
}

// Unlike DrawCentered, this leaves the colour alone, so the prototype's tint applies.
void CAnimSpriteInstance::DrawCenteredRotated(float x, float y, float angle)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.angle = angle;
        c.flags = DRAW_LINEAR;
    });
}

// Width and height choose how much of the source is taken, starting at its corner (0, 0). They are
// not a target size; the scale stays that of the prototype.
void CAnimSpriteInstance::DrawPartAt(float x, float y, int32_t width, int32_t height)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.SetSource(0.0f, 0.0f, float(width), float(height));
    });
}

// The position is written as zero rather than left out, so an offset kept in the prototype does
// not move the image.
void CAnimSpriteInstance::DrawScaledAtOrigin(float scaleX, float scaleY, uint32_t color)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = 0.0f;
        c.y = 0.0f;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
    });
}

// Colour and angle follow the prototype; DrawCenteredScaledColoredAt is the variant that takes a
// colour.
void CAnimSpriteInstance::DrawCenteredScaledAt(int32_t x, int32_t y, float scaleX, float scaleY)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.centred = 1;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.flags = DRAW_LINEAR;
    });
}

void CAnimSpriteInstance::DrawCenteredScaledColoredAt(int32_t x, int32_t y, float scaleX, float scaleY,
                                                      uint32_t color)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.centred = 1;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
        c.flags = DRAW_LINEAR;
    });
}

// The whole numbers are scale factors, not a size in pixels: a source 16 wide with scaleX 3 spans
// 48.
void CAnimSpriteInstance::DrawStretchedAtOrigin(int32_t scaleX, int32_t scaleY, uint32_t color)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = 0.0f;
        c.y = 0.0f;
        c.scaleX = float(scaleX);
        c.scaleY = float(scaleY);
        c.SetColor(color);
    });
}

// Takes a single texel from the source's corner and scales it up, so the factors equal the target
// size: 320 and 200 turn the 1 by 1 source into 320 by 200.
void CAnimSpriteInstance::FillFromTexel(int32_t width, int32_t height)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = 0.0f;
        c.y = 0.0f;
        c.SetSource(0.0f, 0.0f, 1.0f, 1.0f);
        c.scaleX = float(width);
        c.scaleY = float(height);
    });
}

// Centring is not touched, so it follows the prototype, where InitPrototype turns it off.
void CAnimSpriteInstance::DrawScaledAtPoint(int32_t x, int32_t y, float scaleX, float scaleY)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.flags = DRAW_LINEAR;
    });
}

void CAnimSpriteInstance::DrawRotatedScaledAt(int32_t x, int32_t y, float angle, float scaleX, float scaleY)
{
    DrawNow(*this, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.centred = 1;
        c.angle = angle;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.flags = DRAW_LINEAR;
    });
}

} // namespace SprFile

namespace {

// Allocates a slot, copies the image's prototype, lets the caller set its fields, commits.
template <class Setter>
void Queue(CDrawQueue& queue, CAnimSpriteInstance& image, Setter&& set)
{
    // The slot is first filled from the prototype, then gets the caller's fields, and is committed
    // last so that the queue receives a finished command. Each AllocCommand here is paired with
    // one CommitCommand.
    CDrawCommand* command = queue.AllocCommand();
    command->Assign(image.GetPrototype());
    set(*command);
    queue.CommitCommand();
}

} // namespace

// Unlike the member function of the same name, this keeps the prototype's colour.
void DrawCentered(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.flags = DRAW_LINEAR;
    });
}

// Sets the colour and leaves the flags to the prototype, the reverse of the queued DrawCentered.
void DrawCenteredWhite(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.SetColor(0xFFFFFFFFu);
    });
}

// Centring and flags both follow the prototype; DrawImageFlags is the variant that replaces the
// flags.
void DrawImage(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY,
               uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
    });
}

void DrawImageFlags(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY,
                    uint32_t color, uint32_t flags)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
        c.flags = flags;
    });
}

void DrawImagePartScaled(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX,
                         float scaleY, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetSource(float(sourceX), float(sourceY), float(sourceWidth), float(sourceHeight));
        c.flags = DRAW_LINEAR;
    });
}

void DrawCenteredScaled(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY,
                        uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
        c.flags = DRAW_LINEAR;
    });
}

// The source column is fixed at 0 and only the row is chosen, which suits pictures stacked in one
// texture. With a sourceHeight of 32, the third picture starts at sourceY 64.
void DrawCenteredPartScaled(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX,
                            float scaleY, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetSource(0.0f, float(sourceY), float(sourceWidth), float(sourceHeight));
        c.flags = DRAW_LINEAR;
    });
}

// Passing 0 as flags clears whatever flags the prototype carries.
void DrawAtPointFlags(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, uint32_t flags)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.flags = flags;
    });
}

// Leaves the flags to the prototype; DrawCenteredAt takes them from the caller.
void DrawCenteredAtPoint(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.SetColor(color);
    });
}

// No offset is added here, so the caller passes a position that is already shifted. The colour has
// its top byte full and the other three at zero.
void DrawShadow(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX, float scaleY)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(0xFF000000u);
    });
}

// Centres the image on (x, y), although the name does not say so, because it forwards to
// DrawCenteredScaled.
void DrawImageScaledColored(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float scaleX,
                            float scaleY, uint32_t color)
{
    DrawCenteredScaled(queue, image, x, y, scaleX, scaleY, color);
}

// Colour and scale stay those of the prototype; DrawRotatedColored also replaces the colour.
void DrawRotated(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float angle)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.angle = angle;
        c.flags = DRAW_LINEAR;
    });
}

void DrawRotatedColored(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float angle,
                        uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = x;
        c.y = y;
        c.centred = 1;
        c.angle = angle;
        c.SetColor(color);
        c.flags = DRAW_LINEAR;
    });
}

// Does not go through Queue because FillTransformed copies the prototype itself. The order is the
// same: allocate, fill, commit.
void DrawTransformed(CDrawQueue& queue, CAnimSpriteInstance& image, float x, float y, float angle, float scaleX,
                     float scaleY, float hotspotX, float hotspotY, float sourceX, float sourceY, float sourceWidth,
                     float sourceHeight, uint32_t color, uint32_t flags)
{
    CDrawCommand* command = queue.AllocCommand();
    FillTransformed(*command, image.GetPrototype(), x, y, angle, scaleX, scaleY, hotspotX, hotspotY, sourceX,
                    sourceY, sourceWidth, sourceHeight, color, flags);
    queue.CommitCommand();
}

void DrawImageIntColored(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.SetColor(color);
    });
}

void DrawImageAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color,
                 uint32_t flags)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.SetColor(color);
        c.flags = flags;
    });
}

// Width and height select a source part of that size at (0, 0) and leave the scale to the
// prototype, whereas FillFromTexel stretches one texel by its scale factors.
void FillRect(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t width, int32_t height, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = 0.0f;
        c.y = 0.0f;
        c.SetSource(0.0f, 0.0f, float(width), float(height));
        c.SetColor(color);
    });
}

// The source rectangle is given in full, and the part is drawn at the prototype's scale, which is
// 1 unless it was changed.
void DrawImagePart(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t sourceX,
                   int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t color, uint32_t flags)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.SetSource(float(sourceX), float(sourceY), float(sourceWidth), float(sourceHeight));
        c.SetColor(color);
        c.flags = flags;
    });
}

void DrawCenteredAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color,
                    uint32_t flags)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.centred = 1;
        c.SetColor(color);
        c.flags = flags;
    });
}

// Not centred by this call, unlike DrawCenteredScaled; centring follows the prototype.
void DrawImageScaledAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, float scaleX,
                       float scaleY, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
        c.flags = DRAW_LINEAR;
    });
}

void DrawScaledAtOrigin(CDrawQueue& queue, CAnimSpriteInstance& image, float scaleX, float scaleY, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = 0.0f;
        c.y = 0.0f;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        c.SetColor(color);
    });
}

// As in DrawStretchedAtOrigin, scaleX and scaleY are whole factors. They equal the drawn size only
// when the source is one texel.
void DrawImageInt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t scaleX,
                  int32_t scaleY, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.scaleX = float(scaleX);
        c.scaleY = float(scaleY);
        c.SetColor(color);
    });
}

void DrawGradient(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t scaleX,
                  int32_t scaleY)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.scaleX = float(scaleX);
        c.scaleY = float(scaleY);
        // The corners are numbered row by row, so the left edge is 0 and 2 and the right edge 1
        // and 3. Equal colours along each edge make the blend run only from left to right.
        c.colors[0] = kGradientLeftColor;  // top-left
        c.colors[2] = kGradientLeftColor;  // bottom-left
        c.colors[1] = kGradientRightColor; // top-right
        c.colors[3] = kGradientRightColor; // bottom-right
    });
}

// Another name for DrawImageIntColored; a change there changes this draw too.
void DrawImageAtColored(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color)
{
    DrawImageIntColored(queue, image, x, y, color);
}

void DrawImageAtLinear(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.SetColor(color);
        c.flags = DRAW_LINEAR;
    });
}

// Like DrawCenteredPartScaled, it fixes the source column at 0 and picks a row, but it sets
// neither centring, scale nor flags.
void DrawImagePartAt(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, int32_t sourceY,
                     int32_t sourceWidth, int32_t sourceHeight)
{
    Queue(queue, image, [&](CDrawCommand& c) {
        c.x = float(x);
        c.y = float(y);
        c.SetSource(0.0f, float(sourceY), float(sourceWidth), float(sourceHeight));
    });
}

void DrawImageCentered(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, uint32_t color,
                       uint32_t flags)
{
    DrawCenteredAt(queue, image, x, y, color, flags);
}

void DrawImageScaledAtPoint(CDrawQueue& queue, CAnimSpriteInstance& image, int32_t x, int32_t y, float scaleX,
                            float scaleY, uint32_t color)
{
    DrawImageScaledAt(queue, image, x, y, scaleX, scaleY, color);
}

// Writes the command but does not submit or commit it. The prototype is copied in first, so fields
// the caller set before this call do not count on surviving it.
void FillRotatedScaled(CDrawCommand& command, const CDrawCommand& prototype, float x, float y, float angle,
                       float scaleX, float scaleY, uint32_t color)
{
    command.Assign(prototype);
    command.x = x;
    command.y = y;
    command.centred = 1;
    command.angle = angle;
    command.scaleX = scaleX;
    command.scaleY = scaleY;
    command.SetColor(color);
    command.flags = DRAW_LINEAR;
}

// Always centres, and the hotspot is set in addition to that. DrawTransformed uses this to fill
// its queue slot.
void FillTransformed(CDrawCommand& command, const CDrawCommand& prototype, float x, float y, float angle,
                     float scaleX, float scaleY, float hotspotX, float hotspotY, float sourceX, float sourceY,
                     float sourceWidth, float sourceHeight, uint32_t color, uint32_t flags)
{
    command.Assign(prototype);
    command.x = x;
    command.y = y;
    command.angle = angle;
    command.scaleX = scaleX;
    command.scaleY = scaleY;
    command.hotspotX = hotspotX;
    command.hotspotY = hotspotY;
    command.SetSource(sourceX, sourceY, sourceWidth, sourceHeight);
    command.SetColor(color);
    command.flags = flags;
    command.centred = 1;
}

// Does not set centring, unlike the other Fill functions for commands, so the prototype decides
// it.
void FillPartScaled(CDrawCommand& command, const CDrawCommand& prototype, int32_t x, int32_t y, float scaleX,
                    float scaleY, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                    uint32_t color, uint32_t flags)
{
    command.Assign(prototype);
    command.x = float(x);
    command.y = float(y);
    command.scaleX = scaleX;
    command.scaleY = scaleY;
    command.SetSource(float(sourceX), float(sourceY), float(sourceWidth), float(sourceHeight));
    command.SetColor(color);
    command.flags = flags;
}

// Position, angle and scale are not parameters and keep the prototype's values; the caller's
// placement is carried by the matrix.
void FillMatrix(CDrawCommand& command, const CDrawCommand& prototype, const float matrix[6], float sourceX,
                float sourceY, float sourceWidth, float sourceHeight, uint32_t color, uint32_t flags)
{
    command.Assign(prototype);
    // An array parameter is only a pointer in C++, so the caller must supply six readable floats.
    // They are copied and need not outlive the call.
    for (int i = 0; i < 6; ++i)
        command.matrix[i] = matrix[i];
    command.centred = 1;
    command.SetSource(sourceX, sourceY, sourceWidth, sourceHeight);
    command.SetColor(color);
    // DRAW_MATRIX is added whatever flags the caller passes, so a command with a filled matrix is
    // marked as such.
    command.flags = flags | DRAW_MATRIX;
}

} // namespace Engine::Graphics
