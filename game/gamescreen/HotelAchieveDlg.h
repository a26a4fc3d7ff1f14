#pragma once
// The achievements dialog of the game screen and its panel of medals. The panel
// (CHotelAchieveDlgInnerRect, control 15002 of the layer "Achieve") draws the objects of one
// place layer, the achievement item templates: object 0 frames the panel and gives its
// preferred size, objects 1 .. n - 1 are the medals, each with the int property "type" (the
// achievement kind it counts) and a sprite whose frame 0 shows it earned and frame 1 not yet.
// When the dialog is shown the level hands the panel its achievement counts
// (UpdateAchievementIcons): of the medals of one kind, the first count[kind] in layer order
// show as earned.
//
// Main thread only.
#include <cstdint>
#include <map>

#include "engine/controls/BaseControl.h"
#include "engine/placefile/PlaceFile.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/MenuDialog.h"

class CHotelLevel;

class CHotelAchieveDlgInnerRect : public Engine::Controls::CBaseControl, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CHotelAchieveDlgInnerRect, Engine::Controls::CBaseControl, CHotelBaseControl)

public:
    CHotelAchieveDlgInnerRect();
    ~CHotelAchieveDlgInnerRect() override;

    // The medals (objects 1 .. n - 1 of the layer) at their laid-out top-left corners in the
    // panel, each in its sprite's own settings; object 0 is not drawn. Nothing without a layer.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // The laid-out size of object 0's sprite, with the mixin's margins when asked; (0, 0)
    // without a layer or an object.
    SControlSize GetPreferredSize(bool withMargins) override;

    // Sets each medal's frame from the counts (see above). A kind the counts do not hold is
    // entered into them with 0. Nothing for a null panel or one without a layer.
    static void UpdateAchievementIcons(CHotelAchieveDlgInnerRect* panel, std::map<int32_t, int32_t>& counts);

    // The place layer of the achievement item templates; null until the dialog manager sets it.
    Engine::Graphics::PlaceFile::CPlaceFileLayer* layer = nullptr;
};

class CHotelAchieveDlg : public CMenuResizebleDialog
{
    ORV_CLASS_DESC_BASE(CHotelAchieveDlg, CMenuResizebleDialog)

public:
    // The screen's level, set by the dialog manager when it builds the dialog (not counted).
    CHotelLevel* level = nullptr;
};
