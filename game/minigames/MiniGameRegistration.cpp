#include "game/minigames/MiniGameRegistration.h"

#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/MiniGameArrows.h"
#include "game/minigames/MiniGameCircles.h"
#include "game/minigames/MiniGameCircles2.h"
#include "game/minigames/MiniGameCupboards.h"
#include "game/minigames/MiniGameDetails.h"
#include "game/minigames/MiniGameLetters.h"
#include "game/minigames/MiniGameMatches.h"
#include "game/minigames/MiniGameMelody.h"
#include "game/minigames/MiniGameOven.h"
#include "game/minigames/MiniGamePaper.h"
#include "game/minigames/MiniGamePictures.h"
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
    // The arrows puzzle (game 6).
    RegisterMiniGameArrows();
    // The circles puzzles (games 5 and 11).
    RegisterMiniGameCircles();
    RegisterMiniGameCircles2();
    // The letters puzzle (game 2) and the matches puzzle (game 7).
    RegisterMiniGameLetters();
    RegisterMiniGameMatches();
    // ---- The pictures puzzle (game 10) and the oven puzzle (game 3) ----
    RegisterMiniGamePictures();
    RegisterMiniGameOven();
    // The cupboards puzzle (game 4) and the details puzzle (game 9).
    RegisterMiniGameCupboards();
    RegisterMiniGameDetails();
    // The torn letter (game 1).
    RegisterMiniGamePaper();
}

void UnregisterMiniGameScreens()
{
    for (int32_t kind : kRegisteredKinds)
        RegisterMiniGameMaker(kind, nullptr);
}

} // namespace HotelMiniGames
