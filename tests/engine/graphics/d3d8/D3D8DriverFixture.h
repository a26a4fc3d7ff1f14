/*
 * Prepares a fresh simulated environment for each test and takes it down again. SetUp installs the
 * window system, display modes, libraries and backend configuration, then points the window record
 * at the test application; creating the driver is left to the test. Afterwards a test judges the
 * driver by two records: the calls its device received and the text it logged. The platform
 * settings and engine clock are shared by the whole process, so TearDown must put them back or
 * they would leak into the next test.
 */
#pragma once
// A Direct3D 8 driver on the layer's null backend (or its OpenGL backend), with a windowless
// (or SDL) window system, injected display modes and a captured log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/DirectXLoader.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "platform/base/Time.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Library.h"
#include "platform/win32/Messages.h"
#include "tests/engine/graphics/DriverFixture.h"

namespace D3D8DriverTest {

using namespace Engine;
using namespace Engine::Graphics;
using GraphicsTest::CLogCapture;
using GraphicsTest::CTestApplication;

inline CVideoMode WindowedMode(int32_t width = 640, int32_t height = 480)
{
    CVideoMode mode;
    mode.width = width;
    mode.height = height;
    mode.colorBits = 32;
    return mode;
}

inline CVideoMode FullscreenMode(int32_t width, int32_t height, int32_t colorBits)
{
    CVideoMode mode = WindowedMode(width, height);
    mode.fullscreen = 1;
    mode.colorBits = colorBits;
    return mode;
}

class D3D8DriverFixture : public GraphicsTest::CDriverFixture<CGraphics_D3D8>
{
protected:
    virtual Platform::WindowSystemMode WindowMode() const { return Platform::WindowSystemMode::Windowless; }
    virtual Platform::D3D8Backend Backend() const { return Platform::D3D8Backend::Null; }

    void SetUp() override
    {
        m_log = std::make_unique<CLogCapture>();
        ASSERT_TRUE(Platform::InitWindowSystem(WindowMode()));
        // 800 x 600 is offered in both 16 and 32 bits, so tests can change depth without changing
        // size.
        Platform::SetTestDisplayModes({{1024, 768, 32, 60}, {640, 480, 32, 60}, {800, 600, 16, 60}, {800, 600, 32, 60}},
                                      {1024, 768, 32, 60});
        Platform::RegisterD3D8Library();
        Platform::RegisterDDrawLibrary();
        Platform::ResetDDrawConfig();
        Platform::D3D8Config config;
        config.backend = Backend();
        Platform::SetD3D8Config(config);
        CEngineClock::ResetForTests();
        // The lost time is static and would outlive the driver that stored it.
        CGraphics_D3D8::ClearLostSince();
        m_app.desktopWidth = 1024;
        m_app.desktopHeight = 768;
        m_app.m_windowActive = 1;
        m_record.application = &m_app;
    }

    void TearDown() override
    {
        // The driver goes first, while the window system and libraries it uses are still there.
        DestroyDriver();
        Platform::ResetD3D8Config();
        Platform::ResetDDrawConfig();
        Platform::ClearAbsentLibraries();
        Platform::ShutdownWindowSystem();
        Platform::SetTestClock(nullptr);
        CEngineClock::ResetForTests();
        CGraphics_D3D8::ClearLostSince();
        m_log.reset();
    }

    // Needs a live device, so read the log before DestroyDriver.
    std::vector<std::string> Calls() const { return Platform::GetD3D8CallLog(m_driver->GetD3DDevice()); }
    void ClearCalls() { Platform::ClearD3D8CallLog(m_driver->GetD3DDevice()); }
    // Matches at position 0 only: "Present" counts every presentation whatever its arguments,
    // while "SetRenderState(27, 1)" counts one state with one value.
    size_t CountCalls(const std::string& prefix) const
    {
        std::vector<std::string> calls = Calls();
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

} // namespace D3D8DriverTest
