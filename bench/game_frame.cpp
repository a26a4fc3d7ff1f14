// One game frame of the demo hotel on the Direct3D 8 driver (the layer's OpenGL backend) beside
// SDL_Renderer (its OpenGL backend, batching on) drawing as many sprites of the same sizes, in
// a window as large as the virtual screen (ORV_BENCH_SCREEN, default 1024x768):
// - GameFrame.<screen>/level: the level's per-step update (CHotelLevel::Update(0.1, t)), then
//   the frame: scene begun and cleared, CHotelLevel::Draw (background, layers, the rooms with
//   their objects and units in depth order, the focus rings and the dashboard's unit icons),
//   scene ended and presented; the game's application started as the program starts it, the
//   level loaded from the data set by the game screen's resource set, the camera on the lobby
//   where the units stand;
// - GameFrame.<screen>/reference: clear, one SDL_RenderCopy per sprite the level's frame drew
//   (the rectangles of the visible rooms' floors, walls, objects, achievements and units, a
//   unit counted twice for its shadow, the roof parts and the drawn layers' sprites in view),
//   each at its size and place on the screen, present. The sprites take their pictures from
//   eight textures and change texture as often per frame as the level's frame binds one (the
//   level's pictures come from many sprite files, and a change of texture ends a batch);
// - GameFrame.<screen>/one_texture: the same sprites from one texture, for comparison (SDL's
//   frame without the texture changes);
// - GameScreen.<screen>/frame: the whole game screen as the player has it, the program run
//   from its splash through the main menu (Play, the two looks) into a new game, the intro
//   skipped, by the pointer as SDL events into its window: a step of the program (the
//   controls, the game part with the level's update and the dialogs') and its frame (the
//   level, the dashboard's panels, the unit icons and the game level dialog's controls over
//   it, presented); the game runs without its story, the dashboard's buttons and the input
//   on as the tutorial leaves them;
// - GameScreen.<screen>/reference: SDL_Renderer as for the level, with the level's sprites
//   and, for every quad the rest of the game screen's frame draws, one more sprite (the
//   visible controls' sizes in turn), changing texture as often as that frame binds one.
// With ORV_BENCH_FRAME_PHASES set, each side also prints (on the standard error, after each
// run) the main thread's CPU per frame in its phases: the level's update, messages, scene begun
// and cleared, draw, end of scene and present; the game screen's step and frame;
// SDL_Renderer's events and clear, copies (queued only: SDL_Renderer sends its batch to OpenGL
// at the present) and present. The clock is read up to six times a frame then, which the
// measured times include; leave it unset for the table.
// The time that counts is the main thread's CPU per frame. After the run the ratios of the
// level's and the game screen's CPU per frame to their references' are printed; the target
// is at most 1.0. The level's and the game screen's sides also report (as their labels) what
// a frame sent to OpenGL: draw calls, state changes, texture bindings and triangles per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "bench/AppFolder.h"
#include "bench/ProgramStart.h"
#include "engine/app/Timer.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"
#include "engine/core/io/File.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/DrawQueue.h"
#include "app/startup/StartupRegistration.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/mainmenu/HotelMainMenuPart.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/dinput/DInput.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Window.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/Level.h"

namespace {

using Engine::Geometry::CRect;
using Engine::Geometry::CRectF;

struct SScreen
{
    int width = 1024;
    int height = 768;
};

SScreen g_screen;
CHotelGameApplication* g_application = nullptr;
// The sprites of the level's frame, found before either side runs (the sides may run in any
// order).
std::vector<SDL_Rect> g_sprites;
// Texture bindings of one frame of the level, found with the sprites.
int g_textureBinds = 0;
// The same for a frame of the game screen (the level and the dialogs over it), found once the
// program has reached its game; empty when it did not.
std::vector<SDL_Rect> g_screenSprites;
int g_screenTextureBinds = 0;

class CPlayScreen : public IHotelGameScreen
{
public:
    int32_t GetMode() const override { return 256; }
    void SetMode(int32_t /*mode*/) override {}
    double GetSceneTime() const override { return 0.0; }
    void SaveGame(bool /*final*/) override {}
};

// The demo hotel as the game screen makes it, with its textures.
struct SLevel
{
    Engine::ref_ptr<HotelData::CHotelGameData> data;
    std::unique_ptr<CHotelLevel> level;
    CPlayScreen screen;

    SLevel()
    {
        data = new HotelData::CHotelGameData(g_application);
        data->Load();
        data->LoadLevelResources();
        g_application->LoadPendingResources(false, 0, 0.0);
        level = std::make_unique<CHotelLevel>(g_application->GetPartManager());
        level->SetResourceSet(data);
        level->Load();
        level->SetGameScreen(&screen);
        // The view on the lobby, unzoomed.
        const DemoGame::SCellRect lobby = DemoGame::HotelCells::kLobby;
        const Engine::Geometry::CVector2 centre =
            level->CellToWorld((lobby.x0 + lobby.x1) / 2.0f, (lobby.y0 + lobby.y1) / 2.0f);
        level->SetCameraPosition({centre.x - float(g_screen.width / 2), centre.y - float(g_screen.height / 2)});
        level->SetZoomPosition(0.0f);
        level->SetZoomTarget(0.0f);
        level->UpdateZoom(0.0);
        level->UpdateVisibleRect();
    }
};

// The main thread's CPU per frame in the phases of a frame, when ORV_BENCH_FRAME_PHASES is set.
class CPhases
{
public:
    static constexpr int kMost = 6;
    CPhases() : m_on(std::getenv("ORV_BENCH_FRAME_PHASES") != nullptr) {}
    // Starts a frame's first phase.
    void Start()
    {
        if (m_on)
            m_last = Now();
    }
    // Ends the phase `index` (the next one starts).
    void End(int index)
    {
        if (!m_on)
            return;
        const double now = Now();
        m_total[index] += now - m_last;
        m_last = now;
    }
    void Print(const char* side, const char* const names[], int count, int64_t frames) const
    {
        if (!m_on || frames <= 0)
            return;
        std::fprintf(stderr, "%s, main-thread CPU per frame (ms):", side);
        for (int i = 0; i < count; ++i)
            std::fprintf(stderr, " %s %.4f", names[i], m_total[i] / double(frames));
        std::fprintf(stderr, "\n");
    }

private:
    static double Now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
    }
    bool m_on;
    double m_last = 0.0;
    double m_total[kMost] = {};
};

bool Meets(const CRectF& a, const CRectF& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A world rectangle (a screen rectangle when screen-fixed) on the screen, clipped to it;
// nothing when it stays outside.
void AddSprite(CHotelLevel& level, const CRect& world, std::vector<SDL_Rect>& sprites, int copies = 1,
               bool screenFixed = false)
{
    const Engine::Geometry::CPoint offset = screenFixed ? Engine::Geometry::CPoint{} : level.GetDrawOffset();
    const int left = std::max(world.left + offset.x, 0);
    const int top = std::max(world.top + offset.y, 0);
    const int right = std::min(world.right + offset.x, g_screen.width);
    const int bottom = std::min(world.bottom + offset.y, g_screen.height);
    if (left >= right || top >= bottom)
        return;
    for (int i = 0; i < copies; ++i)
        sprites.push_back(SDL_Rect{left, top, right - left, bottom - top});
}

// The sprites the level's frame draws, as the rectangles of what it draws.
std::vector<SDL_Rect> FrameSprites(CHotelLevel& level)
{
    std::vector<SDL_Rect> sprites;
    const CRectF& view = level.GetVisibleRect();
    // Layers outside the rooms' band: their sprite objects in view; the first layer (the
    // background) is drawn screen-fixed, without culling.
    bool between = false;
    bool background = true;
    for (PlaceSDK::CPlaceLayer* layer : level.GetSceneFile()->GetModel().GetLayers()) {
        const bool fixed = background;
        background = false;
        if (layer->GetName().CompareNoCase("PreObjectsLayer") == 0)
            between = true;
        if (layer->GetName().CompareNoCase("PostObjectsLayer") == 0)
            between = false;
        if (between || layer->GetName().CompareNoCase("AmbientSounds") == 0 ||
            layer->GetName().CompareNoCase("ScrollObjects") == 0 ||
            layer->GetName().CompareNoCase("stranger-character") == 0)
            continue;
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
            auto* companion = Engine::Graphics::PlaceFile::CPlaceFileObject::Of(object);
            if (!companion || object->GetKind() != PlaceSDK::kPlaceSprite || object->Flags().hidden)
                continue;
            float x = 0, y = 0, w = 0, h = 0;
            companion->GetTopLeft(x, y);
            companion->GetSize(w, h);
            if (fixed || Meets({x, y, x + w, y + h}, view))
                AddSprite(level, CRect{int(x), int(y), int(x + w), int(y + h)}, sprites, 1, fixed);
        }
    }
    std::vector<HotelLevel::SDrawItem> items;
    for (const auto& room : level.GetRooms()) {
        if (!level.IsRoomVisible(*room))
            continue;
        for (const auto* list : {&room->GetFloorWalls(), &room->GetWalls(), &room->GetAchievements()})
            for (const auto& object : *list) {
                CRect rect;
                object->GetRect(rect, false);
                AddSprite(level, rect, sprites);
            }
        room->ClearUnits();
        level.AssignUnitsToRoom(room.get());
        room->GatherDrawCandidates(view, items);
        for (const HotelLevel::SDrawItem& item : items)
            AddSprite(level, item.rect, sprites, item.unit ? 2 : 1);
        room->ClearUnits();
    }
    for (const auto& roof : level.GetRoofParts()) {
        CRect rect;
        roof->GetRect(rect, false);
        if (roof->IsVisible())
            AddSprite(level, rect, sprites);
    }
    return sprites;
}

// ---- The game screen ----

// The program's steps and frames as its main loop runs them (a step of 0.1 s before each frame,
// no frame cap), at the benchmark's clock, and the player's pointer as SDL events into its
// window.
class CProgram
{
public:
    static constexpr double kStep = 0.1;

    static void UseOwnPointer() { SDL_SetEventFilter(&KeepOwnPointer, nullptr); }

    void Step()
    {
        CHotelGameApplication& app = *g_application;
        Engine::Controls::CControlsManager& controls = *app.GetControlsManager();
        app.GetGraphics()->PumpMessages(false);
        app.PollInput();
        controls.ProcessInput();
        app.BeginFrame(m_time, kStep);
        controls.Update(m_time, kStep);
        app.m_lastStep = true;
        app.Update(m_time, kStep);
        app.AfterStep(m_time, kStep);
        app.EndFrame(m_time + kStep, kStep);
        m_time += kStep;
    }
    static void Frame() { g_application->DrawFrame(); }
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds / kStep + 0.5); ++i)
            Step();
    }
    void Click(int x, int y)
    {
        Pointer(SDL_MOUSEMOTION, x, y);
        Step();
        Pointer(SDL_MOUSEBUTTONDOWN, x, y);
        Step();
        Pointer(SDL_MOUSEBUTTONUP, x, y);
        Step();
    }
    // The middle of a dialog's control clicked, and a second for the screens to answer; false
    // when the dialog or the control is not there.
    bool ClickControl(Engine::Controls::CBaseControl* dialog, int32_t id)
    {
        Engine::Controls::CBaseControl* control = nullptr;
        try {
            control = dialog ? dialog->GetChildByID(id) : nullptr;
        } catch (const Engine::CException&) {
        }
        if (!control)
            return false;
        const Engine::Controls::SControlRect rect = control->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        Run(1.0);
        return true;
    }
    // Steps until the check holds, at most `seconds`; true when it does.
    template <class TCheck>
    bool RunUntil(double seconds, TCheck check)
    {
        for (int i = 0; i < int(seconds / kStep) && !check(); ++i)
            Step();
        return check();
    }

    static CHotelPartManager& Parts() { return *g_application->GetPartManager(); }
    static CHotelMainMenuPart* Menu()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* menu = Engine::DynamicCast<CHotelMainMenuPart>(part.Get()))
                return menu;
        return nullptr;
    }
    static CHotelGamePart* Game() { return Engine::DynamicCast<CHotelGamePart>(Parts().GetGamePart().Get()); }
    static bool Settled() { return !Parts().IsInTransition() && !Parts().IsChangePending(); }

private:
    // Marks the pointer events the benchmark pushes.
    static constexpr Uint32 kMouse = 0xBE7C;
    // Only the pushed pointer reaches the window: the virtual display's own pointer, and its
    // leaving and entering the window, would move the game's pointer elsewhere.
    static int KeepOwnPointer(void*, SDL_Event* event)
    {
        if (event->type == SDL_MOUSEMOTION)
            return event->motion.which == kMouse ? 1 : 0;
        if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)
            return event->button.which == kMouse ? 1 : 0;
        if (event->type == SDL_WINDOWEVENT &&
            (event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE))
            return 0;
        return 1;
    }
    static void Pointer(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        SDL_Window* sdlWindow = Platform::GetSdlWindow(g_application->GetWindowRecord().window);
        const Uint32 window = SDL_GetWindowID(sdlWindow);
        if (type == SDL_MOUSEMOTION) {
            // The windowed game follows the display's pointer, which moves there as a
            // player's would.
            SDL_WarpMouseInWindow(sdlWindow, x, y);
            event.motion.windowID = window;
            event.motion.which = kMouse;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = window;
            event.button.which = kMouse;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    double m_time = 0.0;
};

CProgram g_program;

// Why a screen did not come, on the standard error: the last lines of the program's log.
void SayFailure(const char* what)
{
    std::fprintf(stderr, "%s; the end of the program's log:\n", what);
    std::ifstream log(g_application->m_logPath.c_str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

// The program from its splash into a new game as a player gets there: the splash clicked away,
// Play, the two looks, the intro skipped; then the dashboard's buttons and the player's input
// on, as the tutorial leaves them (the benchmark runs the game without its story). The level's
// units then stand in the lobby. False, said on the standard error, when a screen did not come.
bool EnterGame()
{
    CProgram& program = g_program;
    // The window active, as its first activation leaves it (a virtual display without a window
    // manager may never give it the focus).
    g_application->m_windowActive = 1;
    CProgram::UseOwnPointer();
    if (g_application->GetPauseCounter() > 0)
        g_application->Pause(false);
    program.Run(1.0);
    program.Click(g_screen.width / 2, g_screen.height / 2);
    if (!program.RunUntil(4.0, [] { return CProgram::Menu() && CProgram::Settled(); })) {
        SayFailure("the main menu did not come");
        return false;
    }
    program.Run(0.3);
    CHotelMainMenuPart* menu = CProgram::Menu();
    if (!program.ClickControl(menu->GetMainMenuDlg(), HotelMainMenu::kPlay) ||
        !program.ClickControl(menu->GetFemaleSelectDlg(), 1902) ||
        !program.ClickControl(menu->GetMaleSelectDlg(), 1906)) {
        SayFailure("the main menu's Play and looks could not be clicked");
        return false;
    }
    if (!program.RunUntil(8.0, [] { return CProgram::Game() && CProgram::Settled(); }) ||
        !CProgram::Game()->GetLevel()) {
        SayFailure("the game screen did not come");
        return false;
    }
    program.Run(0.5);
    CHotelLevel& level = *CProgram::Game()->GetLevel();
    if (level.introRunning &&
        (!program.ClickControl(CProgram::Game()->GetMenu()->GetSkipIntroDlg(), 9101) ||
         !program.RunUntil(8.0, [&level] { return !level.introRunning && CProgram::Settled(); }))) {
        SayFailure("the intro was not skipped");
        return false;
    }
    for (bool& enabled : level.dashboardEnabled)
        enabled = true;
    level.RefreshDashboardButtons();
    level.inputEnabled = true;
    program.Run(1.0);
    if (level.GetUnits().size() != 3) {
        SayFailure("the game's level has not its three units");
        return false;
    }
    return true;
}

// The visible controls' rectangles on the screen (the game level dialog's own, as large as the
// screen, left out: it draws no picture of its own).
void AddControls(Engine::Controls::CBaseControl& control, std::vector<SDL_Rect>& rects)
{
    if (!control.IsVisible(false))
        return;
    const Engine::Controls::SControlRect r = control.GetScreenRect();
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, g_screen.width);
    const int bottom = std::min(r.bottom, g_screen.height);
    if (left < right && top < bottom && (right - left) * (bottom - top) < g_screen.width * g_screen.height)
        rects.push_back(SDL_Rect{left, top, right - left, bottom - top});
    for (size_t i = 0; i < control.GetChildCount(); ++i)
        AddControls(*control.GetChild(i), rects);
}

// What the program's device sent to OpenGL so far.
Platform::D3D8BackendStatistics DeviceStatistics()
{
    auto* d3d = dynamic_cast<Engine::Graphics::CGraphics_D3D8*>(g_application->GetGraphics());
    return Platform::GetD3D8BackendStatistics(d3d ? d3d->GetD3DDevice() : nullptr);
}

// What a frame sent to OpenGL, as a side's label (every side must report the same counters,
// and SDL_Renderer's calls are not counted).
void LabelWithStatistics(benchmark::State& state, const Platform::D3D8BackendStatistics& before)
{
    const Platform::D3D8BackendStatistics after = DeviceStatistics();
    if (state.iterations() <= 0)
        return;
    const double frames = double(state.iterations());
    char label[160];
    std::snprintf(label, sizeof(label), "per frame: %.0f draws, %.0f state changes, %.0f texture bindings, %.0f triangles",
                  double(after.draws - before.draws) / frames, double(after.stateChanges - before.stateChanges) / frames,
                  double(after.textureBinds - before.textureBinds) / frames,
                  double(after.primitives - before.primitives) / frames);
    state.SetLabel(label);
}

// Phases 1 to 5 of the level's frame (0 is the update).
void DrawLevelFrame(Engine::Graphics::CGraphics& device, CHotelLevel& level, CPhases* phases = nullptr)
{
    CPhases unused;
    CPhases& p = phases ? *phases : unused;
    device.PumpMessages(false);
    p.End(1);
    device.gBeginScene();
    Engine::Graphics::CDrawQueueStorage::Find(&device)->SetVertexPosition(0);
    device.m_clearColor = Engine::Graphics::SColor4{0.0f, 0.0f, 0.0f, 1.0f};
    device.gClear(Engine::Graphics::CLEAR_COLOR);
    p.End(2);
    device.SetOrtho2D(float(g_screen.width), float(g_screen.height), -1.0f, 1.0f);
    device.m_inScene = 1;
    level.Draw();
    p.End(3);
    device.Flush();
    device.gEndScene();
    device.m_inScene = 0;
    p.End(4);
    device.gFlipBuffers();
    p.End(5);
}

void LevelFrame(benchmark::State& state)
{
    SLevel made;
    CHotelLevel& level = *made.level;
    Engine::Graphics::CGraphics* device = g_application->GetGraphics();
    if (!device || level.GetUnits().size() != 3) {
        state.SkipWithError("the level did not load");
        return;
    }
    double t = 1.0;
    for (int i = 0; i < 5; ++i, t += 0.1) {
        level.Update(0.1, t);
        DrawLevelFrame(*device, level);
    }
    const Platform::D3D8BackendStatistics before = DeviceStatistics();
    CPhases phases;
    for (auto _ : state) {
        phases.Start();
        level.Update(0.1, t);
        t += 0.1;
        phases.End(0);
        DrawLevelFrame(*device, level, &phases);
    }
    static const char* const kLevelPhases[] = {"update", "messages", "begin+clear", "draw", "flush+end", "present"};
    phases.Print("level", kLevelPhases, 6, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["sprites"] = double(g_sprites.size());
    LabelWithStatistics(state, before);
}

// The sprites of a frame of the game screen, for its reference: the level's (as for the level's
// side) and, for the quads the rest of the frame draws (the dialogs over the level: the
// dashboard's panels and buttons, the unit icons, the game level dialog's controls, their
// texts), as many sprites as those quads, with the sizes of the visible controls in turn. The
// quads are counted at the layer, a frame of the game screen less a frame of its level alone,
// over kCountedFrames frames once the screen has settled (the dashboard slides in, the snow
// and the guests' particles build up); the texture changes are the game screen's frames'.
void FindScreenSprites()
{
    constexpr int kSettleFrames = 50;
    constexpr int kCountedFrames = 20;
    CHotelLevel& level = *CProgram::Game()->GetLevel();
    Engine::Graphics::CGraphics& device = *g_application->GetGraphics();
    for (int i = 0; i < kSettleFrames; ++i) {
        g_program.Step();
        CProgram::Frame();
    }
    uint64_t levelTriangles = 0;
    uint64_t screenTriangles = 0;
    uint64_t binds = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        g_program.Step();
        const Platform::D3D8BackendStatistics start = DeviceStatistics();
        DrawLevelFrame(device, level);
        const Platform::D3D8BackendStatistics between = DeviceStatistics();
        CProgram::Frame();
        const Platform::D3D8BackendStatistics end = DeviceStatistics();
        levelTriangles += between.primitives - start.primitives;
        screenTriangles += end.primitives - between.primitives;
        binds += end.textureBinds - between.textureBinds;
    }
    g_screenTextureBinds = int((binds + kCountedFrames / 2) / kCountedFrames);
    const size_t dialogQuads =
        screenTriangles > levelTriangles ? size_t((screenTriangles - levelTriangles) / (2 * kCountedFrames)) : 0;
    std::vector<SDL_Rect> controls;
    AddControls(*g_application->GetControlsManager()->GetDesktopPtr(), controls);
    g_screenSprites = FrameSprites(level);
    for (size_t i = 0; i < dialogQuads && !controls.empty(); ++i)
        g_screenSprites.push_back(controls[i % controls.size()]);
}

// Phases of the game screen's frame: the program's step (the level's update among the
// dialogs', the controls' and the screens'), then its frame (the level drawn and the dialogs
// over it, presented).
void ScreenFrame(benchmark::State& state)
{
    if (g_screenSprites.empty()) {
        state.SkipWithError("the program did not reach its game");
        return;
    }
    for (int i = 0; i < 5; ++i) {
        g_program.Step();
        CProgram::Frame();
    }
    const Platform::D3D8BackendStatistics before = DeviceStatistics();
    CPhases phases;
    for (auto _ : state) {
        phases.Start();
        g_program.Step();
        phases.End(0);
        CProgram::Frame();
        phases.End(1);
    }
    static const char* const kScreenPhases[] = {"step", "frame"};
    phases.Print("game_screen", kScreenPhases, 2, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["sprites"] = double(g_screenSprites.size());
    LabelWithStatistics(state, before);
}

// ---- SDL_Renderer ----

// The sprites drawn by SDL_Renderer; with `switching`, they change texture `binds` times per
// frame, at evenly spaced sprites, cycling through the textures.
void SdlFrame(benchmark::State& state, const std::vector<SDL_Rect>& sprites, int binds, bool switching,
              const char* side)
{
    if (sprites.empty()) {
        state.SkipWithError("the frame drew no sprites");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* window = SDL_CreateWindow("SDL_Renderer", 0, 0, g_screen.width, g_screen.height, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // Textures of 256 x 256, as the level's sprite files share pages.
    constexpr int kPage = 256;
    constexpr size_t kTextures = 8;
    std::vector<SDL_Texture*> textures;
    for (size_t i = 0; renderer && i < kTextures; ++i)
        if (SDL_Texture* made =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPage, kPage))
            textures.push_back(made);
    if (textures.size() != kTextures) {
        for (SDL_Texture* made : textures)
            SDL_DestroyTexture(made);
        state.SkipWithError("SDL_Renderer could not be set up");
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        return;
    }
    std::vector<uint32_t> pixels(size_t(kPage * kPage));
    for (size_t t = 0; t < kTextures; ++t) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xF0000000u | uint32_t((i + 977 * t) * 2654435761u >> 8 & 0xFFFFFFu);
        SDL_UpdateTexture(textures[t], nullptr, pixels.data(), kPage * 4);
        SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
    }
    // Each sprite's texture: a new one at each of the evenly spaced changes.
    std::vector<SDL_Texture*> spriteTextures(sprites.size(), textures[0]);
    if (switching) {
        const size_t changes = std::min(size_t(std::max(binds, 0)), sprites.size());
        for (size_t i = 0; i < sprites.size(); ++i)
            spriteTextures[i] = textures[i * changes / sprites.size() % kTextures];
    }
    CPhases phases;
    CPhases unused;
    auto frame = [&](CPhases& p) {
        p.Start();
        SDL_PumpEvents();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        p.End(0);
        for (size_t i = 0; i < sprites.size(); ++i)
            SDL_RenderCopy(renderer, spriteTextures[i], nullptr, &sprites[i]);
        p.End(1);
        SDL_RenderPresent(renderer);
        p.End(2);
    };
    for (int i = 0; i < 5; ++i)
        frame(unused);
    for (auto _ : state)
        frame(phases);
    static const char* const kSdlPhases[] = {"events+clear", "copies", "present"};
    phases.Print(side, kSdlPhases, 3, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["sprites"] = double(sprites.size());
    for (SDL_Texture* made : textures)
        SDL_DestroyTexture(made);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

void ReferenceFrame(benchmark::State& state) { SdlFrame(state, g_sprites, g_textureBinds, true, "reference"); }
void OneTextureFrame(benchmark::State& state) { SdlFrame(state, g_sprites, 0, false, "one_texture"); }
void ScreenReferenceFrame(benchmark::State& state)
{
    SdlFrame(state, g_screenSprites, g_screenTextureBinds, true, "screen_reference");
}

// CPU time per iteration of the median (or the single) run of each side.
class CCpuReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (run.iterations > 0 || run.run_type == Run::RT_Aggregate)
                cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> cpu;
};

std::filesystem::path PrepareFolders()
{
    const std::filesystem::path root = Bench::PrepareAppFolder("/tmp/orv_bench_frame_XXXXXX");
    if (root.empty())
        return {};
    std::ofstream("Settings.xml") << "<settings><graphics driver=\"D3D8\" fullscreen=\"Off\" window_width=\""
                                  << g_screen.width << "\" window_height=\"" << g_screen.height
                                  << "\"/></settings>\n";
    std::string error;
    if (!DemoGame::WriteArchive(DemoGame::MakeDataSet(), (root / "Orvanta.pak").string(), error)) {
        std::fprintf(stderr, "the data set was not written: %s\n", error.c_str());
        return {};
    }
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* screen = std::getenv("ORV_BENCH_SCREEN"))
        std::sscanf(screen, "%dx%d", &g_screen.width, &g_screen.height);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The splash screen's sprite file stays loaded beside the common set and the level's files
    // (no screen change lets it go here): the card gets more than the layer's default 128 MB.
    if (!Bench::StartProgramLayers(256u * 1024u * 1024u))
        return 1;
    // The screens the player passes on the way into the game (the story stays out: the game
    // screen's frame is measured without the tutorial's conversations).
    HotelMainMenu::RegisterMainMenu();
    HotelGameScreen::RegisterGameScreen();
    const std::filesystem::path root = PrepareFolders();
    if (root.empty())
        return 1;
    g_application = CHotelGameApplication::CreateApplication();
    if (!g_application->Startup()) {
        std::fprintf(stderr, "the game did not start (see its log)\n");
        return 1;
    }
    // The sprites of a frame of the level after a few steps, for the reference.
    {
        SLevel made;
        if (Engine::Graphics::CGraphics* device = g_application->GetGraphics()) {
            double t = 1.0;
            Platform::D3D8BackendStatistics before{};
            for (int i = 0; i < 5; ++i, t += 0.1) {
                made.level->Update(0.1, t);
                before = DeviceStatistics();
                DrawLevelFrame(*device, *made.level);
            }
            g_textureBinds = int(DeviceStatistics().textureBinds - before.textureBinds);
            g_sprites = FrameSprites(*made.level);
        }
    }
    // The program into its game: the clock is the benchmark's from here on, and the game's
    // chance (where the idle guests go) the same in every run.
    Engine::CTimer::Instance().SetRunning(false);
    Engine::CRandom::Global().Seed(20240);
    if (EnterGame())
        FindScreenSprites();
    const std::string screen = std::to_string(g_screen.width) + "x" + std::to_string(g_screen.height);
    const std::string level = "GameFrame." + screen + "/level";
    const std::string reference = "GameFrame." + screen + "/reference";
    const std::string oneTexture = "GameFrame." + screen + "/one_texture";
    const std::string gameScreen = "GameScreen." + screen + "/frame";
    const std::string screenReference = "GameScreen." + screen + "/reference";
    benchmark::RegisterBenchmark(level.c_str(), &LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(reference.c_str(), &ReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(oneTexture.c_str(), &OneTextureFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(gameScreen.c_str(), &ScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(screenReference.c_str(), &ScreenReferenceFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    CCpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto measured = reporter.cpu.find(level + "/real_time");
    const auto base = reporter.cpu.find(reference + "/real_time");
    const auto single = reporter.cpu.find(oneTexture + "/real_time");
    if (measured != reporter.cpu.end() && base != reporter.cpu.end() && base->second > 0.0)
        std::printf("%s: main-thread CPU %.3f ms per frame, reference %.3f ms (%zu sprites, %d texture changes), "
                    "ratio %.3f (at most 1.0)\n",
                    ("GameFrame." + screen).c_str(), measured->second, base->second, g_sprites.size(), g_textureBinds,
                    measured->second / base->second);
    if (measured != reporter.cpu.end() && single != reporter.cpu.end() && single->second > 0.0)
        std::printf("%s: against the same sprites from one texture: %.3f ms, ratio %.3f\n",
                    ("GameFrame." + screen).c_str(), single->second, measured->second / single->second);
    const auto whole = reporter.cpu.find(gameScreen + "/real_time");
    const auto wholeBase = reporter.cpu.find(screenReference + "/real_time");
    if (whole != reporter.cpu.end() && wholeBase != reporter.cpu.end() && wholeBase->second > 0.0)
        std::printf("%s: main-thread CPU %.3f ms per frame, reference %.3f ms (%zu sprites, %d texture changes), "
                    "ratio %.3f (at most 1.0)\n",
                    ("GameScreen." + screen).c_str(), whole->second, wholeBase->second, g_screenSprites.size(),
                    g_screenTextureBinds, whole->second / wholeBase->second);
    benchmark::Shutdown();
    g_application->Shutdown();
    delete g_application;
    Platform::ShutdownWindowSystem();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
