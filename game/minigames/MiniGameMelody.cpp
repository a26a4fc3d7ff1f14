/*
 * Connects the melody puzzle to the game: it gathers the pointer, steps the puzzle, and draws its
 * state. Start loads the scene and builds the puzzle from it, and has to come before Update and
 * Render, which use the place file without checking it. Each Update passes the time and pointer to
 * m_puzzle, then handles the result, the input and the emitters in that order. Sounds travel the
 * other way: the puzzle holds this object as its IMelodySounds and calls back through PlayNote and
 * PlayWrong.
 */
#include "game/minigames/MiniGameMelody.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/input/InputDevices.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/render2d/DrawQueue.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kMelodyPlace = "place/MiniGameMelody.place";
constexpr const char* kMelodyBackLayer = "Back";
constexpr const char* kMelodyIndicatorLayer = "Indicator";
constexpr const char* kMelodyIndicatorObject = "indicator";
constexpr const char* kMelodyNoteFormat = "melody_note%d";
constexpr const char* kMelodyWrongSound = "melody_wrong";
constexpr const char* kMelodyHelpKey = "MINIGAME_MELODY_HELP";
constexpr double kMelodyPi = 3.14159265358979323846;

} // namespace

CHotelMiniGameMelody::CHotelMiniGameMelody(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameMelody::~CHotelMiniGameMelody() = default;

void CHotelMiniGameMelody::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kMelodyPlace);
    // The puzzle is built from the same place file that Render draws, so m_placeFile must be set
    // first.
    m_puzzle.Build(*m_placeFile);
}

SMelodyPointer CHotelMiniGameMelody::ReadPointer() const
{
    CHotelGameApplication* application = GetPartManager()->GetApplication();
    const Engine::CMouseState* mouse = application->GetInputDevices()->GetMouse();
    SMelodyPointer pointer;
    // Subtracting the menu's offset undoes the shift that Render adds when drawing. With an offset
    // of 100, a mouse at 340 becomes 240 in the field.
    pointer.x = float(mouse->x - GetMenu()->offsetX);
    pointer.y = float(mouse->y - GetMenu()->offsetY);
    // Both the current and the previous button state are passed on, so the puzzle can tell a new
    // press from a button held down.
    pointer.leftDown = mouse->currentButtons[0] != 0;
    pointer.leftWasDown = mouse->previousButtons[0] != 0;
    pointer.dragInput = application->IsDragInput();
    return pointer;
}

bool CHotelMiniGameMelody::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    CHotelPartManager* manager = GetPartManager();
    // The puzzle stands still on any step but the last one and while the fade-in runs, so no time
    // passes for it and no click reaches it. Returning true keeps the part running meanwhile.
    if (!manager->GetApplication()->IsLastStep() || manager->GetFadeInCurve().IsAlive())
        return true;
    const SMelodyPointer pointer = ReadPointer();
    // The time goes before the step length here, the reverse of Update's own parameters; both are
    // doubles, so the compiler would not notice a mix-up.
    const int32_t cursor = m_puzzle.Advance(t, dt, pointer);
    // A dialog file that names another class for the mini-game dialog has no cursor to set.
    if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
        dialog->cursorKind = cursor;
    // A skip takes the same path as a solution, and the base's result decides what Update returns.
    // It is tested before HandleInput, so a finished puzzle gets no further click.
    if (m_puzzle.IsSolved() || skipped) {
        ShowMiniGameResult(this);
        return OnMiniGameSolved(this);
    }
    // A step whose input the puzzle reports as handled ends here, without moving the emitters.
    if (m_puzzle.HandleInput(t, pointer))
        return true;
    PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    return true;
}

void CHotelMiniGameMelody::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    // Blending is set before any drawing because the lamp and the glows are faded by their alpha.
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    PF::DrawLayer(*m_placeFile->GetLayer(kMelodyBackLayer), x, y, 1.0f);
    DrawLamp(x, y);
    DrawButtons(x, y);
    // The base draws last so that its dialogs lie over the board.
    CHotelMiniGamePart::Render();
}

// The wrong picture fades in over the quiet one, is full half-way through the flash and fades
// out again. A layer without the lamp object shows no lamp.
void CHotelMiniGameMelody::DrawLamp(float x, float y)
{
    PF::CPlaceFileObject* object = PF::FindObject(*m_placeFile->GetLayer(kMelodyIndicatorLayer), kMelodyIndicatorObject);
    if (!object)
        return;
    PF::CPlaceFileSpriteObject& lamp = PF::GetSpriteRegion(*object);
    // Half a sine wave turns the flash's progress into an opacity: 0 gives 0, 0.25 gives about
    // 0.71, 0.5 gives 1, and 1 gives 0 again. The quiet picture gets the remainder, about 0.29 at
    // a quarter of the way.
    const float s = float(std::sin(kMelodyPi * double(m_puzzle.WrongValue())));
    PF::SetSpriteFrame(lamp, 0);
    PF::DrawSprite(lamp, x, y, false, 1.0f - s);
    if (m_puzzle.IsWrongRunning()) {
        // Both pictures are frames of one sprite, so the frame has to be set again before each
        // draw; the next Render returns it to 0.
        PF::SetSpriteFrame(lamp, 1);
        PF::DrawSprite(lamp, x, y, false, s);
    }
}

// Each button, then the glows over them, in order: the overlay must stay above its button.
void CHotelMiniGameMelody::DrawButtons(float x, float y)
{
    Engine::Graphics::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    // Sorting is off so that the queue keeps the order in which the images are added.
    queue.EnableSort(false);
    const std::vector<CMelodyPuzzle::CNoteButton>& buttons = m_puzzle.GetButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // A button without a sprite is passed over, but the index still advances, so i keeps
        // matching the puzzle's numbering in FrameOf and ShowsGlow.
        if (!buttons[i].sprite)
            continue;
        buttons[i].sprite->SetFrame(m_puzzle.FrameOf(int32_t(i)));
        Engine::Graphics::DrawImage(queue, *buttons[i].sprite, buttons[i].left + x, buttons[i].top + y, 1.0f, 1.0f,
                                    0xFFFFFFFFu);
    }
    // The glows get a loop of their own, after all the buttons, so a neighbour drawn later cannot
    // cover one. In drag-input mode none are drawn.
    if (!GetPartManager()->GetApplication()->IsDragInput()) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (!buttons[i].sprite || !m_puzzle.ShowsGlow(int32_t(i)))
                continue;
            buttons[i].sprite->SetFrame(2);
            // The glow becomes the top byte of the colour over plain white: 0.5 gives 127.5,
            // rounded to 128, hence 0x80FFFFFF. It must lie between 0 and 1, as a larger value
            // would not fit the byte.
            const auto alpha = uint32_t(std::lround(buttons[i].glow * 255.0f));
            Engine::Graphics::DrawImage(queue, *buttons[i].sprite, buttons[i].left + x, buttons[i].top + y, 1.0f, 1.0f,
                                        (alpha << 24) | 0x00FFFFFFu);
        }
    }
    queue.Flush(false);
}

// The button's number goes into the sound's name unchanged, so button 3 plays "melody_note3";
// adding a button to the scene needs a sound of the matching name.
void CHotelMiniGameMelody::PlayNote(int32_t button)
{
    PlaySound(Engine::FormatString(kMelodyNoteFormat, button).c_str());
}

void CHotelMiniGameMelody::PlayWrong() { PlaySound(kMelodyWrongSound); }

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameMelody::CreateMenu()
{
    return new CHotelMiniGameMelodyMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameMelody::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameMelodyData(application);
}

Engine::CString CHotelMiniGameMelody::GetHelpText() const
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    // Without an active locale this throws, naming the key, instead of returning a blank help
    // text.
    if (!locale)
        throw Engine::CException("CHotelMiniGameMelody : FAILED : no locale is active to look up '%s'", kMelodyHelpKey);
    return locale->FindString(kMelodyHelpKey);
}

namespace HotelMiniGames {

void RegisterMiniGameMelody()
{
    // The maker captures nothing and builds a new screen on each call, handing it over in a
    // ref_ptr that shares its ownership.
    RegisterMiniGameMaker(HotelShell::kMiniGameMelody, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameMelody(&partManager));
    });
}

} // namespace HotelMiniGames
