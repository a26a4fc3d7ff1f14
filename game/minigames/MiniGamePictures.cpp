/*
 * Runs the pictures puzzle as a mini-game screen: it loads the sprites and the place file, feeds
 * the pointer to the board, draws the result and reports the win. Start must come first, since it
 * fills the board that Update and Render work on. On the last step of a frame, Update passes one
 * pointer reading through the board's hover, swap and click stages, with the solved test before
 * the click. DrawBoard only reads the board, and adds the menu offset that ReadPointer takes away,
 * so pictures and pointer agree. The board's sounds come back through PlaySelect and PlayMove.
 */
#include "game/minigames/MiniGamePictures.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/input/InputDevices.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace HotelMiniGames::PicturesScreenLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kSprName = "spr/minigame-pictures.spr";
constexpr const char* kPlaceName = "place/MiniGamePictures.place";
constexpr const char* kBack = "Back";
constexpr const char* kGlowSprite = "highlight";
constexpr const char* kRopeSprite = "rope";
constexpr const char* kSelectSound = "pictures_puzzle_select";
constexpr const char* kMoveSound = "pictures_puzzle_move";
constexpr const char* kHelpLocked = "MINIGAME_PICTURES_HELP_1";
constexpr const char* kHelpUnlocked = "MINIGAME_PICTURES_HELP_2";
// Upper limit for a bar's opacity; the bar's own fade from 0 to 1 is multiplied by it when drawn.
constexpr float kBarOpacity = 0.7f;

// Packs an opacity into the top byte of a white colour. Clamping comes first because a value above
// 255 would lose its high bits in the shift. An alpha of 0.5 gives 127.5, which rounds to 128, so
// the colour is 0x80FFFFFF.
uint32_t WhiteWithAlpha(float alpha)
{
    const auto a = uint32_t(std::lround(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f));
    return (a << 24) | 0x00FFFFFFu;
}

} // namespace HotelMiniGames::PicturesScreenLocal

namespace PicturesScreenNs = HotelMiniGames::PicturesScreenLocal;

// Only the base gets the manager here; the sprites, the place file and the grid stay empty until
// Start.
CHotelMiniGamePictures::CHotelMiniGamePictures(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGamePictures::~CHotelMiniGamePictures() = default;

// Without a level or a quest manager the answer is false, so the board is then built locked.
bool CHotelMiniGamePictures::IsSkipOffered() const
{
    CHotelLevel* level = GetLevel();
    const IHotelQuestManager* quests = level ? level->GetQuestManager() : nullptr;
    return quests && quests->IsQuestSolved(kCanvasQuest);
}

void CHotelMiniGamePictures::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_sprFile = GetData()->GetSprFileManager()->FindSprFile(PicturesScreenNs::kSprName);
    if (!m_sprFile)
        throw Engine::CException("Couldn't find spr file '%s'", PicturesScreenNs::kSprName);
    m_sprFile->FindAnimSprite(PicturesScreenNs::kGlowSprite);
    m_sprFile->FindAnimSprite(PicturesScreenNs::kRopeSprite);
    // These are raw pointers, so the reference to their sprite file is kept in m_sprFile beside
    // them. DrawBoard leaves out the rope or the glow if its pointer is null.
    m_glowSprite = m_sprFile->GetAnimSpriteInstance(PicturesScreenNs::kGlowSprite);
    m_ropeSprite = m_sprFile->GetAnimSpriteInstance(PicturesScreenNs::kRopeSprite);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(PicturesScreenNs::kPlaceName);
    // The quest's answer is taken once here and kept by the board, so a later change of the quest
    // does not unlock a board that is already built.
    m_board.Build(*m_placeFile, IsSkipOffered());
}

SPicturesPointer CHotelMiniGamePictures::ReadPointer() const
{
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    const Engine::CMouseState* mouse = application->GetInputDevices()->GetMouse();
    SPicturesPointer pointer;
    // Cell centres are stored without the menu offset, so it is removed here: with an offset of
    // 100, a mouse at 340 becomes 240 on the board.
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    pointer.pressed = mouse->IsButtonPressedNow(0) || mouse->IsButtonPressedNow(1);
    pointer.dragInput = application->IsDragInput();
    return pointer;
}

bool CHotelMiniGamePictures::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    // Earlier steps of a frame leave the board alone, so one press is handled once and not again
    // in each step.
    if (!GetPartManager()->GetApplication()->IsLastStep())
        return true;
    PicturesScreenNs::PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    const SPicturesPointer pointer = ReadPointer();
    const int32_t cursor = m_board.Advance(dt, pointer);
    // A dialog file that names another class for the mini-game dialog has no cursor to set.
    if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg(); dialog && cursor != CPicturesBoard::kCursorUnchanged)
        dialog->cursorKind = cursor;
    // A running swap ends the step here, which keeps clicks from changing the selection under it
    // and also holds back a skip until the pictures have landed.
    if (m_board.AdvanceSwap(t, dt))
        return true;
    // The solved flag was set by Advance, before AdvanceSwap exchanged any values. A swap that
    // completes the square is therefore noticed on the next last step, not in the one where it
    // ends.
    if (m_board.IsSolved() || skipped) {
        ShowMiniGameResult(this);
        return OnMiniGameSolved(this);
    }
    m_board.HandleClick(t, pointer);
    return true;
}

void CHotelMiniGamePictures::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    // Blending is switched on before anything is drawn, because the glows and bars rely on their
    // alpha to fade.
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    PicturesScreenNs::PF::DrawLayer(*m_placeFile->GetLayer(PicturesScreenNs::kBack), x, y, 1.0f);
    DrawBoard(x, y);
    CHotelMiniGamePart::Render();
}

// Pictures, ropes, glows, the swapping pair and the bars, in this order through one queue with
// sorting off: each overlay must stay above what it covers.
void CHotelMiniGamePictures::DrawBoard(float x, float y)
{
    using Engine::Graphics::DrawCenteredScaled;
    Engine::Graphics::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    const CPicturesBoard& board = m_board;
    const int32_t columns = board.GetColumns();
    const auto cellAt = [&](int32_t index) -> const CPicturesBoard::CCell& { return board.GetCells()[size_t(index)]; };
    // Turns the flat index back into a position: with 3 columns, index 5 is column 2, row 1.
    const auto swapping = [&](int32_t index) { return board.IsSwapping(index % columns, index / columns); };
    const int32_t count = int32_t(board.GetCells().size());
    for (int32_t i = 0; i < count; ++i) {
        const CPicturesBoard::CCell& cell = cellAt(i);
        // The moving pair is left out here and drawn further down at its positions in between;
        // otherwise both pictures would also show at their old places.
        if (!cell.sprite || swapping(i))
            continue;
        // The value doubles as the frame number, so the picture shown always matches the number
        // that is summed.
        cell.sprite->SetFrame(cell.value);
        DrawCenteredScaled(queue, *cell.sprite, cell.centreX + x, cell.centreY + y, 1.0f, 1.0f, 0xFFFFFFFFu);
    }
    for (int32_t i = 0; i < count && m_ropeSprite; ++i)
        if (cellAt(i).tied)
            DrawCenteredScaled(queue, *m_ropeSprite, cellAt(i).centreX + x, cellAt(i).centreY + y, 1.0f, 1.0f,
                               0xFFFFFFFFu);
    // The moving pair is skipped because drawMoving gives each of the two a full glow that travels
    // with it.
    for (int32_t i = 0; i < count && m_glowSprite; ++i)
        if (cellAt(i).glow > 0.0f && !swapping(i))
            DrawCenteredScaled(queue, *m_glowSprite, cellAt(i).centreX + x, cellAt(i).centreY + y, 1.0f, 1.0f,
                               PicturesScreenNs::WhiteWithAlpha(cellAt(i).glow));
    if (board.IsSwapRunning()) {
        const float t = board.SwapValue();
        const CPicturesBoard::CCell& a = board.CellAt(board.GetFirst().column, board.GetFirst().row);
        const CPicturesBoard::CCell& b = board.CellAt(board.GetSecond().column, board.GetSecond().row);
        // Draws one picture on the straight way between two cells. With centres at 100 and 300 and
        // t at 0.25, the first picture is at 150 and the second at 250.
        const auto drawMoving = [&](const CPicturesBoard::CCell& from, const CPicturesBoard::CCell& to) {
            const float px = from.centreX + (to.centreX - from.centreX) * t + x;
            const float py = from.centreY + (to.centreY - from.centreY) * t + y;
            if (from.sprite) {
                from.sprite->SetFrame(from.value);
                DrawCenteredScaled(queue, *from.sprite, px, py, 1.0f, 1.0f, 0xFFFFFFFFu);
            }
            if (m_glowSprite)
                DrawCenteredScaled(queue, *m_glowSprite, px, py, 1.0f, 1.0f, 0xFFFFFFFFu);
        };
        // The second picture is queued last, so it passes over the first where they meet.
        drawMoving(a, b);
        drawMoving(b, a);
    }
    if (board.IsUnlocked())
        for (const CPicturesBoard::CBar& bar : board.GetBars()) {
            // Bars that have faded out are not queued at all; one at half fade is drawn with an
            // opacity of 0.35.
            if (bar.alpha <= 0.0f || !bar.sprite)
                continue;
            bar.sprite->SetFrame(bar.frame);
            DrawCenteredScaled(queue, *bar.sprite, bar.x + x, bar.y + y, 1.0f, 1.0f,
                               PicturesScreenNs::WhiteWithAlpha(PicturesScreenNs::kBarOpacity * bar.alpha));
        }
    queue.Flush(false);
}

// The board calls this through IPicturesSounds, so it needs no knowledge of sound names.
void CHotelMiniGamePictures::PlaySelect() { PlaySound(PicturesScreenNs::kSelectSound); }

void CHotelMiniGamePictures::PlayMove() { PlaySound(PicturesScreenNs::kMoveSound); }

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGamePictures::CreateMenu()
{
    return new CHotelMiniGamePicturesMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGamePictures::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGamePicturesData(application);
}

Engine::CString CHotelMiniGamePictures::GetHelpText() const
{
    // The quest is asked again on each call, whereas the board keeps the answer it got in Start.
    const char* key = IsSkipOffered() ? PicturesScreenNs::kHelpUnlocked : PicturesScreenNs::kHelpLocked;
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGamePictures : FAILED : no locale is active to look up '%s'", key);
    return locale->FindString(key);
}

namespace HotelMiniGames {

void RegisterMiniGamePictures()
{
    // Each call of the maker creates a fresh screen and hands it over in a counted reference.
    RegisterMiniGameMaker(HotelShell::kMiniGamePictures, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGamePictures(&partManager));
    });
}

} // namespace HotelMiniGames
