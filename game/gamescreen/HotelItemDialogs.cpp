/*
 * Binds the button rows of three item dialogs to their dashboard controllers and steps those rows.
 * Each SetupPanel records the id of its close button and sends its rows through BindRow, which
 * collects them in the shared `panels`; UpdatePanels walks that list, and the papers dialog then
 * rearranges its row into a grid. `level` has to be stored before SetupPanel, since it is handed
 * to the rows and leads to the sprite file. Until SetupPanel has run, the list is empty and
 * closeId is 0, so stepping the panels and placing the close button do nothing.
 */
#include "game/gamescreen/HotelItemDialogs.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"
#include "game/ui/HotelMenusManager.h"

using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

// Controllers and buttons of the three layers.
constexpr int32_t kCombineRow = 10010;
constexpr int32_t kFirstCombineSlot = 10011;
constexpr int32_t kLastCombineSlot = 10024;
constexpr int32_t kPapersRow = 10110;
constexpr int32_t kFirstPaperSlot = 10111;
constexpr int32_t kLastPaperSlot = 10140;
// The love rows start ten ids apart but use four each: 11111 to 11114, 11121 to 11124 and 11131 to
// 11134. kLoveRowsEnd is exclusive.
constexpr int32_t kFirstLoveIcon = 11111;
constexpr int32_t kLoveRowsEnd = 11141;
constexpr int32_t kLoveRowStep = 10;
constexpr int32_t kLoveRowIcons = 4;
// The rows' settings: the combine and papers rows overlap by -10 (a gap), the love rows by 2.
constexpr int32_t kItemRowOverlap = -10;
constexpr int32_t kLoveRowOverlap = 2;
constexpr int32_t kRowAlignment = 0x12;
constexpr float kRowFalloff = 0.1f;
constexpr int32_t kRowBackgroundExtra = 40;
constexpr const char kHintDown[] = "hint-down";
constexpr const char kRelationSprite[] = "rel";
constexpr const char kControlsSprFile[] = "spr/controls.spr";
// The close buttons of the three dialogs.
constexpr int32_t kCombineClose = 10001;
constexpr int32_t kPapersClose = 10101;
constexpr int32_t kLoveClose = 11101;

} // namespace

CHotelItemPanelsDlg::~CHotelItemPanelsDlg() { panels.clear(); }

void CHotelItemPanelsDlg::UpdatePanels(double time, double dt)
{
    // A row that is no longer alive is passed over, not removed. The `true` asks the row to lay
    // its buttons out again in this step.
    for (const Engine::ref_ptr<CMenuDashboardController>& panel : panels)
        if (panel.IsAlive())
            panel->Update(time, dt, true);
}

void CHotelItemPanelsDlg::PlaceCloseInCorner()
{
    // A closeId of 0 means that no button has been set yet. FindChildByID gives null for a missing
    // child where GetChildByID throws, so a layer without the button is left as it is.
    if (Engine::Controls::CBaseControl* button = closeId != 0 ? FindChildByID(closeId) : nullptr)
        CHotelMenusManager::PlaceAtTopRight(*this, *button);
}

// Each call appends without looking for a row already bound, so a second SetupPanel would list the
// same row twice and step it twice.
CMenuDashboardController* CHotelItemPanelsDlg::BindRow(int32_t controllerId, int32_t firstId, int32_t lastId,
                                                       int32_t overlap)
{
    auto* row = GetChildByIDAs<CMenuDashboardController>(controllerId);
    row->Setup(level, nullptr, firstId, lastId, overlap, kRowAlignment, 1.0f, 1.0f, 1.0f, kRowFalloff, false, false,
               kRowBackgroundExtra);
    row->anchorAtOwnCentre = true;
    panels.emplace_back(row);
    return row;
}

CAnimSpriteInstance* CHotelItemPanelsDlg::ControlsSprite(const char* name) const
{
    // The screens' resources first (the common set), then the level's own set.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> file;
    if (level && level->GetPartManager())
        if (const auto& common = level->GetPartManager()->GetCommonData())
            file = common->GetSprFileManager()->FindSprFile(Engine::CString(kControlsSprFile));
    // Reached when the common data is absent or lacks the file; if both sets hold it, the common
    // one wins.
    if (!file && level && level->Resources().GetResourceSet())
        file = level->Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(kControlsSprFile));
    if (!file)
        throw Engine::CException("Couldn't find spr file '%s'", kControlsSprFile);
    CAnimSpriteInstance* sprite = file->GetAnimSpriteInstance(name);
    // Callers store the result without a null check, so a missing sprite has to end here.
    if (!sprite)
        throw Engine::CException("Can't find anim sprite '%s'", name);
    return sprite;
}

void CHotelCombineDlg::SetupPanel()
{
    closeId = kCombineClose;
    BindRow(kCombineRow, kFirstCombineSlot, kLastCombineSlot, kItemRowOverlap);
}

void CHotelPapersDlg::SetupPanel()
{
    // The sprite first: a missing one stops the set-up before anything is bound.
    CAnimSpriteInstance* hint = ControlsSprite(kHintDown);
    closeId = kPapersClose;
    BindRow(kPapersRow, kFirstPaperSlot, kLastPaperSlot, kItemRowOverlap)->SetButtonsHintSprite(hint);
}

void CHotelPapersDlg::UpdatePanels(double time, double dt)
{
    // The base step lays the papers out first; the grid below overwrites those positions, so it
    // has to be worked out again after every step.
    CHotelItemPanelsDlg::UpdatePanels(time, dt);
    if (columns <= 0 || panels.empty() || !panels.front().IsAlive())
        return;
    // The shown papers in id order, set out in rows of `columns` around the row's anchor.
    CMenuDashboardController& row = *panels.front();
    std::vector<Engine::Controls::CBaseControl*> shown;
    int32_t cellWidth = 0, cellHeight = 0;
    for (const Engine::ref_ptr<Engine::Controls::CBaseControl>& button : row.GetButtons()) {
        if (!button.IsAlive() || !button->HasStyle(STYLE_VISIBLE))
            continue;
        shown.push_back(button.Get());
        cellWidth = std::max(cellWidth, button->GetWindowRect().Width());
        cellHeight = std::max(cellHeight, button->GetWindowRect().Height());
    }
    if (shown.empty())
        return;
    // A negative overlap is a gap: -10 gives 10 pixels between cells. A positive overlap counts as
    // no gap here.
    const int32_t gap = std::max(0, -row.overlap);
    const int32_t count = int32_t(shown.size());
    // With fewer papers than columns the grid is only as wide as the papers, so a short single row
    // is still centred. The row count rounds up: 7 papers in 3 columns give (7 + 2) / 3 = 3 rows.
    const int32_t across = std::min(columns, count);
    const int32_t down = (count + columns - 1) / columns;
    const int32_t width = across * cellWidth + (across - 1) * gap;
    const int32_t height = down * cellHeight + (down - 1) * gap;
    const Engine::Controls::SControlRect own = row.GetWindowRect();
    const int32_t left = (own.left + own.right) / 2 - width / 2;
    const int32_t top = (own.top + own.bottom) / 2 - height / 2;
    for (int32_t i = 0; i < count; ++i) {
        const Engine::Controls::SControlRect rect = shown[size_t(i)]->GetWindowRect();
        // Every cell has the size of the largest shown paper, and a smaller paper is centred in
        // its cell. With 3 columns, cells 60 wide and a gap of 10, paper 4 is in column 1 of row
        // 1, 70 pixels right of `left`; a paper 50 wide moves 5 more. An incomplete last row fills
        // from the left.
        const int32_t x = left + (i % columns) * (cellWidth + gap) + (cellWidth - rect.Width()) / 2;
        const int32_t y = top + (i / columns) * (cellHeight + gap) + (cellHeight - rect.Height()) / 2;
        shown[size_t(i)]->SetRect(x, y, x + rect.Width(), y + rect.Height());
    }
}

void CHotelLoveDlg::SetupPanel()
{
    // Both sprites are fetched before the first BindRow, so a missing one throws while `panels` is
    // still empty.
    CAnimSpriteInstance* relation = ControlsSprite(kRelationSprite);
    CAnimSpriteInstance* hint = ControlsSprite(kHintDown);
    closeId = kLoveClose;
    for (int32_t first = kFirstLoveIcon; first < kLoveRowsEnd; first += kLoveRowStep) {
        // The controller's id is one below its first icon: 11110 serves 11111 to 11114.
        const int32_t last = first + kLoveRowIcons - 1;
        BindRow(first - 1, first, last, kLoveRowOverlap)->SetButtonsHintSprite(hint);
        for (int32_t id = first; id <= last; ++id)
            GetChildByIDAs<CMenuLoveIconButton>(id)->gaugeSprite = relation;
    }
}
