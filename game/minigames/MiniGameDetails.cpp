/*
 * Joins the memory puzzle's rules to the engine: it loads the sprites and the scene, feeds the
 * puzzle time and pointer, and paints what the puzzle reports. Start has to run first, because
 * Update and Render dereference the scene it stores. Update calls the puzzle in a fixed order
 * (timers, hover, glows, solved test, click), so a click acts on the hover found in the same step.
 * Render changes none of the puzzle's rules or state, but it does switch the frame of the cells'
 * sprites while drawing, and the puzzle's hit test measures that frame.
 */
#include "game/minigames/MiniGameDetails.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace HotelMiniGames::DetailsScreenLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kDetailsSpr = "spr/minigame-details.spr";
constexpr const char* kDetailsGlowSprite = "highlight";
constexpr const char* kDetailsPlace = "place/MiniGameDetails.place";
constexpr const char* kDetailsBack = "Back";
constexpr const char* kDetailsClickSound = "details_puzzle_click";
constexpr const char* kDetailsHelpKey = "MINIGAME_DETAILS_HELP";

// Puts the alpha in the top byte over plain white, so the glow sprite keeps its own colours and
// only its strength changes. An alpha of 0.5 gives 127.5, rounds to 128 and returns 0x80FFFFFF.
uint32_t GlowColour(float alpha)
{
    // The clamp keeps the number within 0 to 255, so the shift below cannot lose bits.
    const auto a = uint32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | 0x00FFFFFFu;
}

} // namespace HotelMiniGames::DetailsScreenLocal

using namespace HotelMiniGames::DetailsScreenLocal;

CHotelMiniGameDetails::CHotelMiniGameDetails(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameDetails::~CHotelMiniGameDetails() = default;

void CHotelMiniGameDetails::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_sprFile = GetData()->GetSprFileManager()->FindSprFile(kDetailsSpr);
    m_sprFile->FindAnimSprite(kDetailsGlowSprite);
    m_glowSprite = m_sprFile->GetAnimSpriteInstance(kDetailsGlowSprite);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kDetailsPlace);
    m_puzzle.Build(*m_placeFile);
}

// The mouse is in screen pixels while the cells keep the scene's own coordinates, so the menu's
// offset is taken off here and added back in Render. With an offset of 112, a mouse at x = 300
// becomes 188.
SDetailsPointer CHotelMiniGameDetails::ReadPointer() const
{
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    const Engine::CMouseState* mouse = application->GetInputDevices()->GetMouse();
    SDetailsPointer pointer;
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    pointer.pressed = mouse->IsButtonPressedNow(0) || mouse->IsButtonPressedNow(1);
    pointer.dragInput = application->IsDragInput();
    return pointer;
}

bool CHotelMiniGameDetails::Update(double dt, double t)
{
    // A false from the base class is passed on before the puzzle is touched.
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    // Earlier steps of a frame stop here, so the pointer is read and the puzzle moves once per
    // frame.
    if (!application->IsLastStep())
        return true;
    // Timers come before the hover: when the last slide ends in this step the puzzle is no longer
    // busy, and FindHover can already find a cell.
    m_puzzle.AdvanceTimers(t, dt);
    PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    const SDetailsPointer pointer = ReadPointer();
    m_puzzle.FindHover(pointer);
    m_puzzle.UpdateGlows(dt, pointer.dragInput);
    // Cells open only in AdvanceTimers, so the click handled further down could not change this
    // answer.
    const bool solved = m_puzzle.IsSolved();
    // In drag-input mode the dialog's cursor is left as it was.
    if (!pointer.dragInput)
        if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
            dialog->cursorKind = m_puzzle.CursorKind();
    // Leaving here skips HandleClick, so the ending step neither plays the click nor selects a
    // cover.
    if (solved || skipped) {
        ShowMiniGameResult(this);
        return OnMiniGameSolved(this);
    }
    m_puzzle.HandleClick(t, pointer);
    return true;
}

void CHotelMiniGameDetails::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    // The glows carry their strength in the alpha byte, so blending must be on before the board is
    // drawn.
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    PF::DrawLayer(*m_placeFile->GetLayer(kDetailsBack), x, y, 1.0f);
    DrawBoard(x, y);
    CHotelMiniGamePart::Render();
}

// The closed covers, the glows over closed cells, the raised covers, then every cell's frame,
// all clipped to the picture; the queue keeps this order (the glow is another texture).
void CHotelMiniGameDetails::DrawBoard(float x, float y)
{
    Engine::Graphics::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    // The puzzle's rectangle is in scene coordinates and needs the same offset as the cells. A
    // raised cover is cut off where it would leave the picture.
    queue.SetClipRect(m_puzzle.clipLeft + x, m_puzzle.clipTop + y, m_puzzle.clipWidth, m_puzzle.clipHeight);
    queue.EnableClip(true);
    const int32_t columns = m_puzzle.GetColumns(), rows = m_puzzle.GetRows();
    // Walks the grid row by row and leaves out cells without a sprite, which is why the passes
    // below use cell.sprite unchecked.
    auto each = [&](auto draw) {
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                const CDetailsPuzzle::CCell& cell = m_puzzle.GetCell(column, row);
                if (cell.sprite)
                    draw(column, row, cell);
            }
    };
    each([&](int32_t column, int32_t row, const CDetailsPuzzle::CCell& cell) {
        // This test and the one in the raised pass are exact opposites, so a cover is drawn in one
        // of the two passes and not in both.
        if (cell.open || m_puzzle.IsSelected(column, row))
            return;
        // One sprite instance serves as cover and frame, so each pass picks its frame just before
        // drawing.
        cell.sprite->SetFrame(0);
        Engine::Graphics::DrawCenteredScaled(queue, *cell.sprite, cell.centreX + x, cell.centreY + y, 1.0f, 1.0f,
                                             0xFFFFFFFFu);
    });
    queue.Flush(false);
    if (m_glowSprite) {
        each([&](int32_t, int32_t, const CDetailsPuzzle::CCell& cell) {
            if (cell.open || cell.glow <= 0.0f)
                return;
            Engine::Graphics::DrawCenteredScaled(queue, *m_glowSprite, cell.centreX + x, cell.centreY + y, 1.0f, 1.0f,
                                                 GlowColour(cell.glow));
        });
        queue.Flush(false);
    }
    each([&](int32_t column, int32_t row, const CDetailsPuzzle::CCell& cell) {
        if (!cell.open && !m_puzzle.IsSelected(column, row))
            return;
        // The height is asked of frame 0 by number, because the instance may still stand on frame
        // 1. A cover 100 pixels high at raise 0.5 moves 0.55 * 100 * 0.5 = 27.5 pixels, subtracted
        // because y grows downwards.
        const float lift = CDetailsPuzzle::kRaise * float(cell.sprite->GetFrameHeight(0)) * m_puzzle.RaiseOf(column, row);
        cell.sprite->SetFrame(0);
        Engine::Graphics::DrawCenteredScaled(queue, *cell.sprite, cell.centreX + x, cell.centreY + y - lift, 1.0f, 1.0f,
                                             0xFFFFFFFFu);
    });
    queue.Flush(false);
    each([&](int32_t, int32_t, const CDetailsPuzzle::CCell& cell) {
        // The last pass leaves the instances on frame 1, so the next hit test uses that frame's
        // size.
        cell.sprite->SetFrame(1);
        Engine::Graphics::DrawCenteredScaled(queue, *cell.sprite, cell.centreX + x, cell.centreY + y, 1.0f, 1.0f,
                                             0xFFFFFFFFu);
    });
    queue.Flush(false);
    queue.EnableClip(false);
}

// The click sound's id belongs to the sound bank of the puzzles that share it; a bank
// without it leaves the click silent (logged once) rather than ending the screen.
void CHotelMiniGameDetails::PlayCellClick()
{
    try {
        PlaySound(kDetailsClickSound);
    } catch (const Engine::CException& error) {
        if (!m_missingSoundLogged)
            CLog::Get().WriteLine("CHotelMiniGameDetails : the click sound '%s' cannot play (%s)", kDetailsClickSound,
                                  error.what());
        m_missingSoundLogged = true;
    }
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameDetails::CreateMenu()
{
    return new CHotelMiniGameDetailsMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameDetails::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameDetailsData(application);
}

Engine::CString CHotelMiniGameDetails::GetHelpText() const
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameDetails : FAILED : no locale is active to look up '%s'", kDetailsHelpKey);
    return locale->FindString(kDetailsHelpKey);
}

namespace HotelMiniGames {

void RegisterMiniGameDetails()
{
    RegisterMiniGameMaker(HotelShell::kMiniGameDetails, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameDetails(&partManager));
    });
}

} // namespace HotelMiniGames
