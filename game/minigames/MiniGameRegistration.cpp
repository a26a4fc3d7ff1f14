#include "game/minigames/MiniGameRegistration.h"

#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/MiniGameMelody.h"
// The cupboards and the details puzzles.
#include "game/minigames/MiniGameCupboards.h"
#include "game/minigames/MiniGameDetails.h"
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
    // The cupboards puzzle (game 4) and the details puzzle (game 9).
    RegisterMiniGameCupboards();
    RegisterMiniGameDetails();
}

void UnregisterMiniGameScreens()
{
    for (int32_t kind : kRegisteredKinds)
        RegisterMiniGameMaker(kind, nullptr);
}

} // namespace HotelMiniGames
