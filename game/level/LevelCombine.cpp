// Combining items in the combine dialog: the combine row, the check against the open combine
// quests, the animation and the completion.
#include "game/level/LevelCombine.h"

#include <algorithm>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Log.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelLevel.h"

using namespace HotelLevel;
using Engine::ref_ptr;
using Engine::Graphics::SprFile::CAnimSpriteInstance;
using HotelObjects::IGameObject;

namespace {

// The combine row's slots: items with a plus sign between each two (and one after the last
// while the row takes more).
constexpr int32_t kCombineSlots = 14;
constexpr size_t kCombineItems = (kCombineSlots + 1) / 2;
constexpr const char kWrongSound[] = "wrong";
constexpr const char kCombineOkSound[] = "combine_ok";
constexpr const char kCombineTime[] = "COMBINE_ANIMATION_TIME";

} // namespace

CLevelCombine::CLevelCombine(CHotelLevel& level) : m_level(level), m_list(&level) {}

void CLevelCombine::AddItemToCombine(IGameObject* item)
{
    if (m_running || !item)
        return;
    ref_ptr<HotelObjects::CGamePlaceObject> place(Engine::DynamicCast<HotelObjects::CGamePlaceObject>(item));
    IHotelQuestManager* quests = m_level.GetQuestManager();
    const bool wanted = place && quests && quests->CanJoinCombineSet(m_list.GetItemIds(), item->id);
    if (!wanted) {
        m_level.Sounds().PlaySound(kWrongSound);
        return;
    }
    if (!m_list.Contains(place) && m_list.GetCount() >= kCombineItems) {
        // The combine row has no slot for another item.
        CLog::Get().WriteLine("CHotelLevel::AddItemToCombine(%d) : REFUSED : the combine row holds %d items at most",
                              item->id, int32_t(kCombineItems));
        m_level.Sounds().PlaySound(kWrongSound);
        return;
    }
    m_list.AddItemOnce(place);
    TryCombine();
    m_level.PointerInput().ResetPointerPress();
    RefreshCombinePanel();
}

void CLevelCombine::TryCombine()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    if (!quests)
        return;
    int32_t result = -1;
    if (!quests->OnItemsCombined(m_list.GetItemIds(), result))
        return;
    m_level.Sounds().PlaySound(kCombineOkSound);
    m_resultId = result;
    StartCombineAnimation(m_level.Resources().GetFloatSetting(kCombineTime));
    if (IHotelTutorial* tutorial = m_level.GetTutorial())
        tutorial->OnCombineDone();
}

void CLevelCombine::RefreshCombinePanel()
{
    const int32_t n = int32_t(m_list.GetCount());
    const int32_t shown = std::min(kCombineSlots, std::max(3, m_running ? 2 * n - 1 : 2 * n + 1));
    std::vector<CAnimSpriteInstance*> sprites;
    for (const CHotelCombineList::ItemRef& item : m_list.GetItems())
        sprites.push_back(item.IsAlive() ? CLevelInventoryPanels::GetItemSprite(*item) : nullptr);
    if (IHotelGameInterface* gameInterface = m_level.GetGameInterface())
        gameInterface->FillCombinePanel(sprites, shown);
}

void CLevelCombine::ClearCombine()
{
    m_timeLeft = 0.0f;
    m_running = false;
    m_resultId = -1;
    m_list.Clear();
    // The dialog is laid out around the emptied row before its slots are filled, and again
    // once they are.
    IHotelGameInterface* gameInterface = m_level.GetGameInterface();
    if (gameInterface) {
        gameInterface->HidePapersControl();
        gameInterface->LayoutCombineDialog();
    }
    RefreshCombinePanel();
    if (gameInterface)
        gameInterface->LayoutCombineDialog();
    if (IHotelTutorial* tutorial = m_level.GetTutorial())
        tutorial->OnCombineCleared();
}

void CLevelCombine::StartCombineAnimation(float duration)
{
    m_running = true;
    m_duration = duration;
    m_timeLeft = duration;
}

void CLevelCombine::UpdateCombineAnimation(double dt)
{
    if (!m_running)
        return;
    IHotelGameInterface* gameInterface = m_level.GetGameInterface();
    m_timeLeft -= float(dt);
    if (m_timeLeft >= 0.0f) {
        // A zero duration has no animation to show: the combination ends in this step.
        const float progress = m_duration > 0.0f ? 1.0f - m_timeLeft / m_duration : 1.0f;
        if (gameInterface)
            gameInterface->SetCombineProgress(Engine::EaseInOutQuad(progress));
        return;
    }
    CompleteCombine();
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    m_level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(true),
                                      Engine::Geometry::CVector2{float(width / 2), float(height / 2)},
                                      CLevelEmitters::GetRuntimeEmitterName(), true);
    if (gameInterface)
        gameInterface->FinishCombineDialog();
    const int32_t mode = m_level.GetScreenMode();
    if (mode != kModePlay) {
        if (mode == kModeCombine)
            EndCombineMode();
        m_level.GetGameScreen()->SetMode(kModePlay);
    }
}

void CLevelCombine::CompleteCombine()
{
    m_running = false;
    // The combined items leave the inventory; the result flies in.
    if (CHotelInventory* inventory = m_level.GetInventory())
        for (const CHotelCombineList::ItemRef& item : m_list.GetItems())
            if (item.IsAlive())
                inventory->RemoveItem(item.Get());
    ref_ptr<IGameObject> result = m_level.Objects().GetObjectById(m_resultId);
    if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(result.Get()))
        place->PickUp(true, nullptr, false);
}

void CLevelCombine::EndCombineMode()
{
    // Without a combination under way the items only leave the combine row.
    if (m_running)
        CompleteCombine();
    else
        m_list.Clear();
}

// ---- The level's forwarding operations ----

