// A dialog drawn by the controls manager on the Direct3D 8 driver in a real window (the
// layer's OpenGL backend), read back from the back buffer: the raised dialog frame, the caption
// gradient, a child's border and the clip of a child to the dialog's client area. Needs a
// display (the test run provides one under Xvfb).
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Dialog.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"

namespace {

using namespace D3D8DriverTest;
using namespace Engine::Controls;

class DialogD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        if (m_dialog)
            m_dialog->Destroy();
        m_dialog = nullptr;
        m_manager.reset();
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    ref_ptr<CBaseControl> Child(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        ref_ptr<CBaseControl> child(new CBaseControl);
        child->Create(m_manager.get(), m_dialog.Get(), x, y, w, h, CString(), STYLE_VISIBLE | STYLE_CHILD | STYLE_BORDER,
                      0);
        return child;
    }

    std::unique_ptr<CControlsManager> m_manager;
    ref_ptr<CDialog> m_dialog;
};

TEST_F(DialogD3D8, DialogDrawsItsFrameCaptionAndClippedChildren)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(160, 120)));
    SetUpDrawQueue(m_driver.get());
    m_manager = std::make_unique<CControlsManager>();
    ASSERT_TRUE(m_manager->Init(m_driver.get(), nullptr));
    EXPECT_EQ(m_manager->GetDesktopPtr()->GetWindowRect(), (SControlRect{0, 0, 160, 120}));

    m_dialog = new CDialog;
    m_dialog->Create(m_manager.get(), m_manager->GetDesktopPtr(), 10, 10, 120, 90, CString(),
                     STYLE_VISIBLE | STYLE_DLGFRAME | STYLE_CAPTION, 1);
    // The client area starts at (12, 30) and ends at (128, 98).
    Child(20, 40, 30, 20);  // (32, 70) - (62, 90)
    Child(100, 40, 40, 20); // (112, 70) - (152, 90): its right part lies outside the client area

    ASSERT_TRUE(m_driver->gBeginScene());
    CDrawQueueStorage::Find(m_driver.get())->SetVertexPosition(0);
    m_driver->m_clearColor = SColor4{0.5f, 0.5f, 0.5f, 1.0f};
    m_driver->gClear(CLEAR_COLOR);
    m_driver->SetOrtho2D(160.0f, 120.0f, -1.0f, 1.0f);
    m_driver->SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT,
                                SColor4{});
    m_manager->DrawControls(nullptr, nullptr);

    const uint32_t grey = BackBufferPixel(2, 2);
    EXPECT_TRUE(Near(BackBufferPixel(10, 50), 0xD4D0C8)) << "outer left line of the raised frame";
    EXPECT_TRUE(Near(BackBufferPixel(11, 50), 0xFFFFFF)) << "inner left line";
    EXPECT_TRUE(Near(BackBufferPixel(129, 50), 0x000000)) << "outer right line";
    EXPECT_TRUE(Near(BackBufferPixel(128, 50), 0x808080)) << "inner right line";
    EXPECT_TRUE(Near(BackBufferPixel(12, 20), 0x0A246A, 8)) << "the caption starts dark blue";
    EXPECT_TRUE(Near(BackBufferPixel(127, 20), 0xA5C9EF, 8)) << "and ends light blue";
    EXPECT_TRUE(Near(BackBufferPixel(32, 75), 0x000000)) << "the child's border";
    EXPECT_TRUE(Near(BackBufferPixel(40, 80), grey)) << "inside the child";
    EXPECT_TRUE(Near(BackBufferPixel(112, 75), 0x000000)) << "the second child's left border";
    EXPECT_TRUE(Near(BackBufferPixel(151, 75), grey)) << "its right border is clipped to the client area";
    EXPECT_TRUE(Near(BackBufferPixel(140, 70), grey)) << "and so is its top border outside";

    m_driver->gEndScene();
    m_driver->gFlipBuffers();
}

} // namespace
