// The game menu's side of the tutorial balloon, the achievements dialog and the fireworks: the
// level asks for them through its in-game interface.
//
// The tutorial balloon is the hint-reminder dialog (layer "HintReminderDlg"): its text 14501
// takes the locale text the level names, and it fades in beside its place object, kept at the
// same distance from the screen's bottom edge as in the design.
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/HotelAchieveDlg.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelLevel.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuStatic.h"

namespace {

constexpr int32_t kBalloonText = 14501;
constexpr int32_t kBalloonButton = 14502;
constexpr int32_t kAchievementsPanel = 15002;
constexpr const char* kBalloonSound = "tutorial-appear";
constexpr const char* kBalloonKeyMissing =
    "CHotelGameMenu::ShowTutorialBalloon(...) : the locale has no text '%s'; the balloon is not shown";
constexpr const char* kAchievementsMissing =
    "CHotelGameMenu::FillAchievementsDialog(...) : REFUSED : the achievements dialog has no panel %d";

void SetShownBit(Engine::Controls::CBaseControl* control, bool shown)
{
    if (!control)
        return;
    const uint32_t style = control->GetStyle();
    control->SetStyle(shown ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
}

} // namespace

bool CHotelGameMenu::IsHintReminderVisible() const
{
    return IsLiveDialog(m_dialogs.GetHintReminderDlg()) && m_dialogs.GetHintReminderDlg()->IsVisible(false);
}

bool CHotelGameMenu::IsHelpShowing() const
{
    return m_helpCorner.GetTutorialVisibility() > 0.0f;
}

void CHotelGameMenu::ShowTutorialBalloon(const char* key)
{
    if (!IsLiveDialog(m_dialogs.GetHintReminderDlg()) || !key)
        return;
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale || !locale->HasString(key)) {
        CLog::Get().WriteLine(kBalloonKeyMissing, key);
        return;
    }
    // 1. The balloon's sound.
    if (m_level)
        m_level->Sounds().PlaySound(kBalloonSound);
    // 2. The text is taken anew (its printing restarts with it).
    if (auto* text = m_dialogs.GetHintReminderDlg()->GetChildByIDAs<CMenuStatic>(kBalloonText))
        text->SetTextW(locale->FindStringText(key));
    // 3. The fade-in from nothing; its opacity follows the fade (in, and out again when its
    //    button closes it).
    m_dialogs.GetHintReminderDlg()->alphaFollowsFade = true;
    m_dialogs.GetHintReminderDlg()->alpha = 0.0f;
    m_dialogs.GetHintReminderDlg()->FadeIn(0.0);
    // 4. Laid out in the view's corner, its button inside it.
    LayoutTutorialBalloon();
}

void CHotelGameMenu::LayoutTutorialBalloon()
{
    CMenuDialog* balloon = m_dialogs.GetHintReminderDlg();
    if (!IsLiveDialog(m_dialogs.GetHintReminderDlg()) || !balloon->IsVisible(false))
        return;
    Engine::Graphics::CGraphics* device = GetDevice();
    const int32_t screenHeight = device ? device->GetCurrentMode().height : 0;
    int32_t designWidth = 0, designHeight = 0;
    GetReferenceSize(designWidth, designHeight);
    // 1. How much taller than the design screen the screen is.
    const int32_t t = screenHeight - designHeight;
    // 2. The button does not widen the balloon's measure.
    Engine::Controls::CBaseControl* button = balloon->GetChildByID(kBalloonButton);
    const bool buttonShown = button && button->HasStyle(Engine::Controls::STYLE_VISIBLE);
    SetShownBit(button, false);
    LayoutDialog(balloon);
    SetShownBit(button, buttonShown);
    // 3. The game controls' dialog with its bottom on the screen's bottom.
    if (IsLiveDialog(m_dialogs.GetGameControlsDlg()))
        if (const PlaceSDK::CPlaceObject* object = m_dialogs.GetGameControlsDlg()->GetPlaceObject()) {
            const SPlaceRect placed = GetControlRect(*object);
            const Engine::Controls::SControlRect rect = m_dialogs.GetGameControlsDlg()->GetWindowRect();
            const int32_t bottom = placed.y + placed.height + t;
            m_dialogs.GetGameControlsDlg()->SetRect(placed.x, bottom - rect.Height(), placed.x + rect.Width(), bottom);
        }
    // 4. The balloon's right edge on its place's left edge, its bottom on its place's bottom: at
    // the design size that is right over the dog's button, its tail pointing down at it. On
    // another screen the game controls keep their share of the screen, so the balloon keeps its
    // distances to the button where the controls put it, and its tail still points at it.
    const PlaceSDK::CPlaceObject* object = balloon->GetPlaceObject();
    if (!object)
        return;
    const SPlaceRect placed = GetControlRect(*object);
    const Engine::Controls::SControlRect rect = balloon->GetWindowRect();
    int32_t right = placed.x;
    int32_t bottom = placed.y + placed.height;
    CMenuDogHintButton* dog = m_dialogs.GetDogHintButton();
    if (PlaceSDK::CPlaceObject* dogPlace = dog ? dog->GetPlaceObject() : nullptr) {
        const SPlaceRect designed = GetControlRect(*dogPlace);
        const Engine::Controls::SControlRect now = dog->GetScreenRect();
        right += now.left - designed.x;
        bottom += now.top - designed.y;
    }
    balloon->SetRect(right - rect.Width(), bottom - rect.Height(), right, bottom);
    if (auto* pointed = Engine::DynamicCast<CMenuHintReminderDialog>(balloon)) {
        pointed->offsetX = right - placed.x;
        pointed->offsetY = bottom - placed.y - placed.height;
    }
}

void CHotelGameMenu::FillAchievementsDialog(std::map<int32_t, int32_t>& counts)
{
    if (!IsLiveDialog(m_dialogs.GetAchieveDlg()))
        return;
    auto* panel = m_dialogs.GetAchieveDlg()->GetChildByIDAs<CHotelAchieveDlgInnerRect>(kAchievementsPanel);
    if (!panel) {
        CLog::Get().WriteLine(kAchievementsMissing, kAchievementsPanel);
        return;
    }
    CHotelAchieveDlgInnerRect::UpdateAchievementIcons(panel, counts);
    LayoutDialog(m_dialogs.GetAchieveDlg());
}

void CHotelGameMenu::LaunchFireworks()
{
    if (IsLiveDialog(m_dialogs.GetObjectiveDlg()))
        m_dialogs.GetObjectiveDlg()->LaunchFireworks();
}
