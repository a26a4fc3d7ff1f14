#pragma once
// Shared step of the modifier draw tests on the Direct3D 8 driver: a mesh handed over as 2D
// vertices (and 16-bit indices, when it has them) is drawn with one texture over a red clear
// on an orthographic view of the frame, and the frame is read back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"

namespace ModifierDrawTest {

using namespace D3D8DriverTest;

// The frame as 0xRRGGBB pixels, row by row (empty when no scene could begin, which fails the
// test). An empty index list draws the vertices as a plain triangle list.
inline std::vector<uint32_t> DrawMesh(CGraphics_D3D8& driver, const ref_ptr<CTextureHandle>& texture,
                                      const std::vector<SVertex2D>& corners, const std::vector<uint16_t>& indexList,
                                      int32_t width, int32_t height)
{
    ref_ptr<CVertexBuffer> vertices;
    driver.CreateVertexBuffer(vertices, int32_t(corners.size()), int32_t(sizeof(SVertex2D)), kVertexFormat2D, true);
    vertices->Lock(0, int32_t(corners.size() * sizeof(SVertex2D)), true);
    std::memcpy(vertices->GetData(), corners.data(), corners.size() * sizeof(SVertex2D));
    vertices->Unlock();
    ref_ptr<CIndexBuffer> indices;
    if (!indexList.empty()) {
        driver.CreateIndexBuffer(indices, INDEX_16, int32_t(indexList.size()), true);
        EXPECT_TRUE(indices->Lock());
        std::memcpy(indices->GetData(), indexList.data(), indexList.size() * sizeof(uint16_t));
        indices->Unlock();
    }
    const size_t drawn = indexList.empty() ? corners.size() : indexList.size();

    std::vector<uint32_t> pixels;
    if (!driver.gBeginScene()) {
        ADD_FAILURE() << "no scene";
        return pixels;
    }
    driver.m_clearColor = SColor4{1.0f, 0.0f, 0.0f, 1.0f};
    driver.gClear(CLEAR_COLOR);
    driver.SetOrtho2D(float(width), float(height), -1.0f, 1.0f);
    driver.SetCullMode(CULL_NONE);
    driver.SetTexture(0, texture);
    driver.DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, vertices, 0, int32_t(drawn / 3), indices);
    driver.gEndScene();
    Platform::IDirect3DSurface8* back = nullptr;
    if (Platform::SUCCEEDED(driver.GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back))) {
        pixels = Platform::ReadD3D8Pixels(back, Platform::RECT{0, 0, width, height});
        back->Release();
    }
    driver.gFlipBuffers();
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFFu;
    return pixels;
}

} // namespace ModifierDrawTest
