/*
 * Runs a word puzzle in which letters move between a ring of pool buttons and a row of answer
 * slots. The puzzle chooses its word before the common screen is built, because the menu fits the
 * slot row to the answer's length. A press reaches the menu as lastResult and its Update moves the
 * letter; the slot buttons themselves hold the current guess. The screen's Update collects that
 * guess and has the puzzle judge it: a wrong word sets both rows back to their start, a right one
 * shows the solved sign and the result. The puzzle keeps the earlier attempts, which DrawHistory
 * paints behind the dialogs.
 */
#include "game/minigames/MiniGameLetters.h"

#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/VideoMode.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelLocale.h"

namespace HotelMiniGames::LettersScreenLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kLettersPlace = "place/MiniGame-Letters-Variant-1.place";
constexpr const char* kLettersMenuPlace = "place/MiniGameLettersMenu.place";
constexpr const char* kLettersBackLayer = "background";
constexpr const char* kLettersHelpKey = "MINIGAME_LETTERS_HELP";
constexpr const char* kLettersHistoryFont = "small_font";
constexpr float kLettersTwoPi = 6.28318530717958647692f;

// Copies by length rather than up to a terminating zero.
std::u16string ToU16(const Engine::CWideString& text) { return std::u16string(text.c_str(), size_t(text.GetLength())); }

Engine::CWideString ToWide(const std::u16string& text)
{
    return text.empty() ? Engine::CWideString() : Engine::CWideString(text.data(), int(text.size()));
}

// Throws rather than returning null, so callers can chain a lookup onto the result. The argument
// serves only the error text.
const Engine::CLocaleManager& Locale(const char* what)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameLetters : FAILED : no locale is active to look up '%s'", what);
    return *locale;
}

// Visibility and the appear value are set together, so a button jumps straight to fully shown or
// fully hidden, with no fade left half done.
void SetButtonShown(CMenuMiniGameLettersButton& button, bool shown)
{
    button.SetVisible(shown);
    button.appear = shown ? 1.0f : 0.0f;
}

} // namespace HotelMiniGames::LettersScreenLocal

using namespace HotelMiniGames::LettersScreenLocal;

// ---- The menu ----

CHotelMiniGameLettersMenu::CHotelMiniGameLettersMenu(CHotelMiniGameLetters* game, CHotelPartManager* partManager)
    : CHotelMiniGameMenu(game, partManager), m_game(game)
{
}

Engine::CString CHotelMiniGameLettersMenu::GetExtraPlaceFile() const { return Engine::CString(kLettersMenuPlace); }

// The extra dialog is searched first, so its control wins if both dialogs use the same id. A miss
// there is normal and falls through to the main dialog, which must exist by then.
Engine::Controls::CBaseControl* CHotelMiniGameLettersMenu::GetControlById(int32_t id) const
{
    if (extraDlg.IsAlive())
        if (Engine::Controls::CBaseControl* control = extraDlg->FindChildByID(id))
            return control;
    if (!miniGameDlg.IsAlive())
        throw Engine::CException("CHotelMiniGameLettersMenu::GetControlById(%d) : FAILED : no dialog is built", id);
    return miniGameDlg->GetChildByID(id);
}

// A control of another type is an error that names its id, so callers use the returned pointer
// without testing it.
CMenuMiniGameLettersButton* CHotelMiniGameLettersMenu::GetLetterButton(int32_t id) const
{
    auto* button = Engine::DynamicCast<CMenuMiniGameLettersButton>(GetControlById(id));
    if (!button)
        throw Engine::CException("CHotelMiniGameLettersMenu : FAILED : control %d is not a letter button", id);
    return button;
}

// Throws on a wrong type like GetLetterButton, so the result can be used unchecked.
CMenuDashboardController* CHotelMiniGameLettersMenu::GetTopDashboard() const
{
    auto* panel = Engine::DynamicCast<CMenuDashboardController>(GetControlById(kTopDashboard));
    if (!panel)
        throw Engine::CException("CHotelMiniGameLettersMenu : FAILED : control %d is not a dashboard", kTopDashboard);
    return panel;
}

CMenuDashboardController* CHotelMiniGameLettersMenu::GetBottomDashboard() const
{
    auto* panel = Engine::DynamicCast<CMenuDashboardController>(GetControlById(kBottomDashboard));
    if (!panel)
        throw Engine::CException("CHotelMiniGameLettersMenu : FAILED : control %d is not a dashboard",
                                 kBottomDashboard);
    return panel;
}

// Reads the answer's length, so the puzzle must have chosen its word before the menu creates its
// controls.
void CHotelMiniGameLettersMenu::CreateGameControls()
{
    // The dashboards' anchors are in screen pixels: the place position moved by the offset
    // that centres the dialogs. So is the ring's picture (the tray), which would otherwise stay
    // at its place in the design, apart from its letters, on a larger screen.
    auto anchor = [&](CMenuDashboardController& panel) {
        // A panel without a place object keeps the anchor and rectangle it has.
        if (PlaceSDK::CPlaceObject* object = panel.GetPlaceObject()) {
            panel.anchorX = object->Transform().position.x + float(offsetX);
            panel.anchorY = object->Transform().position.y + float(offsetY);
            panel.spriteRectLeft += float(offsetX);
            panel.spriteRectRight += float(offsetX);
            panel.spriteRectTop += float(offsetY);
            panel.spriteRectBottom += float(offsetY);
        }
    };
    CMenuDashboardController* top = GetTopDashboard();
    // The id range includes its last button, hence the - 1: twelve buttons from id 100 would be
    // 100 to 111.
    top->Setup(nullptr, m_game, kFirstPoolButton, kFirstPoolButton + kButtonsPerRow - 1, 2, 10, 1.5f, 1.2f, 1.0f,
               10.0f, false, true, 0);
    top->mode = CMenuDashboardController::MODE_RING;
    anchor(*top);
    controllers.emplace_back(top);
    // Answers of nine letters or more shrink the row: 1.5, 1.2 and 1.0 become 1.2, 0.96 and 0.8.
    // Eight letters still use the full values.
    const float s = m_game->GetPuzzle().GetAnswer().size() > 8 ? 0.8f : 1.0f;
    CMenuDashboardController* bottom = GetBottomDashboard();
    bottom->Setup(nullptr, m_game, kFirstSlot, kFirstSlot + kButtonsPerRow - 1, 0, 18, 1.5f * s, 1.2f * s, s, 10.0f,
                  false, false, 0);
    anchor(*bottom);
    controllers.emplace_back(bottom);
}

void CHotelMiniGameLettersMenu::Update(double dt, double t)
{
    CHotelMiniGameMenu::Update(dt, t);
    const int32_t r = lastResult;
    // The result is cleared as soon as it is read, so one press moves one letter and is not
    // repeated on the next update. -1 stands for no press.
    lastResult = -1;
    if (r < 0)
        return;
    // Letters go back only while the ring is not busy; such a press is dropped, not kept for
    // later. Taking a letter has no such condition here.
    if (r >= kFirstPoolButton && r < kFirstPoolButton + kButtonsPerRow)
        TakeLetter(r);
    else if (r >= kFirstSlot && r < kFirstSlot + kButtonsPerRow && !GetTopDashboard()->ringBusy)
        ReturnLetter(r);
}

// A ring letter into the first free slot; with every slot filled it stays where it is.
void CHotelMiniGameLettersMenu::TakeLetter(int32_t id)
{
    CMenuMiniGameLettersButton* button = GetLetterButton(id);
    // A button already fading in or out is ignored, so a quick second press cannot put the same
    // letter into two slots.
    if (button->appearing)
        return;
    // Kept as an index from 0, not as a control id. It returns to -1 once the letter has found a
    // slot.
    m_game->selectedLetter = id - kFirstPoolButton;
    for (int32_t slotId = kFirstSlot; slotId < kFirstSlot + kButtonsPerRow; ++slotId) {
        CMenuMiniGameLettersButton* slot = GetLetterButton(slotId);
        // Slots beyond the answer's length are hidden, so a five-letter word can fill only the
        // first five.
        if (!slot->IsVisible(false) || slot->filled)
            continue;
        GetTopDashboard()->OpenRingGap(id);
        // Taken: the button fades out of the ring and hides itself.
        button->appearing = true;
        button->appearIn = false;
        // The slot has the letter at once, while the ring button is still fading, so the guess is
        // complete without waiting for the fade.
        slot->letter = button->letter;
        slot->filled = true;
        m_game->selectedLetter = -1;
        return;
    }
}

// A filled slot's letter back to the first hidden ring button that holds it.
void CHotelMiniGameLettersMenu::ReturnLetter(int32_t id)
{
    CMenuMiniGameLettersButton* slot = GetLetterButton(id);
    if (!slot->filled)
        return;
    for (int32_t buttonId = kFirstPoolButton; buttonId < kFirstPoolButton + kButtonsPerRow; ++buttonId) {
        CMenuMiniGameLettersButton* button = GetLetterButton(buttonId);
        // Equal letters are interchangeable, so the button that returns need not be the one that
        // was taken. A button still fading out counts as visible and does not match; if none
        // matches, the slot keeps its letter.
        if (button->IsVisible(false) || !(button->letter == slot->letter))
            continue;
        button->filled = true;
        button->appearing = true;
        // The button is shown before the ring is counted below, so that the spacing can allow for
        // it.
        button->SetVisible(true);
        button->appearIn = true;
        CMenuDashboardController* top = GetTopDashboard();
        // -1 matches no button, which closes the gap that taking a letter opened.
        top->gapId = -1;
        const int32_t n = top->CountRingButtons();
        // Shares the full circle evenly: eight buttons stand 2 pi / 8, about 0.785 radians, apart.
        // An empty ring divides by 1 instead of 0.
        top->angleStep = kLettersTwoPi / float(n > 0 ? n : 1);
        top->spin = 1.0f;
        // The slot is emptied only after a match, since the search compares against its letter.
        slot->filled = false;
        slot->letter = Engine::CWideString();
        return;
    }
}

// ---- The screen ----

CHotelMiniGameLetters::CHotelMiniGameLetters(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameLetters::~CHotelMiniGameLetters() = default;

int32_t CHotelMiniGameLetters::GetInt(const std::string& name) const
{
    return GetPartManager()->GetIntSetting(name.c_str());
}

// The std::string is built from the characters before the looked-up temporary goes away, so the
// caller owns its copy.
std::string CHotelMiniGameLetters::GetText(const std::string& key) const
{
    return Locale(key.c_str()).FindString(key.c_str()).c_str();
}

std::u16string CHotelMiniGameLetters::GetWideText(const std::string& key) const
{
    return ToU16(Locale(key.c_str()).FindStringText(key.c_str()));
}

// CreateMenu builds this menu type, so callers use the result without a null test. It is of use
// only once the common Start has made the menu.
CHotelMiniGameLettersMenu* CHotelMiniGameLetters::GetLettersMenu() const
{
    return Engine::DynamicCast<CHotelMiniGameLettersMenu>(GetMenu().Get());
}

// The word comes first because the menu made by the common Start reads the answer's length. The
// rows are filled last, because their buttons belong to that menu.
void CHotelMiniGameLetters::Start(double dt, double t)
{
    // The word, its question and the pool of letters for the variant.
    m_puzzle.Choose(GetVariant(), *this, random);
    // The common screen: data, menu, skip button.
    CHotelMiniGamePart::Start(dt, t);
    CHotelMiniGameLettersMenu* menu = GetLettersMenu();
    // The question over the ring.
    Engine::Controls::CBaseControl* question = menu->GetControlById(CHotelMiniGameLettersMenu::kQuestionText);
    question->SetText(Engine::CString(m_puzzle.GetQuestion().c_str()));
    // The puzzle's place file.
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kLettersPlace);
    // The ring of pool letters and the empty answer slots.
    SetupPoolButtons();
    SetupAnswerSlots();
    // No ring drawn round the dashboard, and the solved sign hidden.
    menu->GetTopDashboard()->ringRadius = 0.0f;
    menu->GetControlById(CHotelMiniGameLettersMenu::kSolvedSign)->SetVisible(false);
}

// Serves the first fill and the restart after a wrong word, so it resets every button, including
// those left hidden or half faded by taken letters. With a pool of 10 letters, buttons 0 to 9 are
// shown and the rest hidden.
void CHotelMiniGameLetters::SetupPoolButtons()
{
    CHotelMiniGameLettersMenu* menu = GetLettersMenu();
    const std::u16string& pool = m_puzzle.GetPool();
    for (int32_t k = 0; k < CHotelMiniGameLettersMenu::kButtonsPerRow; ++k) {
        CMenuMiniGameLettersButton* button = menu->GetLetterButton(CHotelMiniGameLettersMenu::kFirstPoolButton + k);
        const bool used = size_t(k) < pool.size();
        SetButtonShown(*button, used);
        button->filled = used;
        if (used) {
            button->letter = Engine::CWideString(pool[size_t(k)]);
            button->scale = 0.0f;
        }
        button->appearing = false;
        button->appearIn = false;
        button->flagged = false;
    }
}

// Shows as many slots as the answer has letters. TakeLetter relies on this visibility to stay
// within the word.
void CHotelMiniGameLetters::SetupAnswerSlots()
{
    CHotelMiniGameLettersMenu* menu = GetLettersMenu();
    const size_t length = m_puzzle.GetAnswer().size();
    for (int32_t k = 0; k < CHotelMiniGameLettersMenu::kButtonsPerRow; ++k) {
        CMenuMiniGameLettersButton* slot = menu->GetLetterButton(CHotelMiniGameLettersMenu::kFirstSlot + k);
        SetButtonShown(*slot, size_t(k) < length);
        // An empty slot shows no letter (the tile prints whatever letter it holds).
        slot->letter = Engine::CWideString();
        slot->filled = false;
        slot->flagged = false;
        slot->scale = 0.0f;
        slot->appearing = false;
        slot->appearIn = false;
    }
}

// Returns true only for the right word. It looks at the slots afresh on each call, so no other
// code has to report that a letter moved.
bool CHotelMiniGameLetters::CheckAnswer()
{
    CHotelMiniGameLettersMenu* menu = GetLettersMenu();
    std::vector<std::u16string> slots;
    for (size_t k = 0; k < m_puzzle.GetAnswer().size(); ++k) {
        const CMenuMiniGameLettersButton* slot = menu->GetLetterButton(CHotelMiniGameLettersMenu::kFirstSlot + int32_t(k));
        // A free slot goes in as an empty string, so the list keeps one entry per letter of the
        // answer and positions do not shift.
        slots.push_back(slot->filled ? ToU16(slot->letter) : std::u16string());
    }
    // The history's slide is measured in rows of the first slot's height.
    PlaceSDK::CPlaceObject* first = menu->GetControlById(CHotelMiniGameLettersMenu::kFirstSlot)->GetPlaceObject();
    // Without a place object the height is 0, which gives the slide no distance to cover.
    const int32_t rowHeight = first ? PF::GetSpriteObjectHeight(*PF::CPlaceFileObject::Of(first)) : 0;
    // Judging comes before the reset, because the reset wipes the slots. An incomplete word
    // returns early and leaves the player's letters where they are.
    switch (m_puzzle.Judge(slots, rowHeight)) {
    case CLettersPuzzle::EJudgement::Right: return true;
    case CLettersPuzzle::EJudgement::Incomplete: return false;
    case CLettersPuzzle::EJudgement::Wrong: break;
    }
    SetupPoolButtons();
    SetupAnswerSlots();
    // A step of zero time runs the menu over the reset rows without moving its clock on.
    menu->Update(0.0, 0.0);
    return false;
}

bool CHotelMiniGameLetters::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    // Tested before the answer, so a finished or skipped game is not judged again.
    if (finished || skipped)
        return OnMiniGameSolved(this);
    // Solving does not end the screen in this step: the method still returns true, and a later
    // update leaves through the test above.
    if (CheckAnswer()) {
        GetPartManager()->miniGameFinished = true;
        GetLettersMenu()->GetControlById(CHotelMiniGameLettersMenu::kSolvedSign)->SetVisible(true);
        ShowMiniGameResult(this);
    }
    // Comes after the judging, so a line added in this step already starts to slide.
    m_puzzle.UpdateScroll(dt);
    return true;
}

void CHotelMiniGameLetters::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    // The history tiles fade by alpha, so blending is set before anything is drawn.
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    // A file without the background layer shows the game's screen behind the dialogs.
    if (PF::CPlaceFileLayer* back = m_placeFile->FindLayer(kLettersBackLayer))
        PF::DrawLayer(*back, x, y, 1.0f);
    // Drawn after the background and before the base class, so the dialogs lie over the old words.
    DrawHistory(x, y);
    CHotelMiniGamePart::Render();
}

// The three newest wrong words above the slots, fading with age; a new line slides in from
// below while the oldest of four fades out.
void CHotelMiniGameLetters::DrawHistory(float x, float y)
{
    const std::vector<CLettersPuzzle::CAttempt>& attempts = m_puzzle.GetAttempts();
    if (attempts.empty())
        return;
    CHotelMiniGameLettersMenu* menu = GetLettersMenu();
    Engine::Controls::CBaseControl* slot = menu->GetControlById(CHotelMiniGameLettersMenu::kFirstSlot);
    Engine::Controls::CBaseControl* anchor = menu->GetControlById(CHotelMiniGameLettersMenu::kBottomDashboard);
    PlaceSDK::CPlaceObject* slotObject = slot->GetPlaceObject();
    PlaceSDK::CPlaceObject* anchorObject = anchor->GetPlaceObject();
    if (!slotObject || !anchorObject)
        return;
    // The history has no tiles of its own: it borrows the first slot's sprite and size, so without
    // them nothing is drawn.
    Engine::Graphics::CAnimSpriteInstance* sprite = Engine::Controls::GetPlaceSpriteInstance(*slotObject);
    if (!sprite)
        return;
    const Engine::Geometry::CRect cellRect = PF::GetSpriteObjectRect(*PF::CPlaceFileObject::Of(slotObject));
    const float s = m_puzzle.HistoryScale();
    // The scaled size is cut to whole pixels: a 50 pixel slot at scale 0.75 gives 37, not 37.5.
    // Letters then sit edge to edge with no fractional gaps.
    const int32_t w = int32_t(float(cellRect.right - cellRect.left) * s);
    const int32_t h = int32_t(float(cellRect.bottom - cellRect.top) * s);
    const float ax = x + anchorObject->Transform().position.x;
    const float ay = y + anchorObject->Transform().position.y;
    const float offset = m_puzzle.GetScrollOffset();
    // The loop takes off 0.25 before each line. At rest the lines get 0.75, 0.5 and 0.25, and the
    // fourth reaches 0 and is left out. As a slide begins this is 1.25, so four lines show at 1,
    // 0.75, 0.5 and 0.25, and all lose 0.25 by its end. The test on the start value also avoids a
    // division by zero.
    float a = 1.0f;
    if (offset > CLettersPuzzle::kScrollEpsilon && m_puzzle.GetScrollStart() > 0.0f)
        a = 1.0f + 0.25f * offset / m_puzzle.GetScrollStart();
    const Engine::ref_ptr<Engine::Graphics::CFont> font = HotelData::FindRegisteredFont(kLettersHistoryFont);
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    Engine::Controls::CControlsDrawContext context(device);
    const Engine::Graphics::CVideoMode& mode = device->GetCurrentMode();
    // The positions below are already screen pixels, so the drawing area is the whole screen.
    context.Reset(Engine::Controls::SControlRect{0, 0, int32_t(mode.width), int32_t(mode.height)});
    // With tiles 40 pixels high the newest line rests 66 pixels above the anchor. A positive
    // offset puts it lower, and it rises as the offset shrinks.
    float lineY = ay - 1.65f * float(h) + offset;
    // Runs from the last attempt to the first. Testing before the decrement lets the unsigned
    // index stop at 0 without wrapping round.
    for (size_t i = attempts.size(); i-- > 0;) {
        a -= 0.25f;
        // Compares with a small value instead of 0, because the slide's fraction can leave a
        // rounding remainder.
        if (a < 0.0001f)
            break;
        const CLettersPuzzle::CAttempt& attempt = attempts[i];
        const int32_t count = int32_t(attempt.word.size());
        // Centres the word on the anchor: five tiles of 40 pixels around x = 400 run from 300 to
        // 500.
        int32_t letterX = int32_t(ax) - (count * w) / 2;
        for (int32_t k = 0; k < count; ++k, letterX += w) {
            const Engine::Controls::SControlRect rect{letterX, int32_t(lineY), letterX + w, int32_t(lineY) + h};
            // The verdicts are read by letter position, so the string must be at least as long as
            // the word.
            const bool flagged = attempt.verdicts[size_t(k)] == '1';
            CMenuMiniGameLettersButton::DrawTile(context, sprite, rect, false, true, flagged,
                                                 Engine::CWideString(attempt.word[size_t(k)]), font, std::fmin(a, 1.0f));
        }
        // Older lines go upwards by 1.15 tile heights, which leaves a gap of 0.15 between them.
        lineY -= 1.15f * float(h);
    }
    // Sends the tiles out before the base class draws, so they cannot end up over the dialogs.
    context.Flush();
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameLetters::CreateMenu()
{
    return new CHotelMiniGameLettersMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameLetters::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameLettersData(application);
}

Engine::CString CHotelMiniGameLetters::GetHelpText() const { return Locale(kLettersHelpKey).FindString(kLettersHelpKey); }

namespace HotelMiniGames {

void RegisterMiniGameLetters()
{
    // The maker captures nothing and builds a new screen on each call, so no puzzle state passes
    // from one game to the next through it.
    RegisterMiniGameMaker(HotelShell::kMiniGameLetters, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameLetters(&partManager));
    });
}

} // namespace HotelMiniGames
