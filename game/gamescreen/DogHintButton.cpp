#include "game/gamescreen/DogHintButton.h"

#include "engine/core/text/Utf8.h"

CMenuDogHintButton::CMenuDogHintButton() = default;

CMenuDogHintButton::~CMenuDogHintButton() = default;

void CMenuDogHintButton::SetCaption(const char* utf8Text)
{
    caption = Engine::UTF8ToWide(Engine::CString(utf8Text ? utf8Text : ""));
}
