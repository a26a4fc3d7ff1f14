#pragma once
// Engine::Controls::CDialog: the control that groups other controls into one panel, the root
// of every tree the controls builder makes from a place layer and the base of the game's
// dialogs. It moves the focus among its direct children with Tab and Shift+Tab, the arrow keys
// (to the nearest tab stop in that direction) and Enter (to the default button), gives the
// focus to its first tab stop as children appear, and draws its background picture from its
// place object. Neither visibility nor the "disabled" bit is consulted by the navigation.
#include "engine/controls/BaseControl.h"

namespace Engine::Controls {

class CDialog : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CDialog, CBaseControl)

public:
    // Arrow directions of FindNearestTabStop.
    enum EDirection : int32_t
    {
        DIRECTION_LEFT,
        DIRECTION_RIGHT,
        DIRECTION_UP,
        DIRECTION_DOWN,
    };
    // The bit of GetDlgCode that marks the default button.
    static constexpr int32_t kDefaultButtonCode = 0x10;

    void Draw(CControlsDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    // Called by the controls builder after the last child of the layer was made.
    virtual void OnInitDialog() {}

    void FocusNextTabStop();
    void FocusPrevTabStop();
    CBaseControl* FindDefaultButton();
    CBaseControl* GetNextChild(CBaseControl* from, bool wrap) const;
    CBaseControl* GetPrevChild(CBaseControl* from, bool wrap) const;
    CBaseControl* GetNextTabStop(CBaseControl* from, bool wrap) const;
    CBaseControl* GetPrevTabStop(CBaseControl* from, bool wrap) const;
    CBaseControl* FindNearestTabStop(CBaseControl* focus, EDirection direction) const;

private:
    // The focus control when it is alive and a direct child, else null.
    CBaseControl* FocusInDialog() const;
    // The child after (forward) or before `from`; with no `from` the first (last) child.
    CBaseControl* StepChild(CBaseControl* from, bool wrap, bool forward) const;
    CBaseControl* WalkTabStops(CBaseControl* from, bool wrap, bool forward) const;
};

} // namespace Engine::Controls
