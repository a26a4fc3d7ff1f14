/*
 * Connects the cupboards rules in m_puzzle to the game: it loads the scene, passes time and
 * pointer on, and draws the result. Start builds the board from the place file, after which each
 * Update runs the puzzle's phases in a fixed order and Render reads the state they left. The same
 * unlock test, IsSkipOffered, decides the hover, the paper control and the help text. Sounds
 * travel the other way, from the puzzle's click handling back into PlayMove and PlayClick. Mouse
 * positions lose the menu's offset on the way in, and drawing adds it again.
 */
#include "game/minigames/MiniGameCupboards.h"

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

namespace HotelMiniGames::CupboardsScreenLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kCupboardsPlace = "place/MiniGameCupboards.place";
constexpr const char* kCupboardsMenuPlace = "place/MiniGameCupboardsMenu.place";
constexpr const char* kCupboardsBackLayer = "Back";
constexpr const char* kCupboardsMoveSound = "library-bookshelf";
constexpr const char* kCupboardsClickSound = "click";
constexpr const char* kCupboardsHelpLocked = "MINIGAME_CUPBOARDS_HELP_1";
constexpr const char* kCupboardsHelpOpen = "MINIGAME_CUPBOARDS_HELP_2";
constexpr int32_t kCupboardsPaperControl = 8203;

// Packs white with the given opacity in the top byte. Alpha is clamped first, so the product
// cannot overflow the byte: 0.5 gives 127.5, rounds to 128 and yields 0x80FFFFFF.
uint32_t White(float alpha)
{
    const auto a = uint32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | 0x00FFFFFFu;
}

} // namespace HotelMiniGames::CupboardsScreenLocal

using namespace HotelMiniGames::CupboardsScreenLocal;

// ---- The menu ----

Engine::CString CHotelMiniGameCupboardsMenu::GetExtraPlaceFile() const { return Engine::CString(kCupboardsMenuPlace); }

// Tries the extra dialog first, then the mini-game dialog, and stops at the first one that has the
// control. A null dialog is passed over.
void CHotelMiniGameCupboardsMenu::SetSkipControlVisible(bool visible)
{
    for (CMenuDialog* dialog : {extraDlg.Get(), miniGameDlg.Get()})
        if (dialog)
            if (Engine::Controls::CBaseControl* control = dialog->FindChildByID(kCupboardsPaperControl)) {
                control->SetVisible(visible);
                return;
            }
}

// ---- The screen ----

CHotelMiniGameCupboards::CHotelMiniGameCupboards(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager)
{
    // The paper's note lies over the mini-game dialog.
    extraDialogUnder = false;
}

CHotelMiniGameCupboards::~CHotelMiniGameCupboards() = default;

void CHotelMiniGameCupboards::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    // The puzzle keeps bare sprite pointers taken from this file's objects, so the reference in
    // m_placeFile has to be held for as long as the board is updated and drawn.
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kCupboardsPlace);
    // The paper's visibility is set here once, while Update asks IsSkipOffered again on every
    // step.
    if (auto* cupboardsMenu = Engine::DynamicCast<CHotelMiniGameCupboardsMenu>(GetMenu().Get()))
        cupboardsMenu->SetSkipControlVisible(IsSkipOffered());
    m_puzzle.Build(*m_placeFile);
}

// Without a level or a quest manager the answer is false, which leaves the board locked instead of
// failing.
bool CHotelMiniGameCupboards::IsSkipOffered() const
{
    CHotelLevel* level = GetLevel();
    IHotelQuestManager* quests = level ? level->GetQuestManager() : nullptr;
    return quests && quests->IsQuestSolved(kUnlockQuest);
}

SCupboardsPointer CHotelMiniGameCupboards::ReadPointer() const
{
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    const Engine::CMouseState* mouse = application->GetInputDevices()->GetMouse();
    SCupboardsPointer pointer;
    // Subtracting the menu's offset gives field pixels, the space of the places' positions: with
    // an offset of 100, a mouse at 500 becomes 400. Render adds the same offset back.
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    pointer.pressed = mouse->IsButtonPressedNow(0) || mouse->IsButtonPressedNow(1);
    pointer.dragInput = application->IsDragInput();
    return pointer;
}

bool CHotelMiniGameCupboards::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    m_puzzle.AdvanceClock(t, dt);
    const SCupboardsPointer pointer = ReadPointer();
    bool hand = false;
    // On a locked board both hover indices are reset to -1, so HandleClick can only reach its last
    // branch, the plain click sound.
    if (IsSkipOffered())
        hand = m_puzzle.FindHover(pointer);
    else
        m_puzzle.ClearHover();
    // Read once, before AdvanceMove. A move that ends later in this step can therefore complete
    // the order, but the board counts as solved only from the next Update on.
    const bool solved = m_puzzle.IsSolved();
    if (solved || skipped)
        ShowMiniGameResult(this);
    m_puzzle.UpdateGlows(dt, pointer.dragInput, solved);
    // A dialog file that names another class for the mini-game dialog has no cursor to set.
    if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
        dialog->cursorKind = hand ? CCupboardsPuzzle::kCursorHand : CCupboardsPuzzle::kCursorArrow;
    // A running move ends the step here, so clicks are ignored until the cup arrives. A skip
    // during a move also waits for the arrival before OnMiniGameSolved is called.
    if (m_puzzle.AdvanceMove(t, dt))
        return true;
    if (solved || skipped)
        return OnMiniGameSolved(this);
    // Uses the hover found above in this same step, so it must stay behind FindHover or
    // ClearHover.
    m_puzzle.HandleClick(t, pointer);
    PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    return true;
}

// Paints from back to front: the background layer, the board, then whatever the base class
// renders. DrawBoard flushes its own queue before it returns, which keeps the cups beneath the
// base's output.
void CHotelMiniGameCupboards::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    PF::DrawLayer(*m_placeFile->GetLayer(kCupboardsBackLayer), x, y, 1.0f);
    DrawBoard(x, y);
    CHotelMiniGamePart::Render();
}

// The places from the back to the front; each cup with its highlight and hover frame, each
// reachable place with the selected cup's sign. Pictures of different textures lie over each
// other, so the queue keeps the order.
void CHotelMiniGameCupboards::DrawBoard(float x, float y)
{
    Engine::Graphics::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    queue.EnableSort(false);
    const float pulse = m_puzzle.GetPulse();
    const int32_t selected = m_puzzle.GetSelected();
    // A solved or skipped board takes no more moves: the selected cup offers none.
    const bool offersMoves = !m_puzzle.IsSolved() && !skipped;
    for (int32_t p : m_puzzle.DepthOrder()) {
        const CCupboardsPuzzle::CPlace& place = m_puzzle.GetPlace(p);
        const CCupboardsPuzzle::SPoint at = m_puzzle.GetItemPosition(p);
        const float px = at.x + x, py = at.y + y;
        if (!place.empty) {
            if (place.cupSprite)
                Engine::Graphics::DrawImage(queue, *place.cupSprite, px + place.cupOffsetX, py + place.cupOffsetY, 1.0f,
                                            1.0f, 0xFFFFFFFFu);
            // The product of the two factors makes the selected cup throb: selectGlow fades the
            // highlight in and out, while the pulse swings between 0 and 1. On a solved board
            // selectGlow rises on all places.
            if (place.cupHighlight)
                Engine::Graphics::DrawImage(queue, *place.cupHighlight, px + place.highlightOffsetX,
                                            py + place.highlightOffsetY, 1.0f, 1.0f, White(place.selectGlow * pulse));
            // One shared frame sprite serves all cups; a place whose hoverGlow is 0 draws it fully
            // transparent.
            if (Engine::Graphics::CAnimSpriteInstance* frame = m_puzzle.GetHoverFrame())
                Engine::Graphics::DrawImage(queue, *frame, px + m_puzzle.GetHoverFrameOffsetX(),
                                            py + m_puzzle.GetHoverFrameOffsetY(), 1.0f, 1.0f, White(place.hoverGlow));
        } else if (offersMoves && place.reachable && selected >= 0 && !m_puzzle.IsMoving()) {
            // The selected place holds a cup between puzzle calls, so its cup number is a valid
            // sign index once selected is known to be non-negative.
            const CCupboardsPuzzle::CCupSign& sign = m_puzzle.GetSign(m_puzzle.GetPlace(selected).cup);
            if (!sign.sprite)
                continue;
            sign.sprite->SetFrame(0);
            Engine::Graphics::DrawImage(queue, *sign.sprite, px + sign.offsetX, py + sign.offsetY, 1.0f, 1.0f,
                                        0xFFFFFFFFu);
            // Both pictures come from the same sprite instance. The queue is flushed before the
            // switch to frame 1, and again afterwards because the next reachable place sets the
            // instance back to frame 0.
            queue.Flush(false);
            sign.sprite->SetFrame(1);
            Engine::Graphics::DrawImage(queue, *sign.sprite, px + sign.offsetX, py + sign.offsetY, 1.0f, 1.0f,
                                        White(place.previewGlow));
            queue.Flush(false);
        }
    }
    queue.Flush(false);
}

// HandleClick calls this before it searches for the route, so the sound does not depend on the
// search succeeding.
void CHotelMiniGameCupboards::PlayMove() { PlaySound(kCupboardsMoveSound); }

void CHotelMiniGameCupboards::PlayClick() { GetPartManager()->PlaySound(kCupboardsClickSound); }

// Start casts GetMenu() to this class; for a menu of another class the cast yields null and the
// paper control is left as it was.
Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameCupboards::CreateMenu()
{
    return new CHotelMiniGameCupboardsMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameCupboards::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameCupboardsData(application);
}

// The key is chosen at call time from the unlock state. A missing locale raises an exception that
// names the key, as there is no text to fall back on.
Engine::CString CHotelMiniGameCupboards::GetHelpText() const
{
    const char* key = IsSkipOffered() ? kCupboardsHelpOpen : kCupboardsHelpLocked;
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameCupboards : FAILED : no locale is active to look up '%s'", key);
    return locale->FindString(key);
}

namespace HotelMiniGames {

// Only stores a maker under the game's id; the screen itself is created when the maker is called,
// for the part manager passed to it.
void RegisterMiniGameCupboards()
{
    RegisterMiniGameMaker(HotelShell::kMiniGameCupboards, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameCupboards(&partManager));
    });
}

} // namespace HotelMiniGames
