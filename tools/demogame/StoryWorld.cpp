// The story's rooms, ways and objects laid out on the hotel's cells: the yard in front of the
// lobby with its outbuildings, and the hotel's wing as a grid of rooms behind the main door, two
// cells apart (the cells between them are outside every room, so only the portals join them).
#include "tools/demogame/StoryWorld.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "tools/demogame/Level.h"

namespace DemoGame {

namespace {

using SPoint = CPlaceBuilder::SPoint;
using namespace StoryIds;

// The wing's grid: rooms of 20 x 20 cells, 22 cells apart, from the cell (112, 172).
constexpr SCellRect WingRoom(int column, int row)
{
    return {112.0f + 22.0f * float(column), 172.0f + 22.0f * float(row), 132.0f + 22.0f * float(column),
            192.0f + 22.0f * float(row)};
}

SPoint StoryCellCentre(float cx, float cy) { return CellToWorld(cx + 0.5f, cy + 0.5f); }

} // namespace

const std::vector<SStoryRoom>& StoryRooms()
{
    // The keys of the rooms behind the story's doors: the stage keys of the quests that open
    // them, or the owned keys of the locks used by quests without a key of their own.
    static const std::vector<SStoryRoom> rooms = {
        {"yard", kYard, {112, 146, 150, 170}, 0, "Snowy yard", false, false},
        {"lodge", kGuardLodge, {96, 146, 110, 160}, kLodgeKey, "Guard lodge", false, false},
        {"booth", kBooth, {152, 158, 164, 170}, 4301, "Transformer booth", false, false},
        {"garage", kGarage, {96, 164, 110, 180}, 11308, "Garage", false, false},
        {"hall", kHall, WingRoom(0, 0), kHotelDoorKey, "Hotel hall", false, false},
        {"hotel-kitchen", kHotelKitchen, WingRoom(1, 0), 3301, "Hotel kitchen", false, false},
        {"warehouse", kWarehouse, WingRoom(2, 0), 11304, "Warehouse", false, false},
        {"generator-room", kGeneratorRoom, WingRoom(3, 0), 13301, "Generator room", false, false},
        {"hotel-library", kHotelLibrary, WingRoom(0, 1), 5301, "Hotel library", false, false},
        {"staff-corridor", kStaffCorridor, WingRoom(1, 1), 6302, "Staff corridor", false, false},
        {"laundry", kLaundry, WingRoom(2, 1), 8302, "Laundry", false, false},
        {"staff-lounge", kStaffLounge, WingRoom(3, 1), 9304, "Staff lounge", false, false},
        {"washroom", kWashroom, WingRoom(0, 2), 5301, "Washroom", false, false},
        {"director", kDirector, WingRoom(1, 2), 7306, "Director's office", false, false},
        {"left-wing", kLeftWing, WingRoom(2, 2), 11305, "Left wing", false, false},
        {"security", kSecurity, WingRoom(3, 2), 10307, "Security room", false, false},
        {"workshop", kWorkshop, WingRoom(0, 3), 15318, "Workshop", false, false},
        {"conference", kConference, WingRoom(1, 3), 15304, "Conference room", false, false},
        {"expo-hall", kExpoHall, WingRoom(2, 3), 14305, "Expo hall", false, false},
    };
    return rooms;
}

const std::vector<SStoryLink>& StoryLinks()
{
    using HotelIds::kLobby;
    static const std::vector<SStoryLink> links = {
        {kLobby, kYard, 0, 0},
        {kGuardLodge, kYard, 18601, kLodgeKey},
        {kYard, kBooth, 18602, 4301},
        {kGarage, kYard, 18603, 11308},
        {kYard, kHall, 18604, kHotelDoorKey},
        {kHall, kHotelKitchen, 18605, 3301},
        {kHotelKitchen, kWarehouse, 18606, 11304},
        {kWarehouse, kGeneratorRoom, 18607, 13301},
        {kHall, kHotelLibrary, 18608, 5301},
        {kHotelLibrary, kWashroom, 0, 0},
        {kHotelKitchen, kStaffCorridor, 18609, 6302},
        {kStaffCorridor, kDirector, 18610, 7306},
        {kStaffCorridor, kLaundry, 18611, 8302},
        {kLaundry, kStaffLounge, 18612, 9304},
        {kStaffLounge, kSecurity, 18613, 10307},
        {kLeftWing, kSecurity, 18614, 11305},
        {kLeftWing, kExpoHall, 18615, 14305},
        {kConference, kExpoHall, 18616, 15304},
        {kDirector, kConference, 18617, 15318},
        {kWorkshop, kConference, 18618, 15318},
    };
    return links;
}

namespace {

// The cells of a room by id (the lobby's too).
SCellRect CellsOfRoom(int32_t id)
{
    if (id == HotelIds::kLobby)
        return HotelCells::kLobby;
    for (const SStoryRoom& room : StoryRooms())
        if (room.id == id)
            return room.cells;
    return {};
}

const char* NameOfRoom(int32_t id)
{
    if (id == HotelIds::kLobby)
        return "lobby";
    for (const SStoryRoom& room : StoryRooms())
        if (room.id == id)
            return room.name;
    return "room";
}

// The places of a room's objects, in the order they are handed out: tall things along the
// back walls, then the floor. Each comes with the cell a unit stands on to use it.
struct SSlot
{
    SPoint at;
    SPoint stand;
    bool wall;
};

// Places of the things that stand: along the back walls, two cells apart, then on the floor.
// Along the walls they stand close (their pictures side by side, partly over each other), so
// that the crowded rooms keep the open floor for their items: a thing on the floor is drawn
// over every item lying just behind it or beside its foot, and where a thing is drawn over an
// item the item, first in the hit test, takes the click on the thing's visible picture.
std::vector<SSlot> StandingSlotsOf(const SCellRect& cells)
{
    std::vector<SSlot> slots;
    for (float cx = cells.x0 + 3; cx <= cells.x1 - 3; cx += 2)
        slots.push_back({{cx, cells.y0 + 1.5f}, {cx, cells.y0 + 4}, true});
    for (float cy = cells.y0 + 5; cy <= cells.y1 - 3; cy += 2)
        slots.push_back({{cells.x0 + 1.5f, cy}, {cells.x0 + 4, cy}, true});
    for (float cy = cells.y0 + 7; cy <= cells.y1 - 4; cy += 3)
        for (float cx = cells.x0 + 7; cx <= cells.x1 - 4; cx += 3)
            slots.push_back({{cx, cy}, {cx + 1.5f, cy + 1.5f}, false});
    return slots;
}

// Places of the yard's items. The yard is open ground, and its front corner is what the first
// view of the lobby shows at the bottom left, under the dashboard's buttons: its items lie three
// cells apart (an item's picture is 45 x 45 pixels on the screen, a cell 32 x 16, so one picture
// stands beside the next, none over another) and are laid from its back, along the lobby's
// wall, where the view shows them above the dashboard or off to the left. A place within a
// cell of a place a standing thing has taken is left out (the thing's picture would cover the
// item, or the item the thing's foot).
std::vector<SSlot> YardItemSlots(const SCellRect& cells, const std::vector<SPoint>& taken)
{
    std::vector<SSlot> slots;
    for (float cy = cells.y0 + 6; cy <= cells.y1 - 3; cy += 3.0f)
        for (float cx = cells.x0 + 5; cx <= cells.x1 - 3; cx += 3.0f) {
            const SPoint at{cx + 0.5f, cy + 0.5f};
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const SPoint& thing) {
                return std::abs(thing.x - at.x) <= 1.0f && std::abs(thing.y - at.y) <= 1.0f;
            });
            if (free)
                slots.push_back({at, {cx + 1.0f, cy + 1.0f}, false});
        }
    std::stable_sort(slots.begin(), slots.end(),
                     [](const SSlot& a, const SSlot& b) { return a.at.x + a.at.y < b.at.x + b.at.y; });
    return slots;
}

// Places an item of the other rooms may take, on half cells: every place whose picture's foot
// and whose standing cell (the cell in front of it, where a character picks it up) lie inside
// the room, the foot two cells or more from the back edges, and not within a cell of a standing
// thing's place. The places nearest the front come first: a tall thing standing in front of a
// small item would hide it.
std::vector<SSlot> FloorItemSlots(const SCellRect& cells, const std::vector<SPoint>& taken)
{
    // Places three cells apart first (pictures side by side on them fill the floor without a
    // gap), then every half cell between them.
    std::vector<SSlot> lattice, between;
    for (float cy = cells.y0 + 1; cy <= cells.y1 - 2; cy += 0.5f)
        for (float cx = cells.x0 + 1; cx <= cells.x1 - 2; cx += 0.5f) {
            const SPoint at{cx + 0.5f, cy + 0.5f};
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const SPoint& thing) {
                return std::abs(thing.x - at.x) <= 1.0f && std::abs(thing.y - at.y) <= 1.0f;
            });
            if (!free)
                continue;
            const bool onLattice =
                std::fmod(cx - cells.x0 + 1.0f, 3.0f) == 0.0f && std::fmod(cy - cells.y0, 3.0f) == 0.0f;
            (onLattice ? lattice : between).push_back({at, {cx + 1.0f, cy + 1.0f}, false});
        }
    auto frontFirst = [](const SSlot& a, const SSlot& b) { return a.at.x + a.at.y > b.at.x + b.at.y; };
    std::stable_sort(lattice.begin(), lattice.end(), frontFirst);
    std::stable_sort(between.begin(), between.end(), frontFirst);
    lattice.insert(lattice.end(), between.begin(), between.end());
    return lattice;
}

bool IsItem(EStoryRole role)
{
    return role == EStoryRole::Item || role == EStoryRole::KeptItem || role == EStoryRole::HiddenItem ||
           role == EStoryRole::Slave || role == EStoryRole::Paper || role == EStoryRole::PuzzlePaper ||
           role == EStoryRole::PuzzleItem;
}

// Whether the item lies about for the player to click: not one that flies into the inventory
// when its key fires, nor a hidden one without a key (a combination or a puzzle makes it).
bool LiesAbout(const SStoryObject& object)
{
    return object.role != EStoryRole::Slave && !(object.role == EStoryRole::HiddenItem && object.key == 0);
}

// A picture on the screen, in world pixels.
struct SPicture
{
    float left, top, right, bottom;
};

SPicture PictureAt(const SPoint& cell, EStoryShape shape, bool item)
{
    int w = 0, h = 0;
    StoryShapeSize(shape, w, h);
    const float width = item ? float(w) / 2.0f : float(w);
    const float height = item ? float(h) / 2.0f : float(h);
    const SPoint p = StoryCellCentre(cell.x, cell.y);
    return {p.x - width / 2.0f, p.y - height, p.x + width / 2.0f, p.y};
}

// Whether the pictures drawn over a picture leave none of it to point at (tested on a grid of
// points across it).
bool WhollyCovered(const SPicture& picture, const std::vector<SPicture>& over)
{
    constexpr int kGrid = 9;
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column < kGrid; ++column) {
            const float x = picture.left + (picture.right - picture.left) * (float(column) + 0.5f) / float(kGrid);
            const float y = picture.top + (picture.bottom - picture.top) * (float(row) + 0.5f) / float(kGrid);
            const bool under = std::any_of(over.begin(), over.end(), [&](const SPicture& o) {
                return x >= o.left && x <= o.right && y >= o.top && y <= o.bottom;
            });
            if (!under)
                return false;
        }
    return true;
}

bool Overlap(const SPicture& a, const SPicture& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A standing thing's or a door's picture, with the room it stands in (0 for a door).
struct SStanding
{
    SPicture picture;
    int32_t room;
};

// How an item's picture lies among the standing things' and doors'. The items come first in
// the level, so wherever an item's picture lies over a thing's, the pointer takes the item:
// right where the item is drawn over the thing (in the same room, with its foot lower on the
// screen), wrong where the thing is drawn over the item (its foot lower, or in a room drawn
// later) or where a door stands (the door comes first and takes the click). Best is a place in
// front of its own room's things only (tier 1: the floor just before a thing, where nothing
// else fits, and the clear floor stays for the items after it); next one clear of them all
// (tier 0); else (tier 2) one where some of the item shows, its middle under no picture drawn
// over it, with the fewest points of a grid across it wrongly taken.
struct SLie
{
    static int Rank(int tier) { return tier == 1 ? 0 : tier == 0 ? 1 : tier; }
    int tier;
    bool hidden;
    bool middleWrong;
    int wrongPoints;
    bool operator<(const SLie& other) const
    {
        if (tier != other.tier)
            return Rank(tier) < Rank(other.tier);
        if (hidden != other.hidden)
            return !hidden;
        return middleWrong != other.middleWrong ? !middleWrong : wrongPoints < other.wrongPoints;
    }
};

SLie LieOf(const SPicture& item, int32_t room, const std::vector<SStanding>& standing)
{
    constexpr int kGrid = 5;
    std::vector<SPicture> over;
    bool touches = false;
    for (const SStanding& thing : standing) {
        if (!Overlap(item, thing.picture))
            continue;
        touches = true;
        if (thing.room != room || thing.picture.bottom >= item.bottom)
            over.push_back(thing.picture);
    }
    if (!touches)
        return {0, false, false, 0};
    if (over.empty())
        return {1, false, false, 0};
    auto wrong = [&](float x, float y) {
        return std::any_of(over.begin(), over.end(), [&](const SPicture& o) {
            return x >= o.left && x <= o.right && y >= o.top && y <= o.bottom;
        });
    };
    std::vector<SPicture> all;
    for (const SStanding& thing : standing)
        all.push_back(thing.picture);
    SLie lie{2, WhollyCovered(item, all), wrong((item.left + item.right) / 2.0f, (item.top + item.bottom) / 2.0f), 0};
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column < kGrid; ++column)
            lie.wrongPoints += wrong(item.left + (item.right - item.left) * (float(column) + 0.5f) / float(kGrid),
                                     item.top + (item.bottom - item.top) * (float(row) + 0.5f) / float(kGrid));
    return lie;
}

} // namespace

// Sizes of the pictures, in pixels (the items' pictures are 90 x 90, shown at half size).
void StoryShapeSize(EStoryShape shape, int& w, int& h)
{
    switch (shape) {
    case EStoryShape::Car: w = 200; h = 110; return;
    case EStoryShape::Bulldozer: w = 200; h = 130; return;
    case EStoryShape::Generator: w = 150; h = 120; return;
    case EStoryShape::Drift: w = 150; h = 70; return;
    case EStoryShape::Chest: case EStoryShape::Crate: case EStoryShape::Table: w = 110; h = 80; return;
    case EStoryShape::Lock: case EStoryShape::Keypad: case EStoryShape::Panel: w = 70; h = 110; return;
    case EStoryShape::Door: w = 80; h = 140; return;
    case EStoryShape::Painting: case EStoryShape::Window: case EStoryShape::Hole: case EStoryShape::Vent:
        w = 100; h = 130; return;
    case EStoryShape::Cupboard: case EStoryShape::Shelf: case EStoryShape::Locker: case EStoryShape::Knight:
    case EStoryShape::Gate: case EStoryShape::Transformer: case EStoryShape::Billboard:
        w = 100; h = 160; return;
    default: break;
    }
    if (shape >= EStoryShape::Key) {
        w = 90;
        h = 90;
        return;
    }
    w = 100;
    h = 110;
}

void AddStoryWorld(CLevelBuilder& level, const SStoryPieces& pieces)
{
    // Rooms and their snow-free floors come with the hotel's shells; here the outlines, the
    // keys that open them, and the ways between them.
    for (const SStoryRoom& room : StoryRooms()) {
        if (!pieces.ways)
            break;
        PlaceSDK::CPlaceSplineObject* outline = level.Room(room.name, room.id, room.cells, room.key == 0);
        if (room.key != 0)
            level.Int(outline, "trigger", room.key);
    }
    // The doors' and standing things' pictures, which the items' places look at.
    std::vector<SStanding> standing;
    for (const SStoryLink& link : StoryLinks()) {
        if (!pieces.ways)
            break;
        const SCellRect a = CellsOfRoom(link.roomA), b = CellsOfRoom(link.roomB);
        const std::string name = std::string("portal-") + NameOfRoom(link.roomA) + "-" + NameOfRoom(link.roomB);
        SCellRect portal, blocked;
        SPoint from, to, foot;
        const char* picture = nullptr;
        if (a.x1 <= b.x0 || b.x1 <= a.x0) {
            // Side by side along the cells' x: the way crosses the gap at the middle of the rows
            // both rooms share.
            const SCellRect& west = a.x1 <= b.x0 ? a : b;
            const SCellRect& east = a.x1 <= b.x0 ? b : a;
            const float middle = std::floor((std::max(a.y0, b.y0) + std::min(a.y1, b.y1)) / 2.0f);
            const float line = (west.x1 + east.x0) / 2.0f;
            portal = {west.x1 - 2, middle - 2, east.x0 + 2, middle + 2};
            blocked = {west.x1, middle - 2, east.x0, middle + 2};
            from = {line, middle - 2};
            to = {line, middle + 2};
            foot = {line, middle};
            picture = "door-b";
        } else {
            const SCellRect& north = a.y1 <= b.y0 ? a : b;
            const SCellRect& south = a.y1 <= b.y0 ? b : a;
            const float middle = std::floor((std::max(a.x0, b.x0) + std::min(a.x1, b.x1)) / 2.0f);
            const float line = (north.y1 + south.y0) / 2.0f;
            portal = {middle - 2, north.y1 - 2, middle + 2, south.y0 + 2};
            blocked = {middle - 2, north.y1, middle + 2, south.y0};
            from = {middle - 2, line};
            to = {middle + 2, line};
            foot = {middle, line};
            picture = "door-a";
        }
        level.Portal(name, portal, link.doorId, 0, from.x, from.y, to.x, to.y);
        if (link.doorId == 0)
            continue;
        const std::string doorName = "door-" + std::to_string(link.doorId);
        const SPoint p = CellToWorld(foot.x, foot.y);
        PlaceSDK::CPlaceSpriteObject* door = level.Object("ObjectsActive", doorName, "HotelObjects::CHotelBaseDoor",
                                                          link.doorId, p.x, p.y, 80.0f, 150.0f, picture);
        level.Int(door, "trigger", link.key);
        // Used, and so open for units, once its key fires.
        level.Int(door, "SetOnTrigger", 0x40);
        level.Object("ObjectsOn", doorName, "", 0, p.x, p.y, 80.0f, 150.0f, (std::string(picture) + "-open").c_str());
        level.Outline(level.Layer("ObjectBlock"), doorName, CellOutline(blocked));
        standing.push_back({{p.x - 40.0f, p.y - 150.0f, p.x + 40.0f, p.y}, 0});
    }

    // The objects, each on the next free place of its room (a room with more things than
    // places hands its places out again): first the standing things, then the items on the
    // places the things have left free.
    std::map<int32_t, size_t> nextStanding, nextItem, itemsOf;
    std::map<int32_t, std::vector<SPoint>> takenByThings;
    std::map<int32_t, SSlot> slotOf;
    std::vector<SPicture> thingPictures;
    for (const SStoryObject& object : StoryObjects())
        if (!IsItem(object.role)) {
            const std::vector<SSlot> slots = StandingSlotsOf(CellsOfRoom(object.room));
            const SSlot& slot = slots[nextStanding[object.room]++ % slots.size()];
            slotOf[object.id] = slot;
            takenByThings[object.room].push_back(slot.at);
            thingPictures.push_back(PictureAt(slot.at, object.shape, false));
            standing.push_back({thingPictures.back(), object.room});
        } else {
            ++itemsOf[object.room];
        }
    // The wing's rooms lie close on the screen: the tall things along a room's back walls reach
    // over the front of the room before it (the kitchen's big gate over the yard's front). A
    // yard's item whose place they cover wholly takes the yard's next place that no item has
    // and that they leave free, and the other items keep theirs.
    std::vector<SPicture> itemPictures;
    size_t nextSpare = itemsOf[kYard];
    for (const SStoryObject& object : StoryObjects())
        if (IsItem(object.role) && object.room == kYard) {
            const std::vector<SSlot> slots = YardItemSlots(CellsOfRoom(kYard), takenByThings[kYard]);
            size_t index = nextItem[kYard]++ % slots.size();
            if (WhollyCovered(PictureAt(slots[index].at, object.shape, true), thingPictures)) {
                while (nextSpare < slots.size() &&
                       WhollyCovered(PictureAt(slots[nextSpare].at, object.shape, true), thingPictures))
                    ++nextSpare;
                if (nextSpare < slots.size())
                    index = nextSpare++;
            }
            slotOf[object.id] = slots[index];
            itemPictures.push_back(PictureAt(slots[index].at, object.shape, true));
        }
    // The other rooms' items, each on the first place of its room where its picture lies over
    // no other item's, in any room (the rooms lie close on the screen), and that lies best
    // among the things and doors (SLie). In the crowded rooms (the workshop: 25 items among 15
    // things) the places three cells apart, tried first, leave room for all. The items that
    // never lie about to be clicked (those that fly into the inventory or come out of a
    // combination) come last and keep no place from the others.
    auto placeItem = [&](const SStoryObject& object) {
        const std::vector<SSlot> slots = FloorItemSlots(CellsOfRoom(object.room), takenByThings[object.room]);
        const SSlot* best = nullptr;
        SLie bestLie{};
        for (const SSlot& slot : slots) {
            const SPicture picture = PictureAt(slot.at, object.shape, true);
            if (std::any_of(itemPictures.begin(), itemPictures.end(),
                            [&](const SPicture& other) { return Overlap(picture, other); }))
                continue;
            const SLie lie = LieOf(picture, object.room, standing);
            if (!best || lie < bestLie) {
                best = &slot;
                bestLie = lie;
            }
            if (lie.tier == 1)
                break;
        }
        // A room too crowded for one more: its places are handed out again.
        return best ? *best : slots[nextItem[object.room]++ % slots.size()];
    };
    for (const bool lying : {true, false})
        for (const SStoryObject& object : StoryObjects())
            if (IsItem(object.role) && object.room != kYard && LiesAbout(object) == lying) {
                slotOf[object.id] = placeItem(object);
                if (lying)
                    itemPictures.push_back(PictureAt(slotOf[object.id].at, object.shape, true));
            }
    // The sample: the first object of each role with each item kind, key and card flag and
    // track, and the gate of the forced pattern.
    std::set<std::tuple<int, int, bool, bool, bool>> sampled;
    auto inSample = [&sampled](const SStoryObject& object) {
        const bool record = object.id >= HotelIds::kFirstRecord && object.id <= HotelIds::kLastRecord;
        const int kind = IsItem(object.role) ? int(object.shape) : -1;
        const bool first = sampled.insert({int(object.role), kind, object.isKey, object.isCard, record}).second;
        return first || object.id == StoryIds::kDynamiteGate;
    };
    // The sample is chosen in the table's order, whatever order the objects are written in.
    std::set<int32_t> sample;
    for (const SStoryObject& object : StoryObjects())
        if (inSample(object))
            sample.insert(object.id);
    // Written items first, then the standing things, the lowest on the screen first: the
    // pointer takes the first object of the level under it, and what stands lower is drawn
    // over what stands behind it (an item lying in front of a thing, a thing on the next place
    // along the wall), so where two pictures overlap the click is the one in front's. Written
    // in the table's order, the thing behind took the click where the one in front was drawn
    // (the garage's cupboard answered as the bulldozer's tank behind it). The places above
    // keep an item, as far as its room allows, from lying where a thing is drawn over it.
    std::vector<const SStoryObject*> order;
    for (const SStoryObject& object : StoryObjects())
        if (IsItem(object.role))
            order.push_back(&object);
    const size_t firstThing = order.size();
    for (const SStoryObject& object : StoryObjects())
        if (!IsItem(object.role))
            order.push_back(&object);
    std::stable_sort(order.begin() + std::ptrdiff_t(firstThing), order.end(),
                     [&slotOf](const SStoryObject* a, const SStoryObject* b) {
                         const SPoint& ca = slotOf[a->id].at;
                         const SPoint& cb = slotOf[b->id].at;
                         return StoryCellCentre(ca.x, ca.y).y > StoryCellCentre(cb.x, cb.y).y;
                     });
    for (const SStoryObject* written : order) {
        const SStoryObject& object = *written;
        if (!pieces.objects)
            break;
        if (pieces.sample && sample.count(object.id) == 0)
            continue;
        const bool item = IsItem(object.role);
        const SSlot& slot = slotOf[object.id];
        const SPoint cell = slot.at;
        const SPoint p = StoryCellCentre(cell.x, cell.y);
        int w = 0, h = 0;
        StoryShapeSize(object.shape, w, h);
        const float width = item ? float(w) / 2.0f : float(w);
        const float height = item ? float(h) / 2.0f : float(h);
        const std::string name = "story-" + std::to_string(object.id);
        const char* className = "HotelObjects::CGameActivePlaceObject";
        switch (object.role) {
        case EStoryRole::Use:
        case EStoryRole::HiddenUse:
        case EStoryRole::MultiUse: break;
        case EStoryRole::Slave: className = "HotelObjects::CHotelPickupSlaveObject"; break;
        case EStoryRole::FloorButton: className = "HotelObjects::CHotelFloorButton"; break;
        case EStoryRole::Statue: className = "HotelObjects::CHotelStatueButton"; break;
        case EStoryRole::SwordPlace: className = "HotelObjects::CHotelSwordButton"; break;
        default: className = "HotelObjects::CInventoryItem"; break;
        }
        // Items share one picture per kind (their names show in the inventory); the standing
        // things have their own, with their name plate.
        const std::string itemPicture = "story-item-" + std::to_string(int(object.shape));
        const char* picture = object.shape >= EStoryShape::Key ? itemPicture.c_str() : name.c_str();
        if (object.role == EStoryRole::FloorButton)
            picture = "floor-button";
        else if (object.role == EStoryRole::Statue)
            picture = "statue";
        else if (object.role == EStoryRole::SwordPlace)
            picture = "sword-holder";
        PlaceSDK::CPlaceSpriteObject* placed = level.Object("ObjectsActive", name, className, object.id, p.x, p.y,
                                                            width, height, picture);
        switch (object.role) {
        case EStoryRole::Use:
            level.Int(placed, "ResetOnPostCreate", 0x1);
            if (object.key != 0)
                level.Int(placed, "ownedtrigger", object.key);
            if (object.id == StoryIds::kDynamiteGate) {
                level.Int(placed, "ForcePattern", 11);
                level.Int(placed, "ForcePatternObject2", StoryIds::kDynamiteCover);
            }
            break;
        case EStoryRole::MultiUse:
            level.Int(placed, "ResetOnPostCreate", 0x1);
            level.Int(placed, "SetOnPostCreate", 0x200);
            if (object.key != 0)
                level.Int(placed, "ownedtrigger", object.key);
            break;
        case EStoryRole::HiddenUse:
            // Hidden and clickable: shown at once when its key fires.
            level.Int(placed, "ResetOnPostCreate", 0x1 | 0x4);
            level.Int(placed, "trigger", object.key);
            level.Int(placed, "SetOnTrigger", 0x84);
            break;
        case EStoryRole::Item:
            level.Int(placed, "InventoryType", 1);
            if (object.id >= HotelIds::kFirstRecord && object.id <= HotelIds::kLastRecord)
                level.String(placed, "TrackName", HotelIds::RecordTrackName(object.id).c_str());
            break;
        case EStoryRole::KeptItem:
            // Released from the hands when used, kept in the inventory.
            level.Int(placed, "InventoryType", 2);
            break;
        case EStoryRole::Paper:
            level.Int(placed, "InventoryType", 101);
            break;
        case EStoryRole::PuzzlePaper:
            level.Int(placed, "InventoryType", 100);
            break;
        case EStoryRole::PuzzleItem:
            // An ordinary item, picked up when its puzzle's quest fires its key.
            level.Int(placed, "InventoryType", 1);
            level.Int(placed, "trigger", object.key);
            level.Int(placed, "SetOnPostCreate", 0x20);
            break;
        case EStoryRole::HiddenItem:
            level.Int(placed, "InventoryType", object.id == StoryIds::kDynamite ? 6 : 1);
            // Hidden until its key shows it (at once); without a key it comes out of a
            // combination or a puzzle into the inventory.
            level.Int(placed, "ResetOnPostCreate", 0x4);
            if (object.key != 0) {
                level.Int(placed, "trigger", object.key);
                level.Int(placed, "SetOnTrigger", 0x84);
            }
            break;
        case EStoryRole::Slave:
            level.Int(placed, "InventoryType", 1);
            level.Int(placed, "trigger", object.key);
            level.Int(placed, "ResetOnPostCreate", 0x4);
            level.Int(placed, "SetOnPostCreate", 0x80);
            break;
        case EStoryRole::Statue:
            level.Int(placed, "CorrectFrame", 2);
            break;
        case EStoryRole::SwordPlace:
            // The four swords are a series from the first one; sword n belongs on place n.
            level.Int(placed, "FirstID", object.key);
            level.Int(placed, "LastID", object.key + 3);
            level.Int(placed, "CorrectID", object.key + (object.id - 15116));
            break;
        case EStoryRole::FloorButton:
            break;
        }
        if (object.isKey)
            level.Bool(placed, "Key", true);
        if (object.isCard)
            level.Bool(placed, "Card", true);
        if (object.role != EStoryRole::Slave && object.role != EStoryRole::HiddenItem) {
            const SPoint stand = StoryCellCentre(slot.stand.x, slot.stand.y);
            PlaceSDK::CPlaceSpriteObject* area =
                level.Area(level.Layer("Location"), name, stand.x - 24.0f, stand.y - 12.0f, 48.0f, 24.0f);
            level.WorldControlPoint(area, "Control", stand.x, stand.y);
        }
    }
}

} // namespace DemoGame
