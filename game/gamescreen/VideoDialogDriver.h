#pragma once
// CVideoDialogDriver: the video dialog of the game screen ("VideoDlg", CHotelGameVideoDlg) as
// the level's video messages drive it (IHotelVideoDialog, game/level/LevelServices.h). The
// controls are looked up by id in the dialog at each call, so a missing one throws the
// controls' "Can't find child by id". The dialog manager that owns the dialog owns the driver.
//
// What each control is: the balloons 7401 + k are CMenuBaloon (their texts are their items,
// their avatar their linked control), the name plates, avatars, texts and the picture are game
// statics (CMenuStatic: an avatar or the picture shows a sprite frame, a text prints letter by
// letter); the avatar area 7451 only gives its rectangle. A control of another class answers
// the parts it has (its rectangle, visibility) and ignores the rest.
//
// Main thread only.
#include <functional>

#include "game/level/LevelServices.h"

class CHotelGameMenu;
class CHotelMatrixDialog;

namespace Engine::Controls {
class CBaseControl;
}

class CVideoDialogDriver : public IHotelVideoDialog
{
public:
    explicit CVideoDialogDriver(CHotelGameMenu& menu);
    // The same operations on another dialog of the manager that the level animates with its
    // matrix (the talk dialog): `name` names it in the failure when the manager has none.
    CVideoDialogDriver(CHotelGameMenu& menu, std::function<CHotelMatrixDialog*()> dialog, const char* name)
        : m_menu(menu), m_dialog(std::move(dialog)), m_name(name)
    {
    }

    void SetTransition(bool on) override;
    void SetDialogAlpha(float alpha) override;
    void SetDialogTransform(const float matrix[6]) override;
    int32_t TakeResult() override;
    void FadeOutActive() override;
    Engine::Geometry::CRect GetChildRect(int32_t id) override;
    Engine::Geometry::CRect GetChildScreenRect(int32_t id) override;
    void SetChildRect(int32_t id, const Engine::Geometry::CRect& rect) override;
    void SetChildVisible(int32_t id, bool visible) override;
    void SetChildAlpha(int32_t id, float alpha) override;
    void SetChildBalloonAlpha(int32_t id, float alpha) override;
    void SetChildPicture(int32_t id, Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, int32_t frame,
                         bool mirror) override;
    void SetChildText(int32_t id, const Engine::CString& text) override;
    void SetChildTextWidth(int32_t id, int32_t width) override;
    void SetBalloonLayout(int32_t id, const SBalloonLayout& layout) override;
    void LayoutBalloon(int32_t id) override;
    void StartPrinting(int32_t id) override;
    bool IsPrinting(int32_t id) override;
    bool IsPrintingFinished(int32_t id) override;
    void StopPrinting(int32_t id) override;

private:
    // The dialog; throws when the manager has none.
    CHotelMatrixDialog& Dialog() const;
    Engine::Controls::CBaseControl* Child(int32_t id) const;

    CHotelGameMenu& m_menu;
    std::function<CHotelMatrixDialog*()> m_dialog;
    const char* m_name;
};
