#pragma once
// CMenuUnitIconButton: the portrait button of one of the two playable characters on the game
// screen's dashboard (ids 50001 and 50002). It draws a panel behind the face (the smallest
// frame of the panel sprite at least as wide as the button's base), the face, a hover and a
// selection highlight from "unit-select" (each fading in or out in half a second), three need
// bars with their fill and stars, a pulsing bar on a need the game points out and a particle hint
// on it. Its pieces are placed by the objects of the layer "UnitIcon" of its own scene file;
// the game level dialog fills the character's members (face, panel, names, needs) and the
// panel's controller eases its scale.
//
// A missing layer or object throws the place file's errors when the button is created; a missing
// need name throws the locale's error. Without a base object or with a non-sprite place object
// the button draws nothing. Main thread only.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/ui/DashboardButton.h"

namespace PlaceSDK {
class CPlaceObject;
}

class CMenuUnitIconButton : public CMenuDashboardButton
{
    ORV_CLASS_DESC_BASE(CMenuUnitIconButton, CMenuDashboardButton)

public:
    using SRectF = Engine::Geometry::CRectF;
    static constexpr int32_t kNeeds = HotelGameScreen::kIconNeedCount;

    // The dashboard button, the named values "NEED_HINT_AMPLITUDE" and "NEED_HINT_PERIOD" (0
    // without the game's named values, said in the log), the sprite "unit-select" of
    // "spr/controls.spr" (none when the file is not loaded, said in the log).
    CMenuUnitIconButton();
    ~CMenuUnitIconButton() override;

    // The pieces of the layer "UnitIcon" and the need names.
    bool OnCreate() override;
    // The time, the particle hint's emitter, the scale (rate 10) and the two highlights.
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // The frame of a panel sprite to draw for a target width: the smallest frame at least as wide
    // (the widest when none is, frame 0 when all are).
    static int32_t ChoosePanelFrame(const Engine::Graphics::SprFile::CAnimSpriteInstance& panel, float targetWidth);
    // The alpha of a hinted need bar at the time.
    float HintAlpha() const;

    // --- Members, in the order of the data model ---
    Engine::Graphics::SprFile::CAnimSpriteInstance* unitSelectSprite = nullptr;
    PlaceSDK::CPlaceObject* baseObject = nullptr;
    PlaceSDK::CPlaceObject* barObjects[kNeeds] = {};
    PlaceSDK::CPlaceObject* barLargeObjects[kNeeds] = {};
    PlaceSDK::CPlaceObject* iconObject = nullptr;
    PlaceSDK::CPlaceObject* starObject = nullptr;
    SRectF profNameBigRect;
    SRectF nameBigRect;
    SRectF nameSmallRect;
    bool needActive[kNeeds] = {};
    float needFill[kNeeds] = {};
    bool needHint[kNeeds] = {};
    int32_t needStars[kNeeds] = {};
    Engine::CWideString needNames[kNeeds];
    float time = 0.0f;
    float needHintAmplitude = 0.0f;
    float needHintPeriod = 0.0f;
    float selectFade = 0.0f;
    float hoverFade = 0.0f;
    Engine::CWideString fullName;
    Engine::CWideString professionFull;
    Engine::CWideString professionShort;
    Engine::Graphics::SprFile::CAnimSpriteInstance* faceSprite = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* panelSprite = nullptr;
};

namespace HotelGameScreen {
// A sprite of a loaded sprite file of the device's sprite-file manager; null (and a log line
// naming what is missing) when the file or the sprite is not there.
Engine::Graphics::SprFile::CAnimSpriteInstance* FindLoadedSprite(const char* file, const char* sprite);
} // namespace HotelGameScreen
