#pragma once
// The same scenes drawn through any graphics driver, for comparing drivers pixel by pixel:
// every scene is drawn only through the driver interface and the 2D draw queue, the way the
// game draws, into a 128 x 96 frame that the caller reads back before presenting it. Each
// scene also lists a few pixels whose colour it knows, so that two drivers that both draw
// nothing do not pass as equal.
//
// Use: make the driver (windowed, 128 x 96), a CSceneDrawer on it, Draw(scene), read the back
// buffer into an SImage (the driver's own way), and compare with ImagesMatch and
// KnownPixelsMatch. Header only; the test executable links the driver and engine_render2d.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"

namespace TestSupport {

constexpr int32_t kSceneWidth = 128;
constexpr int32_t kSceneHeight = 96;

// A picture of 0xRRGGBB pixels, rows from the top.
struct SImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

enum class EScene
{
    Sprites,      // solid, textured, scaled, filtered, flipped, tinted, rotated images and a gradient
    Blending,     // every blend mode of the draw queue over an opaque base
    Primitives,   // triangle lists, strips, fans and indexed triangles with vertex colours
    RenderTarget, // an image drawn into a render target, whose texture is then drawn on screen
};

inline const char* SceneName(EScene scene)
{
    switch (scene)
    {
    case EScene::Sprites: return "Sprites";
    case EScene::Blending: return "Blending";
    case EScene::Primitives: return "Primitives";
    case EScene::RenderTarget: return "RenderTarget";
    }
    return "?";
}

inline const EScene kAllScenes[] = {EScene::Sprites, EScene::Blending, EScene::Primitives, EScene::RenderTarget};

// A pixel the scene is known to give (0xRRGGBB), within the tolerance.
struct SKnownPixel
{
    int32_t x;
    int32_t y;
    uint32_t rgb;
    int32_t tolerance;
    const char* what;
};

// Engine colours hold red in the low byte: 0xAABBGGRR.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return (a << 24) | (b << 16) | (g << 8) | r; }

inline std::vector<SKnownPixel> KnownPixels(EScene scene)
{
    switch (scene)
    {
    case EScene::Sprites:
        return {{2, 2, 0x1A334D, 1, "the clear colour"},
                {10, 10, 0xFF0000, 1, "opaque red"},
                {50, 4, 0xFFFFFF, 1, "the checker's white corner, 1:1"},
                {52, 4, 0x0000FF, 1, "the checker's blue cell"},
                {72, 6, 0x0000FF, 1, "the scaled checker's blue cell"},
                {2, 90, 0x0A246A, 6, "the gradient's left end"}};
    case EScene::Blending:
        return {{5, 5, 0x7F8000, 3, "alpha: half red, half green"},
                {15, 5, 0xFFFF00, 3, "additive: red + green"},
                {25, 5, 0xFF8000, 3, "source alpha, one"},
                {35, 5, 0x80FF00, 3, "one, one minus source alpha"},
                {55, 5, 0x00FF00, 3, "no blending"},
                {5, 60, 0xFF0000, 1, "the base"}};
    case EScene::Primitives:
        return {{12, 40, 0xFF0000, 1, "the flat red triangle list"},
                {76, 40, 0x00FF00, 1, "the green fan"},
                {100, 80, 0x0000FF, 1, "the blue indexed triangles"}};
    case EScene::RenderTarget:
        return {{44, 34, 0xFF0000, 1, "the target's red quarter"},
                {68, 58, 0x0000FF, 1, "the target's blue quarter"},
                {68, 34, 0xFFFF00, 1, "the target's clear colour"},
                {20, 20, 0x000000, 1, "the screen's clear colour"}};
    }
    return {};
}

// Draws the scenes on one device. Makes its textures through the device and sets up the
// device's draw queue when it has none (taking it down again at the end).
class CSceneDrawer
{
public:
    explicit CSceneDrawer(Engine::Graphics::CGraphics& device) : m_device(device)
    {
        using namespace Engine::Graphics;
        if (!CDrawQueueStorage::Find(&device))
        {
            SetUpDrawQueue(&device);
            m_ownsQueue = true;
        }
        m_solid = std::make_unique<CAnimSpriteInstance>(&device);
        m_checker = std::make_unique<CAnimSpriteInstance>(&device);
        m_checker->GetPrototype().texture = MakeTexture(CheckerBitmap());
    }

    ~CSceneDrawer()
    {
        m_checker->Release();
        m_solid->Release();
        m_textures.clear();
        if (m_ownsQueue)
            Engine::Graphics::TearDownDrawQueue(&m_device);
    }

    CSceneDrawer(const CSceneDrawer&) = delete;
    CSceneDrawer& operator=(const CSceneDrawer&) = delete;

    // Begins a frame, draws the scene and ends the scene; the frame is not presented yet.
    // False when the device would not begin a frame.
    bool Draw(EScene scene)
    {
        using namespace Engine::Graphics;
        if (!m_device.gBeginScene())
            return false;
        CDrawQueueStorage::Find(&m_device)->SetVertexPosition(0);
        m_device.m_clearColor = scene == EScene::RenderTarget ? SColor4{0.0f, 0.0f, 0.0f, 1.0f}
                                                              : SColor4{0.1f, 0.2f, 0.3f, 1.0f};
        m_device.gClear(CLEAR_COLOR);
        Setup2D(kSceneWidth, kSceneHeight);
        switch (scene)
        {
        case EScene::Sprites: DrawSprites(); break;
        case EScene::Blending: DrawBlending(); break;
        case EScene::Primitives: DrawPrimitives(); break;
        case EScene::RenderTarget: DrawRenderTarget(); break;
        }
        m_device.gEndScene();
        return true;
    }

private:
    using CGraphics = Engine::Graphics::CGraphics;

    // The application's 2D set-up of a frame.
    void Setup2D(int32_t width, int32_t height)
    {
        using namespace Engine::Graphics;
        m_device.SetOrtho2D(float(width), float(height), -1.0f, 1.0f);
        CRenderStateCache& states = m_device.GetRenderStates();
        states.DisableState(SWITCH_DEPTH_TEST);
        states.DisableState(SWITCH_DEPTH_WRITE);
        states.DisableState(SWITCH_ALPHA_BLEND);
        m_device.SetCullMode(CULL_NONE);
        states.DisableState(SWITCH_LIGHTING);
        states.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    }

    // 8 x 8: 2 x 2 cells of white, blue, red and half-transparent green in turn.
    static Engine::ref_ptr<Engine::Graphics::CBitmap> CheckerBitmap()
    {
        Engine::ref_ptr<Engine::Graphics::CBitmap> bitmap = new Engine::Graphics::CBitmap;
        bitmap->Create(8, 8);
        const uint32_t cells[4] = {Rgba(255, 255, 255), Rgba(0, 0, 255), Rgba(255, 0, 0), Rgba(0, 255, 0, 128)};
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                bitmap->GetPixels()[y * 8 + x] = cells[((x / 2) + (y / 2)) % 4];
        return bitmap;
    }

    Engine::ref_ptr<Engine::Graphics::CTextureHandle> MakeTexture(const Engine::ref_ptr<Engine::Graphics::CBitmap>& bitmap)
    {
        Engine::Graphics::CTextureDescription description;
        description.bitmap = bitmap;
        description.releasePixels = 0;
        Engine::ref_ptr<Engine::Graphics::CHardwareTexture> texture;
        m_device.CreateHardwareTexture(texture, description);
        m_textures.push_back(texture);
        return new Engine::Graphics::CTextureHandle(nullptr, texture.Get());
    }

    // A packed colour as this device wants it in vertices.
    uint32_t VertexColor(uint32_t rgba) const
    {
        return m_device.IsColorRGBA() ? rgba : Engine::Graphics::SwapRedBlue(rgba);
    }

    void DrawSprites()
    {
        using namespace Engine::Graphics;
        CDrawQueue queue(&m_device);
        DrawImagePart(queue, *m_solid, 4, 4, 0, 0, 40, 20, Rgba(255, 0, 0), 0);
        DrawImagePart(queue, *m_solid, 30, 14, 0, 0, 20, 16, Rgba(0, 255, 0, 128), 0);
        DrawImage(queue, *m_checker, 50, 4, 1, 1, Rgba(255, 255, 255));
        DrawImage(queue, *m_checker, 64, 4, 3, 3, Rgba(255, 255, 255));
        DrawImageFlags(queue, *m_checker, 92, 4, 3, 3, Rgba(255, 255, 255), DRAW_LINEAR | DRAW_BLEND_ALPHA);
        DrawImageFlags(queue, *m_checker, 4, 34, 2, 2, Rgba(255, 255, 255), DRAW_FLIP_X | DRAW_BLEND_ALPHA);
        DrawImage(queue, *m_checker, 24, 34, 2, 2, Rgba(128, 255, 128));
        DrawRotated(queue, *m_checker, 70, 50, 0.5f);
        DrawImagePartScaled(queue, *m_checker, 90, 40, 4, 4, 2, 2, 4, 4);
        DrawGradient(queue, *m_solid, 0, 84, kSceneWidth, 12);
    }

    void DrawBlending()
    {
        using namespace Engine::Graphics;
        CDrawQueue queue(&m_device);
        DrawImagePart(queue, *m_solid, 0, 0, 0, 0, kSceneWidth, kSceneHeight, Rgba(255, 0, 0), 0);
        queue.FlushIfPending();
        const uint32_t flags[] = {DRAW_BLEND_ALPHA, DRAW_BLEND_ADD, DRAW_BLEND_ALPHA_ADD, DRAW_BLEND_PREMULTIPLIED,
                                  DRAW_BLEND_ALPHA_ADD | DRAW_BLEND_PREMULTIPLIED, DRAW_BLEND_NONE | DRAW_BLEND_ALPHA};
        int32_t x = 0;
        for (uint32_t flag : flags)
        {
            DrawImagePart(queue, *m_solid, x, 0, 0, 0, 10, 10, Rgba(0, 255, 0, 128), flag);
            x += 10;
        }
        // The checker's half-transparent cells over the base, with each of two blend modes.
        DrawImageFlags(queue, *m_checker, 8, 20, 4, 4, Rgba(255, 255, 255), DRAW_BLEND_ALPHA);
        DrawImageFlags(queue, *m_checker, 48, 20, 4, 4, Rgba(255, 255, 255), DRAW_BLEND_ADD);
        DrawImageFlags(queue, *m_checker, 88, 20, 4, 4, Rgba(255, 255, 255, 128), DRAW_BLEND_PREMULTIPLIED);
    }

    struct SColoredVertex
    {
        float x, y, z;
        uint32_t color;
    };

    void DrawPrimitives()
    {
        using namespace Engine::Graphics;
        const uint32_t red = VertexColor(Rgba(255, 0, 0));
        const uint32_t green = VertexColor(Rgba(0, 255, 0));
        const uint32_t blue = VertexColor(Rgba(0, 0, 255));
        const uint32_t white = VertexColor(Rgba(255, 255, 255));
        const SColoredVertex vertices[] = {
            // 0..5: a triangle list of two flat red triangles.
            {4, 30, 0, red}, {30, 30, 0, red}, {4, 56, 0, red},
            {30, 30, 0, red}, {30, 56, 0, red}, {4, 56, 0, red},
            // 6..8: a triangle with three colours (the list's third triangle).
            {90, 4, 0, red}, {124, 4, 0, green}, {100, 40, 0, blue},
            // 9..12: a strip with a colour per corner.
            {36, 4, 0, red}, {60, 4, 0, green}, {36, 28, 0, blue}, {60, 28, 0, white},
            // 13..17: a green fan around (70, 40).
            {70, 40, 0, green}, {60, 30, 0, green}, {80, 30, 0, green}, {80, 50, 0, green}, {60, 50, 0, green},
            // 18..21: a blue quad drawn as indexed triangles.
            {90, 64, 0, blue}, {120, 64, 0, blue}, {120, 94, 0, blue}, {90, 94, 0, blue},
        };
        Engine::ref_ptr<CVertexBuffer> buffer;
        m_device.CreateVertexBuffer(buffer, int32_t(std::size(vertices)), int32_t(sizeof(SColoredVertex)),
                                    kVertexFormatLine, false);
        buffer->Lock(0, int32_t(sizeof vertices), true);
        std::memcpy(buffer->GetData(), vertices, sizeof vertices);
        buffer->Unlock();
        Engine::ref_ptr<CIndexBuffer> indices;
        m_device.CreateIndexBuffer(indices, INDEX_16, 6, false);
        const uint16_t quad[6] = {18, 19, 20, 18, 20, 21};
        indices->Lock();
        std::memcpy(indices->GetData(), quad, sizeof quad);
        indices->Unlock();

        m_device.SetTexture(0, nullptr);
        m_device.GetRenderStates().DisableState(SWITCH_ALPHA_BLEND);
        m_device.SetShadeModel(SHADE_SMOOTH);
        m_device.DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, 2, nullptr);
        m_device.DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 2, 1, nullptr);
        m_device.DrawPrimitive(PRIMITIVE_TRIANGLE_STRIP, buffer, 9, 2, nullptr);
        m_device.DrawPrimitive(PRIMITIVE_TRIANGLE_FAN, buffer, 13, 3, nullptr);
        m_device.DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, 2, indices);
    }

    void DrawRenderTarget()
    {
        using namespace Engine::Graphics;
        const size_t index = m_device.ChooseTextureFormat(DefaultPixelFormat, 32, 8);
        Engine::ref_ptr<CTextureFormat> format = m_device.GetTextureFormat(index);
        Engine::ref_ptr<CRenderTarget> target;
        m_device.CreateRenderTarget(target, 32, 32, format.Get());
        Engine::ref_ptr<CRenderTarget> screen;
        m_device.GetDefaultRenderTarget(screen);

        // Into the target: yellow, a red quarter at the top left and a blue one at the bottom right.
        m_device.SetRenderTarget(target);
        m_device.m_clearColor = SColor4{1.0f, 1.0f, 0.0f, 1.0f};
        m_device.gClear(CLEAR_COLOR);
        m_device.SetOrtho2D(32.0f, 32.0f, -1.0f, 1.0f);
        {
            CDrawQueue queue(&m_device);
            DrawImagePart(queue, *m_solid, 0, 0, 0, 0, 16, 16, Rgba(255, 0, 0), 0);
            DrawImagePart(queue, *m_solid, 16, 16, 0, 0, 16, 16, Rgba(0, 0, 255), 0);
        }
        m_device.SetRenderTarget(screen);
        m_device.SetOrtho2D(float(kSceneWidth), float(kSceneHeight), -1.0f, 1.0f);

        // The target's texture on screen at (40, 30), as large as the target.
        float scale[4];
        target->GetTexCoordScale(scale);
        const uint32_t white = VertexColor(Rgba(255, 255, 255));
        const SVertex2D quad[4] = {{40, 30, 0, white, scale[0], scale[1]},
                                   {72, 30, 0, white, scale[2], scale[1]},
                                   {72, 62, 0, white, scale[2], scale[3]},
                                   {40, 62, 0, white, scale[0], scale[3]}};
        Engine::ref_ptr<CVertexBuffer> buffer;
        m_device.CreateVertexBuffer(buffer, 4, int32_t(sizeof(SVertex2D)), kVertexFormat2D, false);
        buffer->Lock(0, int32_t(sizeof quad), true);
        std::memcpy(buffer->GetData(), quad, sizeof quad);
        buffer->Unlock();
        m_device.GetRenderStates().DisableState(SWITCH_ALPHA_BLEND);
        m_device.SetRenderTargetTexture(0, target);
        m_device.DrawPrimitive(PRIMITIVE_QUAD_LIST, buffer, 0, 1, nullptr);
        m_device.SetTexture(0, nullptr);
    }

    CGraphics& m_device;
    bool m_ownsQueue = false;
    std::unique_ptr<Engine::Graphics::CAnimSpriteInstance> m_solid;
    std::unique_ptr<Engine::Graphics::CAnimSpriteInstance> m_checker;
    std::vector<Engine::ref_ptr<Engine::Graphics::CHardwareTexture>> m_textures;
};

// Each channel within the tolerance.
inline bool Near(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The two pictures agree in every channel within the tolerance, but for at most maxOff pixels
// (a driver with a rasteriser of its own may round the edges of rotated shapes otherwise).
inline ::testing::AssertionResult ImagesMatch(const SImage& a, const SImage& b, int32_t tolerance, int32_t maxOff)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return ::testing::AssertionFailure() << "sizes differ: " << a.width << "x" << a.height << " and " << b.width
                                             << "x" << b.height;
    int32_t off = 0;
    std::ostringstream first;
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            if (!Near(a.At(x, y), b.At(x, y), tolerance))
            {
                if (off < 8)
                    first << " (" << x << ", " << y << "): 0x" << std::hex << a.At(x, y) << " / 0x" << b.At(x, y)
                          << std::dec;
                ++off;
            }
    if (off > maxOff)
        return ::testing::AssertionFailure() << off << " pixels differ by more than " << tolerance << ":" << first.str();
    return ::testing::AssertionSuccess() << off << " pixels differ";
}

inline ::testing::AssertionResult KnownPixelsMatch(const SImage& image, EScene scene)
{
    for (const SKnownPixel& known : KnownPixels(scene))
        if (!Near(image.At(known.x, known.y), known.rgb, known.tolerance))
            return ::testing::AssertionFailure() << SceneName(scene) << ": " << known.what << " at (" << known.x
                                                 << ", " << known.y << ") is 0x" << std::hex
                                                 << image.At(known.x, known.y) << ", not 0x" << known.rgb;
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
