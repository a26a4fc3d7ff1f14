#pragma once
// The particle static and the two statics of a goal line of the goals dialog:
//
//   CMenuVulkStatic            a text static that lights a particle emitter ("emitter_name" of
//                              "vulk/controls-emitters.vulk", from its dialog's particle
//                              library) on every letter as the letter comes into view (its
//                              alpha reaches 128); the effect starts afresh each time the static
//                              is shown again. A letter whose emitter cannot be made has none.
//   CMenuObjectiveStatic       the goal's label: a star and the goal's text. `completed` says
//                              the goal is done, `opened` that its item row is the unfolded
//                              one; the inherited `frame` picks the star (1 done, 2 open,
//                              3 the open goal whose row is unfolded). Over a done goal the
//                              pointer is the plain arrow, over an open one the hand.
//   CMenuObjectiveItemsStatic  the row of pictures of the items a goal needs. It unfolds (its
//                              unfold progress grows to 1 in one second) while `shown` and
//                              folds back otherwise; its height grows with the progress, so a
//                              laid-out dialog opens the row smoothly. Its click handler is
//                              bound to the mouse-down event of the label made with it.
//
// The line operations below act on a dialog holding such lines (the goals dialog): a label
// with id k is paired with the row k + 30; both work on the direct children only.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "particles/VulkFileManager.h"
#include "game/ui/MenuStatic.h"

class CMenuVulkStatic : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuVulkStatic, CMenuStatic)

public:
    CMenuVulkStatic();
    ~CMenuVulkStatic() override;

    // The static's words, then "emitter_name" when present.
    void ApplyStyleAttributes() override;
    // The static's step, then every emitter's; while hidden (itself or a parent) the emitters go
    // and every letter may light again.
    void Update(double time, double dt) override;
    // The emitters at their letters, the static, then an emitter for each letter that has just
    // come into view.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // No letter lit, no emitter.
    void ResetEmitters();

    std::vector<bool> letterStarted;
    std::vector<Engine::ref_ptr<Particles::CVulkEmitterInstance>> emitters;
    std::vector<Engine::Geometry::CVector2> letterPoints;
    bool emittersEnabled = true;
    Engine::CString emitterName;

private:
    // An emitter at the point from the first dialog above with a particle library; null when
    // there is none, the library lacks the file or the file the emitter.
    Engine::ref_ptr<Particles::CVulkEmitterInstance> MakeEmitter(float x, float y);

    std::vector<Engine::Graphics::SGlyphRecord> m_letters;
    bool m_sized = false;
    // The static's own clock: the emitters' time.
    double m_clock = 0.0;
};

class CMenuObjectiveStatic : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuObjectiveStatic, CMenuStatic)

public:
    // The pointer's kind over the label: arrow (1) when done, hand (12) otherwise; handled.
    bool OnSetCursor() override;

    bool completed = false;
    bool opened = false;
};

class CMenuObjectiveItemsStatic : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuObjectiveItemsStatic, CMenuStatic)

public:
    // One picture of the row. The sprite is not owned: the record keeps its sprite file alive.
    struct SItem
    {
        Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = nullptr;
        int32_t itemId = 0;
        // A word the filler keeps with the item (the goals keep the item's collected state).
        int32_t flags = 0;
        // The frame drawn and measured; -1 for the sprite's current frame. The sprite's own
        // frame is left as it was after drawing.
        int32_t frame = -1;
        Engine::ref_ptr<Engine::CReferenced> spriteFile;
    };

    // An item record for the sprite (its file held).
    static SItem MakeItem(Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, int32_t itemId, int32_t flags,
                          int32_t frame);

    ~CMenuObjectiveItemsStatic() override;

    // The unfold progress moves by dt toward 1 while shown and toward 0 otherwise.
    void Update(double time, double dt) override;
    // The pictures side by side, each growing from its centre with the eased progress, at the
    // progress as alpha; nothing while folded.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // The sum of the widths with the gaps between them; the height eased with the progress.
    SControlSize GetPreferredSize(bool withMargins) override;

    // The tallest picture's height plus 2 (unchanged when it is 0 or less); 0 for no items.
    int32_t RowHeight() const;
    // The id of the item whose picture holds the point (control coordinates) and the middle
    // of that picture's bottom edge; -1 when none does.
    int32_t ItemAt(int32_t x, int32_t y, int32_t& anchorX, int32_t& anchorY) const;
    // The label made with this row was pressed (bound to its mouse-down event): while the row
    // is enabled, an unfolded row stays, a folded one folds every other line and unfolds;
    // then the label shows the row's state. Always handled.
    bool OnObjectiveClick(const Engine::ref_ptr<CMenuObjectiveStatic>& label);

    std::vector<SItem> items;
    int32_t gap = 10;
    // The unfold progress, 0 folded .. 1 unfolded.
    float unfold = 0.0f;
    bool shown = false;
    bool enabled = true;

private:
    // The size of the frame an item is drawn with.
    static void ItemSize(const SItem& item, int32_t& width, int32_t& height);
};

namespace HotelUi {

// Every row of the dialog folds (shown := false); every label loses its opened flag and shows
// the done star (1) or the open one (2). Nothing for a null dialog.
void ResetGoalLines(Engine::Controls::CBaseControl* dialog);
// The first line, in the order of the rows 12041 .. 12060, whose label (id - 30) is visible
// by its own bit and not done becomes the current one: opened, star 3, its row shown. Nothing
// changes when no line qualifies. A missing label or row throws the engine's "Can't find child
// by id".
void ActivateNextGoalLine(Engine::Controls::CBaseControl* dialog);

inline constexpr int32_t kFirstGoalLabel = 12011;
inline constexpr int32_t kFirstGoalItems = 12041;
inline constexpr int32_t kGoalLineCount = 20;
inline constexpr int32_t kGoalItemsOffset = 30;

} // namespace HotelUi
