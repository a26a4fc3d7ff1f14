#pragma once
// CMenuDogHintButton: the dog-hint button of the game screen (control 50017 of the game
// controls). The player collects bones; each set of them makes one hint of the dog, spent by
// clicking this button. This build holds the button's state as the in-game menu and the level
// write it (the reported and shown bone counts and fills, the hold flag that freezes the fill
// while bones fly to the button, the caption) and draws it as a game button of its place
// sprite. Its own pieces (the filling bone, the lit set icons, the glow and shine, the rising
// messages), its step, its pointer handling and the spending of a hint come with a later issue.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/text/WideString.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/ui/MenuButton.h"

namespace PlaceSDK {
class CPlaceObject;
}

class CMenuDogHintButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuDogHintButton, CMenuButton)

public:
    CMenuDogHintButton();
    ~CMenuDogHintButton() override;

    // The caption printed on the button, from UTF-8.
    void SetCaption(const char* utf8Text);

    struct SMessage
    {
        Engine::CWideString text;
        float age = 0.0f;
    };

    // --- Fields, in their order ---
    PlaceSDK::CPlaceObject* baseObject = nullptr;
    PlaceSDK::CPlaceObject* boneObject = nullptr;
    PlaceSDK::CPlaceObject* glowObject = nullptr;
    PlaceSDK::CPlaceObject* shineObject = nullptr;
    PlaceSDK::CPlaceObject* extraObjects[5] = {};
    // Complete sets beyond the one in the main bone: as reported, and as shown.
    int32_t targetCount = 0;
    int32_t shownCount = 0;
    // Fill of the main bone, 0 .. 1: as reported, and as shown.
    float targetFill = 0.0f;
    float shownFill = 0.0f;
    float glowTimer = 0.0f;
    float shineTime = 0.0f;
    float hoverGlow = 0.0f;
    float glowDuration = 0.0f;
    float shineDuration = 0.0f;
    // Set while bones fly toward the button: the shown values stay where they are.
    bool hold = false;
    // The reported change completes a set.
    bool setCompleted = false;
    float boneAlpha = 0.7f;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> fillCurve;
    Engine::CWideString caption;
    // Only the first activeWidth pixels from the left edge react to the pointer.
    int32_t activeWidth = 138;
    std::vector<SMessage> messages;
};
