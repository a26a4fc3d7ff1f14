// The screens' resource sets on the demo data set (the Direct3D 8 driver's null backend, no
// display): the common set's files and fonts, files shared by two sets loaded once and kept
// while either holds them, the font registry, and the file names of the mini-game sets.
#include <gtest/gtest.h>

#include "game/shell/HotelData.h"
#include "tests/game/shell/GameFixture.h"

namespace {

using namespace HotelShell;
using Engine::ref_ptr;

class ResourceSets : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverFixture>
{
protected:
    int32_t PlaceUses(const char* name)
    {
        return Engine::Graphics::PlaceFile::GetPlaceFileManager(*m_driver)->GetUseCount(name);
    }
    int32_t SprUses(const char* name) { return Engine::Graphics::GetSprFileManager(*m_driver)->GetObjects().GetUseCount(name); }
};

TEST_F(ResourceSets, CommonSetHoldsTheLoadingSceneControlsAndFonts)
{
    StartGame(0);
    ASSERT_TRUE(Parts().GetCommonData());
    HotelData::CHotelCommonData& common = *Parts().GetCommonData();
    EXPECT_NO_THROW(common.GetPlaceFileManager()->FindPlaceFile(kLoadingPlace));
    EXPECT_NO_THROW(common.GetPlaceFileManager()->FindPlaceFile(kControlsPlace));
    for (const char* name : {kGameToolsSpr, kControlsSpr, kControlsLocalizedSpr, kFontsSpr})
        EXPECT_NO_THROW(common.GetSprFileManager()->FindSprFile(name)) << name;
    EXPECT_TRUE(common.GetSoundPart());
    EXPECT_EQ(HotelData::GetRegisteredFontCount(), kFontCount);
    for (const char* name : kFontFieldOrder) {
        ref_ptr<Engine::Graphics::CFont> font = common.GetFontField(name);
        ASSERT_TRUE(font) << name;
        EXPECT_EQ(font.Get(), HotelData::FindRegisteredFont(name).Get()) << name;
        EXPECT_GT(font->GetLineHeight(), 0) << name;
    }
    // The loading scene's own sprite file is reloaded first after a device reset.
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> loading = common.GetPlaceFileManager()->FindPlaceFile(kLoadingPlace);
    ASSERT_FALSE(loading->GetSprFiles().GetDistinctFiles().empty());
    for (const auto& file : loading->GetSprFiles().GetDistinctFiles())
        EXPECT_TRUE(file->reloadGroup);
    EXPECT_FALSE(common.GetSprFileManager()->FindSprFile(kControlsSpr)->reloadGroup);
}

TEST_F(ResourceSets, FilesSharedByTwoSetsLoadOnceAndStayWhileEitherHoldsThem)
{
    StartGame(0);
    HotelData::CHotelCommonData& common = *Parts().GetCommonData();
    const auto* controls = common.GetPlaceFileManager()->FindPlaceFile(kControlsPlace).Get();
    // The controls' sprite file is held by the common set and by the controls file, whose
    // dialogs show its sprites.
    EXPECT_EQ(PlaceUses(kControlsPlace), 1);
    EXPECT_EQ(SprUses(kControlsSpr), 2);
    {
        ref_ptr<HotelData::CHotelData> menu(new HotelData::CHotelMainMenuData(m_application.get()));
        menu->Load();
        EXPECT_EQ(menu->GetPlaceFileManager()->FindPlaceFile(kControlsPlace).Get(), controls) << "the same file";
        EXPECT_EQ(PlaceUses(kControlsPlace), 2);
        EXPECT_EQ(SprUses(kControlsSpr), 3);
        EXPECT_EQ(SprUses(kControlsLocalizedSpr), 2);
        EXPECT_EQ(PlaceUses(kMainMenuAnimPlace), 1);
        EXPECT_NO_THROW(menu->GetTopEffects()->FindVulkFileSafe(kMainMenuVulk));
    }
    // The main menu's set is gone: the shared files stay for the common set, its own go.
    EXPECT_EQ(PlaceUses(kControlsPlace), 1);
    EXPECT_EQ(SprUses(kControlsSpr), 2);
    EXPECT_EQ(PlaceUses(kMainMenuAnimPlace), 0);
    EXPECT_EQ(common.GetPlaceFileManager()->FindPlaceFile(kControlsPlace).Get(), controls);
}

TEST_F(ResourceSets, RegisteredFontsAreNotMadeAgain)
{
    StartGame(0);
    HotelData::CHotelCommonData& common = *Parts().GetCommonData();
    const size_t acquisitions = common.GetSprFileManager()->GetAcquisitions().size();
    ref_ptr<Engine::Graphics::CFont> font = common.GetFont(kSmallFont);
    EXPECT_EQ(font.Get(), HotelData::FindRegisteredFont(kSmallFont).Get());
    EXPECT_EQ(common.GetSprFileManager()->GetAcquisitions().size(), acquisitions) << "no second load of the fonts";
    // The splash title's font is described but never asked for by the common set.
    EXPECT_FALSE(HotelData::FindRegisteredFont("splash_title_font"));
    EXPECT_TRUE(common.GetFont("splash_title_font"));
    EXPECT_EQ(HotelData::GetRegisteredFontCount(), kFontCount + 1);
    // A font the locale lacks fails there and registers nothing.
    try {
        common.GetFont("no_such_font");
        FAIL() << "no exception";
    } catch (const Engine::CException& exception) {
        EXPECT_STREQ(exception.what(), "Engine::CLocaleManager::FindFont(...) : FAILED: Can't find font 'no_such_font'");
    }
    EXPECT_EQ(HotelData::GetRegisteredFontCount(), kFontCount + 1);
    // The part manager's shutdown empties the registry (the fonts go before the device).
    font.Reset();
    StopGame();
    EXPECT_EQ(HotelData::GetRegisteredFontCount(), 0);
}

TEST_F(ResourceSets, PaperSetNamesItsMenuSceneForVariantsNineAndElevenOnly)
{
    StartGame(0, false);
    for (int variant : {1, 9, 10, 11}) {
        HotelData::CHotelMiniGamePaperData paper(m_application.get());
        paper.SetVariant(variant);
        const std::string expected =
            variant == 9 || variant == 11 ? "place/MiniGame-Paper-Variant-" + std::to_string(variant) + "-Menu.place" : "";
        EXPECT_EQ(std::string(paper.GetMenuPlaceName().c_str()), expected) << variant;
    }
    for (int32_t kind = 0x100; kind <= 0xB00; kind += 0x100)
        EXPECT_TRUE(HotelData::CreateMiniGameData(m_application.get(), kind)) << kind;
    EXPECT_FALSE(HotelData::CreateMiniGameData(m_application.get(), 0xC00));
}

TEST_F(ResourceSets, AMissingFileFailsTheSetsLoad)
{
    StartGame(0, false);
    ref_ptr<HotelData::CHotelData> game(new HotelData::CHotelGameData(m_application.get()));
    game->Load();
    EXPECT_THROW(static_cast<HotelData::CHotelGameData&>(*game).LoadInterfaceResources(), Engine::CException)
        << "the game screen's files come with the game screen";
}

} // namespace
