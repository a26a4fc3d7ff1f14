// A puzzle's rules on its generated scene, without a window: the puzzle's files written by the
// demo generator into the test's data folder, and the place-file manager of a screen on the
// test device that loads them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/placefile/PlaceFileManager.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/DemoGame.h"

namespace MiniGameTest {

class CPuzzleBoardFixture : public PlaceFileTest::CPlaceFileFixture
{
protected:
    // The files the generator function makes whose names begin with one of the prefixes (every
    // file when none is given) go into the data folder; then the screen's manager is made.
    void SetUpBoard(void (*addFiles)(std::vector<DemoGame::SFile>&), std::initializer_list<const char*> prefixes = {})
    {
        CPlaceFileFixture::SetUp();
        if (HasFatalFailure())
            return;
        TestSupport::RunStartupRegistrationOnce();
        std::vector<DemoGame::SFile> files;
        addFiles(files);
        for (const DemoGame::SFile& file : files) {
            bool wanted = prefixes.size() == 0;
            for (const char* prefix : prefixes)
                wanted = wanted || file.name.rfind(prefix, 0) == 0;
            if (wanted)
                m_folder.SaveBytes(file.name, file.bytes);
        }
        m_screen = new Engine::Graphics::PlaceFile::CPlaceFileLocalManager(m_driver.get());
    }
    void TearDown() override
    {
        m_screen.Reset();
        CPlaceFileFixture::TearDown();
    }

    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileLocalManager> m_screen;
};

} // namespace MiniGameTest
