// The objects and items of the story: which room each stands in, what it is to the level and
// how it is drawn. The quests name them by id; their keys open the rooms behind them.
#include "tools/demogame/StoryWorld.h"

namespace DemoGame {

// Hands out one fixed table of the story's objects and items, the same for each caller. The table
// is a local static: the first call builds it, later calls skip straight to the return, and the
// language makes that first build happen once even if threads race for it. The function takes no
// arguments and reads no game state, so the rows describe the setup of the story and not its
// progress. Rooms, roles and shapes are plain constants here; placing, drawing and unlocking are
// left to the code that reads the rows.
const std::vector<SStoryObject>& StoryObjects()
{
    using namespace StoryIds;
    using R = EStoryRole;
    using S = EStoryShape;
    // Values are positional: id, room, role, shape, name, then an optional number and two optional
    // flags. Left-out values at the end take their defaults, so a row that needs a flag must spell
    // out what comes before it: the staff card 8001 passes 0 and false just to reach its last
    // true. Each id occurs once, and a new row must keep that; names do repeat (9111 and 9113 are
    // both "Floor button"), so they can't identify a row. The room is the second value, not the
    // heading above the row: 11108 is listed after the security room but stands in kYard. 1103 and
    // 1002 share kDriftKey on purpose of one event serving both rows.
    static const std::vector<SStoryObject> objects = {
        // The yard: the car the guests came in, the lodge's lock, the drift before the hotel's
        // main door.
        {101, kYard, R::Use, S::Car, "Car"},
        {122, kYard, R::Use, S::Luggage, "Car boot"},
        {129, kYard, R::Use, S::Wheel, "Spare wheel"},
        {1101, kYard, R::Use, S::Lock, "Lodge door", kLodgeKey},
        {1104, kYard, R::Use, S::Lock, "Hotel door", kHotelDoorKey},
        {1103, kYard, R::Use, S::Drift, "Snow drift", kDriftKey},
        {1111, kYard, R::Use, S::Crate, "Mail box"},
        {1, kYard, R::Slave, S::Key, "Lodge key", 303},
        {1002, kYard, R::HiddenItem, S::Key, "Hotel key", kDriftKey, true},
        // The guard lodge.
        {1112, kGuardLodge, R::Use, S::SaltBin, "Salt bin"},
        {1001, kGuardLodge, R::Slave, S::Bag, "Salt", 1305},
        // The hall.
        {2101, kHall, R::Use, S::Chest, "Chest"},
        {2102, kHall, R::Use, S::Crate, "Chest inside"},
        {2103, kHall, R::Use, S::Painting, "Painting"},
        {2104, kHall, R::Use, S::Safe, "Safe"},
        {2114, kHall, R::Use, S::Panel, "Plate panel"},
        {2261, kHall, R::Use, S::Table, "Exhibit"},
        {1004, kHall, R::Item, S::Key, "Chest key 1", 0, true},
        {2001, kHall, R::Item, S::Key, "Chest key 2", 0, true},
        {2008, kHall, R::Item, S::Key, "Chest key 3", 0, true},
        {2003, kHall, R::Item, S::Plate, "Gold plate"},
        {2005, kHall, R::Item, S::Battery, "Battery"},
        {2006, kHall, R::Item, S::Remote, "Remote"},
        {2007, kHall, R::HiddenItem, S::Remote, "Remote with battery"},
        {2013, kHall, R::Item, S::Record, "Record"},
        {3001, kHall, R::Item, S::Notebook, "Notebook"},
        // The kitchen.
        {3101, kHotelKitchen, R::Use, S::Cupboard, "Kitchen door"},
        {3103, kHotelKitchen, R::Use, S::Stove, "Oven"},
        {3133, kHotelKitchen, R::Use, S::Machine, "Lift machine"},
        {3137, kHotelKitchen, R::Use, S::Lock, "Warehouse door"},
        {3138, kHotelKitchen, R::HiddenItem, S::Thing, "Oven prize"},
        {6004, kStaffCorridor, R::Item, S::Gear, "Gear"},
        // The transformer booth.
        {4108, kBooth, R::Use, S::Panel, "Big switch"},
        {4102, kBooth, R::Use, S::Transformer, "Transformer"},
        {4002, kBooth, R::Use, S::Keypad, "Palm reader"},
        // The library and its washroom.
        {5108, kWashroom, R::Use, S::Washer, "Basin"},
        {5001, kHotelLibrary, R::Item, S::Dynamite, "Dynamite stick"},
        {5002, kHotelLibrary, R::Item, S::Thing, "Fuse"},
        {5003, kHotelLibrary, R::Item, S::Can, "Powder tin"},
        {5004, kHotelLibrary, R::HiddenItem, S::Dynamite, "Dynamite"},
        // The director's office.
        {7102, kStaffCorridor, R::Use, S::Lock, "Director's door"},
        {7104, kStaffCorridor, R::Use, S::Keypad, "Door slot"},
        {7108, kDirector, R::Use, S::Hole, "Stone hole"},
        {7107, kDirector, R::Use, S::Safe, "Wall niche"},
        {7007, kDirector, R::Item, S::Key, "Director's key", 0, true},
        {7008, kDirector, R::HiddenItem, S::Stone, "Round stone"},
        {3010, kDirector, R::Item, S::Stone, "Stone piece 1"},
        {5008, kDirector, R::Item, S::Stone, "Stone piece 2"},
        {6003, kDirector, R::Item, S::Stone, "Stone piece 3"},
        {7002, kDirector, R::Item, S::Stone, "Stone piece 4"},
        {6005, kDirector, R::Item, S::Paper, "Stiff paper", 0, true},
        // The laundry.
        {8102, kStaffCorridor, R::Use, S::Lock, "Laundry door"},
        {8002, kDirector, R::Item, S::Key, "Laundry key", 0, true},
        {7003, kDirector, R::Item, S::Thing, "Clip"},
        {6002, kStaffCorridor, R::Item, S::Tool, "Wire"},
        {8001, kStaffCorridor, R::Item, S::Card, "Staff card", 0, false, true},
        {9111, kLaundry, R::FloorButton, S::Panel, "Floor button"},
        {9113, kLaundry, R::FloorButton, S::Panel, "Floor button"},
        {9131, kLaundry, R::Use, S::Hole, "Hidden hole"},
        {9129, kLaundry, R::Use, S::Lock, "Lounge door"},
        {9002, kLaundry, R::Item, S::Key, "Lounge key", 0, true},
        {8004, kLaundry, R::Item, S::Thing, "Tape"},
        {8005, kLaundry, R::Item, S::Battery, "Recorder battery"},
        {9003, kLaundry, R::Item, S::Thing, "Recorder"},
        {9004, kLaundry, R::HiddenItem, S::Thing, "Recorder with tape"},
        // The staff lounge and the security room.
        {10110, kStaffLounge, R::Use, S::Lock, "Security door"},
        {10006, kStaffLounge, R::Item, S::Card, "Security card", 0, false, true},
        {11002, kSecurity, R::Item, S::Key, "Garage key", 0, true},
        {11005, kSecurity, R::Item, S::Key, "Warehouse key", 0, true},
        {11108, kYard, R::Use, S::Lock, "Garage lock"},
        // The warehouse and the generator room.
        {13102, kWarehouse, R::Use, S::Gate, "Generator door"},
        {13002, kWarehouse, R::Item, S::Tool, "Hose"},
        {14104, kGeneratorRoom, R::Use, S::Generator, "Fuel tank"},
        {14105, kGeneratorRoom, R::Use, S::Generator, "Generator"},
        {14001, kGarage, R::Item, S::Can, "Empty can"},
        {14002, kGarage, R::Item, S::Can, "Jerrycan"},
        // The left wing, the expo hall and the conference room.
        {15124, kLeftWing, R::Use, S::Panel, "Conference door button"},
        {15123, kExpoHall, R::Use, S::Window, "Conference window"},
        {15004, kExpoHall, R::Item, S::Tool, "Window crank"},
        {15106, kExpoHall, R::Statue, S::Knight, "Statue"},
        {15107, kExpoHall, R::Statue, S::Knight, "Statue"},
        {15013, kConference, R::Item, S::Photo, "Photo half 1"},
        {15014, kConference, R::Item, S::Photo, "Photo half 2"},
        {15015, kConference, R::HiddenItem, S::Photo, "Photo"},
        {15003, kConference, R::Item, S::Thing, "Aerial"},
        {15005, kConference, R::Item, S::Battery, "Big battery"},
        // The workshop.
        {16005, kWorkshop, R::Item, S::Thing, "Detail 1"},
        {16006, kWorkshop, R::Item, S::Thing, "Detail 2"},
        {16016, kWorkshop, R::Item, S::Gear, "Detail 3"},
        {16017, kWorkshop, R::Item, S::Gear, "Detail 4"},
        {16018, kWorkshop, R::Item, S::Tool, "Detail 5"},
        {16019, kWorkshop, R::Item, S::Tool, "Detail 6"},
        {16007, kWorkshop, R::Item, S::Thing, "Speaker"},
        {16010, kWorkshop, R::Item, S::Bulb, "Valve"},
        {16011, kWorkshop, R::Item, S::Tool, "Tuner"},
        {17001, kWorkshop, R::HiddenItem, S::Thing, "Radio"},
    };
    // The caller gets a reference to the static vector, not a copy, so calling this in a loop is
    // cheap, and pointers to rows or to the vector stay valid until the statics are destroyed at
    // program exit. It is const because a change would show up for every other caller; code that
    // needs to alter or sort rows must take its own copy. Rows come back in the order written
    // above, which is by story place and not by id (6004 comes before 4108), so finding an id
    // takes a scan and not a binary search.
    return objects;
}

} // namespace DemoGame
