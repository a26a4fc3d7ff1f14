// The falling snow of a small generated level, drawn into a recording driver put in the place of
// the game's: the three layers in their own textures over the whole screen less the holes of
// the active inner rooms with snow masks in view (the triangles' area, and which rooms' centres
// they cover), the batches of a vertex buffer smaller than the triangle list, nothing under the
// software renderer, and how fast each layer's pattern drifts and falls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "game/level/HotelRoom.h"
#include "tests/engine/render2d/DrawQueueDevice.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelSnowTest {

using Engine::ref_ptr;
using Engine::Geometry::CTessellator;
using Engine::Geometry::CVector2;
using namespace Engine::Graphics;

constexpr int32_t kScreenW = 1024;
constexpr int32_t kScreenH = 768;

// The queue device of the draw-queue tests, with a vertex buffer of the size the test asks for
// and the vertices of every triangle list kept with the state it was drawn in.
class CSnowDevice : public QueueTest::CQueueDevice
{
public:
    explicit CSnowDevice(int32_t bufferVertices) : CQueueDevice(kScreenW, kScreenH), m_bufferVertices(bufferVertices) {}

    void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t, int32_t stride, uint32_t format, bool) override
    {
        memory = new QueueTest::CMemoryVertexBuffer(this, m_bufferVertices, stride, format);
        out = memory;
    }
    void DrawPrimitive(int32_t type, const ref_ptr<CVertexBuffer>& vb, int32_t first, int32_t count,
                       const ref_ptr<CIndexBuffer>& indices) override
    {
        if (type != PRIMITIVE_TRIANGLE_LIST) {
            CQueueDevice::DrawPrimitive(type, vb, first, count, indices);
            return;
        }
        cache.ApplyStates(true);
        QueueTest::SDraw draw{type, first, count, boundTexture, cache.m_appliedSwitches[SWITCH_ALPHA_BLEND],
                              cache.m_appliedBlend[0], cache.m_appliedBlend[1], cache.m_appliedFilters[0], {}};
        for (int32_t i = first * 3; i < (first + count) * 3; ++i)
            draw.vertices.push_back(memory->m_data[size_t(i)]);
        draws.push_back(draw);
    }

private:
    int32_t m_bufferVertices;
};

// Twice the signed area of a polygon.
double TwiceArea(const std::vector<CVector2>& points)
{
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const CVector2& a = points[i];
        const CVector2& b = points[(i + 1) % points.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

bool InTriangle(const SVertex2D& a, const SVertex2D& b, const SVertex2D& c, float x, float y)
{
    const auto side = [&](const SVertex2D& p, const SVertex2D& q) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

class LevelSnow : public LevelTest::CLevelFixture
{
protected:
    void TearDown() override
    {
        if (m_device) {
            m_application->m_graphics = m_saved;
            TearDownDrawQueue(m_device.get());
            m_device.reset();
        }
        CLevelFixture::TearDown();
    }

    // A room of 4 x 4 cells from (x, y), its snow mask (the same outline) when asked.
    void AddRoom(const std::string& name, int32_t id, float x, float y, bool active, bool inner, bool mask)
    {
        const DemoGame::SCellRect cells{x, y, x + 4.0f, y + 4.0f};
        PlaceSDK::CPlaceSplineObject* room = Builder().Room(name, id, cells, active);
        if (inner)
            Builder().Bool(room, "InnerRoom", true);
        if (mask)
            Builder().Outline(Builder().Layer("RoomSnowMasks"), name, DemoGame::CellOutline(cells));
    }
    // The level loaded with its textures, the camera's centre on cell (115, 115), unzoomed.
    CHotelLevel& LoadSnowLevel()
    {
        Start();
        CHotelLevel& level = LoadBuilt();
        m_application->LoadPendingResources(false, 0, 0.0);
        const DemoGame::CPlaceBuilder::SPoint centre = DemoGame::CellToWorld(115.0f, 115.0f);
        level.Camera().SetCameraPosition({std::floor(centre.x) - kScreenW / 2.0f, std::floor(centre.y) - kScreenH / 2.0f});
        level.Camera().SetZoomPosition(0.0f);
        level.Camera().SetZoomTarget(0.0f);
        level.Camera().UpdateZoom(0.0);
        return level;
    }
    // The recording driver takes the game's place, with a vertex buffer of that many vertices.
    CSnowDevice& UseDevice(int32_t bufferVertices)
    {
        m_device = std::make_unique<CSnowDevice>(bufferVertices);
        SetUpDrawQueue(m_device.get());
        m_saved = m_application->m_graphics;
        m_application->m_graphics = m_device.get();
        return *m_device;
    }
    CVector2 Offset() const
    {
        const Engine::Geometry::CPoint offset = m_level->Camera().GetDrawOffset();
        return {float(offset.x), float(offset.y)};
    }
    // The screen outline of a room's snow mask.
    std::vector<CVector2> MaskOnScreen(int32_t roomId)
    {
        std::vector<CVector2> points;
        for (const auto& p : m_level->Rooms().FindRoom(roomId)->GetSnowMaskOutline())
            points.push_back({p.x + Offset().x, p.y + Offset().y});
        return points;
    }
    CVector2 Centre(int32_t roomId)
    {
        CVector2 sum;
        for (const CVector2& p : MaskOnScreen(roomId))
            sum = {sum.x + p.x / 4.0f, sum.y + p.y / 4.0f};
        return sum;
    }
    // The triangles of one layer's draws, in order.
    static std::vector<SVertex2D> LayerVertices(const CSnowDevice& device, size_t firstDraw, size_t draws)
    {
        std::vector<SVertex2D> vertices;
        for (size_t d = firstDraw; d < firstDraw + draws; ++d)
            vertices.insert(vertices.end(), device.draws[d].vertices.begin(), device.draws[d].vertices.end());
        return vertices;
    }
    static double Area(const std::vector<SVertex2D>& vertices)
    {
        double sum = 0.0;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            const SVertex2D &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
            sum += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return sum;
    }
    static bool Covered(const std::vector<SVertex2D>& vertices, const CVector2& point)
    {
        for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            if (InTriangle(vertices[i], vertices[i + 1], vertices[i + 2], point.x, point.y))
                return true;
        return false;
    }

    std::unique_ptr<CSnowDevice> m_device;
    CGraphics* m_saved = nullptr;
};

// Rooms around the screen's centre (cell 115, 115): only the first is an active inner room with
// a snow mask in view; the second is not active, the third not inner, the fourth has no mask,
// the fifth lies far out of view.
TEST_F(LevelSnow, OnlyActiveInnerRoomsWithMasksInViewAreLeftUncovered)
{
    AddRoom("open", 1, 106, 106, true, true, true);
    AddRoom("closed", 2, 112, 106, false, true, true);
    AddRoom("outdoor", 3, 118, 106, true, false, true);
    AddRoom("unmasked", 4, 106, 114, true, true, false);
    AddRoom("far", 5, 200, 200, true, true, true);
    CHotelLevel& level = LoadSnowLevel();
    CSnowDevice& device = UseDevice(1024);

    level.Snow().Draw(Offset());
    // Three layers, one draw each (the list fits the buffer), each in its own sprite's texture,
    // blended by the source's alpha and filtered bilinearly while drawn.
    ASSERT_EQ(device.draws.size(), 3u);
    const double screen = double(kScreenW) * kScreenH;
    const double hole = std::fabs(TwiceArea(MaskOnScreen(1))) / 2.0;
    for (size_t layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        const QueueTest::SDraw& draw = device.draws[layer];
        const ref_ptr<CTextureHandle> texture =
            level.Snow().GetEnvironmentTexture(Engine::FormatString("falling-snow-%d", int(layer + 1)).c_str());
        ASSERT_TRUE(texture);
        EXPECT_EQ(draw.texture, texture.Get());
        EXPECT_EQ(draw.blending, 1);
        EXPECT_EQ(draw.source, BLEND_SRC_ALPHA);
        EXPECT_EQ(draw.dest, BLEND_INV_SRC_ALPHA);
        EXPECT_EQ(draw.minFilter, FILTER_LINEAR);
        EXPECT_NEAR(Area(draw.vertices), screen - hole, 1.0);
        EXPECT_FALSE(Covered(draw.vertices, Centre(1)));
        for (int32_t room : {2, 3, 4})
            EXPECT_TRUE(Covered(draw.vertices, Centre(room))) << room;
        for (const SVertex2D& vertex : draw.vertices)
            EXPECT_EQ(vertex.color, 0xFFFFFFFFu);
    }
    // Nearest-point filtering again afterwards.
    EXPECT_EQ(device.cache.m_requestedFilters[0], FILTER_POINT);

    // The closed room opens: its mask cuts a second hole.
    level.Rooms().FindRoom(2)->active = true;
    device.draws.clear();
    level.Snow().Draw(Offset());
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_FALSE(Covered(device.draws[0].vertices, Centre(2)));
    EXPECT_NEAR(Area(device.draws[0].vertices), screen - 2.0 * hole, 1.0);

    // Without any room in view to cut: two triangles a layer cover the screen.
    for (int32_t room : {1, 2})
        level.Rooms().FindRoom(room)->active = false;
    device.draws.clear();
    level.Snow().Draw(Offset());
    ASSERT_EQ(device.draws.size(), 3u);
    for (const QueueTest::SDraw& draw : device.draws) {
        EXPECT_EQ(draw.count, 2);
        EXPECT_NEAR(Area(draw.vertices), screen, 1.0);
    }
}

TEST_F(LevelSnow, ATriangleListLargerThanTheBufferIsDrawnWholeInConsecutiveBatches)
{
    AddRoom("open", 1, 106, 106, true, true, true);
    AddRoom("second", 2, 118, 118, true, true, true);
    CHotelLevel& level = LoadSnowLevel();
    // Three triangles a batch.
    CSnowDevice& device = UseDevice(9);
    level.Snow().Draw(Offset());
    const CTessellator& tess = *level.Snow().GetTessellator();
    const size_t triangles = tess.Indices().size() / 3;
    ASSERT_GT(triangles, 6u);
    const size_t batches = (triangles + 2) / 3;
    ASSERT_EQ(device.draws.size(), 3 * batches);
    for (size_t layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        for (size_t b = 0; b < batches; ++b)
            EXPECT_EQ(device.draws[layer * batches + b].count, int32_t(std::min<size_t>(3, triangles - 3 * b)));
        // Every triangle once, in the list's order.
        const std::vector<SVertex2D> vertices = LayerVertices(device, layer * batches, batches);
        ASSERT_EQ(vertices.size(), tess.Indices().size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const CTessellator::Vertex& expected = tess.Vertices()[tess.Indices()[i]];
            ASSERT_EQ(vertices[i].x, expected.x) << i;
            ASSERT_EQ(vertices[i].y, expected.y) << i;
        }
    }
}

TEST_F(LevelSnow, NothingFallsUnderTheSoftwareRenderer)
{
    AddRoom("open", 1, 106, 106, true, true, true);
    CHotelLevel& level = LoadSnowLevel();
    CSnowDevice& device = UseDevice(1024);
    device.software = true;
    level.Snow().Draw(Offset());
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(level.Snow().GetTessellator(), nullptr);
}

TEST_F(LevelSnow, EachLayerFallsATenthOfTheScreenASecondAndDriftsLeftAtItsOwnPace)
{
    AddRoom("open", 1, 106, 106, true, true, true);
    CHotelLevel& level = LoadSnowLevel();
    const float aspect = float(kScreenW) / float(kScreenH);
    // Per layer, screen widths a second to the left.
    const float drift[3] = {0.272f, 0.1785f, 0.085f};
    const CVector2 offset{0.25f, -0.5f};
    for (int32_t layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        // The screen's centre does not sway: only the scroll moves it.
        CTessellator::Vertex at1, at3;
        at1.u = at3.u = 0.5f;
        at1.v = at3.v = 0.5f;
        level.SetCurrentTime(1.0);
        level.Snow().AnimateTexCoords(layer, at1, offset, aspect);
        level.SetCurrentTime(3.0);
        level.Snow().AnimateTexCoords(layer, at3, offset, aspect);
        EXPECT_NEAR((at3.u - at1.u) / 2.0f, drift[layer] * aspect, 1e-4f);
        EXPECT_NEAR((at3.v - at1.v) / 2.0f, -0.1f, 1e-5f);
        // The camera's offset (in screens) moves the pattern with the world.
        EXPECT_NEAR(at1.v, -0.1f - offset.y, 1e-5f);
    }
}

} // namespace LevelSnowTest
