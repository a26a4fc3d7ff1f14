#pragma once
// The intro's files: "place/intro.place" with its pictures "spr/intro.spr", "xml/intro.xml",
// and the locale texts of the lines the guests speak in it.
#include <string>
#include <utility>
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace DemoGame {

// The demo's script: a plain step on the road (the looping wind), a dialog step in the car
// with two exchanges, a plain step before the hotel that stops the music.
std::string IntroXml();
std::vector<std::pair<std::string, std::string>> IntroLocaleStrings();
std::vector<uint8_t> IntroSpr();
void AddIntroFiles(std::vector<SFile>& files, const SIntroOptions& options);

} // namespace DemoGame
