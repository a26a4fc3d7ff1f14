// The talk between two units. The player sends the selected unit to another one: the other
// waits while the first walks up to it (the unit-to-unit order), and when the walker has
// arrived the two exchange one line in the talk dialog of the in-game interface. The walker's
// line shows first in balloon 7100 (the whole dialog zooms in from double size as it fades in),
// its text printing letter by letter; then the reply fades in below it in balloon 7107 while
// the first balloon rises above it; a click on the complete reply closes the talk. While it
// runs the game screen is in mode 258 and updates nothing but the talk.
//
// The lines depend on the story's current stage and on the two units: with s the stage index
// and a, b the unit ids minus 50000, the walker says "<s-1>_<a>_2" and the other answers
// "<s-1>_<b>_2a" (a reply text that begins with '+' shows without it). A key the locale lacks
// shows as the key itself.
//
// Clicks are read on the application's input step only (the last fixed step of a frame).
#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "game/level/LevelTalk.h"
#include "game/level/LevelStageFlow.h"

#include "game/level/HotelLevel.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"
#include "game/level/SceneObjects.h"

using Engine::CString;
using Engine::ref_ptr;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;
using namespace HotelLevel;

namespace HotelLevel::TalkLocal {

// Controls of the talk dialog.
constexpr int32_t kIconA = 7001;
constexpr int32_t kIconB = 7002;
constexpr int32_t kBalloonA = 7100;
constexpr int32_t kTextA = 7101;
constexpr int32_t kTextB = 7106;
constexpr int32_t kBalloonB = 7107;
constexpr int32_t kEarlierBalloon = 7300;
constexpr int32_t kEarlierSingle = 7307;
// The hidden texts: A's further lines, the two sides' companions, the other side's lines.
constexpr int32_t kFurtherLinesA = 7102;
constexpr int32_t kCompanionsA = 7111;
constexpr int32_t kCompanionsB = 7121;
constexpr int32_t kLinesB = 7301;
constexpr int32_t kHiddenCount = 4;
constexpr int32_t kGroupCount = 5;

constexpr int32_t kFirstUnitId = 50000;
constexpr const char* kTalkSound = "talk";
constexpr const char* kLineKeyFormat = "%i_%i_%i";
constexpr const char* kReplyKeyFormat = "%i_%i_%ia";
constexpr int32_t kLineNumber = 2;
constexpr const char* kActiveColour = "TALK_TEXT_ACTIVE_COLOR";
constexpr const char* kInactiveColour = "TALK_TEXT_INACTIVE_COLOR";
constexpr const char* kUpActiveColour = "TALK_TEXT_UP_ACTIVE_COLOR";
constexpr const char* kUpInactiveColour = "TALK_TEXT_UP_INACTIVE_COLOR";
constexpr const char* kBalloonDelta = "TALK_BALOON_TO_BALOON_DELTA";
constexpr const char* kIconFormat = "unit-icon-%i";
constexpr double kLineSeconds = 0.5;
constexpr double kReplyDelay = 0.25;
constexpr double kRiseSeconds = 0.5;

// The locale text of the key, or the key itself when the locale has none.
CString TalkText(const CString& key)
{
    Engine::CLocaleManager* locale = GetHotelLocale();
    if (locale && locale->HasString(key.c_str()))
        return locale->FindString(key.c_str());
    return key;
}

// The identity scaled by s about (cx, cy), rows (a, b, tx) and (c, d, ty).
void TalkScaleAbout(float matrix[6], float s, float cx, float cy)
{
    matrix[0] = s;
    matrix[1] = 0.0f;
    matrix[2] = cx - s * cx;
    matrix[3] = 0.0f;
    matrix[4] = s;
    matrix[5] = cy - s * cy;
}

bool TalkAlive(const HotelObjects::IGameObject* object) { return object && object->GetRefCount() > 0; }

// Optional texts are skipped when the dialog lacks them.
void SetOptionalVisible(IHotelTalkDialog& dialog, int32_t id, bool visible)
{
    if (dialog.HasChild(id))
        dialog.SetChildVisible(id, visible);
}

void HideOptionalRange(IHotelTalkDialog& dialog, int32_t first, int32_t count)
{
    for (int32_t id = first; id < first + count; ++id)
        SetOptionalVisible(dialog, id, false);
}

} // namespace HotelLevel::TalkLocal

using namespace HotelLevel::TalkLocal;

CLevelTalk::CLevelTalk(CHotelLevel& level) : m_level(level) {}

IHotelTalkDialog* CLevelTalk::GetTalkDialog() const
{
    IHotelGameInterface* gameInterface = m_level.GetGameInterface();
    return gameInterface ? gameInterface->GetTalkDialog() : nullptr;
}

uint32_t CLevelTalk::GetTalkColourSetting(const char* name) const
{
    Engine::CSettingValue* value = m_level.GetPartManager()->GetSettings().GetSetting(CString(name));
    if (const auto* hex = Engine::DynamicCast<Engine::CColorSetting>(value))
        return hex->GetValue();
    if (const auto* rgba = Engine::DynamicCast<Engine::CRGBASetting>(value))
        return rgba->GetValue().ToPacked();
    if (const auto* number = Engine::DynamicCast<Engine::CIntSetting>(value))
        return uint32_t(number->GetValue());
    throw Engine::CException("CHotelLevel::GetTalkColourSetting(...) : FAILED : Setting '%s' is not a colour", name);
}

// ---- The request ----

void CLevelTalk::BringUnitsTogether()
{
    const ref_ptr<CHotelUnit> selected = m_level.Units().GetSelectedUnit();
    IGameObject* pointed = m_level.PointerInput().GetActiveObject().Get();
    if (!selected || !TalkAlive(selected.Get()) || !TalkAlive(pointed) || (selected->flagWord & HotelObjects::kFlagUnit) == 0 ||
        (pointed->flagWord & HotelObjects::kFlagUnit) == 0)
        return;
    auto* other = Engine::DynamicCast<CHotelUnit>(pointed);
    // A unit does not walk up to itself.
    if (!other || other == selected.Get())
        return;
    other->CancelCommand(false);
    other->SetPattern(new HotelPatterns::CWaitForUnit(other, selected.Get()));
    selected->CancelCommand(false);
    selected->SetPattern(new HotelPatterns::CMoveToUnit(selected.Get(), other));
    other->patternRestart = 1;
    selected->patternRestart = 1;
    m_unitOrderActive = true;
    m_unitOrderFirst = selected->id;
    m_unitOrderSecond = other->id;
}

void CLevelTalk::RequestWalkTogether(int32_t walkerId, int32_t waiterId)
{
    m_unitOrderActive = true;
    m_unitOrderFirst = walkerId;
    m_unitOrderSecond = waiterId;
}

void CLevelTalk::StopWalkingTogether()
{
    m_unitOrderActive = false;
    m_unitOrderFirst = m_unitOrderSecond = -1;
    for (const auto& [id, unit] : m_level.Units().GetUnits()) {
        HotelPatterns::CBasePattern* pattern = unit->GetPattern();
        if (!pattern || (pattern->kind != HotelPatterns::kMoveToUnitPatternKind &&
                         pattern->kind != HotelPatterns::kWaitForUnitPatternKind))
            continue;
        // CancelCommand brings the opacity back, withdraws the path requests and aborts and
        // deletes the pattern; the unit keeps its state.
        unit->CancelCommand(true);
        unit->patternRestart = 1;
    }
}

// ---- The start ----

HotelObjects::CHotelActorObject* CLevelTalk::GetReceptionist() const
{
    return Engine::DynamicCast<HotelObjects::CHotelActorObject>(
        m_level.Objects().GetObjectById(HotelObjects::kReceptionistId).Get());
}

bool CLevelTalk::IsAnyoneTalking() const
{
    for (const auto& entry : m_level.Units().GetUnits())
        if (entry.second && entry.second->talkBalloon.IsShown())
            return true;
    const HotelObjects::CHotelActorObject* receptionist = GetReceptionist();
    return receptionist && receptionist->balloon.IsShown();
}

void CLevelTalk::CheckTalkStart()
{
    // Nothing was asked.
    if (!m_unitOrderActive)
        return;
    const ref_ptr<CHotelUnit> a = m_level.Units().FindUnit(m_unitOrderFirst);
    const ref_ptr<CHotelUnit> b = m_level.Units().FindUnit(m_unitOrderSecond);
    if (!a || !b || !TalkAlive(a.Get()) || !TalkAlive(b.Get())) {
        // One of the two has gone: there is nobody to talk to.
        CLog::Get().WriteLine("CHotelLevel::CheckTalkStart(...) : The talk of units %d and %d is dropped: a unit is "
                              "gone",
                              m_unitOrderFirst, m_unitOrderSecond);
        StopWalkingTogether();
        return;
    }
    if (a->HasPattern())
        return;
    // A stage's banner handed over in this step (or about to be) comes first: the talk waits
    // until it has closed. Started with it, the talk's lines and portraits stood over the
    // banner's title, and the talk's mode request cut the banner's presentation short.
    const CLevelStageFlow& stageFlow = m_level.StageFlow();
    if (stageFlow.stageCompletePending || stageFlow.bannerPresented)
        return;
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (!dialog) {
        m_level.Diagnostics().RefuseOnce("CheckTalkStart", "a talk without a talk dialog to show it in");
        StopWalkingTogether();
        return;
    }
    // Both units stop what they were doing and become the talking pair.
    a->CancelCommand(false);
    b->CancelCommand(false);
    m_level.Interaction().SetTalkUnits(a->id, b->id);
    // Their icons into the dialog.
    SetTalkUnitIcon(a->id, kIconA);
    SetTalkUnitIcon(b->id, kIconB);
    // The reply's text is emptied and hidden.
    if (dialog->HasChild(kTextB)) {
        dialog->SetChildText(kTextB, CString());
        dialog->SetChildVisible(kTextB, false);
    }
    // The walker's line starts.
    StartTalkLine(true);
    // The reply and the earlier balloons are hidden.
    SetTalkBalloonAlpha(kBalloonB, 0.0f);
    SetTalkBalloonAlpha(kEarlierBalloon, 0.0f);
    SetTalkBalloonAlpha(kEarlierSingle, 0.0f);
    dialog->SetChildVisible(kEarlierBalloon, false);
    dialog->SetChildVisible(kEarlierSingle, false);
    // The line's text colours.
    SetTalkTextColours(-1, GetTalkColourSetting(kActiveColour), GetTalkColourSetting(kInactiveColour));
    // The request is fulfilled.
    m_unitOrderActive = false;
    // The two face each other and stand.
    b->LookAtObject(a.Get());
    a->LookAtObject(b.Get());
    a->state = HotelObjects::kUnitStanding;
    b->state = HotelObjects::kUnitStanding;
    // The talk is running.
    m_talkEnded = false;
    // The game screen enters the talk mode. Leaving the combine mode ends it (the screen's mode change does that).
    IHotelGameScreen* screen = m_level.GetGameScreen();
    if (screen && screen->GetMode() != kModeTalk)
        screen->SetMode(kModeTalk);
}

// ---- The line and the reply ----

void CLevelTalk::StartTalkLine(bool first)
{
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (!dialog)
        return;
    // The talk sound; the walker's line composed from the stage and the two units.
    m_level.Sounds().PlaySound(kTalkSound);
    m_talkFirstLine = first;
    m_talkEntries.clear();
    IHotelQuestManager* quests = m_level.GetQuestManager();
    const int32_t stage = quests ? quests->GetCurrentStageIndex() : 0;
    STalkEntry entry;
    const int32_t* talking = m_level.Interaction().talkUnits;
    ComposeTalkLine(stage, talking[0] - kFirstUnitId, talking[1] - kFirstUnitId, entry);
    m_talkEntries.push_back(entry);
    // Only the line's own text shows.
    SetOptionalVisible(*dialog, kTextA, true);
    HideOptionalRange(*dialog, kFurtherLinesA, kHiddenCount);
    HideOptionalRange(*dialog, kCompanionsA, kGroupCount);
    if (first) {
        HideOptionalRange(*dialog, kCompanionsB, kGroupCount);
        HideOptionalRange(*dialog, kLinesB, kGroupCount);
    }
    // Both balloons laid out and transparent.
    LayoutTalkControl(kBalloonA);
    LayoutTalkControl(kBalloonB);
    SetTalkBalloonAlpha(kBalloonA, 0.0f);
    SetTalkBalloonAlpha(kBalloonB, 0.0f);
    // A first line waits for the dialog's own fade-in (a fade speed of 0 in the data waits
    // for nothing).
    double delay = 0.0;
    if (first) {
        const float speed = dialog->GetFadeSpeed();
        delay = speed > 0.0f ? 1.0 / double(speed) : 0.0;
        PlaceTalkBalloon(kBalloonA);
    }
    // The line's fade curve.
    const double start = m_level.GetCurrentTime() + delay;
    m_talkLineCurve = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, start, kLineSeconds, 0.0, 1.0);
    m_talkLineCurve->Update(start, 0.0);
    // The dialog is in transition until the line is over.
    dialog->SetTransition(true);
}

bool CLevelTalk::ComposeTalkLine(int32_t stage, int32_t indexA, int32_t indexB, STalkEntry& entry)
{
    const CString lineKey = Engine::FormatString(kLineKeyFormat, stage - 1, indexA, kLineNumber);
    const CString replyKey = Engine::FormatString(kReplyKeyFormat, stage - 1, indexB, kLineNumber);
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (dialog && dialog->HasChild(kTextA))
        dialog->SetChildText(kTextA, TalkText(lineKey));
    entry.key = replyKey;
    entry.lines = 1;
    return true;
}

void CLevelTalk::ShowTalkReply()
{
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (!dialog || m_talkEntries.empty())
        return;
    const STalkEntry& entry = m_talkEntries.front();
    // The talk sound, the risen line's colours, and the tutorial told of the talk.
    m_level.Sounds().PlaySound(kTalkSound);
    SetTalkTextColours(0, GetTalkColourSetting(kUpActiveColour), GetTalkColourSetting(kUpInactiveColour));
    if (IHotelTutorial* tutorial = m_level.GetTutorial()) {
        const int32_t* talking = m_level.Interaction().talkUnits;
        tutorial->OnUnitsTalked(talking[0], talking[1], entry.lines);
        tutorial->OnUnitTalked(talking[1], entry.lines);
    }
    // The reply's text (without a leading '+') starts printing.
    if (dialog->HasChild(kTextB)) {
        dialog->SetChildVisible(kTextB, true);
        CString text = TalkText(entry.key);
        if (text.c_str()[0] == '+')
            text = CString(text.c_str() + 1);
        dialog->SetChildText(kTextB, text);
        dialog->StartPrinting(kTextB);
    }
    // Its balloon laid out.
    LayoutTalkControl(kBalloonB);
}

void CLevelTalk::StartTalkReply()
{
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (!dialog)
        return;
    // The reply shows; the earlier balloons will rise by its height.
    ShowTalkReply();
    const Engine::Geometry::CRect reply = dialog->GetChildRect(kBalloonB);
    const int32_t rise = (reply.bottom - reply.top) + m_level.Resources().GetIntSetting(kBalloonDelta);
    // The reply's fade curve, and its balloon placed.
    m_talkReplyCurve = new Engine::KeyFramer::COneTimeEasyCurve<float>(
        nullptr, 0.0f, 1.0f, m_level.GetCurrentTime() + kReplyDelay, kLineSeconds, 1.0, 1.0);
    PlaceTalkBalloon(kBalloonB);
    // The earlier balloons rise above the reply.
    for (int32_t id : {kBalloonA, kEarlierBalloon, kEarlierSingle})
        MoveTalkControl(id, m_level.GetCurrentTime(), kRiseSeconds, 0, -rise);
    // The earlier balloon's alpha to fade from, and the talk sound.
    m_talkHistoryAlpha = dialog->GetChildAlpha(kEarlierBalloon);
    m_level.Sounds().PlaySound(kTalkSound);
}

// ---- The step ----

void CLevelTalk::UpdateTalk(double dt, double time)
{
    Engine::CApplication* application = Engine::GetApplication();
    if (!application || !application->IsLastStep())
        return;
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (!dialog)
        return;
    Engine::CInputDevices* devices = application->GetInputDevices();
    const Engine::CMouseState* mouse = devices ? devices->GetMouse() : nullptr;
    const bool clicked = mouse && mouse->IsButtonPressedNow(0);
    const float identity[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

    // The line fades (a first line zooms in with the whole dialog); its text prints once
    // the fade is over, and a click completes it.
    if (m_talkLineCurve) {
        m_talkLineCurve->Update(time, dt);
        if (m_talkLineCurve->IsOver()) {
            dialog->SetDialogAlpha(1.0f);
            dialog->SetDialogTransform(identity);
            SetTalkBalloonAlpha(kBalloonA, 1.0f);
            const bool printing =
                dialog->HasChild(kTextA) && dialog->IsPrinting(kTextA) && !dialog->IsPrintingFinished(kTextA);
            if (printing && !clicked)
                return;
            m_talkLineCurve.Reset();
            dialog->SetTransition(false);
            if (dialog->HasChild(kTextA))
                dialog->StopPrinting(kTextA);
            StartTalkReply();
            return;
        }
        const float v = m_talkLineCurve->GetValue();
        if (dialog->HasChild(kTextA))
            dialog->StartPrinting(kTextA);
        if (m_talkFirstLine) {
            SetTalkBalloonAlpha(kBalloonA, 1.0f);
            dialog->SetDialogAlpha(v);
            const Engine::Geometry::CRect screen = dialog->GetChildScreenRect(kBalloonA);
            float matrix[6];
            TalkScaleAbout(matrix, 2.0f - v, float((screen.left + screen.right) / 2),
                           float((screen.top + screen.bottom) / 2));
            dialog->SetDialogTransform(matrix);
        } else {
            SetTalkBalloonAlpha(kBalloonA, v);
        }
        return;
    }
    // The reply fades in while the earlier balloons rise.
    if (m_talkReplyCurve) {
        m_talkReplyCurve->Update(time, dt);
        if (m_talkReplyCurve->IsOver()) {
            dialog->SetDialogAlpha(1.0f);
            dialog->SetDialogTransform(identity);
            m_talkReplyCurve.Reset();
            SetTalkBalloonAlpha(kBalloonB, 1.0f);
            SetTalkBalloonAlpha(kEarlierBalloon, 0.0f);
            return;
        }
        const float v = m_talkReplyCurve->GetValue();
        SetTalkBalloonAlpha(kBalloonB, v);
        if (dialog->HasChild(kTextB))
            dialog->StartPrinting(kTextB);
        SetTalkBalloonAlpha(kEarlierBalloon, std::max(0.0f, m_talkHistoryAlpha - 2.0f * v));
        return;
    }
    // A click while the reply prints completes it; a click on the complete reply closes the
    // talk. The close is taken once: further clicks while the dialog fades out do nothing
    // (they would give the units their fun again and restart the fade).
    const bool hasReply = dialog->HasChild(kTextB);
    const bool running = hasReply && dialog->IsPrinting(kTextB);
    const bool done = !running || dialog->IsPrintingFinished(kTextB);
    if (!done && !clicked)
        return;
    if (running) {
        dialog->StopPrinting(kTextB);
        if (!m_talkEnded)
            m_level.SetClickPromptVisible(true);
    } else if (clicked) {
        if (!m_talkEnded) {
            if (IHotelGameInterface* gameInterface = m_level.GetGameInterface())
                gameInterface->EndTalk();
            m_level.SetClickPromptVisible(false);
            m_talkEnded = true;
        }
    } else if (!m_talkEnded) {
        m_level.SetClickPromptVisible(true);
    }
}

// ---- Services over the talk dialog ----

void CLevelTalk::SetTalkBalloonAlpha(int32_t id, float alpha)
{
    if (IHotelTalkDialog* dialog = GetTalkDialog())
        dialog->SetChildBalloonAlpha(id, alpha);
}

void CLevelTalk::LayoutTalkControl(int32_t id)
{
    if (IHotelTalkDialog* dialog = GetTalkDialog())
        dialog->LayoutBalloon(id);
}

void CLevelTalk::PlaceTalkBalloon(int32_t id)
{
    if (IHotelTalkDialog* dialog = GetTalkDialog())
        dialog->PlaceBalloon(id, kIconA);
}

void CLevelTalk::SetTalkTextColours(int32_t index, uint32_t colourA, uint32_t colourB)
{
    if (IHotelTalkDialog* dialog = GetTalkDialog())
        dialog->SetBalloonItemColours(kBalloonA, index, colourA, colourB);
}

void CLevelTalk::MoveTalkControl(int32_t id, double start, double duration, int32_t dx, int32_t dy)
{
    if (IHotelTalkDialog* dialog = GetTalkDialog())
        dialog->MoveChild(id, start, duration, dx, dy);
}

void CLevelTalk::SetTalkUnitIcon(int32_t unitId, int32_t controlId)
{
    IHotelTalkDialog* dialog = GetTalkDialog();
    if (!dialog)
        return;
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> tools =
        resources ? resources->GetSprFileManager()->FindSprFile(CString(HotelShell::kGameToolsSpr)) : nullptr;
    if (!tools)
        throw Engine::CException("Couldn't find spr file '%s'", HotelShell::kGameToolsSpr);
    // Throws "Can't find anim sprite" for a unit without an icon.
    Engine::Graphics::SprFile::CAnimSpriteInstance* icon =
        tools->GetAnimSpriteInstance(Engine::FormatString(kIconFormat, unitId - kFirstUnitId));
    dialog->SetChildPicture(controlId, icon, 0, false);
}
