/*
 * Runs the matches mini-game's screen around m_board, which holds the tiles, the swap and the
 * solved state. Start loads the place file and builds the board from it, so it must precede Update
 * and Render. Each Update turns the mouse into a menu-relative pointer, advances the board with
 * it, and then either continues a swap, ends the game or passes on a click. Render reads the
 * board's state back and draws it between the background layer and the base part's own drawing.
 */
#include "game/minigames/MiniGameMatches.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace HotelMiniGames::MatchesScreenLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kMatchesPlace = "place/MiniGameMatches.place";
constexpr const char* kMatchesBackLayer = "Back";
constexpr const char* kMatchesClickSound = "click";
constexpr const char* kMatchesLockedHelp = "MINIGAME_MATCHES_HELP_1";
constexpr const char* kMatchesOpenHelp = "MINIGAME_MATCHES_HELP_2";
constexpr double kMatchesPi = 3.14159265358979323846;

// White with the given opacity in the top byte: 0.5 gives 127.5, rounded to 128, so 0x80FFFFFF.
// Values outside 0 to 1 are clamped, and NaN or infinity becomes fully transparent, because lround
// has no defined result for them.
uint32_t MatchesWhite(float alpha)
{
    const float a = std::isfinite(alpha) ? std::fmin(std::fmax(alpha, 0.0f), 1.0f) : 0.0f;
    return (uint32_t(std::lround(a * 255.0f)) << 24) | 0x00FFFFFFu;
}

} // namespace HotelMiniGames::MatchesScreenLocal

using namespace HotelMiniGames::MatchesScreenLocal;

CHotelMiniGameMatches::CHotelMiniGameMatches(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameMatches::~CHotelMiniGameMatches() = default;

void CHotelMiniGameMatches::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kMatchesPlace);
    // Render dereferences the layer of this name without a test, so the place file must contain
    // it.
    FindBoardLayer(*m_placeFile, kMatchesBackLayer);
    // The skip state is sampled once here for the board, while GetHelpText asks for it again on
    // each call.
    m_board.Build(*m_placeFile, IsSkipOffered());
}

// Without a level or a quest manager the answer is false, so the locked help text is used.
bool CHotelMiniGameMatches::IsSkipOffered() const
{
    const CHotelLevel* level = GetLevel();
    const IHotelQuestManager* quests = level ? level->GetQuestManager() : nullptr;
    return quests && quests->IsQuestSolved(kUnlockQuest);
}

SMatchesPointer CHotelMiniGameMatches::ReadPointer() const
{
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    const Engine::CMouseState* mouse = application->GetInputDevices()->GetMouse();
    SMatchesPointer pointer;
    // Render adds the same menu offset back when drawing, so the board works in menu coordinates:
    // a mouse at 500 with an offset of 100 reads as 400.
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    // A press counts only on the frame where either button goes down; holding it does not repeat
    // the click.
    pointer.pressed = (mouse->currentButtons[0] != 0 && mouse->previousButtons[0] == 0) ||
                      (mouse->currentButtons[1] != 0 && mouse->previousButtons[1] == 0);
    pointer.dragInput = application->IsDragInput();
    return pointer;
}

bool CHotelMiniGameMatches::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    const SMatchesPointer pointer = ReadPointer();
    const int32_t cursor = m_board.Advance(dt, pointer);
    // With drag input the board still advances, but the dialog's cursor is left as it was.
    if (!pointer.dragInput)
        if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
            dialog->cursorKind = cursor;
    // While this returns true the frame ends here, so the solved test, clicks and emitters all
    // wait for the swap.
    if (m_board.RunSwap(t, dt))
        return true;
    // Skipping takes the same way out as solving, and the return value of OnMiniGameSolved becomes
    // this method's own.
    if (m_board.IsSolved() || skipped) {
        ShowMiniGameResult(this);
        return OnMiniGameSolved(this);
    }
    if (m_board.HandleClick(t, pointer))
        GetPartManager()->PlaySound(kMatchesClickSound);
    PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    return true;
}

void CHotelMiniGameMatches::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    // Blending is set before the first draw because the layers and glows rely on their alpha.
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    PF::DrawLayer(*m_placeFile->GetLayer(kMatchesBackLayer), x, y, 1.0f);
    DrawBoard(x, y);
    CHotelMiniGamePart::Render();
}

// Bars, their pulsing glows, the tiles, the tiles' glows, then the two swapping tiles: one
// queue with sorting off, so that every picture lies over the one drawn before it.
void CHotelMiniGameMatches::DrawBoard(float x, float y)
{
    Engine::Graphics::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    const std::vector<CMatchesBoard::CHighlight>& bars = m_board.GetHighlights();
    if (m_board.IsUnlocked()) {
        // Bars and glows go in separate loops so that no bar covers a neighbour's glow.
        for (const CMatchesBoard::CHighlight& bar : bars)
            if (bar.sprite && bar.alpha > 0.0f) {
                bar.sprite->SetFrame(0);
                Engine::Graphics::DrawRotatedColored(queue, *bar.sprite, bar.x + x, bar.y + y, bar.angle, 0xFFFFFFFFu);
            }
        for (size_t k = 0; k < bars.size(); ++k) {
            const CMatchesBoard::CHighlight& bar = bars[k];
            if (!bar.sprite || !(bar.alpha > 0.0f))
                continue;
            // A pulse of 1 is one full turn. Each bar is shifted by 2k/n radians, so four bars
            // start at 0, 0.5, 1 and 1.5 and the glow runs along them instead of blinking in
            // unison.
            const double phase = double(m_board.GetPulse()) * 2.0 * kMatchesPi + 2.0 * double(k) / double(bars.size());
            // Swings between 0.25 and 0.75, so a visible bar's glow never goes out completely.
            const float intensity = float(0.25 * std::sin(phase) + 0.5);
            bar.sprite->SetFrame(1);
            // Drawing twice strengthens the glow: with source-alpha blending, two layers of 0.5
            // cover 0.75.
            for (int twice = 0; twice < 2; ++twice)
                Engine::Graphics::DrawRotatedColored(queue, *bar.sprite, bar.x + x, bar.y + y, bar.angle,
                                                     MatchesWhite(bar.alpha * intensity));
        }
    }
    const bool swapping = m_board.IsSwapRunning();
    const CMatchesBoard::SPosition first = m_board.GetFirst(), second = m_board.GetSecond();
    // Picks out the two cells in flight, which the passes below leave to the last block. SPosition
    // takes the column first, the reverse of this lambda's parameters.
    auto moving = [&](int32_t row, int32_t column) {
        const CMatchesBoard::SPosition p{column, row};
        return swapping && (p == first || p == second);
    };
    // The pass number is also the sprite frame: 0 draws the tiles, 1 the glows of cells with a
    // glow above zero. Finishing all tiles first keeps them from covering a neighbour's glow.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t row = 0; row < m_board.GetRows(); ++row)
            for (int32_t column = 0; column < m_board.GetColumns(); ++column) {
                const CMatchesBoard::CCell& cell = m_board.CellAt(row, column);
                if (!cell.sprite || moving(row, column) || (pass == 1 && !(cell.glow > 0.0f)))
                    continue;
                cell.sprite->SetFrame(pass);
                Engine::Graphics::DrawCenteredAtPoint(queue, *cell.sprite, cell.centreX + x, cell.centreY + y,
                                                      pass == 0 ? 0xFFFFFFFFu : MatchesWhite(cell.glow));
            }
    if (swapping) {
        const CMatchesBoard::CCell& a = m_board.CellAt(first.row, first.column);
        const CMatchesBoard::CCell& b = m_board.CellAt(second.row, second.column);
        // At 0 each tile is in its own cell, at 1 in the other's. With centres at 100 and 180, a
        // value of 0.25 puts them at 120 and 160.
        const float t = m_board.SwapValue();
        const float dx = b.centreX - a.centreX, dy = b.centreY - a.centreY;
        const struct
        {
            Engine::Graphics::CAnimSpriteInstance* sprite;
            float cx, cy;
        } tiles[] = {{a.sprite, a.centreX + dx * t, a.centreY + dy * t}, {b.sprite, b.centreX - dx * t, b.centreY - dy * t}};
        for (const auto& tile : tiles) {
            if (!tile.sprite)
                continue;
            // Moving tiles show the glow frame at full strength, whatever their cell's glow value.
            for (int32_t frame = 0; frame < 2; ++frame) {
                tile.sprite->SetFrame(frame);
                Engine::Graphics::DrawCenteredAtPoint(queue, *tile.sprite, tile.cx + x, tile.cy + y, 0xFFFFFFFFu);
            }
        }
    }
    queue.Flush(false);
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameMatches::CreateMenu()
{
    return new CHotelMiniGameMatchesMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameMatches::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameMatchesData(application);
}

// The key follows the skip state at the time of the call. With no active locale the exception
// names the key that was wanted.
Engine::CString CHotelMiniGameMatches::GetHelpText() const
{
    const char* key = IsSkipOffered() ? kMatchesOpenHelp : kMatchesLockedHelp;
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameMatches : FAILED : no locale is active to look up '%s'", key);
    return locale->FindString(key);
}

namespace HotelMiniGames {

void RegisterMiniGameMatches()
{
    // The lambda captures nothing: each call builds a new part from the manager it is given.
    RegisterMiniGameMaker(HotelShell::kMiniGameMatches, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameMatches(&partManager));
    });
}

} // namespace HotelMiniGames
