// A sprite kept from frame to frame by its file (game/level/KeptSprite.h), on the sprite files of
// a small generated level: it answers what the file's lookup by name answers, for another file
// that file's sprite, and after a sprite appended under the name that one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/level/KeptSprite.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace KeptSpriteTest {

using Engine::Graphics::CAnimSpriteInstance;
using Engine::Graphics::SprFile::CSprFile;

class KeptSprites : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
        Builder();
        LoadBuilt();
    }
    // A one-frame sprite of the name appended to the file (the name finds it from then on).
    static CAnimSpriteInstance* Append(CSprFile& file, const char* name, uint32_t colour)
    {
        std::vector<uint32_t> pixels(8 * 8, colour);
        return file.AddLocalBitmap(name, SprTest::BorrowedImage(pixels, 8, 8));
    }
};

TEST_F(KeptSprites, AnswersTheFilesLookupForEachFileAndAfterASpriteIsAppendedUnderTheName)
{
    CSprFile& units = *m_level->Resources().GetUnitsSprites();
    CSprFile& controls = *m_level->Resources().GetControlsSprites();
    ASSERT_NE(&units, &controls);
    CKeptSprite kept("footmark");
    EXPECT_EQ(kept.Get(nullptr), nullptr);
    CAnimSpriteInstance* first = units.GetAnimSpriteInstance("footmark");
    EXPECT_EQ(kept.Get(&units), first);
    EXPECT_EQ(kept.Get(&units), first);

    CAnimSpriteInstance* appended = Append(units, "footmark", 0xFF102030u);
    ASSERT_NE(appended, first);
    ASSERT_EQ(units.GetAnimSpriteInstance("footmark"), appended);
    EXPECT_EQ(kept.Get(&units), appended) << "the file's name now finds the appended sprite";

    // The other file gets as many sprites as this one, its last under the name: only the file
    // itself tells them apart.
    auto count = [](const CSprFile& file) { return file.GetLibrary().GetSprites().size(); };
    for (int pad = 0; count(controls) + 1 < count(units); ++pad)
        Append(controls, Engine::FormatString("pad-%d", pad).c_str(), 0xFF000000u);
    for (int pad = 0; count(units) < count(controls) + 1; ++pad)
        Append(units, Engine::FormatString("pad-%d", pad).c_str(), 0xFF000000u);
    EXPECT_EQ(kept.Get(&units), appended);
    CAnimSpriteInstance* other = Append(controls, "footmark", 0xFF405060u);
    ASSERT_EQ(count(controls), count(units));
    EXPECT_EQ(kept.Get(&controls), other) << "another file: its own sprite";
    EXPECT_EQ(kept.Get(&units), appended) << "and back";
}

} // namespace KeptSpriteTest

} // namespace LevelTest
