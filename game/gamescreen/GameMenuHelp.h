#pragma once
// CGameMenuHelp: the help corner of the game controls. The tutorial's text 6000 in the balloon
// 6001 beside the guide's picture 6002, with the fold button 6003 and the unfold button 6004.
// The help fades in while the tutorial shows a text, types each new text after the old one has
// faded out, folds and unfolds with a springy 0.6 s animation and slides out of the goals
// dialog's way. It owns the fade, the fold and the slide; the controls themselves are the game
// controls' (the menu's), found by their ids each time, so the part holds none of them.
//
// Main thread only.
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"

class CHotelGameMenu;

class CGameMenuHelp
{
public:
    explicit CGameMenuHelp(CHotelGameMenu& menu);
    CGameMenuHelp(const CGameMenuHelp&) = delete;
    CGameMenuHelp& operator=(const CGameMenuHelp&) = delete;

    // The controls of the help corner in the game controls (the lookup fails as GetChildByID
    // does when the id is missing; null before the game controls are built).
    CMenuStatic* GetHelpText() const;        // 6000
    CMenuBaloon* GetHelpBalloon() const;     // 6001
    CMenuButton* GetHelperPicture() const;   // 6002
    CMenuButton* GetHideHelpButton() const;  // 6003
    CMenuButton* GetShowHelpButton() const;  // 6004

    // The handlers below bound to the fold, unfold and picture buttons and to the balloon and
    // its text (the menu's build step, once the controls are set up). They hold the menu
    // weakly, as a control's handlers hold their owner: a click after the menu is gone does
    // nothing.
    void BindHandlers();
    // The balloon and text visible bits := balloon, the picture's := picture.
    void SetHelpVisibility(bool balloon, bool picture);
    // Once per step while the help layout is measured (reset false); reset true puts the
    // group back at its rest positions.
    void MoveHelpBalloon(bool reset, double dt);
    // Fits the balloon around its text and saves the rest positions.
    void RemeasureHelp(double dt);
    // Once per drawn frame: the help group's alphas and visibility, then the game controls
    // drawn with the group folded by k and moved by the help offset.
    void PrepareHelpDraw();
    // The fade and the typing of the tutorial's text (only while the level has a tutorial).
    void HelpTextStep(double dt);
    // The fold and unfold animation; a waiting request starts one. A request is served once:
    // one that the step did not take is dropped.
    void HelpToggleStep(double dt, double t);
    // The balloon's alpha; keepLinkedAlpha leaves the guide's picture at its own alpha.
    void SetBalloonAlpha(float alpha, bool keepLinkedAlpha);
    // The text is still being typed (shown, unfolded and its letter effect running).
    bool IsTextAppearing() const;

    // The handlers of 6003, 6004, 6002 and of 6001 and 6000: fold, unfold, the camera on the
    // dog, the typing completed (true only when it acted).
    bool OnHideHelp(const Engine::ref_ptr<CMenuButton>& button);
    bool OnShowHelp(const Engine::ref_ptr<CMenuButton>& button);
    bool OnHelperPicture(const Engine::ref_ptr<CMenuButton>& button);
    bool OnHelpTextClick(const Engine::ref_ptr<CMenuStatic>& text);

    // The fold value of the help group: 0 folded, 1 open, overshooting above 1 while it opens.
    float GetHelpFold() const;
    float GetHelpOffsetX() const { return m_offsetX; }
    float GetHelpOffsetY() const { return m_offsetY; }
    bool IsHelpShown() const { return m_shown; }
    bool IsHelpToggleRunning() const { return m_toggleCurve.IsAlive(); }
    float GetTutorialVisibility() const { return m_visibility; }
    float GetHelpTextAlpha() const { return m_textAlpha; }
    // The rest rectangle of one of the help controls 6000 .. 6004 (zero until measured).
    const Engine::Controls::SControlRect& GetHelpBaseRect(int32_t id) const;
    // The help layout has been measured (the picture's rest rectangle is known).
    bool IsHelpMeasured() const { return m_baseRects[2].left != 0; }

private:
    // The help controls' control of that id in the game controls (null without them).
    Engine::Controls::CBaseControl* HelpControl(int32_t id) const;

    CHotelGameMenu& m_menu;
    // The group's fade with the tutorial's show flag, and the text's own fade.
    float m_visibility = 0.0f;
    float m_textAlpha = 0.0f;
    // Rest rectangles of the help balloon 6001, the text 6000, the helper 6002 and the hide and
    // show buttons 6003, 6004; zero until measured.
    Engine::Controls::SControlRect m_baseRects[5] = {};
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_toggleCurve;
    bool m_shown = false;
    bool m_toggleRequested = false;
    // The tutorial key whose text 6000 shows (the control holds the locale text).
    Engine::CString m_textKey;
    bool m_fadeTimeSaid = false;
};
