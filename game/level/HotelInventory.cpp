#include "game/level/HotelInventory.h"

#include <algorithm>
#include <limits>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelServices.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/shell/HotelData.h"
#include "particles/VulkFileManager.h"

namespace {

using HotelObjects::IGameObject;

// Inventory types: from 100 on papers; 4 a card and 101 a video paper play a message; 5 a
// need item, used as soon as it is chosen.
constexpr int32_t kFirstPaperType = 100;
constexpr int32_t kCardType = 4;
constexpr int32_t kVideoPaperType = 101;
constexpr int32_t kNeedItemType = 5;
// The characters that can carry an item (the dog cannot).
constexpr int32_t kCarriers[] = {50001, 50002};
// The screen mode of the open combine dialog.
constexpr int32_t kCombineMode = 261;
// The papers folder of the dashboard, where papers fly.
constexpr const char* kFlyTime = "FLY_TO_INVENTORY_TIME";
constexpr const char* kFlyTimeMiniGame = "FLY_TO_INVENTORY_TIME_MINIGAME";
constexpr const char* kHighlightFile = "vulk/controls-emitters.vulk";
constexpr const char* kHighlightEffect = "inventory-tutorial";
constexpr const char* kReadError = "Archive serialization error: Cannot read %d bytes, %d readed";
// Bytes of one saved id.
constexpr int32_t kIdBytes = 4;

bool IsPaper(const IGameObject& item) { return item.inventoryType >= kFirstPaperType; }

bool IsAliveObject(const IGameObject* object) { return object && object->GetRefCount() > 0; }

} // namespace

CHotelInventory::CHotelInventory(CHotelLevel* level) : m_level(level) {}

CHotelInventory::~CHotelInventory()
{
    StopHighlight();
}

void CHotelInventory::SetFlyPoints(int32_t width, int32_t height, int32_t fromBottom)
{
    m_screenCentre = {float(width / 2), float(height / 2)};
    m_flyTarget = {float(width / 2), float(height - fromBottom)};
}

bool CHotelInventory::Contains(const IGameObject* item) const
{
    return item && std::any_of(m_items.begin(), m_items.end(), [item](const ItemRef& held) { return held.Get() == item; });
}

void CHotelInventory::InsertItem(IGameObject* item, bool notify, bool append)
{
    // An item is held once.
    if (!item || Contains(item))
        return;
    const size_t n = m_items.size();
    size_t at = n;
    int32_t reported = -1;
    // Papers, and anything appended, go to the end.
    if (!IsPaper(*item) && !append) {
        // Just after the middle ordinary item.
        if (n <= 1) {
            at = 0;
        } else {
            const auto ordinary = [](const ItemRef& held) { return !IsPaper(*held); };
            const size_t k = size_t(std::count_if(m_items.begin(), m_items.end(), ordinary));
            const size_t h = k % 2 == 0 ? k / 2 : k / 2 + 1;
            size_t j = n;
            size_t seen = 0;
            for (size_t i = 0; i < n && h > 0; ++i)
                if (ordinary(m_items[i]) && ++seen == h) {
                    j = i;
                    break;
                }
            at = std::min(j + 1, n);
        }
        reported = int32_t(at);
    }
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), ItemRef(item));
    // The new icon fades in.
    item->appearValue = 0.0f;
    // The item panel shows it.
    if (notify && m_level)
        m_level->Panels().RefreshInventoryPanel(reported);
}

void CHotelInventory::AddItem(IGameObject* item)
{
    if (!item)
        return;
    // A message to play.
    if (IsAliveObject(item) && (item->inventoryType == kCardType || item->inventoryType == kVideoPaperType) &&
        m_level && !m_level->StageFlow().questCheckPending)
        m_level->VideoMessages().Request(item->id);
    // Into the list, with the panel told.
    InsertItem(item, true, false);
    // The quests learn it was collected.
    if (IHotelQuestManager* quests = m_level ? m_level->GetQuestManager() : nullptr)
        quests->OnItemCollected(item->id, item->quantity);
}

bool CHotelInventory::RemoveItem(const IGameObject* item)
{
    const auto held =
        std::find_if(m_items.begin(), m_items.end(), [item](const ItemRef& entry) { return entry.Get() == item; });
    if (!item || held == m_items.end())
        return false;
    // The characters let go of it.
    if (m_level)
        for (int32_t id : kCarriers) {
            const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level->Units().FindUnit(id);
            if (unit && unit->GetTargetObject().Get() == item)
                unit->SetTargetObject(nullptr);
        }
    // The tutorial's highlight on it ends.
    if (item->id == m_highlightedId) {
        StopHighlight();
        m_highlightedId = -1;
    }
    // Out of the list.
    m_items.erase(held);
    // The item panel follows.
    if (m_level)
        m_level->Panels().RefreshInventoryPanel(-1);
    return true;
}

void CHotelInventory::Update(bool paused, float appearSpeed, double t, double dt)
{
    // Only the oldest flight moves; the next one starts on the following steps.
    if (!paused && !m_flights.empty()) {
        const Engine::ref_ptr<CHotelFly> oldest = m_flights.front();
        oldest->Update(t, dt);
        if (!oldest->IsRunning())
            m_flights.erase(m_flights.begin());
    }
    // Nothing animates until an icon says so below.
    m_animating = false;
    if (paused)
        return;
    // Icons fade while their item is not in the air.
    const float step = float(dt) * appearSpeed;
    for (const ItemRef& item : m_items) {
        if (IsInFlight(item->id))
            continue;
        bool finished = false;
        if (item->vanish) {
            item->appearValue -= step;
            if (item->appearValue <= 0.0f) {
                item->appearValue = 0.0f;
                finished = true;
            }
        } else {
            item->appearValue += step;
            if (item->appearValue >= 1.0f) {
                item->appearValue = 1.0f;
                finished = true;
            }
        }
        m_animating = m_animating || !finished;
    }
}

bool CHotelInventory::IsInFlight(int32_t itemId) const
{
    return std::any_of(m_flights.begin(), m_flights.end(),
                       [itemId](const Engine::ref_ptr<CHotelFly>& flight) { return flight->GetTargetId() == itemId; });
}

void CHotelInventory::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(int32_t(m_items.size()));
        for (const ItemRef& item : m_items) {
            const int32_t id = item->id;
            archive.Write(&id, kIdBytes);
        }
        return;
    }
    int32_t count = 0;
    archive.ReadInt(count);
    // A count that the record cannot hold is refused before anything is read for it.
    if (count < 0)
        throw Engine::CException(kReadError, count, 0);
    if (Engine::CAbstractFile* stream = archive.GetStream()) {
        const int64_t left = int64_t(stream->GetSize()) - int64_t(stream->Tell());
        const int64_t wanted = int64_t(count) * kIdBytes;
        if (wanted > left)
            throw Engine::CException(kReadError, int32_t(std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max())),
                                     int32_t(std::max<int64_t>(left, 0)));
    }
    std::vector<ItemRef> restored;
    restored.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        archive.Read(&id, kIdBytes);
        ItemRef object = m_level ? m_level->Objects().GetObjectById(id) : ItemRef();
        // A record of another level (or a damaged one) names an object this level lacks.
        if (!object || !IsAliveObject(object.Get())) {
            CLog::Get().WriteLine("CHotelInventory::Serialize(...) : FAILED : the saved inventory names object %d, "
                                  "which the level does not have",
                                  id);
            throw Engine::CException(kReadError, kIdBytes, 0);
        }
        restored.push_back(object);
    }
    for (const ItemRef& item : restored)
        InsertItem(item.Get(), false, true);
}

int32_t CHotelInventory::FindTargetItemIndex() const
{
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level ? m_level->Units().GetSelectedUnit() : nullptr;
    const ItemRef target = unit ? unit->GetTargetObject() : nullptr;
    if (!target)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Get() == target.Get())
            return int32_t(i);
    return -1;
}

bool CHotelInventory::IsItemHeld(int32_t index) const
{
    if (!m_level || index < 0 || size_t(index) >= m_items.size())
        return false;
    const IGameObject* item = m_items[size_t(index)].Get();
    for (int32_t id : kCarriers) {
        const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level->Units().FindUnit(id);
        if (unit && unit->GetTargetObject().Get() == item)
            return true;
    }
    return false;
}

void CHotelInventory::UseItemAt(int32_t index)
{
    // The panel offers only indices of held items; anything else is not a click on an item.
    if (!m_level || index < 0 || size_t(index) >= m_items.size())
        return;
    const ItemRef item = m_items[size_t(index)];
    if (m_level->GetScreenMode() == kCombineMode) {
        m_level->Combine().AddItemToCombine(item.Get());
        return;
    }
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level->Units().GetSelectedUnit();
    if (!unit)
        return;
    unit->SetTargetObject(item.Get());
    // A need item is not carried: it is used at once, and let go either way.
    if (item->inventoryType == kNeedItemType) {
        if (!m_level->PointerInput().IsDraggedUnit(unit.Get()))
            m_level->Panels().UseNeedItem(item.Get());
        unit->SetTargetObject(nullptr);
    }
}

void CHotelInventory::ClearSelectedUnitTarget()
{
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level ? m_level->Units().GetSelectedUnit() : nullptr;
    if (!unit)
        return;
    unit->targetInUse = 0;
    unit->SetTargetObject(nullptr);
}

void CHotelInventory::SetSelectedUnitTarget(IGameObject* item)
{
    if (const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level ? m_level->Units().GetSelectedUnit() : nullptr)
        unit->SetTargetObject(item);
}

void CHotelInventory::StartTutorialEmitter(int32_t itemId)
{
    if (!m_level)
        return;
    const ItemRef object = m_level->Objects().GetObjectById(itemId);
    if (!object || !Contains(object.Get()))
        return;
    m_highlightedId = itemId;
    // The panel moves it onto the item's icon (SetHighlightRect).
    m_highlight = m_level->Emitters().AddRuntimeEmitter(kHighlightFile, Engine::Geometry::CVector2{}, kHighlightEffect);
}

void CHotelInventory::UpdateHighlight(double t, double dt)
{
    if (const Engine::ref_ptr<Particles::CVulkEmitterInstance> effect = m_highlight.Lock())
        effect->Update(float(t), float(dt));
}

void CHotelInventory::SetHighlightRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (const Engine::ref_ptr<Particles::CVulkEmitterInstance> effect = m_highlight.Lock())
        effect->SetPosition(float((left + right) / 2), float((top + bottom) / 2), 0.0f);
}

bool CHotelInventory::GetHighlightPoint(Engine::Geometry::CVector2& point) const
{
    const Engine::ref_ptr<Particles::CVulkEmitterInstance> effect = m_highlight.Lock();
    if (!effect)
        return false;
    const Engine::Geometry::CVector3 position = effect->GetPosition();
    point = {position.x, position.y};
    return true;
}

int32_t CHotelInventory::IndexOfHighlightedItem() const
{
    if (m_highlightedId == -1)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->id == m_highlightedId)
            return int32_t(i);
    return -1;
}

bool CHotelInventory::IsHighlightAlive() const { return m_highlight.IsAlive(); }

void CHotelInventory::StopHighlight()
{
    if (const Engine::ref_ptr<Particles::CVulkEmitterInstance> effect = m_highlight.Lock()) {
        effect->SetEmitting(false);
        // Handed back to its file: nothing steps the controls' effects once the inventory lets
        // go of the highlight, so its last sparks stood frozen in the file for good, and a
        // puzzle, which draws that file over its board, showed them at the inventory's place.
        const Engine::ref_ptr<HotelData::CHotelGameData>& resources =
            m_level ? m_level->Resources().GetResourceSet() : Engine::ref_ptr<HotelData::CHotelGameData>();
        const Engine::ref_ptr<Particles::CVulkFileLocalManager> set =
            resources ? resources->GetControlEffects() : nullptr;
        if (const Engine::ref_ptr<Particles::CVulkFile> file = set ? set->FindVulkFile(kHighlightFile) : nullptr)
            file->ReleaseInstance(effect.Get());
    }
    m_highlight = nullptr;
}

Engine::Geometry::CVector2 CHotelInventory::GetFlightTarget(const IGameObject* item) const
{
    if (!item || !IsPaper(*item))
        return m_flyTarget;
    float x = 0.0f, y = 0.0f;
    IHotelGameInterface* menu = m_level ? m_level->GetGameInterface() : nullptr;
    if (menu && menu->GetFolderButtonCentre(x, y))
        return {x, y};
    // Without the dashboard's folder the paper ends where the items do.
    if (m_level)
        m_level->Diagnostics().RefuseOnce("CHotelInventory::GetFlightTarget", "the dashboard's papers folder");
    return m_flyTarget;
}

void CHotelInventory::AddItemWithFly(IGameObject* item, IGameObject* source, bool fromMiniGame, double extraDelay)
{
    const auto* placed = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(item);
    if (!placed || !m_level)
        return;
    // How long the flight takes.
    const float duration = m_level->Resources().GetFloatSetting(fromMiniGame ? kFlyTimeMiniGame : kFlyTime);
    // The quest's sound, if one waits for this item.
    m_level->Sounds().PlayQuestSoundIfDue();
    // Behind the flights already queued.
    const double start = GetPendingFlightTime() + extraDelay;
    // From the source object while it lives, else from the item itself.
    const auto* from = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(source);
    const CHotelPlaceObject* sourceLink = from && IsAliveObject(from) ? &from->GetMainLink() : nullptr;
    // Into the papers folder for a paper, into the item panel for anything else.
    const Engine::Geometry::CVector2 end = GetFlightTarget(item);
    Engine::ref_ptr<CHotelFly> flight;
    if (IsPaper(*item))
        flight = new CHotelFlySourceToFolder(m_level, item->id, placed->GetMainLink(), sourceLink, start, duration,
                                             m_screenCentre.x, m_screenCentre.y, end.x, end.y);
    else
        flight = new CHotelFlySourceToDest(m_level, item->id, placed->GetMainLink(), sourceLink, start, duration,
                                           m_screenCentre.x, m_screenCentre.y, end.x, end.y);
    // Queued behind the others.
    m_flights.push_back(flight);
}

double CHotelInventory::GetPendingFlightTime() const
{
    // Only the oldest flight's time line moves; the others still stand at their start, so each
    // one adds its whole length and the next flight starts as the last one ends.
    double pending = 0.0;
    for (const Engine::ref_ptr<CHotelFly>& flight : m_flights) {
        const CHotelFly::CCurveList* line = flight->GetTimeLine();
        if (flight->IsFirstUpdatePending() || !line)
            pending += double(flight->GetPhaseDuration());
        else
            pending += line->GetLength() - (line->GetTime() - line->GetStart());
    }
    return pending;
}

void CHotelInventory::DrawFlights()
{
    for (const Engine::ref_ptr<CHotelFly>& flight : m_flights)
        flight->Draw();
}

bool CHotelInventory::HasFlights() const { return !m_flights.empty(); }
