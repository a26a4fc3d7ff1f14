#pragma once
// The letters puzzle's screen (mini-game 2, codes 0x200 to 0x2FF; the variant chooses the set of
// questions): a question, a row of empty answer slots and a ring of letter buttons holding the
// answer's letters mixed with decoys. Clicking a letter of the ring moves it into the first
// free slot; clicking a filled slot sends its letter back. A full row is judged: the right word
// solves the puzzle; a wrong one sends every letter back to the ring and is added to a short
// history above the slots, its misplaced letters marked. The words and the judgement are
// CLettersPuzzle's (MiniGameLettersPuzzle.h); the menu (CHotelMiniGameLettersMenu) moves the
// letters between the two dashboards of "place/MiniGameLettersMenu.place".
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameLettersPuzzle.h"
#include "game/ui/DashboardController.h"

class CMenuMiniGameLettersButton;
class CHotelMiniGameLetters;

class CHotelMiniGameLettersMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameLettersMenu, CHotelMiniGameMenu)

public:
    // Control ids of the letters dialog.
    static constexpr int32_t kQuestionText = 6000;
    static constexpr int32_t kSolvedSign = 6002;
    static constexpr int32_t kTopDashboard = 3000;
    static constexpr int32_t kFirstPoolButton = 3001;
    static constexpr int32_t kBottomDashboard = 4000;
    static constexpr int32_t kFirstSlot = 4001;
    static constexpr int32_t kButtonsPerRow = 20;

    CHotelMiniGameLettersMenu(CHotelMiniGameLetters* game, CHotelPartManager* partManager);

    Engine::CString GetExtraPlaceFile() const override;
    // The two letter dashboards: the ring of pool letters and the row of answer slots.
    void CreateGameControls() override;
    // The base's update, then the letter that the player pressed moves (see the class comment).
    void Update(double dt, double t) override;

    // The control of the id in the letters dialog or the mini-game dialog; throws the controls'
    // error naming the id when neither holds it.
    Engine::Controls::CBaseControl* GetControlById(int32_t id) const;
    CMenuMiniGameLettersButton* GetLetterButton(int32_t id) const;
    CMenuDashboardController* GetTopDashboard() const;
    CMenuDashboardController* GetBottomDashboard() const;

private:
    void TakeLetter(int32_t id);
    void ReturnLetter(int32_t id);

    CHotelMiniGameLetters* m_game;
};

class CHotelMiniGameLetters : public CHotelMiniGamePart, public IHotelLettersOwner, private ILettersTexts
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameLetters, CHotelMiniGamePart)

public:
    explicit CHotelMiniGameLetters(CHotelPartManager* partManager);
    ~CHotelMiniGameLetters() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    // The pool's letters into the ring's buttons (in pool order), the rest hidden; nothing taken.
    void SetupPoolButtons();
    // One empty slot per answer letter, the rest hidden.
    void SetupAnswerSlots();
    // Judges a full row: true for the answer; a wrong word goes back to the ring and into the
    // history.
    bool CheckAnswer();

    const CLettersPuzzle& GetPuzzle() const { return m_puzzle; }
    CHotelMiniGameLettersMenu* GetLettersMenu() const;

    // The ring button pressed whose letter found no free slot yet (index from 0), -1 none; a
    // letter-ring panel of the menu shows it magnified.
    int32_t selectedLetter = -1;
    int32_t GetSelectedLetter() const override { return selectedLetter; }

private:
    int32_t GetInt(const std::string& name) const override;
    std::string GetText(const std::string& key) const override;
    std::u16string GetWideText(const std::string& key) const override;
    void DrawHistory(float x, float y);

    CLettersPuzzle m_puzzle;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 2.
void RegisterMiniGameLetters();
} // namespace HotelMiniGames
