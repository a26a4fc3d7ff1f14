/*
 * Connects the oven puzzle's rules to the scene, the menu and the sound set. Start looks up the
 * scene objects and hooks the two switch buttons, whose clicks go to m_puzzle as presses of 3 or
 * 4. Update then advances the puzzle, and Render reads its state back and writes it into the scene
 * objects (alphas, emitting flags, the pointer's angle) just before drawing them. The scene
 * objects are thus only an output of m_puzzle, apart from the stop angles, which are read from the
 * scene. Start must have run before Update or Render, since both use m_placeFile unchecked.
 */
#include "game/minigames/MiniGameOven.h"

#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/reflection/Reflection.h"
#include "engine/render2d/DrawQueue.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/UiRegistration.h"

namespace HotelMiniGames::OvenLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kPlaceName = "place/MiniGame-34-Variant-1.place";
constexpr const char* kMenuPlaceName = "place/MiniGame34Menu.place";
constexpr const char* kBack = "Back";
constexpr const char* kParticles = "Particles";
constexpr const char* kOven = "Oven";
constexpr const char* kGrade = "Grade";
constexpr const char* kDuffLayer = "Duff";
// The number in this and the other numbered formats is the place, counted from 0, so the seven
// places run from "Duff0" to "Duff6".
constexpr const char* kDuffFormat = "Duff%d";
constexpr const char* kCookiesLayer = "Cookies";
constexpr const char* kCookieFormat = "cookie%d";
constexpr const char* kLockerLayer = "Locker";
constexpr const char* kLockFormat = "lock%d";
constexpr const char* kEmittersLayer = "Emitters";
constexpr const char* kEmitterFormat = "emitter%d";
constexpr const char* kOvenTop = "OvenTop";
constexpr const char* kParticlesTop = "ParticlesTop";
// The rotating pointer itself; the numbered names of the next constant are the stops whose angles
// it takes. Both are looked up in the whole file, not in one layer.
constexpr const char* kPointer = "Switch";
constexpr const char* kStopFormat = "switch%d";
constexpr const char* kButtonSound = "34_puzzle_button_click";
constexpr const char* kDuffSound = "duff";
constexpr const char* kGateSound = "gate-open";
constexpr const char* kHelpNoSkip = "MINIGAME_34_HELP_1";
constexpr const char* kHelpSkip = "MINIGAME_34_HELP_2";

// The sprite object of the layer named by the format and the place number.
PF::CPlaceFileSpriteObject& PlaceSprite(PF::CPlaceFile& file, const char* layer, const char* format, int32_t place)
{
    const Engine::CString name = Engine::FormatString(format, place);
    return PF::GetSpriteRegion(*PF::GetObject(*file.GetLayer(layer), name.c_str()));
}

// The object's colour keeps its tint and takes the opacity as its alpha.
void SetObjectAlpha(PF::CPlaceFileObject& object, float alpha)
{
    // The colour is read back first so that only the alpha changes. The new alpha stays in the
    // scene object until the next call, which is why DrawPlaces sets it for each sprite in every
    // frame.
    Engine::CColor color = object.GetObject()->GetColor();
    color.a = alpha;
    object.GetObject()->SetColor(color);
}

} // namespace HotelMiniGames::OvenLocal

namespace OvenNs = HotelMiniGames::OvenLocal;

// ---- The menu ----

Engine::CString CHotelMiniGameOvenMenu::GetExtraPlaceFile() const { return Engine::CString(OvenNs::kMenuPlaceName); }

Engine::Controls::CBaseControl* CHotelMiniGameOvenMenu::GetGameControl(int32_t id) const
{
    // The extra dialog is asked first, so it wins if both dialogs hold the same id. Either dialog
    // may be absent, and the search then moves on; the result is never null, because a failed
    // search throws.
    if (extraDlg.IsAlive())
        if (Engine::Controls::CBaseControl* control = extraDlg->FindChildByID(id))
            return control;
    if (miniGameDlg.IsAlive())
        if (Engine::Controls::CBaseControl* control = miniGameDlg->FindChildByID(id))
            return control;
    throw Engine::CException("CHotelMiniGameOvenMenu : FAILED : no control %d in '%s'", id, OvenNs::kMenuPlaceName);
}

void CHotelMiniGameOvenMenu::SetSkipControlVisible(bool visible) { GetGameControl(CHotelMiniGameOven::kSkipSignControl)->SetVisible(visible); }

// ---- The switch button ----

bool CHotelMiniGameOvenButton::OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    // Refused before the sound, so a disabled or fading button stays silent and reports the press
    // as not handled.
    if (IsDisabled() || IsFading())
        return false;
    HotelUi::PlayControlSound(OvenNs::kButtonSound);
    highlighted = false;
    // Calls CButton directly, stepping over whatever CMenuButton does on a press; going through
    // CMenuButton would bring back its handling next to the oven's own sound.
    return CButton::OnMouseDown(x, y, modifiers, hitCode);
}

void CHotelMiniGameOvenButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    // Both conditions are needed: a button held down while the pointer has slid away shows
    // nothing.
    if (!IsHovered() || !IsPressed())
        return;
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    OvenNs::PF::CPlaceFileObject* companion = OvenNs::PF::CPlaceFileObject::Of(object);
    if (!companion)
        return;
    // Called for its type check alone; the result is dropped and the object is drawn through the
    // context below.
    OvenNs::PF::GetSpriteRegion(*companion);
    if (Engine::Graphics::CGraphics* device = context.GetDevice())
        device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    context.DrawPlaceObjectAt(*object, 0, 0, 1.0f);
    // Pushes out what the context has queued, so the picture is not left waiting behind later
    // drawing.
    if (Engine::Graphics::CDrawQueue* queue = context.GetQueue())
        queue->FlushIfPending();
}

// ---- The screen ----

CHotelMiniGameOven::CHotelMiniGameOven(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameOven::~CHotelMiniGameOven() { m_placeFile.Reset(); }

void CHotelMiniGameOven::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(OvenNs::kPlaceName);
    // Every layer and object the drawing takes is looked up now, so that a broken scene is
    // refused here and never reaches a frame.
    for (const char* layer : {OvenNs::kBack, OvenNs::kParticles, OvenNs::kOven, OvenNs::kGrade, OvenNs::kOvenTop,
                              OvenNs::kParticlesTop})
        m_placeFile->GetLayer(layer);
    // DrawGrille takes its clip window from this object, so it is looked up here along with the
    // layers.
    FirstBoardObject(*m_placeFile->GetLayer(OvenNs::kBack));
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place) {
        OvenNs::PlaceSprite(*m_placeFile, OvenNs::kDuffLayer, OvenNs::kDuffFormat, place);
        OvenNs::PlaceSprite(*m_placeFile, OvenNs::kCookiesLayer, OvenNs::kCookieFormat, place);
        OvenNs::PlaceSprite(*m_placeFile, OvenNs::kLockerLayer, OvenNs::kLockFormat, place);
        // Looks up the place's stop and checks that it is a sprite; the angle itself is not kept,
        // since DrawPointer reads it again in each frame.
        GetSwitchAngle(place);
        // Does two jobs: it checks that the emitter exists and is of the right kind, and it starts
        // every place without particles.
        SetPlaceEmitting(place, false);
    }
    OvenNs::PF::GetSpriteRegion(*m_placeFile->GetObject(OvenNs::kPointer));
    // The cast is unchecked and relies on CreateMenu making exactly this menu class; change the
    // two together.
    auto* menu = static_cast<CHotelMiniGameOvenMenu*>(GetMenu().Get());
    menu->SetSkipControlVisible(IsSkipOffered());
    // Turns a control id into a button or throws, so a menu whose control is of another class is
    // refused at the start instead of failing at a click.
    auto button = [&](int32_t id) {
        auto* control = Engine::DynamicCast<Engine::Controls::CButton>(menu->GetGameControl(id));
        if (!control)
            throw Engine::CException("CHotelMiniGameOven : FAILED : control %d of '%s' is not a button", id,
                                     OvenNs::kMenuPlaceName);
        return control;
    };
    button(kStep3Control)->GetClickEvent().AddHandler(this, &CHotelMiniGameOven::OnStep3);
    button(kStep4Control)->GetClickEvent().AddHandler(this, &CHotelMiniGameOven::OnStep4);
}

void CHotelMiniGameOven::SetPlaceEmitting(int32_t place, bool emitting)
{
    const Engine::CString name = Engine::FormatString(OvenNs::kEmitterFormat, place);
    OvenNs::PF::CPlaceFileObject* object = OvenNs::PF::GetObject(*m_placeFile->GetLayer(OvenNs::kEmittersLayer), name.c_str());
    OvenNs::PF::CPlaceFileEmitterObject& emitter = OvenNs::PF::GetVulkRegion(*object);
    // The static cast rests on GetVulkRegion having accepted the object's kind. An object that has
    // no instance yet is left alone without an error.
    if (auto* vulk = static_cast<PlaceSDK::CPlaceVulkObject*>(emitter.GetObject()); vulk && vulk->GetInstance())
        vulk->GetInstance()->emitting = emitting;
}

float CHotelMiniGameOven::GetSwitchAngle(int32_t k) const
{
    // PlaceOf brings k into the ring before the name is built, so callers may pass a number past
    // the last place: 9 becomes 2 and reads "switch2".
    const Engine::CString name = Engine::FormatString(OvenNs::kStopFormat, COvenPuzzle::PlaceOf(k));
    OvenNs::PF::CPlaceFileObject* stop = m_placeFile->GetObject(name.c_str());
    return OvenNs::PF::GetSpriteRegion(*stop).GetObject()->Transform().angle;
}

bool CHotelMiniGameOven::OnStep3(const Engine::ref_ptr<Engine::Controls::CButton>& /*sender*/)
{
    // The finished flag goes along with the press, so the puzzle can take into account that the
    // game is already decided.
    m_puzzle.Press(3, finished);
    return true;
}

bool CHotelMiniGameOven::OnStep4(const Engine::ref_ptr<Engine::Controls::CButton>& /*sender*/)
{
    m_puzzle.Press(4, finished);
    return true;
}

bool CHotelMiniGameOven::Update(double dt, double t)
{
    // When the base declines the update, nothing below runs: neither particles nor rules advance.
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    OvenNs::PF::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    const float step = float(dt);
    // A finished and a skipped game close the same way. When the closing is over, the update ends
    // here with the answer of OnMiniGameSolved, and baking and movement get no further step.
    if (finished || skipped) {
        if (m_puzzle.AdvanceClosing(step))
            return OnMiniGameSolved(this);
    } else if (m_puzzle.IsPatternSolved()) {
        GetPartManager()->miniGameFinished = true;
        ShowMiniGameResult(this);
        PlaySound(OvenNs::kGateSound);
    }
    // Both run after the solved test, so a pattern completed by this step is noticed in the next
    // update. They also keep running while the game closes, until the closing ends.
    m_puzzle.AdvanceBaking(step);
    m_puzzle.AdvanceMove(step);
    return true;
}

void CHotelMiniGameOven::PlayDuff() { PlaySound(OvenNs::kDuffSound); }

void CHotelMiniGameOven::Render()
{
    // The layers are drawn from back to front, each shifted by the menu's offset, so the order of
    // the calls below decides what covers what. The base comes last to put its dialogs over the
    // oven.
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    const float x = float(GetMenu()->offsetX);
    const float y = float(GetMenu()->offsetY);
    for (const char* layer : {OvenNs::kBack, OvenNs::kParticles, OvenNs::kOven})
        OvenNs::PF::DrawLayer(*m_placeFile->GetLayer(layer), x, y, 1.0f);
    DrawGrille(x, y);
    // Must precede the emitter layer's drawing, as it also sets the emitting flags. Particles are
    // advanced in Update, so a changed flag shows its effect there only from the next update on.
    DrawPlaces(x, y);
    OvenNs::PF::DrawLayer(*m_placeFile->GetLayer(OvenNs::kOvenTop), x, y, 1.0f);
    DrawPointer(x, y);
    OvenNs::PF::DrawLayer(*m_placeFile->GetLayer(OvenNs::kEmittersLayer), x, y, 1.0f);
    OvenNs::PF::DrawLayer(*m_placeFile->GetLayer(OvenNs::kParticlesTop), x, y, 1.0f);
    CHotelMiniGamePart::Render();
}

// The grille, clipped to the background's first object, slides to the right while the game
// closes.
void CHotelMiniGameOven::DrawGrille(float x, float y)
{
    // Used without a null test: Start has already required this layer and its first object.
    OvenNs::PF::CPlaceFileLayer* back = m_placeFile->FindLayer(OvenNs::kBack);
    OvenNs::PF::CPlaceFileObject* first = OvenNs::PF::CPlaceFileObject::Of(FirstBoardObject(*back));
    const Engine::Geometry::CRect rect = OvenNs::PF::GetSpriteObjectRect(*first);
    Engine::Graphics::CDrawQueue queue(GetPartManager()->GetApplication()->m_graphics);
    // The clip wants a corner and a size, so the edges are subtracted: left 10 and right 110 give
    // a width of 100. The window moves with the menu but not with GrilleShift, so the grille
    // slides out of view behind its edge.
    queue.SetClipRect(float(rect.left) + x, float(rect.top) + y, float(rect.right - rect.left),
                      float(rect.bottom - rect.top));
    queue.EnableClip(true);
    OvenNs::PF::DrawLayerObjects(queue, *m_placeFile->GetLayer(OvenNs::kGrade), x + m_puzzle.GrilleShift(), y, 1.0f);
    // The queue is local and carries the clip, so it is flushed here, before it goes out of scope;
    // the drawing that follows does not pass through it.
    queue.Flush(false);
}

void CHotelMiniGameOven::DrawPlaces(float x, float y)
{
    // Flames, cookies and locks are drawn in separate passes, so that a flame never covers the
    // cookie of a neighbouring place and no cookie covers a lock. Merging the loops would change
    // this overlap.
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place) {
        OvenNs::PF::CPlaceFileSpriteObject& flame =
            OvenNs::PlaceSprite(*m_placeFile, OvenNs::kDuffLayer, OvenNs::kDuffFormat, place);
        OvenNs::SetObjectAlpha(flame, m_puzzle.FlameAlpha(place));
        OvenNs::PF::DrawSprite(flame, x, y, false, 1.0f);
    }
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place) {
        OvenNs::PF::CPlaceFileSpriteObject& cookie =
            OvenNs::PlaceSprite(*m_placeFile, OvenNs::kCookiesLayer, OvenNs::kCookieFormat, place);
        OvenNs::SetObjectAlpha(cookie, m_puzzle.CookieAlpha(place));
        OvenNs::PF::DrawSprite(cookie, x, y, false, 1.0f);
    }
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place) {
        OvenNs::PF::CPlaceFileSpriteObject& lock =
            OvenNs::PlaceSprite(*m_placeFile, OvenNs::kLockerLayer, OvenNs::kLockFormat, place);
        // A hidden lock is still drawn, with alpha 0. The alpha has to be written in both cases,
        // or a lock would keep the value of an earlier frame.
        OvenNs::SetObjectAlpha(lock, m_puzzle.IsLockShown(place) ? 1.0f : 0.0f);
        OvenNs::PF::DrawSprite(lock, x, y, false, 1.0f);
    }
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place)
        SetPlaceEmitting(place, m_puzzle.IsEmitting(place));
}

void CHotelMiniGameOven::DrawPointer(float x, float y)
{
    const float a0 = GetSwitchAngle(m_puzzle.pointer);
    // At rest both angles are the same, so pointerTarget is read only while a move is running.
    const float a1 = m_puzzle.moving ? GetSwitchAngle(m_puzzle.pointerTarget) : a0;
    OvenNs::PF::CPlaceFileSpriteObject& pointer = OvenNs::PF::GetSpriteRegion(*m_placeFile->GetObject(OvenNs::kPointer));
    // Only the pointer's own transform is written; the stops keep their angles, so the next frame
    // again starts from unchanged values.
    pointer.GetObject()->Transform().angle = m_puzzle.PointerAngle(a0, a1);
    OvenNs::PF::DrawSprite(pointer, x, y, false, 1.0f);
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameOven::CreateMenu()
{
    return new CHotelMiniGameOvenMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameOven::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameOvenData(application);
}

Engine::CString CHotelMiniGameOven::GetHelpText() const
{
    const char* key = IsSkipOffered() ? OvenNs::kHelpSkip : OvenNs::kHelpNoSkip;
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    // Without an active locale there is no text to return, so the call throws and names the key
    // that was wanted.
    if (!locale)
        throw Engine::CException("CHotelMiniGameOven : FAILED : no locale is active to look up '%s'", key);
    return locale->FindString(key);
}

namespace HotelMiniGames {

void RegisterMiniGameOven()
{
    // The class is defined with the reflection once per run, however often this is called. The
    // maker below lies outside the guard and is entered again on each call.
    static bool buttonRegistered = false;
    if (!buttonRegistered) {
        buttonRegistered = true;
        using R = Engine::Reflection::CClassRegistration<CHotelMiniGameOvenButton>;
        HotelUi::CheckControlLayout<CHotelMiniGameOvenButton>("CHotelMiniGameOvenButton");
        R::DefineType(Engine::CString("CHotelMiniGameOvenButton"));
        R::AddBase(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(Engine::GetClassDesc<CMenuButton>()));
        R::AddDefaultConstructor();
    }
    RegisterMiniGameMaker(HotelShell::kMiniGameOven, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameOven(&partManager));
    });
}

} // namespace HotelMiniGames
