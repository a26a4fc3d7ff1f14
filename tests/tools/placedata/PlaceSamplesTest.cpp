// The place-file samples (and those of files loaded through the engine) are whole files that
// read back and write the same bytes, and the committed seed corpora of the place-file fuzz
// targets are what the writers make today.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tools/placedata/PlaceSamples.h"
#include "tools/placedata/loader/PlaceLoaderSamples.h"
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

namespace {

// Every sample is a committed seed of the target, byte for byte.
void ExpectCommittedSeeds(const std::vector<Tools::CPlaceSample>& samples, const std::string& target,
                          const char* command)
{
    const char* source = std::getenv("ORV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const Tools::CPlaceSample& sample : samples) {
        SCOPED_TRACE(sample.name);
        std::ifstream seed(std::string(source) + "/fuzz/corpus/" + target + "/" + sample.name, std::ios::binary);
        ASSERT_TRUE(seed.good()) << "run " << command;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, sample.bytes);
    }
}

} // namespace

TEST(PlaceSamplesTest, TheCommittedSeedsAreTheSamples)
{
    ExpectCommittedSeeds(Tools::MakePlaceSamples(), "place_file", "placecorpus fuzz/corpus/place_file");
    ExpectCommittedSeeds(Tools::MakePlaceLoaderSamples(), "place_loader",
                         "placecorpus --loader fuzz/corpus/place_loader");
}

TEST(PlaceSamplesTest, TheLoaderSamplesReadBackToTheSameBytes)
{
    for (const Tools::CPlaceSample& sample : Tools::MakePlaceLoaderSamples()) {
        SCOPED_TRACE(sample.name);
        Tools::CPlaceDocument document;
        document.Read(sample.bytes);
        EXPECT_EQ(document.Write(), sample.bytes);
    }
}
