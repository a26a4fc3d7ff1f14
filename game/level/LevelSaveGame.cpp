// The level's saved game: one flat record, written and read by CHotelLevel::Serialize in the
// archive's direction. The record has no chunks, tags, lengths or version of its own (the game
// screen puts its version in front). Little-endian; a flag is one byte (any non-zero byte
// reads as true), an int32 and a float 4 bytes, a double 8, a pair two floats (x, y), a
// rectangle four int32 (left, top, right, bottom). In this order:
//
//    1 goals dialog open (flag: visible, not transparent, not fading out; read into
//      the stage flow's reopenGoalsDialog)
//    2 input enabled (flag)                  3 camera position (pair)
//    4 previous camera position (pair)       5 zoom target (float)      6 zoom (float)
//    7 music tracks started (int32)          8 dog hint enabled (flag)
//    9 end reached (flag)                   10 final cut running (flag)
//   11-15 dashboard buttons 4000 .. 4004 enabled (five flags)
//   16 intro pending (flag; read back as false: a loaded game never shows the intro)
//   17 bones collected (int32)              18 firewood burning (flag)
//   19 firewood time left (float)           20 drop orders given (int32)
//   21 selected unit's id (int32, -1 none)  22 needs activated (three flags)
//   23 the records of units 50001, 50002, 50003 (no count, no ids)
//   24 object count (int32)                 25 per object: id (int32), its record
//   26 room count (int32)                   27 per room: id (int32), its record
//   28 roof-part count (int32)              29 per roof part: id (int32), its record
//   30 achievements: (kind, count) int32 pairs in ascending kind order, closed by (-1, -1)
//   31 puzzles solved (int32)               32 hint-highlighted object (int32, 0 none)
//   33 stranger appearances (int32)         34 camera limits (rectangle)
//   35 the inventory's record               36 the quests' record
//   37 the tutorial's record                38 dog hints used (int32)
//   39 first bone found (flag)              40 first-bone balloon shown (flag)
//   41 seconds without the hint button (double)
//   42 hint reminders shown (int32)
//   then what tutorial steps set that fields 1 - 42 do not hold:
//   43 need icons highlighted (three flags) 44 selected unit's highlight shown (flag)
//
// Saved objects: every object of the object list with an id below 100000, and any other that
// waits for a trigger key (trigger, second trigger or owned trigger); the rest is decoration.
// Saving drops every unit's target object and settles a combination still being animated;
// firewood still flying to the fireplace is written as burning (the fire it will light), and
// what a message on show hands over at its end is handed over first (no message is saved).
//
// A saved game is outside data and the record cannot be resynchronised (nothing in it says
// how long a nested record is), so reading stops with an Engine::CException at the first
// thing that does not fit this level: an object, room or roof part it does not have (named),
// a negative count or one larger than the level's objects, rooms or roof parts, a counter
// below 0 or above kMostSavedCounter (the game counts on from it), a float that is not finite,
// a camera point or limit farther than kMostSavedCoordinate from 0, a zoom outside 0 .. 1. A
// selected unit the level does not have is ignored.
// A level without quests or a tutorial writes the record of an empty one and reads back only
// that. The level that failed to read is abandoned by its owner.
#include <cmath>
#include <cstdint>

#include "engine/core/base/Exception.h"
#include "engine/core/io/ArchiveFields.h"
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelInventory.h"
#include "game/level/RoofPart.h"

using namespace HotelLevel;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace {

// The units in the order of their records.
constexpr int32_t kSavedUnitOrder[] = {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId,
                                       HotelObjects::kDogId};

// One transfer of a field in the archive's direction, with the checks a read value needs.
class CLevelRecordIO : public CArchiveFields
{
public:
    using CArchiveFields::CArchiveFields;
    using CArchiveFields::Float;
    using CArchiveFields::Double;

    // A counter that the game goes on counting from: 0 .. kMostSavedCounter.
    void Counter(int32_t& value, const char* what)
    {
        int32_t read = value;
        Int(read);
        if (!Storing())
            CheckCounter(read, what);
        value = read;
    }
    static void CheckCounter(int32_t value, const char* what)
    {
        if (value < 0)
            throw Engine::CException(kSavedGameNegative, what, value);
        if (value > kMostSavedCounter)
            throw Engine::CException(kSavedGameCounterTooLarge, what, value, kMostSavedCounter);
    }
    // A float that must lie within least .. most.
    void Ranged(float& value, float least, float most, const char* what)
    {
        float read = value;
        Float(read, what);
        if (!Storing() && (read < least || read > most))
            throw Engine::CException(kSavedGameOutOfRange, what, double(read), double(least), double(most));
        value = read;
    }
    // A count of records that must lie within 0 .. most.
    int32_t Count(int32_t count, int32_t most, const char* what)
    {
        Int(count);
        if (!Storing() && (count < 0 || count > most))
            throw Engine::CException(kSavedGameBadCount, what, count, most);
        return count;
    }
    // A float or double that must be finite.
    void Float(float& value, const char* what)
    {
        float read = value;
        Float(read);
        if (!std::isfinite(read))
            throw Engine::CException(kSavedGameBadValue, what);
        value = read;
    }
    void Double(double& value, const char* what)
    {
        double read = value;
        Double(read);
        if (!std::isfinite(read))
            throw Engine::CException(kSavedGameBadValue, what);
        value = read;
    }
    // A world point.
    void Pair(Engine::Geometry::CVector2& value, const char* what)
    {
        const float most = float(kMostSavedCoordinate);
        Ranged(value.x, -most, most, what);
        Ranged(value.y, -most, most, what);
    }
    // A world rectangle.
    void Rect(Engine::Geometry::CRect& value, const char* what)
    {
        Engine::Geometry::CRect read = value;
        Int(read.left);
        Int(read.top);
        Int(read.right);
        Int(read.bottom);
        for (const int32_t side : {read.left, read.top, read.right, read.bottom})
            if (!Storing() && (side < -kMostSavedCoordinate || side > kMostSavedCoordinate))
                throw Engine::CException(kSavedGameOutOfRange, what, double(side), double(-kMostSavedCoordinate),
                                         double(kMostSavedCoordinate));
        value = read;
    }
};

// Whether the object's state goes into the saved game.
bool IsSavedObject(const IGameObject& object)
{
    return object.id < kFirstUnsavedObjectId || object.trigger != HotelObjects::kNoKey ||
           object.trigger2 != HotelObjects::kNoKey || object.ownedTrigger != HotelObjects::kNoKey;
}

// The record of a tutorial without steps: current 0, changed, no steps. Read back, only a
// record without steps fits a level without a tutorial.
void SerializeEmptyTutorial(CLevelRecordIO& io)
{
    int32_t current = 0;
    bool changed = false;
    int32_t steps = 0;
    io.Int(current);
    io.Flag(changed);
    io.Int(steps);
    if (steps != 0)
        throw Engine::CException(kSavedGameTutorialSteps, steps);
}

// The record of a quest manager without stages: stage 0, its clocks at 0, no stages. Read
// back, only a record without stages fits a level without quests.
void SerializeEmptyQuests(CLevelRecordIO& io)
{
    int32_t stage = 0;
    float dogHintClock = 0.0f;
    bool resetClocks = false;
    float stageStart = 0.0f;
    float playTime = 0.0f;
    double soundClock = 0.0;
    int32_t stages = 0;
    io.Int(stage);
    io.Float(dogHintClock, "quest clock");
    io.Flag(resetClocks);
    io.Float(stageStart, "quest clock");
    io.Float(playTime, "quest clock");
    io.Double(soundClock, "quest clock");
    io.Int(stages);
    if (stage != 0 || stages != 0)
        throw Engine::CException(kSavedGameQuestStages, stages, stage);
}

} // namespace

bool CHotelLevel::Serialize(::CArchive& archive)
{
    CLevelRecordIO io(archive);
    const bool storing = io.Storing();
    // The record holds no message on show: what a message hands over at its end is handed over
    // before the objects and the inventory are written, or a game saved (or closed) during the
    // message would load without it.
    if (storing)
        m_videos.SettlePendingObject();

    // 1. The goals dialog: whether it is open now, or whether to open it again. A list that is
    // fading out or fully transparent counts as closed: the continued game would reopen it.
    if (storing) {
        bool open = m_gameInterface && m_gameInterface->IsGoalsDialogOpen();
        io.Flag(open);
    } else {
        io.Flag(m_stageFlow.reopenGoalsDialog);
    }
    // Fields 2 - 20 (see the list above): input, the camera and zoom, the music, the dog's hint,
    // the end and the final cut, the dashboard, the intro, bones, firewood and drop orders.
    io.Flag(inputEnabled);
    CLevelCamera::SSavedView view = m_camera->GetSavedView();
    io.Pair(view.position, "camera position");
    io.Pair(view.previousPosition, "previous camera position");
    io.Ranged(view.zoomTarget, 0.0f, 1.0f, "zoom target");
    io.Ranged(view.zoomPosition, 0.0f, 1.0f, "zoom");
    if (!storing)
        m_camera->RestoreSavedView(view);
    int32_t trackCounter = m_music.GetTrackCounter();
    io.Counter(trackCounter, "music track counter");
    m_music.SetTrackCounter(trackCounter);
    io.Flag(m_dogHint.dogHintOn);
    io.Flag(endReached);
    io.Flag(finalCutRunning);
    for (int32_t button = 0; button < kDashboardButtonCount; ++button) {
        bool enabled = m_panels.IsDashboardEnabled(button);
        io.Flag(enabled);
        m_panels.SetDashboardEnabled(button, enabled);
    }
    // A loaded game never shows the intro again.
    bool introPending = m_intro.IsPending();
    io.Flag(introPending);
    m_intro.SetPending(storing && introPending);
    io.Counter(m_dogHint.bonesCollected, "bone count");
    // 18.-19. Firewood still in the air is written as burning: its log is counted already
    // (field 30), and the record holds no flights that would light the fire after a load.
    if (storing) {
        bool burning = false;
        float timeLeft = 0.0f;
        m_achievementsPart.GetSettledFirewood(burning, timeLeft);
        io.Flag(burning);
        io.Float(timeLeft, "firewood time");
    } else {
        bool burning = m_fireplace.IsBurning();
        float timeLeft = m_fireplace.GetTimeLeft();
        io.Flag(burning);
        io.Float(timeLeft, "firewood time");
        m_fireplace.SetBurning(burning);
        m_fireplace.SetTimeLeft(timeLeft);
    }
    io.Counter(m_pointerInput.DropOrderCounter(), "drag count");

    // 21. The selected unit.
    if (storing) {
        const ref_ptr<CHotelUnit> selected = m_unitsPart.GetSelectedUnit();
        int32_t id = selected ? selected->id : kSavedNoUnit;
        io.Int(id);
    } else {
        int32_t id = kSavedNoUnit;
        io.Int(id);
        if (id != kSavedNoUnit) {
            if (const ref_ptr<CHotelUnit> unit = m_unitsPart.FindUnit(id))
                m_unitsPart.SelectUnit(unit.Get());
            else
                CLog::Get().WriteLine(kSavedGameUnknownUnit, id);
        }
    }

    // 22.-23. Needs activated, then the units.
    for (int32_t need = 0; need < kNeedCount; ++need) {
        bool applied = m_needs.IsStartLowNeedApplied(need);
        io.Flag(applied);
        m_needs.RestoreStartLowNeedApplied(need, applied);
    }
    for (const int32_t unitId : kSavedUnitOrder) {
        const ref_ptr<CHotelUnit> unit = m_unitsPart.FindUnit(unitId);
        if (!unit)
            throw Engine::CException(kSavedGameMissingUnit, unitId);
        if (storing) {
            // A saved game carries no pending target: the unit lets go of it here, as the
            // inventory's clear of the selected unit's target does.
            unit->targetInUse = 0;
            unit->SetTargetObject(nullptr);
        }
        unit->Serialize(archive, kSavedObjectVersion);
    }

    // 24.-25. The objects that can change.
    int32_t saved = 0;
    for (const ref_ptr<IGameObject>& object : m_levelObjects.GetObjects())
        if (IsSavedObject(*object))
            ++saved;
    const int32_t objectCount = io.Count(saved, saved, "object count");
    if (storing) {
        for (const ref_ptr<IGameObject>& object : m_levelObjects.GetObjects())
            if (IsSavedObject(*object)) {
                int32_t id = object->id;
                io.Int(id);
                object->Serialize(archive, kSavedObjectVersion);
            }
    } else {
        for (int32_t i = 0; i < objectCount; ++i) {
            int32_t id = 0;
            io.Int(id);
            const ref_ptr<IGameObject> object = m_levelObjects.GetObjectById(id);
            if (!object || object->GetRefCount() <= 0)
                throw Engine::CException(kSavedGameUnknownObject, id);
            object->Serialize(archive, kSavedObjectVersion);
        }
    }

    // 26.-27. Rooms.
    const int32_t rooms = int32_t(m_levelRooms.GetRooms().size());
    const int32_t roomCount = io.Count(rooms, rooms, "room count");
    for (int32_t i = 0; i < roomCount; ++i) {
        int32_t id = storing ? m_levelRooms.GetRooms()[size_t(i)]->id : 0;
        io.Int(id);
        CHotelRoom* room = storing ? m_levelRooms.GetRooms()[size_t(i)].get() : m_levelRooms.FindRoom(id);
        if (!room)
            throw Engine::CException(kSavedGameUnknownRoom, id);
        room->Serialize(archive);
    }

    // 28.-29. Roof parts.
    const int32_t roofs = int32_t(m_roofParts.GetParts().size());
    const int32_t roofCount = io.Count(roofs, roofs, "roof-part count");
    for (int32_t i = 0; i < roofCount; ++i) {
        int32_t id = storing ? m_roofParts.GetParts()[size_t(i)]->id : 0;
        io.Int(id);
        HotelObjects::CHotelRoofPart* roof = storing ? m_roofParts.GetParts()[size_t(i)].Get() : m_roofParts.Find(id);
        if (!roof)
            throw Engine::CException(kSavedGameUnknownRoofPart, id);
        roof->Serialize(archive, kSavedObjectVersion);
    }

    // 30. Achievements collected; kinds missing from the record keep their counts.
    if (storing) {
        for (auto& [kind, count] : m_achievementsPart.achievementsCollected) {
            int32_t k = kind;
            io.Int(k);
            io.Int(count);
        }
        int32_t end = kSavedAchievementsEnd;
        io.Int(end);
        io.Int(end);
    } else {
        for (;;) {
            int32_t kind = 0;
            int32_t count = 0;
            io.Int(kind);
            io.Int(count);
            if (kind == kSavedAchievementsEnd)
                break;
            if (kind < 0)
                throw Engine::CException(kSavedGameNegative, "achievement kind", kind);
            CLevelRecordIO::CheckCounter(count, "achievement count");
            m_achievementsPart.achievementsCollected[kind] = count;
        }
    }

    // 31.-34. A combination still being animated is settled first, so that the inventory
    // and the quests are written as they will be.
    int32_t puzzlesSolved = m_miniGames.GetSolvedCount();
    io.Counter(puzzlesSolved, "puzzle count");
    m_miniGames.SetSolvedCount(puzzlesSolved);
    if (storing && m_combine->IsCombineRunning())
        m_combine->CompleteCombine();
    io.Int(m_dogHint.hintHighlightedObject);
    io.Counter(m_roomTitles.strangerAppearances, "stranger appearance count");
    Engine::Geometry::CRect limits = m_camera->GetCameraLimits();
    io.Rect(limits, "camera limits");
    if (!storing)
        m_camera->SetCameraLimits(limits);

    // 35.-37. Inventory, quests, tutorial.
    m_inventory->Serialize(archive);
    if (!m_questManager || !m_questManager->Serialize(archive))
        SerializeEmptyQuests(io);
    if (!m_tutorial || !m_tutorial->Serialize(archive))
        SerializeEmptyTutorial(io);

    // Fields 38 - 42: the dog's hints used, the first bone and its balloon, and the hint
    // button's reminders.
    io.Counter(m_dogHint.dogHintsUsed, "dog hint count");
    io.Flag(m_dogHint.firstBoneFound);
    io.Flag(m_dogHint.firstBoneBalloonShown);
    io.Double(m_dogHint.timeWithoutHint, "time without the hint button");
    io.Counter(m_dogHint.remindersShown, "hint reminder count");

    // 43.-44. What tutorial steps set besides.
    for (int32_t need = 0; need < kNeedCount; ++need) {
        bool highlighted = m_tutorialFlags.IsNeedHighlighted(need);
        io.Flag(highlighted);
        m_tutorialFlags.SetNeedHighlighted(need, highlighted);
    }
    bool unitHighlight = m_tutorialFlags.IsSelectedUnitHighlightShown();
    io.Flag(unitHighlight);
    m_tutorialFlags.SetSelectedUnitHighlight(unitHighlight);

    // What follows from the record: the dashboard buttons and the firewood's display spots.
    m_panels.RefreshDashboardButtons();
    m_achievementsPart.SetFirewoodSpotsVisible(m_fireplace.IsBurning());
    return true;
}
