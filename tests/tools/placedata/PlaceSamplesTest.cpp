// The place-file samples are whole files that read back and write the same bytes, and the
// committed seed corpus of the place-file fuzz target is what the writer makes today.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tools/placedata/PlaceSamples.h"
#include "tests/support/StartupRegistration.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_registration =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CStartupRegistrationEnvironment);

} // namespace

TEST(PlaceSamplesTest, EverySampleReadsBackToTheSameBytes)
{
    for (const Tools::CPlaceSample& sample : Tools::MakePlaceSamples()) {
        SCOPED_TRACE(sample.name);
        Tools::CPlaceDocument document;
        document.Read(sample.bytes);
        EXPECT_EQ(document.Write(), sample.bytes);
    }
}

TEST(PlaceSamplesTest, TheCommittedSeedsAreTheSamples)
{
    const char* source = std::getenv("ORV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const Tools::CPlaceSample& sample : Tools::MakePlaceSamples()) {
        SCOPED_TRACE(sample.name);
        std::ifstream seed(std::string(source) + "/fuzz/corpus/place_file/" + sample.name, std::ios::binary);
        ASSERT_TRUE(seed.good()) << "run placecorpus fuzz/corpus/place_file";
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, sample.bytes);
    }
}
