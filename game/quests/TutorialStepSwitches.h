#pragma once
// The tutorial steps that switch a part of the play on or off: the dog hint (kind 22), a need's
// low start (kind 27), the dog's bark (kind 30), the goals (kind 33), a dashboard control's
// highlight (kind 34), a need icon's highlight (kind 35), the player's pointer input
// (kind 37), the achievements (kind 42) and the selected unit's highlight (kind 43). Each acts
// once and finishes at once.
#include "game/quests/TutorialStepBase.h"

// Kind 22: the dog-hint clock restarts at 0 and the dog hint is switched on or off; switching
// it on also resets the pointer's hover and press. Record after the base: enable.
class CHotelSetDogHintHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetDogHintHint, CHotelBaseHint)

public:
    CHotelSetDogHintHint(CHotelLevel* level, Engine::CString key, bool enable);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool enable;
};

// Kind 27: every unit's need of that index starts low (once per need per level). Record after
// the base: needIndex.
class CHotelActivateNeedHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelActivateNeedHint, CHotelBaseHint)

public:
    CHotelActivateNeedHint(CHotelLevel* level, Engine::CString key, int32_t needIndex);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    int32_t needIndex;
};

// Kind 30: the dog's bark is enabled or not. Record after the base: enable.
class CHotelSetDogJapHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetDogJapHint, CHotelBaseHint)

public:
    CHotelSetDogJapHint(CHotelLevel* level, Engine::CString key, bool enable);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    bool enable;
};

// Kind 33: the goals are enabled or not; with toggleDialog the goals dialog opens or closes;
// then the goal lines are refreshed and the first open one becomes the new one. Record after
// the base: enable, toggleDialog.
class CHotelEnableGoalsHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelEnableGoalsHint, CHotelBaseHint)

public:
    CHotelEnableGoalsHint(CHotelLevel* level, Engine::CString key, bool enable, bool toggleDialog);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool enable;
    bool toggleDialog;
};

// Kind 34: the game screen's control `controlId` is highlighted (blinking) or not. Record after
// the base: controlId, highlight.
class CHotelControlsHighlightHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelControlsHighlightHint, CHotelBaseHint)

public:
    CHotelControlsHighlightHint(CHotelLevel* level, Engine::CString key, int32_t controlId, bool highlight);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    int32_t controlId;
    bool highlight;
};

// Kind 35: the level's need-highlight flag of `needIndex` (0 .. 2; another index changes
// nothing). Record after the base: needIndex, highlight.
class CHotelNeedHighlightHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelNeedHighlightHint, CHotelBaseHint)

public:
    CHotelNeedHighlightHint(CHotelLevel* level, Engine::CString key, int32_t needIndex, bool highlight);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    int32_t needIndex;
    bool highlight;
};

// Kind 37: the player's pointer input on or off, on the first update only (firstUpdate stays
// set). Record after the base: enable.
class CHotelSetProcessMouseEvents : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetProcessMouseEvents, CHotelBaseHint)

public:
    CHotelSetProcessMouseEvents(CHotelLevel* level, bool enable);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool enable;
};

// Kind 42: the achievements are enabled (always true). Record after the base: enable.
class CHotelEnableAchievesHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelEnableAchievesHint, CHotelBaseHint)

public:
    explicit CHotelEnableAchievesHint(CHotelLevel* level);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool enable = true;
};

// Kind 43: the highlight under the selected unit shows or not (firstUpdate stays set). Record
// after the base: show.
class CHotelShowSelectedUnitHighlightHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelShowSelectedUnitHighlightHint, CHotelBaseHint)

public:
    CHotelShowSelectedUnitHighlightHint(CHotelLevel* level, bool show);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool show;
};
