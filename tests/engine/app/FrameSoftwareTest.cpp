// Frames drawn by the application's main loop on the software driver with its dirty-rectangle
// tracker (windowless): what the draw queue still holds at the end of a frame is recorded before
// the device's Flush compares and rotates the record lists, so it is drawn in that frame.
#include "engine/app/StdApplication.h"
#include "engine/graphics/software/Graphics_SFTW.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "tests/engine/graphics/software/SoftwareDriverFixture.h"

namespace {

using namespace SoftwareDriverTest;

// Clears to red and queues a green square into a draw queue that outlives the frame, so that
// the square is still queued when the frame ends.
class CPendingSquareApplication : public Engine::CStdApplication
{
public:
    Engine::CString GetConfigFileName() const override { return "Test.cfg"; }
    Engine::CString GetPakFileName() const override { return "Test.pak"; }
    Engine::CString GetLocaleFileName() const override { return ""; }

    void Render() override
    {
        m_graphics->m_clearColor = SColor4{1.0f, 0.0f, 0.0f, 1.0f};
        m_graphics->gClear(CLEAR_COLOR);
        if (!m_queue)
        {
            m_solid = std::make_unique<CAnimSpriteInstance>(m_graphics);
            m_queue = std::make_unique<CDrawQueue>(m_graphics);
        }
        DrawImagePart(*m_queue, *m_solid, 16, 16, 0, 0, 16, 16, 0xFF00FF00u, 0);
    }

    void Forget()
    {
        m_queue.reset();
        m_solid.reset();
        m_graphics = nullptr;
    }

private:
    std::unique_ptr<CAnimSpriteInstance> m_solid;
    std::unique_ptr<CDrawQueue> m_queue;
};

class FrameSoftware : public SoftwareDriverFixture
{
protected:
    void TearDown() override
    {
        m_application.Forget();
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        SoftwareDriverFixture::TearDown();
    }

    CPendingSquareApplication m_application;
};

} // namespace

TEST_F(FrameSoftware, QueuedDrawsAreRecordedBeforeTheTrackerFlushes)
{
    ASSERT_TRUE(CreateDriver(SoftwareDriverTest::WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    m_driver->CreateDirtyTracker(CDrawQueueStorage::Find(m_driver.get())->GetVertexBuffer());
    m_application.m_graphics = m_driver.get();
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_presenter.Clear();
        ASSERT_TRUE(m_application.DrawFrame()) << "frame " << frame;
        EXPECT_EQ(FramePixel(20, 20), 0xFF00FF00u) << "the square, queued to the end of frame " << frame;
        EXPECT_EQ(FramePixel(4, 4), 0xFFFF0000u) << "the red clear of frame " << frame;
        if (frame > 1)
        {
            EXPECT_TRUE(m_presenter.GetCalls().empty()) << "frame " << frame << " is unchanged";
        }
    }
}
