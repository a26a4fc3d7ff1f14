#pragma once
// Every tutorial step kind: the base and the six families.
#include "game/quests/TutorialStepBase.h"
#include "game/quests/TutorialStepCamera.h"
#include "game/quests/TutorialStepObjects.h"
#include "game/quests/TutorialStepSwitches.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/quests/TutorialStepUnits.h"
#include "game/quests/TutorialStepWaits.h"
