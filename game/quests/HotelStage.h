#pragma once
// CHotelStage: one chapter of the story: its quests in the order the manager tests and saves
// them, and the time without progress after which the dog's hint sets in while it is current.
//
// Saved part: int32 n, then the records of the first n quests in list order. The records carry
// no ids, so they are read over the quests built by the same story; a stored n larger than the
// stage's number of quests is refused with the archive's read exception.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/Archive.h"
#include "game/quests/HotelBaseQuest.h"

class CHotelStage : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CHotelStage, Engine::CReferenced)

public:
    CHotelStage() = default;
    ~CHotelStage() override;

    // Appends the quest and hands it back.
    Engine::ref_ptr<CHotelBaseQuest> AddQuest(Engine::ref_ptr<CHotelBaseQuest> quest);
    bool Serialize(CArchive& archive);
    // Any quest with that id is solved or fail-only.
    bool IsQuestSolved(int32_t keyId) const;
    // Reopens every quest 2404 that is not fail-only; found (when given) receives the last
    // quest 2404 of the stage.
    void ResetRepeatableQuest(Engine::ref_ptr<CHotelBaseQuest>* found);

    std::vector<Engine::ref_ptr<CHotelBaseQuest>> quests;
    float hintTime = 0.0f;
    bool isFinal = false;
};
