// The falling snow drawn by CHotelLevel::Draw on the Direct3D 8 driver (OpenGL backend, SDL
// window under Xvfb) and read back: with snow layers whose picture is striped (an opaque blue
// band across a clear one), a point of the open screen turns blue and back as the
// pattern falls past it, while the middle of an open inner room with a snow mask stays the
// colour below the snow all the while.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "platform/d3d8/FrameRecord.h"
#include "tests/game/level/LevelD3D8Fixture.h"
#include "tools/demogame/Level.h"
#include "tools/sprgen/SprWriter.h"

namespace LevelSnowD3D8Test {

using D3D8DriverTest::Near;

constexpr uint32_t kBelow = 0x808080;
constexpr uint32_t kSnowBlue = 0x0000FF;

class LevelSnowD3D8 : public LevelTest::CLevelD3D8Fixture
{
protected:
    // The three snow layers share one picture of their own texture: its top half opaque blue,
    // its bottom half clear.
    void WriteStripedSnow()
    {
        constexpr int32_t kSide = 256;
        std::vector<uint32_t> pixels(size_t(kSide) * kSide, 0u);
        for (size_t i = 0; i < pixels.size() / 2; ++i)
            pixels[i] = 0xFFFF0000u;
        SprSDK::CSprSpriteLib sprites;
        AnimSDK::CAnimBitmap* bitmap = SprTools::AddBitmap(sprites, kSide, kSide, pixels.data());
        for (int n = 1; n <= 3; ++n)
            SprTools::AddStripSprite(sprites, ("falling-snow-" + std::to_string(n)).c_str(), bitmap, kSide, kSide, 1);
        WriteOverride("spr/environment.spr", SprTools::SprFileBytes(sprites));
    }

    // An open inner room around the middle of the view with its snow mask; the level loaded as
    // the game screen loads it, its textures made, the view centred on cell (115, 115).
    CHotelLevel& Load()
    {
        DemoGame::CLevelBuilder builder(false);
        builder.Layer("PreObjectsLayer");
        const DemoGame::SCellRect cells{108, 108, 122, 122};
        builder.Bool(builder.Room("parlour", 1, cells, true), "InnerRoom", true);
        builder.Outline(builder.Layer("RoomSnowMasks"), "parlour", DemoGame::CellOutline(cells));
        return LoadLevel(builder, DemoGame::CellToWorld(115.0f, 115.0f));
    }

    // One frame of the level on grey at the time; the pixels of the two points.
    void Frame(double time, uint32_t& open, uint32_t& inside)
    {
        m_level->SetCurrentTime(time);
        DrawFrame([&] {
            open = BackBufferPixel(60, 60);
            inside = BackBufferPixel(512, 384);
        });
    }
};

TEST_F(LevelSnowD3D8, TheSnowFallsPastTheOpenScreenAndNotIntoTheOpenInnerRoom)
{
    WriteStripedSnow();
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_level->Rooms().FindRoom(1)->hasSnowMask);
    int blue = 0, below = 0;
    for (int i = 0; i < 28; ++i) {
        uint32_t open = 0, inside = 0;
        Frame(i * 0.25, open, inside);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(Near(inside, kSnowBlue, 60)) << std::hex << inside << " at " << i * 0.25 << " s: no snow inside";
        blue += Near(open, kSnowBlue, 60) ? 1 : 0;
        below += Near(open, kBelow, 12) ? 1 : 0;
    }
    // The bands pass the open point: it is covered at some moments and clear at others.
    EXPECT_GT(blue, 0);
    EXPECT_GT(below, 0);
}

// On the driver the layers sample their texture bilinearly: a texture set asks for the nearest
// texel, and each layer asks for more after setting its own.
TEST_F(LevelSnowD3D8, TheLayersAreFilteredBilinearly)
{
    WriteStripedSnow();
    Load();
    ASSERT_FALSE(HasFatalFailure());
    m_level->SetCurrentTime(1.0);
    Platform::IDirect3DDevice8* device = m_driver->GetD3DDevice();
    Platform::StartD3D8FrameRecording(device);
    DrawFrame([] {});
    const Platform::D3D8FrameRecord record = Platform::TakeD3D8FrameRecord(device);
    // The layers: the blended draws over most of the screen.
    int layers = 0;
    for (const Platform::D3D8RecordedDraw& draw : record.draws) {
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const Platform::D3D8RecordedVertex& v : draw.vertices) {
            left = std::min(left, v.x), top = std::min(top, v.y);
            right = std::max(right, v.x), bottom = std::max(bottom, v.y);
        }
        if (!draw.blend || draw.vertices.empty() || (right - left) * (bottom - top) < 0.5f * 1024.0f * 768.0f)
            continue;
        ++layers;
        EXPECT_TRUE(draw.linear) << "layer " << layers;
    }
    EXPECT_EQ(layers, 3);
}

} // namespace LevelSnowD3D8Test
