#pragma once
// The dialogs of the game screen that tell the player what to do (layers of
// "place/GameView.place"):
//
//   CHotelGoalsDlg      layer "Goals": the paper list of the stage's goals, up to twenty lines
//                       (a label 12011 + i with its star and text, and under it the row of the
//                       goal's item pictures 12041 + i, both made in code by the dialog
//                       manager), and a corner button 12001. It pops out of the goals button
//                       of the dashboard (`anchor`) and draws a tail pointing at it: frame 9 of
//                       its background sprite, above its top edge. Done goals stay, dimmed by
//                       "HELP_DONE_GOAL_ALPHA" and with the done star.
//   CHotelObjectiveDlg  layer "Objective": the large message with a stage's objectives (lines
//                       16001 + i, a second set 16031 + i) and, at the end of a stage, the
//                       stage-complete banner with fireworks. It pops out of `anchor` (the
//                       screen centre, set by the level).
//   CHotelGameTalkDlg,  layers "TalkDlg" and "VideoDlg": the characters' talk and a video
//   CHotelGameVideoDlg  message; drawn with the 2 x 3 `matrix` the level animates them with in
//                       place of the dialog's pop, their transparency still the fade's.
//
// A child id that the layer lacks throws the engine's "Can't find child by id". Main thread
// only.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/ObjectiveStatics.h"

class CHotelLevel;

// The origin of the pop animation is a point the owner sets. No class descriptor of its own:
// the goals and objective dialogs name CMenuResizebleDialog as their base, as registered.
class CHotelAnchoredDialog : public CMenuResizebleDialog
{
public:
    void GetScreenCenter(int32_t& x, int32_t& y) override;

    // Not counted; set by the dialog manager right after building the dialog.
    CHotelLevel* level = nullptr;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
};

class CHotelGoalsDlg : public CHotelAnchoredDialog
{
    ORV_CLASS_DESC_BASE(CHotelGoalsDlg, CMenuResizebleDialog)

public:
    static constexpr int32_t kCornerButton = 12001;
    static constexpr int32_t kTailFrame = 9;

    // Drawn unclipped: the tail lies outside the dialog's rectangle.
    CHotelGoalsDlg();

    // Line `index` (0 .. 19): the label shows the text (both hidden for an empty text, the
    // row keeping its items), dimmed when done; a goal done just now makes the first open line
    // the current one; the row takes the items and is selectable while the goal is open.
    void SetGoalLine(int32_t index, const Engine::CString& text, bool done,
                     const std::vector<CMenuObjectiveItemsStatic::SItem>& items);
    // Whether an item row is between folded and unfolded.
    bool IsGoalItemsAnimating() const;
    // Keeps the corner button at the distances to the right and top edges that it has in the
    // layer, for the dialog's present width.
    void PlaceCornerButton();

    // The background, then the tail centred on the anchor's x.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // A press on the background is taken and goes no further.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;

    CMenuObjectiveStatic* GetLabel(int32_t index) const;
    CMenuObjectiveItemsStatic* GetItems(int32_t index) const;
};

class CHotelObjectiveDlg : public CHotelAnchoredDialog
{
    ORV_CLASS_DESC_BASE(CHotelObjectiveDlg, CMenuResizebleDialog)

public:
    static constexpr int32_t kFirstLine = 16001;
    static constexpr int32_t kFirstSecondSetLine = 16031;

    // Line `index` of the first set (16001 + index) or of the second (16031 + index): shown
    // for a non-empty text, with that text and sprite frame 0.
    void SetObjectiveLine(int32_t index, const Engine::CString& text, bool firstSet);
    // One firework at a random point of the screen, up to 100 pixels below its bottom edge,
    // "fireworks" or "fireworks_2" of "vulk/controls-emitters-top.vulk" in the screen's top
    // effects, through the level (nothing without a level or its resources). Three numbers of
    // the level's generator: y, x, the name.
    void LaunchFireworks();
    // Shown, and its fade-in over.
    bool IsOpenAndShown() const;
    // The appear effect of a caption (the mixin's printing effect) starts again.
    static void RestartAppear(CMenuStatic& caption);
};

// The matrix is the drawing transform, rows (a, b, tx) and (c, d, ty); identity until the
// level writes it. No class descriptor of its own.
class CHotelMatrixDialog : public CMenuDialog
{
public:
    // The matrix replaces the given one (no pop scaling).
    void ApplyTransform(Engine::Geometry::CMatrix23& transform) override;

    float matrix[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
};

class CHotelGameTalkDlg : public CHotelMatrixDialog
{
    ORV_CLASS_DESC_BASE(CHotelGameTalkDlg, CMenuDialog)
};

class CHotelGameVideoDlg : public CHotelMatrixDialog
{
    ORV_CLASS_DESC_BASE(CHotelGameVideoDlg, CMenuDialog)
};
