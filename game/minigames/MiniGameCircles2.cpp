/*
 * Joins the ring puzzle to the mini-game's frame cycle. Start loads the board and builds m_puzzle
 * from it, and Update passes the mouse to the puzzle and its cursor on to the dialog. Render then
 * draws from the puzzle's angles, frames and clip rectangle, which it reads but never changes.
 * Start has to run first, because Update and Render both dereference m_placeFile. The puzzle works
 * in place coordinates, so the menu's offset is taken off the pointer on the way in and added
 * again to what is drawn.
 */
#include "game/minigames/MiniGameCircles2.h"

#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/DrawQueue.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace {

constexpr const char* kCircles2ScreenPlace = "place/MiniGameCircles2.place";
constexpr const char* kCircles2ScreenBack = "Back";
constexpr const char* kCircles2ScreenHelpKey = "MINIGAME_CIRCLES2_HELP";

} // namespace

CHotelMiniGameCircles2::CHotelMiniGameCircles2(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameCircles2::~CHotelMiniGameCircles2() = default;

void CHotelMiniGameCircles2::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kCircles2ScreenPlace);
    m_puzzle.Build(*m_placeFile, Engine::CRandom::Global());
}

SCircles2Pointer CHotelMiniGameCircles2::ReadPointer() const
{
    const Engine::CMouseState* mouse = GetPartManager()->GetApplication()->GetInputDevices()->GetMouse();
    SCircles2Pointer pointer;
    // With the mouse at x = 500 and a menu offset of 100, the puzzle sees 400, the same scale its
    // ring centre and grab radii use.
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    pointer.leftDown = mouse->currentButtons[0] != 0;
    // The previous state goes along so that HandleInput can tell a new press from a button that is
    // merely held.
    pointer.leftWasDown = mouse->previousButtons[0] != 0;
    return pointer;
}

bool CHotelMiniGameCircles2::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    CHotelPartManager* manager = GetPartManager();
    Engine::Graphics::PlaceFile::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    // Once either flag is set the puzzle gets no more input, and OnMiniGameSolved alone decides
    // the return value.
    if (finished || skipped)
        return OnMiniGameSolved(this);
    // Tested before this frame's input, so a ring that locks in HandleInput below is noticed in
    // the next Update.
    if (m_puzzle.AreAllRingsLocked()) {
        manager->miniGameFinished = true;
        ShowMiniGameResult(this);
    }
    const int32_t cursor = m_puzzle.HandleInput(ReadPointer());
    // Only the cursor is left out under drag input; HandleInput has already run, so grabbing and
    // releasing work the same either way.
    if (!manager->GetApplication()->IsDragInput())
        if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
            dialog->cursorKind = cursor;
    return true;
}

void CHotelMiniGameCircles2::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    Engine::Graphics::PlaceFile::DrawLayer(*m_placeFile->GetLayer(kCircles2ScreenBack), x, y, 1.0f);
    const CCircles2Puzzle::SClip& clip = m_puzzle.GetClip();
    // Inner rings are queued after the outer ones and must cover them: no sorting.
    Engine::Graphics::CDrawQueue queue(device);
    queue.EnableSort(false);
    // The clip rectangle is in place coordinates: its corner needs the menu's offset, its size
    // does not.
    queue.SetClipRect(float(clip.x) + x, float(clip.y) + y, float(clip.width), float(clip.height));
    queue.EnableClip(true);
    const std::vector<CCircles2Puzzle::CRing>& rings = m_puzzle.GetRings();
    for (size_t i = 0; i < rings.size(); ++i) {
        // A ring without a sprite is not drawn but keeps its index, so the puzzle's ring numbers
        // still fit the others.
        if (!rings[i].sprite)
            continue;
        // The frame has to be set before FillRotatedScaled, which takes the picture from the same
        // sprite.
        rings[i].sprite->SetFrame(m_puzzle.DrawFrame(int32_t(i)));
        Engine::Graphics::CDrawCommand* command = queue.AllocCommand();
        Engine::Graphics::FillRotatedScaled(*command, rings[i].sprite->GetPrototype(), m_puzzle.GetCentreX() + x,
                                            m_puzzle.GetCentreY() + y, m_puzzle.DrawAngle(int32_t(i)), rings[i].scale,
                                            rings[i].scale, 0xFFFFFFFFu);
        queue.CommitCommand();
    }
    // The queued rings are flushed before the base renders, so that the base's drawing lands on
    // top of them.
    queue.Flush(false);
    CHotelMiniGamePart::Render();
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameCircles2::CreateMenu()
{
    return new CHotelMiniGameCircles2Menu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameCircles2::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameCircles2Data(application);
}

Engine::CString CHotelMiniGameCircles2::GetHelpText() const
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameCircles2 : FAILED : no locale is active to look up '%s'",
                                 kCircles2ScreenHelpKey);
    return locale->FindString(kCircles2ScreenHelpKey);
}

namespace HotelMiniGames {

void RegisterMiniGameCircles2()
{
    // The factory calls the lambda with its part manager, and each call makes a new screen held by
    // the returned reference.
    RegisterMiniGameMaker(HotelShell::kMiniGameCircles2, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameCircles2(&partManager));
    });
}

} // namespace HotelMiniGames
