#pragma once
// The small game controls that add the game control mixin to an engine control, or change one
// detail of it:
//   CMenuEdit         the engine edit (the profile name field), unchanged;
//   CMenuSlider       the engine slider drawn from its place object's sprite (frame 0 the track
//                     at the client origin, frame 1 the thumb at the thumb offset) without
//                     arrows; the thumb travels the track's width less the thumb's;
//   CMenuList         the engine list (the profile list), unchanged;
//   CMenuProgressBar  the engine progress bar without the mixin, which reads no attribute words
//                     of its place object and draws only while it and its parents are visible.
#include <cstdint>

#include "engine/controls/Edit.h"
#include "engine/controls/List.h"
#include "engine/controls/ProgressBar.h"
#include "engine/controls/Slider.h"
#include "game/ui/HotelBaseControl.h"

class CMenuEdit : public Engine::Controls::CEdit, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuEdit, Engine::Controls::CEdit, CHotelBaseControl)

public:
    CMenuEdit() : CHotelBaseControl(false) {}
};

class CMenuSlider : public Engine::Controls::CSlider, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuSlider, Engine::Controls::CSlider, CHotelBaseControl)

public:
    CMenuSlider() : CHotelBaseControl(false) {}
    // The slider's own creation, then no arrows.
    bool OnCreate() override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // Width of frame 0 less width of frame 1 of the place object's sprite (the engine's track
    // without a sprite); never below 0.
    int32_t GetTrackLength() const override;

protected:
    // The width of frame 1 (the engine's thumb without a sprite).
    int32_t GetThumbLength() const override;
};

class CMenuList : public Engine::Controls::CList, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuList, Engine::Controls::CList, CHotelBaseControl)

public:
    CMenuList() : CHotelBaseControl(false) {}
};

class CMenuProgressBar : public Engine::Controls::CProgressBar
{
    ORV_CLASS_DESC_BASE(CMenuProgressBar, Engine::Controls::CProgressBar)

public:
    // The place object's rectangle (relative to the reference object) and nothing of its words.
    void ApplyStyleAttributes() override {}
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};
