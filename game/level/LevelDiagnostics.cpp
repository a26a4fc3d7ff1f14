// The level's diagnostics: the load-time dumps and checks, the dump of the objects, and the
// notes said once per level.
#include "game/level/LevelDiagnostics.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelGameApplication.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;

namespace {

constexpr const char* kRoomsSection = "Rooms";
constexpr const char* kPortalsSection = "Portals";
constexpr const char* kCheckPortalsSection = "Checking Portals";
constexpr const char* kCheckParticlesSection = "Checking Level Vulk Objects";
constexpr const char* kCheckQuestFailsSection = "Checking Quest Fails";
// A room that a portal lacks is written as this id.
constexpr int32_t kMissingRoomId = -1;
constexpr int32_t kUseQuestKind = 1;
// A quest whose unit mask equals this value is not asked for a FAIL_UNIT_ text.
constexpr int32_t kAllUnitsQuestMask = 255;

int32_t RoomIdOf(const CHotelRoom* room) { return room ? room->id : kMissingRoomId; }

} // namespace

void CLevelDiagnostics::DumpRooms() const
{
    CLog& log = CLog::Get();
    log.BeginSection(kRoomsSection);
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms())
        log.WriteLine("Room = %d", room->id);
    log.EndSection();
}

void CLevelDiagnostics::DumpPortals() const
{
    CLog& log = CLog::Get();
    log.BeginSection(kPortalsSection);
    for (const std::unique_ptr<CHotelPortal>& portal : m_level.Rooms().GetPortals())
        log.WriteLine("Room1 = %d, Room2 = %d", RoomIdOf(portal->GetRoomA()), RoomIdOf(portal->GetRoomB()));
    log.EndSection();
}

// Tests only the two ends of a portal's line against the block mask, not the cells between them. A
// portal is reported when at least one end is blocked or outside the grid.
void CLevelDiagnostics::CheckPortals() const
{
    CLog& log = CLog::Get();
    log.BeginSection(kCheckPortalsSection);
    const CLevelNavigation& navigation = m_level.Navigation();
    const CVector2 origin = navigation.GetGridOrigin();
    for (const std::unique_ptr<CHotelPortal>& portal : m_level.Rooms().GetPortals()) {
        CVector2 ends[2];
        if (portal->HasLine()) {
            ends[0] = portal->GetLineStart();
            ends[1] = portal->GetLineEnd();
        } else if (portal->GetObject()) {
            ends[0] = ends[1] = portal->GetPosition();
        }
        bool blocked[2] = {false, false};
        CVector2 cells[2];
        for (int i = 0; i < 2; ++i) {
            // World to cell: x is (x + 2y - origin.x) / 32 and y is (y - x/2 - origin.y) / 16.
            // With the origin at 0,0 the point (64, 48) gives 160 / 32 = 5 and 16 / 16 = 1, cell
            // (5, 1).
            cells[i] = {(ends[i].x + 2.0f * ends[i].y - origin.x) * 0.03125f,
                        (ends[i].y - 0.5f * ends[i].x - origin.y) * 0.0625f};
            // NaN and infinity fail this comparison too. Converting such a value, or one beyond
            // the int32_t range, to an integer is undefined, so it becomes -1 and counts as
            // blocked.
            const bool finite = std::fabs(cells[i].x) < 1.0e9f && std::fabs(cells[i].y) < 1.0e9f;
            const int32_t cx = finite ? int32_t(cells[i].x) : -1;
            const int32_t cy = finite ? int32_t(cells[i].y) : -1;
            // The bounds come first, so the mask is asked only about cells inside the grid.
            blocked[i] = cx < 0 || cy < 0 || cx >= navigation.GetGridWidth() || cy >= navigation.GetGridHeight() ||
                         navigation.IsCellSet(navigation.GetBlockMask(), cx, cy);
        }
        if (!blocked[0] && !blocked[1])
            continue;
        // The report is built in pieces on one log line: the rooms here, then each blocked end,
        // then the line's close after the loop.
        log.Write("Portal between Room1 = %d and Room2 = %d is wrong", RoomIdOf(portal->GetRoomA()),
                  RoomIdOf(portal->GetRoomB()));
        for (int i = 0; i < 2; ++i) {
            // Without a line both ends are the same point: it is reported once.
            if (!blocked[i] || (i == 1 && !portal->HasLine()))
                continue;
            log.WriteRaw(" [(point = %f, %f), (iso = %f, %f)]", double(ends[i].x), double(ends[i].y),
                         double(cells[i].x), double(cells[i].y));
        }
        log.WriteRawLine("%s", "");
    }
    log.EndSection();
}

// Logs each emitter that has at least one of the two view-saving flags off. Without a scene file
// the section stays empty.
void CLevelDiagnostics::CheckParticleObjects() const
{
    CLog& log = CLog::Get();
    log.BeginSection(kCheckParticlesSection);
    if (const auto& sceneFile = m_level.Resources().GetSceneFile()) {
        PlaceSDK::ForEachObject(&sceneFile->GetModel(), [&log](PlaceSDK::CPlaceObject* object) {
            const auto* emitter = Engine::DynamicCast<PlaceSDK::CPlaceVulkObject>(object);
            if (!emitter || object->GetKind() != PlaceSDK::kPlaceEmitter)
                return;
            // The container clip is the emitter's culling by its bounds; freezing while
            // invisible is its update only while in view.
            const bool clip = emitter->boundsCulling;
            const bool freeze = emitter->updateOnlyInView;
            if (clip && freeze)
                return;
            // Climbs to the outermost group, whose layer is preferred over the object's own. The
            // depth limit ends the climb even if the parent links form a loop.
            const PlaceSDK::CPlaceObject* top = object;
            for (int depth = 0; top->GetParentGroup() && depth < PlaceSDK::CPlaceGroupObject::kMaxNesting + 1; ++depth)
                top = top->GetParentGroup();
            const PlaceSDK::CPlaceLayer* layer = top->GetLayer() ? top->GetLayer() : object->GetLayer();
            log.WriteLine("Object : %s, Layer : %s, Container Clip = %s, Freeze Invisible = %s",
                          object->GetName().c_str(), layer ? layer->GetName().c_str() : "", clip ? "ON" : "OFF",
                          freeze ? "ON" : "OFF");
        });
    }
    log.EndSection();
}

// Logs the failure text keys that the locale lacks, for unsolved quests of kind 1 only.
void CLevelDiagnostics::CheckQuestFails() const
{
    CLog& log = CLog::Get();
    log.BeginSection(kCheckQuestFailsSection);
    if (IHotelQuestManager* questManager = m_level.GetQuestManager()) {
        const Engine::CLocaleManager* locale = GetHotelLocale();
        // With no locale at all, every key passed in counts as missing and is logged.
        auto check = [&log, locale](const Engine::CString& key) {
            if (key.IsEmpty() || !locale || !locale->HasString(key.c_str()))
                log.WriteLine("%s", key.c_str());
        };
        std::vector<IHotelQuestManager::SQuestFailInfo> quests;
        questManager->GetQuestFailInfo(quests);
        for (const IHotelQuestManager::SQuestFailInfo& quest : quests) {
            if (quest.solved || quest.kind != kUseQuestKind)
                continue;
            // An unnamed quest passes an empty key instead of a bare "FAIL_", and the check logs
            // it as an empty entry.
            if (quest.targetId != 0 || quest.secondFlag)
                check(quest.name.IsEmpty() ? Engine::CString() : Engine::CString("FAIL_") + quest.name);
            // Independent of the test above, so one quest can give two lines: name "DOOR",
            // targetId 5 and unitMask 1 check both FAIL_DOOR and FAIL_UNIT_DOOR.
            if (quest.unitMask != kAllUnitsQuestMask)
                check(quest.name.IsEmpty() ? Engine::CString() : Engine::CString("FAIL_UNIT_") + quest.name);
        }
    }
    log.EndSection();
}

// Runs on each press of the developer dump key, so it may appear many times in one log. Screen
// positions are cut to whole numbers: 12.9 is written as 12.
void CLevelDiagnostics::DumpObjects() const
{
    CLog& log = CLog::Get();
    log.BeginSection(kObjectsSection);
    for (const auto& [id, object] : m_level.Objects().GetObjectMap())
        log.WriteLine(kObjectDumpLine, object->GetName().c_str(), object->id, object->IsVisible() ? 1 : 0,
                      object->IsHoverable() ? 1 : 0, int32_t(object->screenPosition.x),
                      int32_t(object->screenPosition.y));
    log.EndSection();
}

// Only the operation is the key: a second call with the same operation and a different reason
// writes nothing. Names are compared by text but kept as plain char pointers, so pass literals or
// strings that outlive this object.
void CLevelDiagnostics::RefuseOnce(const char* operation, const char* what) const
{
    for (const char* refused : m_refused)
        if (std::strcmp(refused, operation) == 0)
            return;
    m_refused.push_back(operation);
    CLog::Get().WriteLine(kNotBuilt, operation, what);
}

// Asking uses up the notice: the first call with a key records it and returns true, later ones
// return false. The caller does the logging, as DrawDebugGrid does with "debug.tile" to avoid a
// line on every draw. These keys are kept apart from the operations of RefuseOnce.
bool CLevelDiagnostics::FirstNotice(const char* key) const
{
    for (const char* noticed : m_noticed)
        if (std::strcmp(noticed, key) == 0)
            return false;
    m_noticed.push_back(key);
    return true;
}
