#pragma once
// The torn letters' data: for each letter the story hands the player (variants 1, 3, 4, 5, 6, 7,
// 8, 11 and 12 of mini-game 1) a place file "place/MiniGame-Paper-Variant-<v>.place" laid out
// for the 1024 x 768 screen: layer "background" (its first object, a bare area over the
// blotter, bounds the pieces; then the writing desk's picture), "pieces" (the sheet torn along jagged seams into a grid of sprite objects, each with
// its outline as its path and one seam point for each seam it shares, a few pixels inside the
// neighbour, so that the game copies it onto the neighbour and pairs the two) and "text" (the
// letter's body: one text block with its locale key). Their pictures are drawn by code into
// "spr/minigame-paper-<v>.spr". Letter 11 is long (several pages) and has the menu file
// "place/MiniGame-Paper-Variant-11-Menu.place" with its page buttons (3000 previous, 3001 next)
// and page label (3002).
//
// The avatars and name plates of the letters' receivers and sender:
// "place/letters-icons-receive.place" (bottom left) and "place/letters-icons-send.place" (bottom
// right), layer "icons" with the sprite object "avatar" (frames: the video messages' speakers,
// unit id - 1) and "table" (the name plate). The texts, the receivers and senders and the three
// settings come with the locale and "xml/global.xml".
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace DemoGame {

// The sheet's place in the letter (and on the design screen once assembled).
inline constexpr int kPaperSheetLeft = 272;
inline constexpr int kPaperSheetTop = 104;
inline constexpr int kPaperSheetWidth = 480;
inline constexpr int kPaperSheetHeight = 560;
// The blotter around the sheet, where the pieces are put together and start scattered.
inline constexpr int kPaperBoardLeft = kPaperSheetLeft - 40;
inline constexpr int kPaperBoardTop = kPaperSheetTop - 30;
inline constexpr int kPaperBoardWidth = kPaperSheetWidth + 80;
inline constexpr int kPaperBoardHeight = kPaperSheetHeight + 60;
// The letter's text box.
inline constexpr int kPaperTextLeft = kPaperSheetLeft + 44;
inline constexpr int kPaperTextTop = kPaperSheetTop + 110;
inline constexpr int kPaperTextWidth = kPaperSheetWidth - 88;
// Seventeen lines of the small font with the text's leading: no line is cut at a page's foot.
inline constexpr int kPaperTextHeight = 374;

struct SPaperLetter
{
    int variant = 0;
    int columns = 2;
    int rows = 2;
    // The locale texts.
    std::string receivers;
    std::string sender;
    std::string text;
    // A menu file with page buttons.
    bool pageButtons = false;
};

// The letters of the story, in variant order.
const std::vector<SPaperLetter>& PaperLetters();
// The place files, sprite files and menu file of the letters and the icon files.
void AddMiniGamePaperFiles(std::vector<SFile>& files);
// The letters' texts, receivers and senders.
std::string MiniGamePaperStringsXml();
// "MINIGAME_PAPER_ATTACH_DISTANCE", "MINIGAME_PAPER_MAX_X_SHIFT", "MINIGAME_PAPER_MAX_Y_SHIFT".
std::map<std::string, std::string> MiniGamePaperGlobalValues();

} // namespace DemoGame
