// The love and the letter buttons of the dashboards, made by their class names by the
// application's controls builder from a layer of the place writer, on the Direct3D 8 driver in an
// SDL window, drawn and read back from the back buffer; the letter tile's clicks through SDL
// events. The test sprite "button" has four 40 x 20 frames of distinct colours, which serve as the
// letter tile's four frames and the love gauge's four parts; "picture" is the love picture.
#include <string>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/ui/MenuDialog.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace {

using namespace GameUiTest;
using Engine::Controls::STYLE_DISABLED;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;

// The layer "Icons": a dialog over the 320 x 240 window with
//   3001  a letter tile of "button" stretched to 80 x 40 at (40, 40)
//   11111 a love button of "picture" (20 x 20 pages), 60 x 90 at (200, 40)
// and the layer "Gauge", hidden, whose static 401 lends its "button" sprite to the love gauge.
std::vector<uint8_t> IconsLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Icons");
    SetProperty(writer.Add(layer, "CMenuDialog", 10, 0, 0, 320, 240), "visible", true);
    SetProperty(writer.Add(layer, "CMenuMiniGameLettersButton", 3001, 40, 40, 80, 40, "button"), "visible", true);
    SetProperty(writer.Add(layer, "CMenuLoveIconButton", 11111, 200, 40, 60, 90, "picture"), "visible", true);
    PlaceSDK::CPlaceLayer* gauge = writer.Layer("Gauge");
    SetProperty(writer.Add(gauge, "CMenuDialog", 400, 0, 0, 16, 16), "visible", false);
    writer.Add(gauge, "CMenuStatic", 401, 0, 0, 40, 20, "button");
    return writer.Write();
}

class IconButtonsD3D8 : public GameUiD3D8
{
protected:
    void StartIcons()
    {
        HotelGameScreen::RegisterGameScreenTypes();
        Start(IconsLayer());
        if (HasFatalFailure())
            return;
        m_dialog = Build<CMenuDialog>("Icons");
        ASSERT_NE(m_dialog, nullptr);
        m_letters = m_dialog->GetChildByIDAs<CMenuMiniGameLettersButton>(3001);
        m_love = m_dialog->GetChildByIDAs<CMenuLoveIconButton>(11111);
        ASSERT_NE(m_letters, nullptr);
        ASSERT_NE(m_love, nullptr);
    }
    // The control alone, whatever its visibility, drawn with its rectangle at the window's
    // origin on grey.
    void DrawAlone(Engine::Controls::CBaseControl& control)
    {
        TestSupport::BeginFrame2D(*m_driver, float(m_width), float(m_height),
                                  Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        Engine::Controls::CControlsDrawContext& context = m_manager->GetDrawContext();
        context.Reset(m_manager->GetDesktopPtr()->GetWindowRect());
        control.Draw(context);
        context.Flush();
    }

    CMenuDialog* m_dialog = nullptr;
    CMenuMiniGameLettersButton* m_letters = nullptr;
    CMenuLoveIconButton* m_love = nullptr;
};

// The tile's frame by its marks: a flagged tile shows frame 3 whatever else; a filled one 2 under
// the pointer, else 1; an empty one 0, hovered or not. The frame fills the 80 x 40 button.
TEST_F(IconButtonsD3D8, LetterTileFrameByItsMarks)
{
    StartIcons();
    ASSERT_FALSE(HasFatalFailure());
    struct SCase
    {
        bool hovered, filled, flagged;
        int32_t frame;
    };
    const SCase cases[] = {
        {false, false, false, 0}, {true, false, false, 0}, {false, true, false, 1}, {true, true, false, 2},
        {false, false, true, 3},  {true, false, true, 3},  {false, true, true, 3},  {true, true, true, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << " filled " << c.filled << " flagged " << c.flagged);
        m_letters->filled = c.filled;
        m_letters->flagged = c.flagged;
        m_manager->SetHoverControl(c.hovered ? m_letters : nullptr);
        ASSERT_EQ(m_letters->IsHovered(), c.hovered);
        DrawFrame();
        EXPECT_TRUE(Near(BackBufferPixel(42, 42), Colors::kButton[c.frame], 8)) << std::hex << BackBufferPixel(42, 42);
        EXPECT_TRUE(Near(BackBufferPixel(118, 78), Colors::kButton[c.frame], 8)) << "stretched over the button";
        EXPECT_TRUE(Near(BackBufferPixel(121, 60), Colors::kGrey, 8)) << "and no further";
        EndFrame();
    }
    // A sprite of fewer frames shows its last one for the marks beyond it.
    EXPECT_EQ(CMenuMiniGameLettersButton::TileFrame(2, false, false, true), 1);
    EXPECT_EQ(CMenuMiniGameLettersButton::TileFrame(2, true, true, false), 1);
}

// The letter printed centred on the tile in white, as large as the tile is stretched; the tile and
// the letter at the alpha of the appear fade; a hidden tile drawn while its fade lasts.
TEST_F(IconButtonsD3D8, LetterPrintedCentredAndTheFadeAsAlpha)
{
    StartIcons();
    ASSERT_FALSE(HasFatalFailure());
    m_letters->filled = true;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(76, 60), Colors::kButton[1], 8)) << "no letter yet";
    EndFrame();

    m_letters->letter = Engine::CWideString(u"W");
    DrawFrame();
    // The block glyph is 8 x 12 with 6 inked columns; at twice the size its ink spans 12 x 24
    // from the cell's left edge, the cell centred on (80, 60).
    EXPECT_TRUE(Near(BackBufferPixel(76, 60), 0xFFFFFF, 8)) << std::hex << BackBufferPixel(76, 60);
    EXPECT_TRUE(Near(BackBufferPixel(74, 50), 0xFFFFFF, 8)) << "twice the glyph's height";
    EXPECT_TRUE(Near(BackBufferPixel(76, 46), Colors::kButton[1], 8)) << "above the letter";
    EXPECT_TRUE(Near(BackBufferPixel(50, 60), Colors::kButton[1], 8)) << "left of the letter";
    EndFrame();

    // Half faded: the red tile half over the grey (0xA04040), the white letter half over that
    // (0xCF9F9F).
    m_letters->filled = false;
    m_letters->appear = 0.5f;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(42, 42), 0xA04040, 8)) << std::hex << BackBufferPixel(42, 42);
    EXPECT_TRUE(Near(BackBufferPixel(76, 60), 0xCF9F9F, 8)) << std::hex << BackBufferPixel(76, 60);
    EndFrame();

    // Hidden, the tile still shows while its fade lasts, and not once it is gone.
    m_letters->letter = Engine::CWideString();
    m_letters->SetVisible(false);
    DrawAlone(*m_letters);
    EXPECT_TRUE(Near(BackBufferPixel(2, 2), 0xA04040, 8)) << std::hex << BackBufferPixel(2, 2);
    EndFrame();
    m_letters->appear = 0.0f;
    DrawAlone(*m_letters);
    EXPECT_TRUE(Near(BackBufferPixel(2, 2), Colors::kGrey, 8)) << std::hex << BackBufferPixel(2, 2);
    EndFrame();
}

// A click plays the puzzle's sound in place of the button's click, clears the highlight and
// presses the button (its dialog gets its id); a disabled or fading tile refuses the click.
TEST_F(IconButtonsD3D8, LetterTileClickSoundAndRefusal)
{
    StartIcons();
    ASSERT_FALSE(HasFatalFailure());
    m_letters->highlighted = true;
    m_host->sounds.clear();
    Click(80, 60);
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"focus", "words_puzzle_click"}));
    EXPECT_FALSE(m_letters->highlighted);
    EXPECT_EQ(m_dialog->result, 3001);

    m_dialog->result = -1;
    m_host->sounds.clear();
    MoveTo(300, 200);
    Tick();
    m_letters->SetStyle(m_letters->GetStyle() | STYLE_DISABLED);
    Click(80, 60);
    EXPECT_EQ(m_host->sounds, std::vector<std::string>{}) << "no entering, no click";
    EXPECT_EQ(m_dialog->result, -1);
    EXPECT_FALSE(m_letters->OnMouseDown(40, 20, 0, 0)) << "refused: not handled";

    m_letters->SetStyle((m_letters->GetStyle() & ~STYLE_DISABLED) | STYLE_FADING);
    m_letters->highlighted = true;
    EXPECT_FALSE(m_letters->OnMouseDown(40, 20, 0, 0));
    EXPECT_TRUE(m_letters->highlighted);
    EXPECT_EQ(m_host->sounds, std::vector<std::string>{});
}

// The love button: the picture at the top while the value is 0, below the gauge otherwise; the
// gauge filled from the bottom by the value, -2 and 3 full, values beyond them full as well.
TEST_F(IconButtonsD3D8, LovePictureAndGaugeByTheValue)
{
    StartIcons();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Controls::CBaseControl* lender = Build<CDialog>("Gauge")->GetChildByID(401);
    m_love->gaugeSprite = Engine::Controls::GetPlaceSpriteInstance(*lender->GetPlaceObject());
    ASSERT_NE(m_love->gaugeSprite, nullptr);
    m_love->pictureFrame = 1;

    struct SCase
    {
        int32_t value;
        int32_t emptyRows; // the top rows of the empty part
        int32_t emptyFrame, filledFrame;
    };
    const SCase cases[] = {
        {-1, 10, 1, 0}, {1, 13, 3, 2}, {-2, 0, 1, 0}, {3, 0, 3, 2}, {-5, 0, 1, 0}, {7, 0, 3, 2}, {2, 6, 3, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        m_love->loveValue = c.value;
        DrawFrame();
        // The gauge at (10, 0) of the button: 40 x 20 from (210, 40).
        if (c.emptyRows > 0) {
            EXPECT_TRUE(Near(BackBufferPixel(230, 40), Colors::kButton[c.emptyFrame], 8));
            EXPECT_TRUE(Near(BackBufferPixel(230, 40 + c.emptyRows - 1), Colors::kButton[c.emptyFrame], 8));
        }
        EXPECT_TRUE(Near(BackBufferPixel(230, 40 + c.emptyRows), Colors::kButton[c.filledFrame], 8))
            << std::hex << BackBufferPixel(230, 40 + c.emptyRows);
        EXPECT_TRUE(Near(BackBufferPixel(230, 59), Colors::kButton[c.filledFrame], 8));
        EXPECT_TRUE(Near(BackBufferPixel(230, 60), Colors::kGrey, 8)) << "20 rows in all";
        EXPECT_TRUE(Near(BackBufferPixel(205, 45), Colors::kGrey, 8)) << "the picture moved down";
        EXPECT_TRUE(Near(BackBufferPixel(205, 105), Colors::kPicture[1], 8)) << std::hex << BackBufferPixel(205, 105);
        EndFrame();
    }

    // No value: no gauge, the picture at the top; its frame beyond the pages is the last page.
    m_love->loveValue = 0;
    m_love->pictureFrame = 9;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(205, 45), Colors::kPicture[2], 8)) << std::hex << BackBufferPixel(205, 45);
    EXPECT_TRUE(Near(BackBufferPixel(230, 50), Colors::kGrey, 8)) << "no gauge";
    EXPECT_TRUE(Near(BackBufferPixel(205, 105), Colors::kGrey, 8));
    EndFrame();

    // Without a gauge sprite only the picture.
    m_love->loveValue = -1;
    m_love->gaugeSprite = nullptr;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(230, 50), Colors::kGrey, 8));
    EXPECT_TRUE(Near(BackBufferPixel(205, 105), Colors::kPicture[2], 8));
    EndFrame();

    // Hidden, nothing at all.
    m_love->SetVisible(false);
    DrawAlone(*m_love);
    EXPECT_TRUE(Near(BackBufferPixel(5, 65), Colors::kGrey, 8)) << std::hex << BackBufferPixel(5, 65);
    EndFrame();
    m_love->SetVisible(true);
    DrawAlone(*m_love);
    EXPECT_TRUE(Near(BackBufferPixel(5, 65), Colors::kPicture[2], 8)) << "the same draw while visible";
    EndFrame();
}

// A need item's picture in the inventory fills from the bottom with its progress: the rows
// above trunc((1 - progress) x 20) come from frame 2, the rest from frame 1, as one 40 x 20
// picture scaled by 2 and centred on (160, 120), so 80 x 40 from (120, 100).
TEST_F(IconButtonsD3D8, TheNeedItemsPictureFillsFromTheBottomWithItsProgress)
{
    StartIcons();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Controls::CBaseControl* lender = Build<CDialog>("Gauge")->GetChildByID(401);
    auto* sprite = Engine::Controls::GetPlaceSpriteInstance(*lender->GetPlaceObject());
    ASSERT_NE(sprite, nullptr);
    struct SCase
    {
        float progress;
        int32_t emptyRows; // screen rows from the top of the picture that show frame 2
    };
    const SCase cases[] = {{1.0f, 0}, {0.0f, 40}, {0.25f, 30}, {0.5f, 20}, {0.99f, 0}, {1.5f, 0}, {-1.0f, 40}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress);
        TestSupport::BeginFrame2D(*m_driver, float(m_width), float(m_height),
                                  Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        Engine::Controls::CControlsDrawContext& context = m_manager->GetDrawContext();
        context.Reset(m_manager->GetDesktopPtr()->GetWindowRect());
        CMenuInventoryIconButton::DrawProgressPicture(*context.GetQueue(), *sprite, 160.0f, 120.0f, 2.0f,
                                                      c.progress);
        context.Flush();
        if (c.emptyRows > 0) {
            EXPECT_TRUE(Near(BackBufferPixel(160, 101), Colors::kButton[2], 8)) << std::hex << BackBufferPixel(160, 101);
            EXPECT_TRUE(Near(BackBufferPixel(160, 100 + c.emptyRows - 2), Colors::kButton[2], 8));
        }
        if (c.emptyRows < 40) {
            EXPECT_TRUE(Near(BackBufferPixel(160, 100 + c.emptyRows + 1), Colors::kButton[1], 8))
                << std::hex << BackBufferPixel(160, 100 + c.emptyRows + 1);
            EXPECT_TRUE(Near(BackBufferPixel(160, 138), Colors::kButton[1], 8));
        }
        EXPECT_TRUE(Near(BackBufferPixel(160, 98), Colors::kGrey, 8)) << "nothing above the picture";
        EXPECT_TRUE(Near(BackBufferPixel(160, 141), Colors::kGrey, 8)) << "nothing below it";
        EXPECT_TRUE(Near(BackBufferPixel(118, 120), Colors::kGrey, 8)) << "nothing left of it";
        EXPECT_TRUE(Near(BackBufferPixel(121, 138), Colors::kButton[c.emptyRows < 40 ? 1 : 2], 8));
        EndFrame();
    }
}

} // namespace
