#include "game/quests/TutorialStepTalk.h"

#include <utility>

#include "engine/app/Application.h"
#include "engine/core/io/Locale.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitTalkBalloon.h"
#include "game/level/WorldConstants.h"

using Engine::CString;
using Engine::ref_ptr;
using HotelObjects::CHotelUnit;
using HotelObjects::CUnitTalkBalloon;
using HotelObjects::IGameObject;
using namespace HotelTutorial;

namespace {

// A participant id that names a character (the dog and every other id are objects).
bool IsTalkCharacterId(int32_t id)
{
    return id >= HotelObjects::kFirstCharacterId && id < HotelObjects::kDogId;
}

// The balloon's text becomes `text`, measured in the talk font.
void SetTalkStepText(CUnitTalkBalloon& balloon, const CString& text, CHotelLevel& level)
{
    balloon.text = text;
    CString measured;
    HotelObjects::MeasureTextWithFont(measured, balloon, level);
}

} // namespace

CHotelUnitTalk::CHotelUnitTalk(CHotelLevel* level_, int32_t speakerA_, int32_t speakerB_, CString linePrefix_)
    : CHotelBaseHint(level_, true, CString()), speakerA(speakerA_), speakerB(speakerB_),
      linePrefix(std::move(linePrefix_))
{
    type = kStepUnitTalk;
}

CHotelUnitTalk::~CHotelUnitTalk() = default;

bool CHotelUnitTalk::IsLeftButtonJustPressed()
{
    Engine::CApplication* application = Engine::GetApplication();
    Engine::CInputDevices* devices = application ? application->GetInputDevices() : nullptr;
    const Engine::CMouseState* mouse = devices ? devices->GetMouse() : nullptr;
    return mouse && mouse->IsButtonPressedNow(0);
}

CString CHotelUnitTalk::GetLineKey() const
{
    CString key;
    key.Format("%s%d", linePrefix.c_str(), lineIndex);
    return key;
}

bool CHotelUnitTalk::FindParticipant(int32_t id, SParticipant& participant) const
{
    if (IsTalkCharacterId(id)) {
        ref_ptr<CHotelUnit> unit = level->Units().FindUnit(id);
        if (!unit)
            return false;
        participant.unit = unit.Get();
        participant.balloon = &unit->talkBalloon;
        participant.object = unit.Get();
        return true;
    }
    ref_ptr<IGameObject> object = level->Objects().GetObjectById(id);
    auto* actor = object ? Engine::DynamicCast<HotelObjects::CHotelActorObject>(object.Get()) : nullptr;
    if (!actor)
        return false;
    participant.balloon = &actor->balloon;
    participant.object = object;
    return true;
}

bool CHotelUnitTalk::Finish(SParticipant* participants)
{
    for (int32_t i = 0; i < 2; ++i)
        if (participants[i].unit)
            participants[i].unit->talking = 0;
    done = true;
    return true;
}

bool CHotelUnitTalk::Update(double dt, double time)
{
    // 1. Once per frame: a click is seen once, however many steps the frame has.
    Engine::CApplication* application = Engine::GetApplication();
    if (!application || !application->IsLastStep())
        return false;
    // 2. The participants. One the level lacks (or an object that cannot talk) ends the
    // conversation before anything is shown.
    SParticipant participants[2];
    if (!FindParticipant(speakerA, participants[0]) || !FindParticipant(speakerB, participants[1]))
        return Finish(participants);
    // 3. The characters face each other while they talk.
    for (int32_t i = 0; i < 2; ++i) {
        if (CHotelUnit* unit = participants[i].unit) {
            unit->LookAtObject(participants[1 - i].object.Get());
            unit->talking = 1;
        }
    }
    // A click this frame, and the balloon of the one who speaks now.
    const bool click = IsLeftButtonJustPressed();
    CUnitTalkBalloon& balloon = *participants[speaker == 1 ? 1 : 0].balloon;
    // 6. Between lines: the next line starts, or the conversation ends at the first missing key.
    if (!appearCurve && !disappearCurve) {
        const CString key = GetLineKey();
        const Engine::CLocaleManager* locale = GetHotelLocale();
        if (!locale || !locale->GetActiveLocale() || !locale->HasString(key.c_str()))
            return Finish(participants);
        SetTalkStepText(balloon, locale->FindString(key.c_str()), *level);
        appearCurve = new CFadeCurve(nullptr, 0.0f, 1.0f, time, kFadeTime, 0.0, 0.0);
        balloon.printingEffectOn = 1;
        balloon.flipped = speaker == 0 ? 1 : 0;
        balloon.printingEffect.time = 0.0;
        balloon.printingEffect.finished = 0;
    }
    // 7. The fade-in; once it is over a click first shows a still printing line whole, the
    // next one starts the fade-out.
    if (appearCurve) {
        appearCurve->Update(time, dt);
        if (appearCurve->IsOver()) {
            if (balloon.printingEffect.finished)
                level->SetClickPromptVisible(true);
            if (click) {
                if (balloon.printingEffectOn && !balloon.printingEffect.finished) {
                    balloon.printingEffectOn = 0;
                    level->SetClickPromptVisible(true);
                } else {
                    level->SetClickPromptVisible(false);
                    appearCurve = nullptr;
                    disappearCurve = new CFadeCurve(nullptr, 1.0f, 0.0f, time, kFadeTime, 0.0, 0.0);
                }
            }
        }
    }
    // 8. The fade-out; at its end the other participant has the word.
    if (disappearCurve) {
        disappearCurve->Update(time, dt);
        if (disappearCurve->IsOver()) {
            SetTalkStepText(balloon, CString(), *level);
            disappearCurve = nullptr;
            ++lineIndex;
            speaker = (speaker + 1) % 2;
        }
    }
    // 9. The line's alpha.
    balloon.popIn = disappearCurve ? disappearCurve->GetValue() : appearCurve ? appearCurve->GetValue() : 0.0f;
    return false;
}

void CHotelUnitTalk::ApplySkipped()
{
    for (int32_t id : {speakerA, speakerB}) {
        ref_ptr<CHotelUnit> unit = IsTalkCharacterId(id) ? level->Units().FindUnit(id) : ref_ptr<CHotelUnit>();
        if (!unit)
            continue;
        SetTalkStepText(unit->talkBalloon, CString(), *level);
        unit->talking = 0;
    }
    level->SetClickPromptVisible(false);
}

bool CHotelUnitTalk::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, speakerA);
    TransferInt(archive, speakerB);
    // Only the participants are kept: a conversation read back starts at its first line.
    if (archive.IsLoading()) {
        appearCurve = nullptr;
        disappearCurve = nullptr;
        lineIndex = 0;
        speaker = 0;
    }
    return true;
}
