// The program's entry point: the registrations, the system libraries of our own layers, the
// graphics drivers and the window system, then the game's application (CHotelGameApplication),
// which runs until its window is closed.
#include <cstdlib>
#include <string>

#include "engine/app/StdApplication.h"
#include "engine/core/base/Exception.h"
#include "app/startup/StartupRegistration.h"
#include "engine/graphics/FrameMemory.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "engine/graphics/opengl/Graphics_OGL.h"
#include "engine/graphics/software/Graphics_SFTW.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/mainmenu/HotelMainMenuPart.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/StoryMaker.h"
#include "game/shell/HotelGameApplication.h"
#include "platform/d3d8/D3D8.h"
#include "platform/ddraw/DDraw.h"
#include "platform/dinput/DInput.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Library.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Window.h"

namespace {

// Libraries named in the list (separated by commas) load as if the system lacked them, so that
// the driver fallback can be tried on a machine that has them all.
void MarkAbsentLibraries(const char* names)
{
    if (!names)
        return;
    std::string list(names);
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            Platform::SetLibraryAbsent(list.substr(start, end - start), true);
        start = end + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything allocates: the frames' memory stays in the process (see FrameMemory.h).
    Engine::Graphics::KeepFrameMemory();
    try
    {
        App::RunStartupRegistration();
    }
    catch (const Engine::CException& exception)
    {
        Platform::MessageBox(0, exception.what(), "Application Error", Platform::MB_OK | Platform::MB_ICONERROR);
        return -1;
    }

    // The screens above the shell: the main menu and the game screen (with the classes its
    // dialog layer names).
    HotelMainMenu::RegisterMainMenu();
    HotelGameScreen::RegisterGameScreen();
    // The mini-game screens the game screen opens.
    HotelMiniGames::RegisterMiniGameScreens();
    // The story: every level loaded gets its stages and quests.
    HotelStory::RegisterStoryMaker();

    // The system libraries the engine loads at run time are our own layers, entered into the
    // loader table here.
    Platform::RegisterD3D8Library();
    Platform::RegisterDDrawLibrary();
    Platform::DInput::RegisterDInputLibrary();
    Platform::RegisterDSoundLibrary();
    MarkAbsentLibraries(std::getenv("ORV_ABSENT_LIBRARIES"));
    // The drivers that exist; the application tries them in its list's order (Direct3D 8,
    // OpenGL, then the software driver), or only the one "Settings.xml" names.
    Engine::SetGraphicsDriverFactory(Engine::GRAPHICS_DRIVER_D3D8, &Engine::Graphics::CreateGraphics_D3D8);
    Engine::SetGraphicsDriverFactory(Engine::GRAPHICS_DRIVER_OPENGL, &Engine::Graphics::CreateGraphics_OGL);
    Engine::SetGraphicsDriverFactory(Engine::GRAPHICS_DRIVER_SOFTWARE, &Engine::Graphics::CreateGraphics_SFTW);
    // Without a display there is nothing to run on: the program ends at once, saying so,
    // instead of running invisibly.
    if (!Platform::InitWindowSystem(Platform::WindowSystemMode::Sdl))
    {
        Platform::MessageBox(0, Platform::GetWindowSystemError(), "Application Error",
                             Platform::MB_OK | Platform::MB_ICONERROR);
        return -1;
    }

    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    // One line at the start says where the log is written.
    Engine::CStdApplication::SetLogPathTold(true);
    int exitCode = Engine::RunApplication(CHotelGameApplication::CreateApplication(), commandLine.c_str());

    Platform::ShutdownWindowSystem();
    return exitCode;
}
