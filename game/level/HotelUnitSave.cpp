// The unit's record in a saved game. One routine both writes and reads, in this order, all
// little-endian (int32 and float32 4 bytes, byte 1, points as two 4-byte values, strings in
// the archive's string form):
//
//    1 the object part (IGameObject), alpha 1.0 just before it
//    2 hint active (byte), glided (byte), jap counter (int)
//    3 hint target id, hint second id (int)           4 hint target point (2 floats)
//    5 hint camera byte, hint has-point byte           6 hint camera point (2 floats)
//    7 balloon size (2 ints)                           8 shadow style (byte)
//    9 facing (float)                                 10 room title's room id (int)
//   11 animation clock (float)                        12 remembered cell (2 floats)
//   13 state (int; a state of a running command loads as standing), idle clock, talk clock,
//      point-of-interest wait (floats)
//   14 talk threshold (float), room id (int)          15 position (2 floats)
//   16 cold (byte), relaxing (byte), relax clock (float)
//   17 time until relax (float), relax variant (int), last pattern kind (int)
//   18 look-at pending (byte)                         19 look-at point (2 floats)
//   20 help text, balloon text (strings)              21 hint text width (int)
//   22 balloon clock (float), help show time, help hide time, 0, 0, need cycle index (ints)
//   23 balloon shows a need (byte), balloon visible (byte), balloon alpha (float)
//   24 hold position (byte), bark enabled (byte), need-fall factor (float)
//   25 a zero byte, a zero int
//   26 per need (eat, rest, fun): charge gauge (float), full (byte)
//   27 the three need values (floats)
//   28 last point of interest id, point-of-interest target id (ints, -1 none)
//   29 help items: count (int), then each item (CHelpItem::Serialize)
//   30 balloon item ids: count (int), then each id (int)
//
// A saved game is outside data: a negative count, or one that cannot fit in the bytes left,
// is refused with the archive's read error before anything is allocated for it; a need turn
// outside the needs, a float that is not a number, a point farther from 0 than the saved
// game's coordinates go and a second room id other than the object part's are refused too.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/base/Exception.h"
#include "engine/core/io/ArchiveFields.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitBalloon.h"

namespace HotelObjects {

namespace {

constexpr const char* kReadError = "Archive serialization error: Cannot read %d bytes, %d readed";
constexpr const char* kBadFloat = "CHotelUnit::Serialize(...) : FAILED : the saved record holds a value that is not a number";
constexpr const char* kPointOutOfRange =
    "CHotelUnit::Serialize(...) : FAILED : the saved point (%g, %g) lies farther than %g from 0";
// The fewest bytes a help item takes: an empty text (1), near (1), object id (4), squared
// radius (4) and an empty room list (4).
constexpr int64_t kHelpItemMinBytes = 14;

// One transfer of a field in the archive's direction.
class CFieldIO : public CArchiveFields
{
public:
    using CArchiveFields::CArchiveFields;

    // A float read must be a number: clocks, gauges and facings go into the game's arithmetic
    // and conversions to whole numbers.
    void Float(float& value)
    {
        float read = value;
        CArchiveFields::Float(read);
        if (!Storing() && !std::isfinite(read))
            throw Engine::CException(kBadFloat);
        value = read;
    }
    // A point of the world or the grid, within the saved game's coordinate range.
    void Point(Engine::Geometry::CVector2& value)
    {
        Engine::Geometry::CVector2 read = value;
        Float(read.x);
        Float(read.y);
        const float most = float(HotelLevel::kMostSavedCoordinate);
        if (!Storing() && (std::fabs(read.x) > most || std::fabs(read.y) > most))
            throw Engine::CException(kPointOutOfRange, double(read.x), double(read.y), double(most));
        value = read;
    }
    void Size(Engine::Geometry::CPoint& value)
    {
        Int(value.x);
        Int(value.y);
    }
    // A field that is always written as 0 and ignored when read.
    void ZeroInt()
    {
        int32_t zero = 0;
        Int(zero);
    }
    void ZeroByte()
    {
        uint8_t zero = 0;
        Byte(zero);
    }

};

// Refuses a count read from the archive that is negative or needs more bytes than are left.
void CheckCount(::CArchive& archive, int32_t count, int64_t bytesEach)
{
    if (count < 0)
        throw Engine::CException(kReadError, count, 0);
    Engine::CAbstractFile* stream = archive.GetStream();
    const int32_t position = stream ? stream->Tell() : 0;
    const int32_t size = stream ? stream->GetSize() : 0;
    const int64_t left = position >= 0 && size > position ? int64_t(size) - position : 0;
    const int64_t wanted = int64_t(count) * bytesEach;
    if (wanted > left) {
        const int64_t shown = std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max());
        throw Engine::CException(kReadError, int32_t(shown), int32_t(left));
    }
}

// The id of a point of interest that the level still holds, else -1.
int32_t LiveObjectId(const CHotelLevel* level, const Engine::ref_ptr<IGameObject>& object)
{
    if (!object || !level)
        return -1;
    return level->Objects().GetObjectById(object->id).Get() == object.Get() ? object->id : -1;
}

// The level's object of that id when it is alive and a point of interest, else none.
Engine::ref_ptr<IGameObject> FindPointOfInterest(const CHotelLevel* level, int32_t id)
{
    if (id == -1 || !level)
        return {};
    Engine::ref_ptr<IGameObject> object = level->Objects().GetObjectById(id);
    if (!object || !Engine::DynamicCast<CHotelPOI>(object.Get()))
        return {};
    return object;
}

} // namespace

void CUnitBalloon::CHelpItem::Serialize(::CArchive& archive)
{
    CFieldIO io(archive);
    io.String(text);
    io.Byte(nearFlag);
    io.Int(objectId);
    io.Float(squaredRadius);
    int32_t count = int32_t(rooms.size());
    io.Int(count);
    if (!io.Storing()) {
        CheckCount(archive, count, 4);
        rooms.assign(size_t(count), 0);
    }
    for (int32_t& room : rooms)
        io.Int(room);
}

bool CHotelUnit::Serialize(::CArchive& archive, int32_t version)
{
    CFieldIO io(archive);
    // The object part, always at full opacity.
    alpha = 1.0f;
    IGameObject::Serialize(archive, version);
    alpha = 1.0f;
    // Hint record.
    io.Byte(m_hint.hintActive);
    io.Byte(m_hint.hintGlided);
    io.Int(m_hint.japCounter);
    io.Int(m_hint.hintTargetId);
    io.Int(m_hint.hintSecondId);
    io.Point(m_hint.hintTargetPoint);
    io.Byte(m_hint.hintCamera);
    io.Byte(m_hint.hintHasPoint);
    io.Point(m_hint.hintCameraPoint);
    // The balloon's size, the shadow, the facing, the room title, the animation clock, the remembered cell.
    io.Size(m_balloon.balloonSize);
    io.Byte(shadowStyle);
    io.Float(facing);
    io.Int(m_roomTitle.titleRoomId);
    io.Float(animationClock);
    io.Point(rememberedCell);
    // The record holds no pattern and no command: a unit saved in a state that only its
    // running command carries (charging, working, resting, waking up, kicking) would come back
    // frozen in that pose with nothing to end it. It comes back standing, free for the player's
    // next order.
    io.Int(state);
    if (!io.Storing() && state != kUnitWalking && state != kUnitStanding && state != kUnitDancing && !m_pattern)
        state = kUnitStanding;
    io.Float(idleClock);
    io.Float(talkClock);
    io.Float(poiWait);
    io.Float(talkThreshold);
    // The room again, as the object part wrote it: a record whose two room ids differ would
    // move the unit into a room the object part's check never saw (and its next save would then
    // be refused).
    const int32_t objectRoom = roomId;
    io.Int(roomId);
    if (!io.Storing() && roomId != objectRoom) {
        const int32_t read = roomId;
        roomId = objectRoom;
        throw Engine::CException("CHotelUnit::Serialize(...) : FAILED : unit %d's record names room %d and room %d",
                                 id, objectRoom, read);
    }
    io.Point(position);
    // Cold and rest, the last pattern, where to look.
    io.Flag(inCold);
    io.Byte(m_relax.relaxing);
    io.Float(m_relax.relaxClock);
    io.Float(m_relax.timeUntilRelax);
    io.Int(m_relax.relaxVariant);
    io.Int(lastPatternKind);
    io.Byte(lookAtPending);
    io.Point(lookAtPoint);
    // Balloon; a loaded balloon starts hidden and fades in again.
    io.String(m_balloon.helpText);
    io.String(m_balloon.balloonText);
    io.Int(m_balloon.hintTextWidth);
    io.Float(m_balloon.balloonClock);
    io.Int(m_balloon.helpShowTime);
    io.Int(m_balloon.helpHideTime);
    io.ZeroInt();
    io.ZeroInt();
    io.Int(m_balloon.needCycleIndex);
    // The balloon's turn among the needs: the game counts it on modulo the needs.
    if (!io.Storing() && (m_balloon.needCycleIndex < 0 || m_balloon.needCycleIndex >= kNeedKinds))
        throw Engine::CException("CHotelUnit::Serialize(...) : FAILED : the need turn %d is not one of the %d needs",
                                 m_balloon.needCycleIndex, kNeedKinds);
    io.Byte(m_balloon.balloonShowsNeed);
    io.Byte(m_balloon.balloonVisible);
    io.Float(m_balloon.balloonAlpha);
    if (!io.Storing())
        m_balloon.balloonAlpha = 0.0f;
    // Holding still, the bark, how fast the needs fall.
    io.Byte(holdPosition);
    io.Byte(m_hint.barkEnabled);
    io.Float(m_needs.needFallFactor);
    io.ZeroByte();
    io.ZeroInt();
    // Gauges and needs.
    for (int32_t i = 0; i < kNeedKinds; ++i) {
        io.Float(m_needs.chargeGauge[i]);
        io.Byte(m_needs.chargeFull[i]);
    }
    for (CNeed& need : m_needs.needs)
        need.Serialize(archive);
    // Points of interest, by id.
    int32_t lastId = LiveObjectId(level, m_lastPOI);
    int32_t currentId = LiveObjectId(level, m_currentPOI);
    io.Int(lastId);
    io.Int(currentId);
    if (!io.Storing()) {
        m_lastPOI = FindPointOfInterest(level, lastId);
        m_currentPOI = FindPointOfInterest(level, currentId);
    }
    // Help items and the balloon's item ids.
    m_balloon.SerializeItems(archive);
    return true;
}

void CUnitBalloon::SerializeItems(::CArchive& archive)
{
    CFieldIO io(archive);
    int32_t helpCount = int32_t(m_helpItems.size());
    io.Int(helpCount);
    if (io.Storing()) {
        for (CHelpItem& item : m_helpItems)
            item.Serialize(archive);
    } else {
        CheckCount(archive, helpCount, kHelpItemMinBytes);
        std::vector<CHelpItem> items(static_cast<size_t>(helpCount));
        for (CHelpItem& item : items)
            item.Serialize(archive);
        m_helpItems = std::move(items);
    }
    // The balloon's item ids.
    int32_t idCount = int32_t(m_balloonItemIds.size());
    io.Int(idCount);
    if (io.Storing()) {
        for (int32_t& itemId : m_balloonItemIds)
            io.Int(itemId);
    } else {
        CheckCount(archive, idCount, 4);
        std::vector<int32_t> ids(static_cast<size_t>(idCount));
        for (int32_t& itemId : ids)
            io.Int(itemId);
        m_balloonItemIds = std::move(ids);
    }
}

} // namespace HotelObjects
