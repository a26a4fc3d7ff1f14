#pragma once
// The dog-hint button's pieces for "place/GameView.place" (layer "DogHint": the plate, the
// main bone that fills, the glow, the shine and five small set icons; the file's scene holds
// the shine's sweep), their sprites in
// "spr/controls.spr", the named values the button reads, its texts, and the sounds of a bone
// found and of a hint ready.
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

void AddDogHintSprites(CSprBuilder& sprites);
// The layer "DogHint", laid out from the button's top-left corner; answers its "bone_shine".
PlaceSDK::CPlaceSpriteObject* AddDogHintLayer(CPlaceBuilder& place);
// The whole place file with its scene: the sub-scene "bone_shine" (0.8 seconds at speed 1)
// sweeps the gleam over the bone from left to right while it fades in and out again.
std::vector<uint8_t> PlaceWithDogHintShine(CPlaceBuilder& place, PlaceSDK::CPlaceSpriteObject& shine);
std::map<std::string, std::string> DogHintGlobalValues();
// As "<string>" elements.
std::string DogHintStringsXml();
// "sound/get_hint.ogg" and its entry in the game's sound part (a found bone sounds as the
// collectibles do).
void AddDogHintSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts);

} // namespace DemoGame
