#pragma once
// CHotelUnitTalk (kind 41): a scripted conversation between two participants. The lines are the
// locale texts "<prefix>0", "<prefix>1", ... up to the first missing key; the participants speak
// them in turn, the first participant first. Each line fades in over 0.44444445 s while its
// letters print, a click after the fade-in clears a still printing line at once (the
// click-anywhere prompt shows), the next click fades the line out, and once it has faded the
// other participant's next line starts. The step finishes on the update that finds the next key
// missing; a missing first key ends it at once without showing anything.
//
// A participant is a character when its id is 50001 or 50002 (the unit of that id); any other
// id, the dog's included, is looked up as a level object that talks (an actor object). Both
// carry the talk balloon record the step writes: the side flag (`flipped`, set for the first
// participant's lines), the printing flag, the text, the alpha (`popIn`) and the printing
// effect. A participant the level does not have, or an object that is no actor, ends the
// conversation at once: nothing is shown and the step finishes.
//
// The conversation advances only on the last update step of a frame (so a click is seen once),
// and a click is a left button that is down at this poll and was up at the previous one.
//
// Saved record after the base: speakerA, speakerB (int32). Nothing else is kept: an unfinished
// conversation starts again at its first line after loading.
#include "engine/core/base/Referenced.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/quests/TutorialStepBase.h"

namespace HotelObjects {
class CHotelUnit;
class IGameObject;
struct CUnitTalkBalloon;
} // namespace HotelObjects

class CHotelUnitTalk : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitTalk, CHotelBaseHint)

public:
    using CFadeCurve = Engine::KeyFramer::COneTimeEasyCurve<float>;
    // The length of a line's fade-in and of its fade-out, in seconds (the float nearest 4/9).
    static constexpr double kFadeTime = double(4.0f / 9.0f);

    CHotelUnitTalk(CHotelLevel* level, int32_t speakerA, int32_t speakerB, Engine::CString linePrefix);
    ~CHotelUnitTalk() override;
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // Both participants taken as characters: their talk text emptied and their talking flag
    // cleared; then the click-anywhere prompt goes.
    void ApplySkipped() override;

    // Whether the application's mouse has its left button down at this poll and had it up at
    // the previous one (false without an application or a mouse).
    static bool IsLeftButtonJustPressed();

    // The locale key of the current line ("<prefix><lineIndex>").
    Engine::CString GetLineKey() const;

    int32_t speakerA;
    int32_t speakerB;
    Engine::CString linePrefix;
    Engine::ref_ptr<CFadeCurve> appearCurve;
    Engine::ref_ptr<CFadeCurve> disappearCurve;
    int32_t lineIndex = 0;
    // 0 when speakerA says the current line, 1 for speakerB.
    int32_t speaker = 0;

private:
    // One participant as the step sees it: the unit or actor object, the same object as a unit
    // when it is a character (null otherwise), and its balloon.
    struct SParticipant
    {
        Engine::ref_ptr<HotelObjects::IGameObject> object;
        HotelObjects::CHotelUnit* unit = nullptr;
        HotelObjects::CUnitTalkBalloon* balloon = nullptr;
    };
    // False when the level has no such participant (or the object cannot talk).
    bool FindParticipant(int32_t id, SParticipant& participant) const;
    // The conversation is over: the characters stop talking, done is set.
    bool Finish(SParticipant* participants);
};
