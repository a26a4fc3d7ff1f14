/*
 * Runs the arrow-tile puzzle screen on top of the shared mini-game base: it loads the board, feeds
 * pointer input to a puzzle object and draws the cells that object holds. The rules live in
 * `m_puzzle`, and this class only passes it time, pointer and skip state, then acts on the step
 * result it gets back. Start must come first, because Update and Render use the sprites, place
 * file and menu it sets up. Each frame, Update advances the puzzle and Render reads the same cells
 * in several passes, from the links underneath to the frames on top. Solving or skipping hands
 * control to the base class, which shows the result and decides when the screen ends.
 */
#include "game/minigames/MiniGameArrows.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Timer.h"
#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace HotelMiniGames::ArrowsLocal {

namespace ArrowsPF = Engine::Graphics::PlaceFile;
namespace ArrowsGfx = Engine::Graphics;

constexpr const char* kArrowsPlace = "place/MiniGameArrows.place";
constexpr const char* kArrowsSpr = "spr/minigame-arrows.spr";
constexpr const char* kArrowsBackLayer = "Back";
constexpr const char* kArrowsFieldLayer = "Field";
constexpr const char* kArrowsSelect = "select";
constexpr const char* kArrowsRect = "rect";
constexpr const char* kArrowsConnector = "connector";
constexpr const char* kArrowsSelectInner = "select_inner";
constexpr const char* kArrowsClickSound = "arrow_puzzle_click";
constexpr const char* kArrowsHelpKey = "MINIGAME_ARROWS_HELP";
constexpr float kArrowsQuarterTurn = 1.57079632679489661923f;
// The scroll of reached tiles, in pixels per second of the engine clock.
constexpr double kArrowsScrollSpeed = 40.0;
// Tiling on both axes lets the picture wrap, since the scroll offset keeps growing with the clock
// and soon exceeds the width of a tile.
constexpr uint32_t kArrowsTiled = ArrowsGfx::DRAW_TILE_X | ArrowsGfx::DRAW_TILE_Y | ArrowsGfx::DRAW_LINEAR;

uint32_t ArrowsWhiteWithAlpha(float alpha)
{
    // The clamp keeps the value within one byte before the shift. An alpha of 0.5 gives 127.5,
    // rounded to 128, so the colour is 0x80FFFFFF; an unclamped 1.01 would give 258 and lose its
    // top bit, leaving an almost transparent colour.
    const auto a = uint32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | 0x00FFFFFFu;
}

} // namespace HotelMiniGames::ArrowsLocal

using namespace HotelMiniGames::ArrowsLocal;

CHotelMiniGameArrows::CHotelMiniGameArrows(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameArrows::~CHotelMiniGameArrows() = default;

void CHotelMiniGameArrows::Start(double dt, double t)
{
    // The base Start creates and loads the data set and builds the menu, so GetData() and the
    // managers used below depend on it having run.
    CHotelMiniGamePart::Start(dt, t);
    HotelData::CHotelMiniGameData* data = GetData();
    const Engine::ref_ptr<ArrowsGfx::SprFile::CSprFile> sprites = data->GetSprFileManager()->FindSprFile(kArrowsSpr);
    m_selectSprite = sprites->GetAnimSpriteInstance(kArrowsSelect);
    m_rectSprite = sprites->GetAnimSpriteInstance(kArrowsRect);
    m_connectorSprite = sprites->GetAnimSpriteInstance(kArrowsConnector);
    m_selectInnerSprite = sprites->GetAnimSpriteInstance(kArrowsSelectInner);
    m_placeFile = data->GetPlaceFileManager()->FindPlaceFile(kArrowsPlace);
    // "Back" is drawn every frame: a file without it is refused here rather than at a frame.
    FindBoardLayer(*m_placeFile, kArrowsBackLayer);
    m_puzzle.Build(*m_placeFile->GetLayer(kArrowsFieldLayer));
}

// Converts the mouse to board coordinates by taking off the menu offset that Render adds when
// drawing. With an offset of 100, a mouse x of 340 becomes 240. Either of the first two buttons
// counts as a press.
SArrowsPointer CHotelMiniGameArrows::ReadPointer() const
{
    const Engine::CMouseState* mouse = GetPartManager()->GetApplication()->GetInputDevices()->GetMouse();
    SArrowsPointer pointer;
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    pointer.pressed = mouse->IsButtonPressedNow(0) || mouse->IsButtonPressedNow(1);
    return pointer;
}

bool CHotelMiniGameArrows::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    const CArrowsPuzzle::SStepResult step = m_puzzle.Advance(t, dt, ReadPointer(), skipped);
    // A skip ends the puzzle without `solved` being set, so both are tested. This can run on many
    // frames, but the base acts only on the first call, guarded by `finished`.
    if (step.solved || skipped)
        ShowMiniGameResult(this);
    // A dialog file that names another class for the mini-game dialog has no cursor to set.
    if (!application->IsDragInput())
        if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
            dialog->cursorKind = step.cursor;
    // Clicks are ignored and the board's emitters wait while a group turns.
    if (step.turning)
        return true;
    // Reached only when nothing is turning, so the screen cannot close halfway through a turn.
    // From here on the base decides: true keeps the screen, false means the return to the game has
    // been requested. The click sound and emitters below no longer run.
    if (step.solved || skipped)
        return OnMiniGameSolved(this);
    if (step.clicked)
        PlaySound(kArrowsClickSound);
    ArrowsPF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    return true;
}

// Gives the drawing angle in radians. Only cells of the turning group get the extra turn, and they
// share one value, so they rotate together. Direction 3 with a turn value of 0.5 gives 3.5 quarter
// turns, about 5.50 radians.
float CHotelMiniGameArrows::DrawAngle(const CArrowCell& cell) const
{
    float turn = 0.0f;
    if (m_puzzle.IsTurning() && cell.group == m_puzzle.GetTurningGroup())
        turn = m_puzzle.TurnValue();
    return (float(cell.direction) + turn) * kArrowsQuarterTurn;
}

void CHotelMiniGameArrows::Render()
{
    ArrowsGfx::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    device->GetRenderStates().EnableState(ArrowsGfx::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(ArrowsGfx::BLEND_SRC_ALPHA, ArrowsGfx::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    ArrowsPF::DrawLayer(*m_placeFile->GetLayer(kArrowsBackLayer), x, y, 1.0f);
    // Clock ticks are scaled to seconds and then to pixels: 2,500,000 ticks give 2.5 seconds and a
    // phase of 100. The product is formed in double and narrowed last to keep precision. One phase
    // per frame keeps fills and tiles scrolling in step.
    const auto phase = float(double(Engine::CTimer::Instance().GetTime()) * 1e-6 * kArrowsScrollSpeed);
    DrawConnectors(x, y);
    DrawHighlights(x, y, phase);
    DrawTiles(x, y, phase);
    DrawFrames(x, y);
    // The base draws the dialogs, effects and click prompt, so it must come after the board or
    // they would be covered.
    CHotelMiniGamePart::Render();
}

// A link from each reached tile to the reached tile its arrow points at, under the tiles.
void CHotelMiniGameArrows::DrawConnectors(float x, float y)
{
    ArrowsGfx::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    for (int32_t row = 0; row < m_puzzle.GetRows(); ++row) {
        for (int32_t column = 0; column < m_puzzle.GetColumns(); ++column) {
            const CArrowCell& cell = m_puzzle.CellAt(column, row);
            if (!cell.sprite || !cell.reached)
                continue;
            int32_t dc = 0;
            int32_t dr = 0;
            CArrowsPuzzle::StepOf(cell.direction, dc, dr);
            const int32_t nc = column + dc;
            const int32_t nr = row + dr;
            // The range test has to come before CellAt, because an arrow on the edge can point off
            // the board: column 0 with a step of -1 gives -1.
            if (nc < 0 || nr < 0 || nc >= m_puzzle.GetColumns() || nr >= m_puzzle.GetRows() ||
                !m_puzzle.CellAt(nc, nr).reached)
                continue;
            // Uses the cell's stored direction alone, without the partial turn that DrawAngle adds
            // for the other passes.
            ArrowsGfx::DrawRotated(queue, *m_connectorSprite, cell.centreX + x, cell.centreY + y,
                           float(cell.direction) * kArrowsQuarterTurn);
        }
    }
    queue.Flush(false);
}

// The fill (running along a reached tile) and the highlight frame, each at the tile's size.
void CHotelMiniGameArrows::DrawHighlights(float x, float y, float phase)
{
    ArrowsGfx::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    for (const CArrowCell& cell : m_puzzle.GetCells()) {
        if (!cell.sprite || cell.highlight == 0.0f)
            continue;
        const uint32_t colour = ArrowsWhiteWithAlpha(cell.highlight);
        const float angle = DrawAngle(cell);
        int32_t w = 0;
        int32_t h = 0;
        cell.sprite->GetFrameSize(w, h);
        // The fill is stretched over the tile's own frame size. For an unreached tile it stays
        // still, with phase 0 and no tiling.
        ArrowsGfx::DrawTransformed(queue, *m_selectInnerSprite, cell.centreX + x, cell.centreY + y, angle, 1.0f, 1.0f, 0.0f,
                           0.0f, 0.0f, cell.reached ? phase : 0.0f, float(w), float(h), colour,
                           cell.reached ? kArrowsTiled : uint32_t(ArrowsGfx::DRAW_LINEAR));
        ArrowsGfx::DrawRotatedColored(queue, *m_selectSprite, cell.centreX + x, cell.centreY + y, angle, colour);
    }
    queue.Flush(false);
}

void CHotelMiniGameArrows::DrawTiles(float x, float y, float phase)
{
    ArrowsGfx::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    for (const CArrowCell& cell : m_puzzle.GetCells()) {
        if (!cell.sprite)
            continue;
        const float angle = DrawAngle(cell);
        if (cell.reached) {
            int32_t w = 0;
            int32_t h = 0;
            cell.sprite->GetFrameSize(w, h);
            // Only the picture inside the tile moves with the phase; its centre, size and angle
            // stay those of the cell.
            ArrowsGfx::DrawTransformed(queue, *cell.sprite, cell.centreX + x, cell.centreY + y, angle, 1.0f, 1.0f, 0.0f, 0.0f,
                               0.0f, phase, float(w), float(h), 0xFFFFFFFFu, kArrowsTiled);
        } else {
            ArrowsGfx::DrawRotated(queue, *cell.sprite, cell.centreX + x, cell.centreY + y, angle);
        }
    }
    queue.Flush(false);
}

// A separate last pass over the board, so a frame is never hidden by a neighbouring tile. Reached
// and unreached tiles get the same frame, turned with the tile.
void CHotelMiniGameArrows::DrawFrames(float x, float y)
{
    ArrowsGfx::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    for (const CArrowCell& cell : m_puzzle.GetCells())
        if (cell.sprite)
            ArrowsGfx::DrawRotated(queue, *m_rectSprite, cell.centreX + x, cell.centreY + y, DrawAngle(cell));
    queue.Flush(false);
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameArrows::CreateMenu()
{
    return new CHotelMiniGameArrowsMenu(this, GetPartManager());
}

// Called from the base LoadData, which sets the variant and then loads the set, so it is returned
// here not yet loaded.
Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameArrows::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameArrowsData(application);
}

// Throws when no locale is active rather than returning an empty text, which the base class reads
// as having no help.
Engine::CString CHotelMiniGameArrows::GetHelpText() const
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameArrows : FAILED : no locale is active to look up '%s'", kArrowsHelpKey);
    return locale->FindString(kArrowsHelpKey);
}

namespace HotelMiniGames {

// Has to run before the part manager is asked for this kind of game, since the manager creates it
// through the maker registered here.
void RegisterMiniGameArrows()
{
    RegisterMiniGameMaker(HotelShell::kMiniGameArrows, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameArrows(&partManager));
    });
}

} // namespace HotelMiniGames
