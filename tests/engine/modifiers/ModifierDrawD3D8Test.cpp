// The waving flag drawn on the Direct3D 8 driver (its OpenGL backend, in a real window): the
// mesh the modifier leaves is drawn as a textured triangle list, read back, and compared with
// where its triangles lie at two play times. Needs a display (the test run provides one under
// Xvfb).
#include <SDL.h>

#include "engine/modifiers/HotelFlagModifier.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/engine/modifiers/ModifierDrawD3D8Support.h"
#include "tools/placedata/PlaceSamples.h"

using namespace D3D8DriverTest;
using namespace PlaceSDK;

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
// The flag's place on the screen.
constexpr float kOffsetX = 20.0f;
constexpr float kOffsetY = 8.0f;
// Pixels this close to the mesh's outline are left out of the comparison (rasterisation rules).
constexpr float kMargin = 1.0f;

class WavingFlagD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverOpenGLFixture::SetUp();
        CPlaceLayer* layer = m_document.File().AddLayer(Engine::CString("layer"));
        m_mesh = static_cast<CPlaceMeshObject*>(m_document.File().AddObject(layer, kPlaceMesh, Engine::CString("flag")));
        m_flag = new CPlaceMeshHotelFlagModifier(m_mesh);
        m_document.Factory().AddModifier(m_mesh, m_flag);
        // Not turned: a point (x, y) lifted by w lands at (x - y, (x + y) / 2 - w); the bottom
        // edge swings by up to 8 pixels.
        m_flag->xAngle = 0.0f;
        m_flag->segments = {8, 4};
        m_flag->size = {32.0f, 16.0f};
        m_flag->waveAmp = 0.5f;
        m_flag->waveDir = {0.3f, 0.0f};
    }

    // The mesh's triangles on the screen, three corners each.
    std::vector<SVertex2D> Triangles() const
    {
        std::vector<SVertex2D> corners;
        for (uint16_t index : m_mesh->indices) {
            const CPlaceMeshVertex& v = m_mesh->vertices[index];
            corners.push_back(SVertex2D{v.x + kOffsetX, v.y + kOffsetY, 0.0f, v.color, v.u, v.v});
        }
        return corners;
    }

    // Whether the point lies in one of the triangles.
    static bool Covered(const std::vector<SVertex2D>& corners, float x, float y)
    {
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            const SVertex2D* c = &corners[t];
            float sides[3];
            for (int e = 0; e < 3; ++e) {
                const SVertex2D& a = c[e];
                const SVertex2D& b = c[(e + 1) % 3];
                sides[e] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            }
            if ((sides[0] >= 0.0f && sides[1] >= 0.0f && sides[2] >= 0.0f) ||
                (sides[0] <= 0.0f && sides[1] <= 0.0f && sides[2] <= 0.0f))
                return true;
        }
        return false;
    }

    // 1 when the pixel and the points around it within the margin are all covered, -1 when
    // none is, 0 near the mesh's outline.
    static int Coverage(const std::vector<SVertex2D>& corners, int32_t x, int32_t y)
    {
        int covered = 0;
        int samples = 0;
        for (float dy : {-kMargin, 0.0f, kMargin})
            for (float dx : {-kMargin, 0.0f, kMargin}) {
                ++samples;
                covered += Covered(corners, float(x) + 0.5f + dx, float(y) + 0.5f + dy) ? 1 : 0;
            }
        return covered == samples ? 1 : covered == 0 ? -1 : 0;
    }

    // Updates the flag at the time, draws its mesh over a red clear and reads the frame back.
    std::vector<uint32_t> DrawAt(double time, std::vector<SVertex2D>& corners)
    {
        m_mesh->UpdateModifiers(time, 0.0);
        corners = Triangles();
        EXPECT_EQ(m_mesh->sections.at(0).triangleCount * 3, int32_t(corners.size()));
        return ModifierDrawTest::DrawMesh(*m_driver, m_texture, corners, {}, kWidth, kHeight);
    }

    Tools::CPlaceDocument m_document;
    CPlaceMeshObject* m_mesh = nullptr;
    CPlaceMeshHotelFlagModifier* m_flag = nullptr;
    ref_ptr<CTextureHandle> m_texture;
};

TEST_F(WavingFlagD3D8, TheWavingMeshIsDrawnWhereItsTrianglesLie)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(kWidth, kHeight)));
    ref_ptr<CHardwareTexture> hardware = MakeTexture(MakeBitmap(8, 8, 0xFFFF0000u)); // blue
    m_texture = new CTextureHandle(nullptr, hardware.Get());

    const double times[2] = {0.0, 2.5};
    std::vector<SVertex2D> corners[2];
    std::vector<uint32_t> frames[2];
    for (int f = 0; f < 2; ++f) {
        frames[f] = DrawAt(times[f], corners[f]);
        ASSERT_EQ(frames[f].size(), size_t(kWidth * kHeight));
    }
    // Each frame: blue well inside its triangles, red well outside them.
    int inside = 0;
    int outside = 0;
    int swung = 0;
    for (int f = 0; f < 2; ++f) {
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const int coverage = Coverage(corners[f], x, y);
                const uint32_t pixel = frames[f][size_t(y * kWidth + x)];
                if (coverage > 0) {
                    ++inside;
                    EXPECT_TRUE(Near(pixel, 0x0000FFu)) << "frame " << f << " at " << x << ", " << y;
                    // Covered in this frame, clear in the other: the flag moved.
                    if (Coverage(corners[1 - f], x, y) < 0) {
                        ++swung;
                        EXPECT_TRUE(Near(frames[1 - f][size_t(y * kWidth + x)], 0xFF0000u)) << x << ", " << y;
                    }
                } else if (coverage < 0) {
                    ++outside;
                    EXPECT_TRUE(Near(pixel, 0xFF0000u)) << "frame " << f << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_GT(inside, 400);
    EXPECT_GT(outside, 1000);
    EXPECT_GT(swung, 10) << "the wave moves the flag between the two times";
    m_texture = nullptr;
}

} // namespace
