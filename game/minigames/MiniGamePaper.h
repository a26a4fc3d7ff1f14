#pragma once
// The torn letter (mini-game 1, codes 0x100 to 0x1FF; each variant is one letter with its own
// place file "place/MiniGame-Paper-Variant-%i.place"). The pieces lie scattered about the middle
// of the screen; the player drags them together (the rules are CPaperBoard's,
// MiniGamePaperPieces.h). Once every piece is joined they glide to the letter's designed place,
// the letter's text fades in, in pages turned by the menu's scroll buttons (controls 3000 and
// 3001, the page label 3002), and the avatars and names of the letter's receivers and sender
// appear ("place/letters-icons-receive.place", "place/letters-icons-send.place"). A confirmed
// skip assembles the letter the same way. Opened from the inventory's papers, the screen shows
// the letter for reading: assembled at once, nothing to solve, a click leaves.
//
// Data errors (a missing layer "pieces", "text" or "background", a receivers text that does not
// parse, a text without its key) are refused at Start with an exception naming them; a scatter
// maximum or a line step below 1 and unit ids below 1 are answered without dividing by zero or
// drawing an avatar frame that does not exist.
#include <cstdint>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/text/Font.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGamePaperPieces.h"
#include "game/ui/MenuButton.h"

class CHotelMiniGamePaper;

// The scroll buttons of the letter's menu: plain menu buttons under a name of their own, so that
// a menu file can make them by that name.
class CHotelMiniGamePaperScrollButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePaperScrollButton, CMenuButton)

public:
    using CMenuButton::CMenuButton;
};

class CHotelMiniGamePaperMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePaperMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // "place/MiniGame-Paper-Variant-%d-Menu.place" for variants 9 and 11, none otherwise.
    Engine::CString GetExtraPlaceFile() const override;
    void CreateGameControls() override {}
};

class CHotelMiniGamePaper : public CHotelMiniGamePart
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePaper, CHotelMiniGamePart)

public:
    // One text block of the letter: an object of the layer "text" with its locale text
    // ("TextID"), optional extra line spacing ("Leading") and top alignment ("Top"), laid out in
    // pages of whole lines that fit its box.
    class CPaperText : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CPaperText, Engine::CReferenced)

    public:
        // Reads the properties; a missing "TextID" or locale key throws.
        CPaperText(CHotelMiniGamePaper* owner, Engine::Graphics::PlaceFile::CPlaceFileObject& object);
        // An empty block without a box.
        explicit CPaperText(CHotelMiniGamePaper* owner) : game(owner) {}
        void SetFont(const Engine::ref_ptr<Engine::Graphics::CFont>& newFont) { font = newFont; }
        // Measures the text in its box and counts its pages.
        void Layout();
        void Draw(Engine::Graphics::CGraphics* device);

        // The pages of a text textHeight high in a box boxHeight high with lines lineStep apart:
        // the page height (whole lines) and the page count; a page may overflow by half a line.
        // A step below 1 counts as 1; a box without room for a line gives one page per line.
        static int32_t CountPages(int32_t textHeight, int32_t boxHeight, int32_t lineStep, int32_t& pageHeight);

        Engine::CString text;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        float opacity = 0.0f;
        float fadeSpeed = 2.0f;
        Engine::ref_ptr<Engine::Graphics::CFont> font;
        uint32_t colour = 0;
        int32_t leading = -1;
        bool alignTop = false;
        int32_t page = 0;
        int32_t pageCount = 0;
        int32_t textWidth = 0, textHeight = 0;
        int32_t pageHeight = 0;
        CHotelMiniGamePaper* game = nullptr;
    };

    // The controls of the menu that turn and show the pages (each optional).
    static constexpr int32_t kPrevPageButton = 3000;
    static constexpr int32_t kNextPageButton = 3001;
    static constexpr int32_t kPageLabel = 3002;
    // Receivers are drawn this far above one another.
    static constexpr int32_t kReceiverStep = 125;

    // readingOnly: opened from the inventory's papers (the letter is shown assembled).
    CHotelMiniGamePaper(CHotelPartManager* partManager, bool readingOnly);
    ~CHotelMiniGamePaper() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override { return Engine::CString(); }
    bool HasCompleteSound() const override { return !board.pieces.empty(); }
    bool HandlesOwnExit() const override { return GetVariant() == 9 || GetVariant() == 11; }
    // The confirmed skip: the pieces glide home from where they lie.
    void OnSkipConfirmed() override;

    // ---- Pages ----
    bool OnPrevPage(const Engine::ref_ptr<Engine::Controls::CButton>& sender);
    bool OnNextPage(const Engine::ref_ptr<Engine::Controls::CButton>& sender);
    void UpdatePageControls();
    // Every text one page back (-1) or on (+1), each within its own pages.
    static void TurnPages(std::vector<Engine::ref_ptr<CPaperText>>& texts, int32_t direction);

    // ---- The letter's people ----
    // Decimal ids separated by single commas; anything else throws "Can't parse receivers
    // string '%s'" with the key.
    static std::vector<int32_t> ParseReceivers(const Engine::CString& text, const char* key);
    // The number at the start of the text; the rest is ignored. Throws as above.
    static int32_t ParseSender(const Engine::CString& text, const char* key);

    void StoreStartPositions() { board.StoreStartPositions(); }
    const CPaperBoard& GetBoard() const { return board; }
    CPaperBoard& GetBoard() { return board; }
    const std::vector<Engine::ref_ptr<CPaperText>>& GetTexts() const { return texts; }
    Engine::Graphics::PlaceFile::CPlaceFile* GetPlaceFile() const { return placeFile.Get(); }
    Engine::Graphics::CGraphics* GetDevice() const;
    int32_t GetOffsetX() const;
    int32_t GetOffsetY() const;

    std::vector<Engine::ref_ptr<CPaperText>> texts;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> placeFile;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> receiveFile;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> sendFile;
    float iconAlpha = 0.0f;
    std::vector<int32_t> receivers;
    int32_t sender = -1;
    bool done = false;
    double doneTime = -1.0;
    float assembleTime = 0.0f;
    float assembleDuration = 1.0f;
    float endTime = 0.0f;
    bool skipRequested = false;

private:
    void ReadPeople();
    void BuildTexts();
    void BindPageButtons();
    void AdvanceIcons(double t);
    void DrawPiece(CHotelMiniGamePaperPuzzlePart& piece, Engine::Graphics::CGraphics* device);
    // One person's avatar and name box of the icon file at (x, y); ids below 1 draw nothing.
    void DrawPerson(Engine::Graphics::PlaceFile::CPlaceFile& icons, int32_t id, float x, float y, bool mayUnflip);

    CPaperBoard board;
    bool m_warnedId = false;
};

namespace HotelMiniGames {
// The scroll button's class by name, once.
void RegisterPaperScrollButton();
// Enters the screen's maker with the part manager's mini-game factory for game 1.
void RegisterMiniGamePaper();
} // namespace HotelMiniGames
