#pragma once
// What every driver's tests start from: the test application and window record behind the
// driver, a captured log, the application's video-memory record, and the making and taking
// down of the driver, with bitmaps and textures made for it. Header only, for the drivers'
// test executables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/engine/graphics/RecordingGraphics.h"

namespace GraphicsTest {

template <class TDriver>
class CDriverFixture : public ::testing::Test
{
protected:
    // Makes the driver and creates it in a mode; true when Create succeeded.
    bool CreateDriver(const CVideoMode& mode, bool check = false, int32_t minFree = -1)
    {
        m_driver = std::make_unique<TDriver>(&m_record);
        m_app.device = m_driver.get();
        m_driver->m_driverCheck = check ? 1 : 0;
        m_driver->m_minFreeVideoMemory = minFree;
        m_driver->m_videoMemory = &m_memory;
        if (!m_driver->Init())
            return false;
        return m_driver->Create("Orvanta test", &mode);
    }

    void DestroyDriver()
    {
        if (!m_driver)
            return;
        m_driver->Destroy();
        m_driver->Done();
        m_driver.reset();
        m_app.device = nullptr;
        m_record.window = 0;
    }

    ref_ptr<CBitmap> MakeBitmap(int32_t width, int32_t height, uint32_t color)
    {
        return MakeFilledBitmap(width, height, color);
    }

    // Keeps the bitmap's pixels unless asked (a texture whose pixels are gone comes back after
    // a device reset only when its owner uploads it again).
    ref_ptr<CHardwareTexture> MakeTexture(const ref_ptr<CBitmap>& bitmap, bool releasePixels = false,
                                          bool mipmap = false)
    {
        CTextureDescription description;
        description.bitmap = bitmap;
        description.releasePixels = releasePixels ? 1 : 0;
        description.mipmap = mipmap ? 1 : 0;
        ref_ptr<CHardwareTexture> texture;
        m_driver->CreateHardwareTexture(texture, description);
        return texture;
    }

    // A fresh log capture (the old one closes the log when it goes, so it goes first).
    void RestartLog()
    {
        m_log.reset();
        m_log = std::make_unique<CLogCapture>();
    }

    std::unique_ptr<CLogCapture> m_log;
    CTestApplication m_app;
    CWindowRecord m_record;
    CVideoMemoryInfo m_memory;
    std::unique_ptr<TDriver> m_driver;
};

} // namespace GraphicsTest
