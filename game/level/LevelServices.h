#pragma once
// What the level needs of the subsystems above it, as narrow interfaces owned here and
// implemented up there: the quests and the tutorial (made and filled while the level loads)
// and the in-game interface (the room its dashboard takes on the screen). The libraries of
// those subsystems link this one and install their implementation at start-up (the story
// maker) or hand it to the level that their screen makes (the game interface), so this
// library links none of them.
//
// Where nothing is installed, the level goes on without the part and says so in the log:
// the level then has no quests, no tutorial, or places its first camera as if the dashboard
// took no room.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text/String.h"

#include "engine/placefile/PlaceFileObject.h"

class CHotelLevel;

// The level's quest manager: the stages with their quests. The level owns it from its load
// to its unload.
class IHotelQuestManager
{
public:
    // What the load-time check of failure texts reads of one quest.
    struct SQuestFailInfo
    {
        Engine::CString name;
        // The quest kind tag (1: use an item on an object).
        int32_t kind = 0;
        bool solved = false;
        int32_t targetId = 0;
        // The quest's second flag byte.
        bool secondFlag = false;
        int32_t unitMask = 255;
    };

    virtual ~IHotelQuestManager() = default;
    // The quests of every stage, stages in order and quests in order within a stage.
    virtual void GetQuestFailInfo(std::vector<SQuestFailInfo>& quests) const = 0;
};

// The level's tutorial: the steps built from the scene layer "Tutorial", and the current one.
// The level owns it from its load to its unload.
class IHotelTutorial
{
public:
    virtual ~IHotelTutorial() = default;
    // A unit has become the selected unit.
    virtual void OnUnitSelected(int32_t unitId) = 0;
};

// Makes the level's quests and tutorial while the level loads.
class IHotelStoryMaker
{
public:
    virtual ~IHotelStoryMaker() = default;
    // A quest manager for the level, filled with the level's stages and quests.
    virtual std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& level) = 0;
    // The tutorial of the level with its steps built from the layer (null when the scene file
    // has no such layer).
    virtual std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& level,
                                                           Engine::Graphics::PlaceFile::CPlaceFileLayer* layer) = 0;
};

// The maker every level of the process uses; null uninstalls. The installer keeps the maker
// alive while levels load.
void InstallStoryMaker(IHotelStoryMaker* maker);
IHotelStoryMaker* GetStoryMaker();

// What the level asks of the in-game interface of its game screen.
class IHotelGameInterface
{
public:
    virtual ~IHotelGameInterface() = default;
    // The width and height that the interface's main dialog (the dashboard over the game
    // view) takes on the screen.
    virtual void GetMainDialogSize(int32_t& width, int32_t& height) = 0;
};
