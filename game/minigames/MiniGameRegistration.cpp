#include "game/minigames/MiniGameRegistration.h"

#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/MiniGameMelody.h"
#include "game/minigames/MiniGamePaper.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"

namespace HotelMiniGames {

namespace {

// The kinds whose makers this library enters; each puzzle adds its line to both lists below.
constexpr int32_t kRegisteredKinds[] = {
    HotelShell::kMiniGamePaper,    HotelShell::kMiniGameLetters, HotelShell::kMiniGameOven,
    HotelShell::kMiniGameCupboards, HotelShell::kMiniGameCircles, HotelShell::kMiniGameArrows,
    HotelShell::kMiniGameMatches,  HotelShell::kMiniGameMelody,  HotelShell::kMiniGameDetails,
    HotelShell::kMiniGamePictures, HotelShell::kMiniGameCircles2,
};

} // namespace

void RegisterMiniGameScreens()
{
    RegisterMiniGameTypes();
    // ---- The puzzles' makers (one line per built puzzle) ----
    // The melody puzzle (game 8).
    RegisterMiniGameMelody();
    // The torn letter (game 1).
    RegisterMiniGamePaper();
}

void UnregisterMiniGameScreens()
{
    for (int32_t kind : kRegisteredKinds)
        RegisterMiniGameMaker(kind, nullptr);
}

} // namespace HotelMiniGames
