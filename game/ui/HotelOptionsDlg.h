#pragma once
// CHotelOptionsDlg: the options dialog. Two sliders set the effects volume (1503) and the music
// volume (1504) and act at once (a change of the effects volume is confirmed with "click", at
// most every 0.2 s while the slider is dragged, none for the first change after the dialog was
// built); two check buttons choose full screen (1502) and the cursor option (1505). The owner
// calls ReadOptions each time it opens the dialog and, when the dialog is left through button
// 1500 or 1501, ApplyOptions with or without the change of the display mode.
//
// The volumes are the sound system's group factors (0 effects, 1 music); the options go to the
// application's configuration record (Engine::CStdGameConfigFile); the display mode and the
// cursor are the application's graphics device's and system-cursor flag. The owner is the
// game's host of the controls (HotelControlsHost.h, the part manager's face), through which the
// click plays and the display mode switches; without an owner the installed host is used, and
// without either those two requests are refused with a log line.
#include <cstdint>

#include "engine/controls/Slider.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/MenuDialog.h"

class CHotelOptionsDlg : public CMenuResizebleDialog
{
    ORV_CLASS_DESC_BASE(CHotelOptionsDlg, CMenuResizebleDialog)

public:
    void OnInitDialog() override;
    // The controls from the current values: the sliders from the volume factors (which fires
    // their change handlers when a position changes), full screen from the graphics device,
    // the cursor option from the configuration.
    void ReadOptions();
    // The controls' values into the configuration; with the display mode, the switch through
    // the owner and the device's resulting state. Returns whether the display mode was applied.
    bool ApplyOptions(bool withDisplayMode);
    bool OnMusicVolumeChanged(const Engine::ref_ptr<Engine::Controls::CSlider>& sender);
    bool OnEffectsVolumeChanged(const Engine::ref_ptr<Engine::Controls::CSlider>& sender);

    HotelUi::IHotelControlsHost* owner = nullptr;
    double lastClickTime = 0.0;

private:
    HotelUi::IHotelControlsHost* GetHost() const;
    Engine::Controls::CSlider* GetSlider(int32_t id) const;
    bool IsChecked(int32_t id) const;
    void SetChecked(int32_t id, bool checked);
};
