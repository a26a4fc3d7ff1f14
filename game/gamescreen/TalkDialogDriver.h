#pragma once
// CTalkDialogDriver: the talk dialog of the game screen ("TalkDlg", CHotelGameTalkDlg) as the
// level's talk between two units drives it (IHotelTalkDialog, game/level/LevelServices.h). The
// operations it shares with the video dialog are the video driver's, run on the talk dialog;
// the controls are looked up by id at each call, so a missing one throws the controls' "Can't
// find child by id" (HasChild asks without failing). The dialog manager that owns the dialog
// owns the driver.
//
// Main thread only.
#include "game/gamescreen/VideoDialogDriver.h"

class CTalkDialogDriver : public IHotelTalkDialog
{
public:
    explicit CTalkDialogDriver(CHotelGameMenu& menu);

    // ---- As the video dialog ----
    void SetTransition(bool on) override { m_shared.SetTransition(on); }
    void SetDialogAlpha(float alpha) override { m_shared.SetDialogAlpha(alpha); }
    void SetDialogTransform(const float matrix[6]) override { m_shared.SetDialogTransform(matrix); }
    int32_t TakeResult() override { return m_shared.TakeResult(); }
    void FadeOutActive() override { m_shared.FadeOutActive(); }
    Engine::Geometry::CRect GetChildRect(int32_t id) override { return m_shared.GetChildRect(id); }
    Engine::Geometry::CRect GetChildScreenRect(int32_t id) override { return m_shared.GetChildScreenRect(id); }
    void SetChildRect(int32_t id, const Engine::Geometry::CRect& rect) override { m_shared.SetChildRect(id, rect); }
    void SetChildVisible(int32_t id, bool visible) override { m_shared.SetChildVisible(id, visible); }
    void SetChildAlpha(int32_t id, float alpha) override { m_shared.SetChildAlpha(id, alpha); }
    void SetChildBalloonAlpha(int32_t id, float alpha) override { m_shared.SetChildBalloonAlpha(id, alpha); }
    void SetChildPicture(int32_t id, Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, int32_t frame,
                         bool mirror) override
    {
        m_shared.SetChildPicture(id, sprite, frame, mirror);
    }
    void SetChildText(int32_t id, const Engine::CString& text) override { m_shared.SetChildText(id, text); }
    void SetChildTextWidth(int32_t id, int32_t width) override { m_shared.SetChildTextWidth(id, width); }
    void SetBalloonLayout(int32_t id, const SBalloonLayout& layout) override { m_shared.SetBalloonLayout(id, layout); }
    void LayoutBalloon(int32_t id) override { m_shared.LayoutBalloon(id); }
    void StartPrinting(int32_t id) override { m_shared.StartPrinting(id); }
    bool IsPrinting(int32_t id) override { return m_shared.IsPrinting(id); }
    bool IsPrintingFinished(int32_t id) override { return m_shared.IsPrintingFinished(id); }
    void StopPrinting(int32_t id) override { m_shared.StopPrinting(id); }

    // ---- The talk's own ----
    bool HasChild(int32_t id) override;
    float GetChildAlpha(int32_t id) override;
    float GetFadeSpeed() override;
    void MoveChild(int32_t id, double start, double length, int32_t dx, int32_t dy) override;
    void PlaceBalloon(int32_t id, int32_t anchorId) override;
    void SetBalloonItemColours(int32_t id, int32_t index, uint32_t selected, uint32_t other) override;

private:
    CHotelMatrixDialog& Dialog() const;

    CHotelGameMenu& m_menu;
    CVideoDialogDriver m_shared;
};
