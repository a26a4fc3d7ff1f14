// Video messages: a recorded conversation played back in the video dialog of the in-game
// interface. The message of the pending video id has its lines in the locale, "VIDEO_<id>_<n>"
// from n = 0 up to the first missing key; a line starts with its speaker's code (negative: the
// speaker leaves after it). Each distinct speaker takes one of the dialog's five slots (avatar,
// name plate, balloon with its text) in order of first appearance; the lines fade in one after
// the other, their text printing letter by letter, and the player clicks through them. While a
// message plays the game screen is in mode 262 and updates nothing else; the "tape" sound
// fades away and the music is "minigame". At the end of a first viewing the player receives the
// object whose id is the video id, as a readable paper from which the message can be replayed.
//
// Two kinds of message cannot be shown and are refused instead of played (the pending id is
// cleared and the reason logged): one without any line to show (it would leave no speaker and
// no click could ever end it), and, in part, one with more than five speakers: the first five
// keep their slots and the lines of the others are dropped.
//
// Clicks, the dialog's result and the tape clock are handled on the application's input step
// only (the last fixed step of a frame).
#include "game/level/LevelVideoMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Profile.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/WorldConstants.h"

using Engine::CString;
using Engine::ref_ptr;
using Engine::Graphics::SprFile::CAnimSpriteInstance;
using namespace HotelLevel;

namespace {

// Control ids of the video dialog (k = slot 0 .. 4).
constexpr int32_t kVideoBalloon = 7401;
constexpr int32_t kVideoNamePlate = 7420;
constexpr int32_t kVideoAvatar = 7430;
constexpr int32_t kVideoText = 7440;
constexpr int32_t kVideoAvatarArea = 7451;
constexpr int32_t kVideoPicture = 7452;

constexpr const char* kVideoLineFormat = "VIDEO_%i_%i";
constexpr const char* kVideoUnitNameFormat = "VIDEO_UNIT_%d";
constexpr const char* kUnitFullNameFormat = "UNIT_FULL_NAME_%d";
constexpr const char* kMoreAvatarsSprite = "more-avatars";
constexpr const char* kTapeSound = "tape";
constexpr const char* kTapeFadeTime = "VIDEO_TAPE_SOUND_FADE_TIME";
constexpr const char* kVideoTextWidth = "VIDEO_TEXT_WIDTH";
// Speaker codes: 0 the first character, 1 .. 9 the message's own, from 10 the second character.
constexpr int32_t kFirstOwnSpeaker = 1;
constexpr int32_t kSecondCharacterSpeaker = 10;
// The last six frames of "more-avatars" are the characters' six looks.
constexpr int32_t kLookFrames = 6;
constexpr int32_t kVideoReadablePaper = 101;
constexpr int32_t kVideoPaperTypes = 100;
constexpr int32_t kNormalPointer = 1;
constexpr float kLineFadeSeconds = 1.0f;

// The look chosen for the character in the current profile (0 when there is none).
int32_t VideoProfileLook(const CHotelLevel& level, int32_t unitId)
{
    CHotelPartManager* parts = level.GetPartManager();
    CHotelGameApplication* application = parts ? parts->GetApplication() : nullptr;
    Engine::CStdGamePlayerProfiles* profiles = application ? application->m_profiles : nullptr;
    auto* profile = profiles ? dynamic_cast<CHotelProfile*>(profiles->GetCurrentProfile()) : nullptr;
    if (!profile)
        return 0;
    const int32_t look = unitId == HotelObjects::kFirstCharacterId ? profile->GetFirstLook() : profile->GetSecondLook();
    return std::clamp(look, 0, kLookFrames - 1);
}

Engine::CLocaleManager& VideoLocale()
{
    Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale)
        throw Engine::CException("CHotelLevel::PrepareVideoLines(...) : FAILED : There is no locale");
    return *locale;
}

bool IsVideoBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The identity scaled by s about (cx, cy).
void ScaleAbout(float matrix[6], float s, float cx, float cy)
{
    matrix[0] = s;
    matrix[1] = 0.0f;
    matrix[2] = cx - s * cx;
    matrix[3] = 0.0f;
    matrix[4] = s;
    matrix[5] = cy - s * cy;
}

} // namespace

IHotelVideoDialog* CLevelVideoMessages::GetDialog() const
{
    IHotelGameInterface* menu = m_level.GetGameInterface();
    return menu ? menu->GetVideoDialog() : nullptr;
}

// ---- Reading the lines ----

CLevelVideoMessages::SLine CLevelVideoMessages::ParseLine(const CString& text)
{
    SLine line;
    const char* p = text.c_str();
    const char* start = p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    int64_t value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        // A number too long for a speaker code stays at its bound; no speaker is that high.
        value = std::min<int64_t>(value * 10 + (*p - '0'), 1000000);
        ++p;
    }
    if (p == digits) {
        // No digits: nothing is consumed, not even a lone '-'.
        p = start;
        negative = false;
        value = 0;
    }
    while (IsVideoBlank(*p))
        ++p;
    line.speaker = int32_t(value);
    line.leaves = negative && value != 0;
    line.text = CString(p);
    return line;
}

void CLevelVideoMessages::PrepareLines()
{
    m_lines.clear();
    Engine::CLocaleManager& locale = VideoLocale();
    for (int32_t n = 0;; ++n) {
        const CString key = Engine::FormatString(kVideoLineFormat, m_pendingId, n);
        if (!locale.HasString(key.c_str()))
            break;
        m_lines.push_back(ParseLine(locale.FindString(key.c_str())));
    }
}

CString CLevelVideoMessages::GetSpeakerNameKey(int32_t speaker) const
{
    if (speaker >= kFirstOwnSpeaker && speaker < kSecondCharacterSpeaker)
        return Engine::FormatString(kVideoUnitNameFormat, speaker);
    const int32_t unit = speaker == 0 ? HotelObjects::kFirstCharacterId : HotelObjects::kFirstCharacterId + 1;
    return Engine::FormatString(kUnitFullNameFormat, VideoProfileLook(m_level, unit) + 1);
}

int32_t CLevelVideoMessages::GetSpeakerFrame(int32_t speaker, int32_t frameCount) const
{
    if (speaker >= kFirstOwnSpeaker && speaker < kSecondCharacterSpeaker)
        return speaker - 1;
    const int32_t unit = speaker == 0 ? HotelObjects::kFirstCharacterId : HotelObjects::kFirstCharacterId + 1;
    return frameCount - kLookFrames + VideoProfileLook(m_level, unit);
}

// ---- Start ----

bool CLevelVideoMessages::Start(double time, double dt)
{
    IHotelVideoDialog* dialog = GetDialog();
    if (!dialog) {
        CLog::Get().WriteLine("CHotelLevel::StartVideoMessage(...) : REFUSED : Video message %d: there is no video "
                              "dialog to show it in",
                              m_pendingId);
        m_pendingId = 0;
        m_replay = false;
        return false;
    }
    // The lines of the message, read from the locale.
    PrepareLines();
    // A message is shown only when a line with a text belongs to one of the five speakers who
    // get a slot: otherwise no line would ever show and no click could end it.
    std::vector<int32_t> speakers;
    bool showable = false;
    for (const SLine& line : m_lines) {
        const bool known = std::find(speakers.begin(), speakers.end(), line.speaker) != speakers.end();
        if (!known && int32_t(speakers.size()) < kSlots)
            speakers.push_back(line.speaker);
        const bool slotted = std::find(speakers.begin(), speakers.end(), line.speaker) != speakers.end();
        showable = showable || (slotted && !line.text.IsEmpty());
    }
    if (!showable) {
        CLog::Get().WriteLine("CHotelLevel::StartVideoMessage(...) : REFUSED : Video message %d has no line to show "
                              "('%s' .. ); it is not started",
                              m_pendingId, Engine::FormatString(kVideoLineFormat, m_pendingId, 0).c_str());
        m_lines.clear();
        m_pendingId = 0;
        m_replay = false;
        return false;
    }
    // The playback starts from nothing: no line, no slot, the tape clock at 0.
    m_tapeClock = 0.0f;
    m_currentSlot = m_previousSlot = m_lineIndex = -1;
    m_currentLeaves = m_previousLeaves = false;
    m_closing = false;
    // The first line, the music, the normal pointer and the tape's sound.
    ShowNextLine(true, time, dt);
    m_level.MiniGames().PlayMusic(false);
    m_level.PointerInput().SetCursorKind(kNormalPointer);
    m_level.Sounds().PlaySound(kTapeSound);
    return true;
}

// ---- Lines ----

void CLevelVideoMessages::LayOutDialog(IHotelVideoDialog& dialog)
{
    // No clicks while the dialog comes in.
    dialog.SetTransition(true);
    // The picture of the message's object: its next-to-last frame, centred where the
    // picture control stands.
    const Engine::Geometry::CRect picture = dialog.GetChildRect(kVideoPicture);
    const int32_t cx = (picture.left + picture.right) / 2, cy = (picture.top + picture.bottom) / 2;
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(m_pendingId);
    if (object && object->GetRefCount() > 0) {
        if (CAnimSpriteInstance* sprite = CLevelInventoryPanels::GetItemSprite(*object)) {
            // A sprite of fewer than two frames shows the frame it is at (its only one).
            const int32_t frame = sprite->GetFrameCount() - 2;
            int32_t w = 0, h = 0;
            sprite->GetFrameSize(frame, w, h);
            const int32_t left = cx - w / 2, top = cy - h / 2;
            dialog.SetChildRect(kVideoPicture, {left, top, left + w, top + h});
            dialog.SetChildPicture(kVideoPicture, sprite, std::max(frame, 0), false);
        }
    }
    // Slots in order of first appearance. The dialog has five: the lines of any further
    // speaker are dropped (and said once). Then the lines without text go; their speakers keep
    // their slots.
    m_slots.clear();
    std::vector<int32_t> codes;
    size_t dropped = 0;
    std::vector<SLine> kept;
    for (SLine& line : m_lines) {
        if (!m_slots.count(line.speaker)) {
            if (int32_t(codes.size()) >= kSlots) {
                ++dropped;
                continue;
            }
            m_slots[line.speaker] = int32_t(codes.size());
            codes.push_back(line.speaker);
        }
        kept.push_back(std::move(line));
    }
    if (dropped)
        CLog::Get().WriteLine("CHotelLevel::ShowNextLine(...) : Video message %d has more than %d speakers; "
                              "%d line(s) of the speakers beyond the first %d are dropped",
                              m_pendingId, kSlots, int32_t(dropped), kSlots);
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const SLine& line) { return line.text.IsEmpty(); }),
               kept.end());
    m_lines = std::move(kept);
    const int32_t slots = int32_t(codes.size());
    // Every slot's balloon hidden; the slots in use shown, the others hidden.
    for (int32_t i = 0; i < kSlots; ++i) {
        dialog.SetChildBalloonAlpha(kVideoBalloon + i, 0.0f);
        for (int32_t id : {kVideoBalloon + i, kVideoAvatar + i, kVideoNamePlate + i})
            dialog.SetChildVisible(id, i < slots);
        dialog.SetChildAlpha(kVideoAvatar + i, 1.0f);
        dialog.SetChildAlpha(kVideoNamePlate + i, 1.0f);
    }
    if (slots == 0)
        return;
    // The balloons' layout from the named values, and the avatars' sprite.
    IHotelVideoDialog::SBalloonLayout balloon;
    const int32_t marginLeft = m_level.Resources().GetIntSetting("BALOON_MARGIN_LEFT");
    const int32_t marginRight = m_level.Resources().GetIntSetting("BALOON_MARGIN_RIGHT");
    balloon.marginTop = m_level.Resources().GetIntSetting("BALOON_MARGIN_TOP");
    balloon.marginBottom = m_level.Resources().GetIntSetting("BALOON_MARGIN_BOTTOM");
    balloon.minWidth = m_level.Resources().GetIntSetting("BALOON_MIN_WIDTH");
    balloon.minHeight = m_level.Resources().GetIntSetting("BALOON_MIN_HEIGHT");
    const float deltaX = float(m_level.Resources().GetIntSetting("BALOON_DELTA_TO_PARENT_X"));
    const float deltaFlipX = float(m_level.Resources().GetIntSetting("BALOON_DELTA_TO_PARENT_X_FLIP"));
    const float deltaY = float(m_level.Resources().GetIntSetting("BALOON_DELTA_TO_PARENT_Y"));
    const Engine::Geometry::CRect area = dialog.GetChildRect(kVideoAvatarArea);
    const int32_t step = (area.bottom - area.top) / slots;
    int32_t y = area.top;
    // The avatars' sprite: its last six frames are the characters' looks.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> tools =
        m_level.Resources().GetResourceSet()
            ? m_level.Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(CString(HotelShell::kGameToolsSpr))
            : nullptr;
    if (!tools)
        throw Engine::CException("Couldn't find spr file '%s'", HotelShell::kGameToolsSpr);
    CAnimSpriteInstance* avatars = tools->GetAnimSpriteInstance(CString(kMoreAvatarsSprite));
    const int32_t frameCount = std::max(1, avatars->GetFrameCount());
    Engine::CLocaleManager& locale = VideoLocale();
    // Each slot: its avatar on the right or left, its name plate, its text width and balloon.
    for (int32_t k = 0; k < slots; ++k) {
        const int32_t code = codes[size_t(k)];
        const bool rightHand = slots == 1 || k % 2 == 0;
        int32_t textWidth = m_level.Resources().GetIntSetting(kVideoTextWidth);
        const Engine::Geometry::CRect frame = dialog.GetChildRect(kVideoAvatar + k);
        const int32_t fw = frame.right - frame.left, fh = frame.bottom - frame.top;
        int32_t top = y;
        if (slots == 1) {
            top = area.bottom - fh;
            textWidth += fw;
        }
        const int32_t left = rightHand ? area.right - fw : area.left;
        dialog.SetChildRect(kVideoAvatar + k, {left, top, left + fw, top + fh});
        y += step;
        dialog.SetChildTextWidth(kVideoText + k, textWidth);
        const Engine::Geometry::CRect plate = dialog.GetChildRect(kVideoNamePlate + k);
        const int32_t plateLeft = left + 2, plateTop = top + fh + 1;
        dialog.SetChildRect(kVideoNamePlate + k, {plateLeft, plateTop, plateLeft + (plate.right - plate.left),
                                                  plateTop + (plate.bottom - plate.top)});
        const CString name = locale.FindString(GetSpeakerNameKey(code).c_str());
        dialog.SetChildText(kVideoNamePlate + k, name);
        dialog.SetChildPicture(kVideoAvatar + k, avatars, GetSpeakerFrame(code, frameCount),
                               rightHand && name != CString("?"));
        balloon.marginLeft = rightHand ? marginRight : marginLeft;
        balloon.marginRight = rightHand ? marginLeft : marginRight;
        balloon.offsetX = rightHand ? deltaFlipX : deltaX;
        balloon.offsetY = deltaY;
        balloon.mirrored = rightHand;
        dialog.SetBalloonLayout(kVideoBalloon + k, balloon);
    }
}

void CLevelVideoMessages::ShowNextLine(bool first, double time, double dt)
{
    IHotelVideoDialog* dialog = GetDialog();
    if (!dialog)
        return;
    // The dialog is laid out for the first line.
    m_firstLine = first;
    if (first)
        LayOutDialog(*dialog);
    // The first line goes into its balloon at once; past the last one the message closes.
    const bool last = m_lineIndex + 1 >= int32_t(m_lines.size());
    if (first || last) {
        m_closing = AdvanceLine();
        if (m_closing || last)
            return;
    }
    // The line fades in.
    m_lineCurve =
        new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kLineFadeSeconds, 0.0, 1.0);
    m_lineCurve->Update(time, dt);
    // A later line goes into its balloon as its fade starts.
    if (!first)
        m_closing = AdvanceLine();
}

bool CLevelVideoMessages::AdvanceLine()
{
    IHotelVideoDialog* dialog = GetDialog();
    // The next line, when there is one.
    ++m_lineIndex;
    if (!dialog || m_lineIndex >= int32_t(m_lines.size()))
        return true;
    // Its speaker's slot, and the previous line's.
    const SLine& line = m_lines[size_t(m_lineIndex)];
    m_previousLeaves = m_currentLeaves;
    m_previousSlot = m_currentSlot;
    m_currentLeaves = line.leaves;
    m_currentSlot = m_slots.at(line.speaker);
    // Its text prints letter by letter in the speaker's balloon.
    dialog->SetChildText(kVideoText + m_currentSlot, line.text);
    dialog->StartPrinting(kVideoText + m_currentSlot);
    dialog->LayoutBalloon(kVideoBalloon + m_currentSlot);
    return false;
}

// ---- The step ----

void CLevelVideoMessages::UpdateLineFade(IHotelVideoDialog& dialog, bool clicked, double time, double dt)
{
    const int32_t text = kVideoText + m_currentSlot;
    const int32_t balloon = kVideoBalloon + m_currentSlot;
    if (m_lineCurve) {
        m_lineCurve->Update(time, dt);
        if (m_lineCurve->IsOver()) {
            const float identity[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
            dialog.SetDialogTransform(identity);
            dialog.SetDialogAlpha(1.0f);
            m_lineCurve.Reset();
            dialog.SetChildBalloonAlpha(balloon, 1.0f);
            if (m_previousLeaves && m_previousSlot >= 0 && m_previousSlot != m_currentSlot) {
                dialog.SetChildAlpha(kVideoAvatar + m_previousSlot, 0.0f);
                dialog.SetChildAlpha(kVideoNamePlate + m_previousSlot, 0.0f);
            }
            // Two lines of one speaker in a row share the balloon: it stays shown.
            if (m_previousSlot >= 0 && m_previousSlot != m_currentSlot)
                dialog.SetChildBalloonAlpha(kVideoBalloon + m_previousSlot, 0.0f);
            if (m_firstLine)
                dialog.SetTransition(false);
            return;
        }
        const float v = m_lineCurve->GetValue();
        if (m_firstLine) {
            dialog.SetDialogAlpha(v);
            const Engine::Geometry::CRect screen = dialog.GetChildScreenRect(balloon);
            float matrix[6];
            ScaleAbout(matrix, 2.0f - v, float((screen.left + screen.right) / 2), float((screen.top + screen.bottom) / 2));
            dialog.SetDialogTransform(matrix);
        }
        dialog.SetChildBalloonAlpha(balloon, v);
        if (m_previousSlot >= 0 && m_previousSlot != m_currentSlot) {
            dialog.SetChildBalloonAlpha(kVideoBalloon + m_previousSlot, 1.0f - v);
            if (m_previousLeaves) {
                dialog.SetChildAlpha(kVideoAvatar + m_previousSlot, 1.0f - v);
                dialog.SetChildAlpha(kVideoNamePlate + m_previousSlot, 1.0f - v);
            }
        } else if (m_previousSlot >= 0 && m_previousLeaves) {
            // The same speaker again after leaving: it comes back with its line.
            dialog.SetChildAlpha(kVideoAvatar + m_previousSlot, 1.0f);
            dialog.SetChildAlpha(kVideoNamePlate + m_previousSlot, 1.0f);
        }
        if (dialog.IsPrinting(text) && clicked) {
            dialog.StopPrinting(text);
            m_level.SetClickPromptVisible(true);
        }
        return;
    }
    if (!dialog.IsPrinting(text)) {
        if (clicked) {
            m_level.SetClickPromptVisible(false);
            if (!m_closing)
                ShowNextLine(false, time, dt);
        }
    } else if (clicked || dialog.IsPrintingFinished(text)) {
        dialog.StopPrinting(text);
        m_level.SetClickPromptVisible(true);
    }
}

void CLevelVideoMessages::Update(double dt, double time)
{
    // The final cut's helicopter goes on dying away under the message.
    m_level.FinalCut().UpdateHelicopter(dt);
    // Clicks and the dialog's result are read on the application's input step only.
    Engine::CApplication* application = Engine::GetApplication();
    if (!application || !application->IsLastStep())
        return;
    IHotelVideoDialog* dialog = GetDialog();
    if (!dialog)
        return;
    // A click, or the dialog's close, which ends the message.
    Engine::CInputDevices* devices = application->GetInputDevices();
    const Engine::CMouseState* mouse = devices ? devices->GetMouse() : nullptr;
    bool clicked = mouse && mouse->IsButtonPressedNow(0);
    bool taken = false;
    if (dialog->TakeResult() >= 0) {
        m_closing = true;
        taken = true;
        m_level.SetClickPromptVisible(false);
    }
    if (m_closing)
        clicked = false;
    // The tape's sound fades away with its clock.
    m_tapeClock += float(dt);
    const float fadeTime = m_level.Resources().GetFloatSetting(kTapeFadeTime);
    const float volume = fadeTime > 0.0f ? std::clamp(1.0f - m_tapeClock / fadeTime, 0.0f, 1.0f) : 0.0f;
    m_level.Sounds().AdjustSound(kTapeSound, volume, 0.0f);
    // A click on a line whose text is complete moves on; on the last line it sets closing,
    // and that same click ends the message below.
    if (!m_closing && m_currentSlot >= 0)
        UpdateLineFade(*dialog, clicked, time, dt);
    // The message ends: the sound and music, the screen's mode, the object handed over.
    if (m_closing && (clicked || taken) && m_pendingId != 0) {
        m_level.Sounds().StopSound(kTapeSound);
        m_level.ResumeGameMusic();
        dialog->FadeOutActive();
        if (m_replay) {
            if (IHotelGameScreen* screen = m_level.GetGameScreen())
                screen->SetMode(kModePapers);
        } else {
            if (IHotelGameScreen* screen = m_level.GetGameScreen())
                screen->SetMode(kModePlay);
            const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(m_pendingId);
            if (object && object->GetRefCount() > 0 && object->inventoryType < kVideoPaperTypes)
                GiveObject(object.Get());
        }
        m_replay = false;
        m_pendingId = 0;
    }
}

void CLevelVideoMessages::SettlePendingObject()
{
    if (m_pendingId == 0 || m_replay)
        return;
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(m_pendingId);
    // A message whose object is already a paper (or that names no object, as the final cut's)
    // has nothing to hand over; the message still plays to its end, which then gives nothing.
    if (object && object->GetRefCount() > 0 && object->inventoryType < kVideoPaperTypes)
        GiveObject(object.Get());
}

void CLevelVideoMessages::GiveObject(IGameObject* object)
{
    if (!object || object->inventoryType >= kVideoPaperTypes)
        return;
    object->inventoryType = kVideoReadablePaper;
    // A paper is kept in the folder, not in a hand: a character that held the object (a card
    // it brought to the security terminal, still marked in use) lets go of it, or it would carry
    // a paper that no button of the inventory's strip shows and can take back.
    m_level.Consume().ReleaseObjectFromCharacters(object);
    if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object))
        place->PickUp(true, nullptr, false);
    m_level.Panels().RefreshInventoryPanel(-1);
}
