#pragma once
// CMenuDogHintButton: the dog-hint button of the game screen (control 50017 of the game
// controls). The player collects bones; each set of "DOG_HINT_BONES_TO_ACTIVATE" of them buys one
// hint of the dog, spent by clicking the left 138 pixels of this button. It shows a main bone
// that fills from the bottom with the current set, up to five lit icons for further complete
// sets, a glow that pulses when a set completes and shows while the pointer rests on a ready
// button, a shine while a hint is ready, the caption, and a message that rises beside the button
// (never over its bones) each time the main bone has filled. Its pieces are the objects "base",
// "bone", "glow", "bone_shine" and "extra-1" .. "extra-5" of the layer "DogHint" of the button's
// own scene file, laid out from the button's top-left corner.
//
// The level reports the bones through the in-game menu (targetCount, targetFill, setCompleted,
// the disabled style); the button animates the shown values toward them for a second unless
// `hold` is set (bones still in the air). Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/text/WideString.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/placefile/PlaceFile.h"
#include "game/ui/MenuButton.h"

namespace PlaceSDK {
class CPlaceObject;
}
class CHotelLevel;

class CMenuDogHintButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuDogHintButton, CMenuButton)

public:
    CMenuDogHintButton();
    ~CMenuDogHintButton() override;

    // The caption printed on the button, from UTF-8.
    void SetCaption(const char* utf8Text);
    // Takes the pieces of the layer "DogHint" (throws the scene file's "Can't find layer" or
    // "Can't find object" when one is missing). A scene file without the sub-scene
    // "bone_shine" leaves the shine out (logged).
    bool OnCreate() override;
    // Cursor 12 while hovered with a hint available, else 1.
    bool OnSetCursor() override;
    // A click within the first activeWidth pixels buys a hint (nothing while none is available,
    // and still taken); not handled further right or while the tutorial holds a conversation.
    // No click sound, no engine press.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // A rising message (it lives four seconds).
    void AddMessage(const Engine::CWideString& text);
    // No modal control, or this button is (inside) it.
    bool IsInputAllowed() const;
    // Input allowed, the pointer over the button's first activeWidth pixels, and the button the
    // deepest control under it.
    bool IsHovered() const;
    // The level whose hint the button buys (set by the in-game menu; none: no hint).
    CHotelLevel* level = nullptr;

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

private:
    bool IsHintAvailable() const;
    void DrawMessages(Engine::Controls::CControlsDrawContext& context);
    // The place file of the button's own object (the shine's sub-scene is evaluated in it).
    Engine::Graphics::PlaceFile::CPlaceFile* m_placeFile = nullptr;
};
