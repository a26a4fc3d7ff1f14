// The spline noise modifier drawn on the Direct3D 8 driver (its OpenGL backend, in a real
// window): the wobbling mesh that fills a square outline is drawn as an indexed, textured
// triangle list at two play times and read back. Inside every sizeable triangle the texture
// shows, far from the outline the clear colour stays, and the outline moves between the two
// times. Needs a display (the test run provides one under Xvfb).
#include <SDL.h>

#include <cmath>

#include "engine/modifiers/SplineNoiseModifier.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/engine/modifiers/ModifierDrawD3D8Support.h"
#include "tools/placedata/PlaceSamples.h"

using namespace D3D8DriverTest;
using namespace PlaceSDK;

namespace {

constexpr int32_t kNoiseWidth = 64;
constexpr int32_t kNoiseHeight = 48;
// The outline: a square from (kLeft, kTop) with sides kSide pixels long.
constexpr float kLeft = 16.0f;
constexpr float kTop = 8.0f;
constexpr float kSide = 32.0f;
// The noise moves a vertex by at most this many pixels along each axis.
constexpr float kStrength = 3.0f;

class SplineNoiseD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverOpenGLFixture::SetUp();
        CPlaceLayer* layer = m_document.File().AddLayer(Engine::CString("layer"));
        m_mesh = static_cast<CPlaceMeshObject*>(m_document.File().AddObject(layer, kPlaceMesh, Engine::CString("blob")));
        std::vector<Engine::Geometry::CBezierNode>& nodes = m_mesh->CreateMask()->Nodes();
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
            const Engine::Geometry::CVector3 p{kLeft + x * kSide, kTop + y * kSide, 0.0f};
            nodes.push_back({p, p, p});
        }
        m_mesh->GetMask()->SetClosed(true);
        auto* noise = new CPlaceMeshSplineNoiseModifier(m_mesh);
        m_document.Factory().AddModifier(m_mesh, noise);
        noise->refinements = 1;
        noise->optimizations = 2;
        noise->strengthX = noise->strengthY = kStrength;
        noise->frequency = 0.08f;
        noise->speed = 1.0f;
    }

    // Updates the modifier at the time, draws the mesh (indices as the mesh holds them) in
    // blue over a red clear and reads the frame back as 0xRRGGBB.
    std::vector<uint32_t> DrawAt(double time)
    {
        m_mesh->UpdateModifiers(time, 0.0);
        EXPECT_EQ(size_t(m_mesh->sections.at(0).triangleCount) * 3, m_mesh->indices.size());
        // The texture is one colour: any coordinate shows it.
        std::vector<SVertex2D> corners;
        for (const CPlaceMeshVertex& v : m_mesh->vertices)
            corners.push_back(SVertex2D{v.x, v.y, 0.0f, v.color, 0.5f, 0.5f});
        return ModifierDrawTest::DrawMesh(*m_driver, m_texture, corners, m_mesh->indices, kNoiseWidth, kNoiseHeight);
    }

    // The pixels whose centres lie at least 1.5 pixels inside a triangle of the mesh.
    std::vector<std::pair<int32_t, int32_t>> DeepInside() const
    {
        std::vector<std::pair<int32_t, int32_t>> pixels;
        const auto& v = m_mesh->vertices;
        const auto& i = m_mesh->indices;
        for (int32_t y = 0; y < kNoiseHeight; ++y) {
            for (int32_t x = 0; x < kNoiseWidth; ++x) {
                const float px = float(x) + 0.5f;
                const float py = float(y) + 0.5f;
                for (size_t t = 0; t + 2 < i.size(); t += 3) {
                    const CPlaceMeshVertex* c[3] = {&v[i[t]], &v[i[t + 1]], &v[i[t + 2]]};
                    float least = 1e9f;
                    float sign = 0.0f;
                    bool mixed = false;
                    for (int e = 0; e < 3 && !mixed; ++e) {
                        const CPlaceMeshVertex& a = *c[e];
                        const CPlaceMeshVertex& b = *c[(e + 1) % 3];
                        const float length = std::hypot(b.x - a.x, b.y - a.y);
                        const float side = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / length;
                        mixed = sign * side < 0.0f;
                        sign = side != 0.0f ? side : sign;
                        least = std::min(least, std::fabs(side));
                    }
                    if (!mixed && least >= 1.5f) {
                        pixels.emplace_back(x, y);
                        break;
                    }
                }
            }
        }
        return pixels;
    }

    Tools::CPlaceDocument m_document;
    CPlaceMeshObject* m_mesh = nullptr;
    ref_ptr<CTextureHandle> m_texture;
};

TEST_F(SplineNoiseD3D8, TheWobblingMeshIsDrawnInsideItsTrianglesAndMoves)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(kNoiseWidth, kNoiseHeight)));
    ref_ptr<CHardwareTexture> hardware = MakeTexture(MakeBitmap(8, 8, 0xFFFF0000u)); // blue
    m_texture = new CTextureHandle(nullptr, hardware.Get());

    std::vector<uint32_t> frames[2];
    int differing = 0;
    for (int f = 0; f < 2; ++f) {
        frames[f] = DrawAt(f == 0 ? 0.0 : 4.0);
        ASSERT_EQ(frames[f].size(), size_t(kNoiseWidth * kNoiseHeight));
        const auto inside = DeepInside();
        EXPECT_GT(inside.size(), 300u) << "frame " << f;
        for (const auto& [x, y] : inside)
            EXPECT_TRUE(Near(frames[f][size_t(y * kNoiseWidth + x)], 0x0000FFu)) << "frame " << f << " at " << x << ", " << y;
        // Beyond the reach of the noise the clear colour stays.
        const float reach = kStrength + 1.0f;
        for (int32_t y = 0; y < kNoiseHeight; ++y)
            for (int32_t x = 0; x < kNoiseWidth; ++x) {
                const bool far = float(x) + 1.0f < kLeft - reach || float(x) > kLeft + kSide + reach ||
                                 float(y) + 1.0f < kTop - reach || float(y) > kTop + kSide + reach;
                if (far) {
                    EXPECT_TRUE(Near(frames[f][size_t(y * kNoiseWidth + x)], 0xFF0000u)) << "frame " << f << " at " << x << ", " << y;
                }
            }
    }
    for (size_t p = 0; p < frames[0].size(); ++p)
        differing += Near(frames[0][p], frames[1][p]) ? 0 : 1;
    EXPECT_GT(differing, 10) << "the noise moves the outline between the two times";
    m_texture = nullptr;
}

} // namespace
