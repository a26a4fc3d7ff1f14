// The units' sprites of the demo data set read back by the engine's sprite reader: every
// animation of the six looks and the dog with its frames at the figure's frame size, the
// animations' frame counts leaving room for the loops of the named values that play them, the
// controls' ring, arrow and work bar, and pages few enough for the drivers' texture memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/File.h"
#include "engine/render2d/sprites/SprFile.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/Units.h"
#include "tools/demogame/VideoMessages.h"

namespace {

using DemoGame::SUnitAnimation;

const std::vector<DemoGame::SFile>& UnitDataSet()
{
    static const std::vector<DemoGame::SFile> files = [] {
        // Once for the program: the demo game test makes its data set too.
        TestSupport::RunStartupRegistrationOnce();
        return DemoGame::MakeDataSet();
    }();
    return files;
}

std::unique_ptr<SprSDK::CSprSpriteLib> ReadUnitSprites(const std::string& name)
{
    for (const DemoGame::SFile& file : UnitDataSet())
        if (file.name == name) {
            std::vector<uint8_t> bytes = file.bytes;
            Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
            Engine::CArchive archive(stream, false);
            auto library = std::make_unique<SprSDK::CSprSpriteLib>();
            Engine::Graphics::SprFile::CSprFile::Load(archive, *library);
            return library;
        }
    ADD_FAILURE() << "no file " << name;
    return std::make_unique<SprSDK::CSprSpriteLib>();
}

int Value(const std::map<std::string, std::string>& values, const char* name)
{
    const auto found = values.find(name);
    EXPECT_NE(found, values.end()) << name;
    return found == values.end() ? 0 : std::stoi(found->second);
}

TEST(UnitSprites, EveryAnimationOfTheSevenSetsWithItsFrames)
{
    const auto library = ReadUnitSprites("spr/units.spr");
    auto check = [&](int set, const SUnitAnimation& animation, int width, int height) {
        for (int d = 1; d <= std::max(1, animation.directions); ++d) {
            std::string name = std::to_string(set) + "_" + animation.action;
            if (animation.directions > 0)
                name += "_" + std::to_string(d);
            const SprSDK::CSprSprite* sprite = library->FindSprite(Engine::CString(name.c_str()));
            ASSERT_NE(sprite, nullptr) << name;
            ASSERT_EQ(int(sprite->frames.size()), animation.frames) << name;
            for (const SprSDK::CSprFrame& frame : sprite->frames) {
                EXPECT_EQ(frame.width, width) << name;
                EXPECT_EQ(frame.height, height) << name;
                // Trimmed to the figure: a piece inside the frame, far smaller than it.
                ASSERT_EQ(frame.pieces.size(), 1u) << name;
                const SprSDK::CSprFramePiece& piece = frame.pieces[0];
                const int w = piece.right - piece.left, h = piece.bottom - piece.top;
                EXPECT_GE(piece.x, 0) << name;
                EXPECT_LE(piece.x + w, width) << name;
                EXPECT_LE(piece.y + h, height) << name;
                EXPECT_GT(w * h, width * height / 8) << name << ": a figure, not an empty frame";
                EXPECT_LT(w * h, width * height) << name << ": trimmed";
            }
        }
    };
    for (int set = DemoGame::kFirstCharacterSet; set <= DemoGame::kLastCharacterSet; ++set)
        for (const SUnitAnimation& animation : DemoGame::CharacterAnimations())
            check(set, animation, DemoGame::kCharacterFrameWidth, DemoGame::kCharacterFrameHeight);
    for (const SUnitAnimation& animation : DemoGame::DogAnimations())
        check(DemoGame::kDogSet, animation, DemoGame::kDogFrameWidth, DemoGame::kDogFrameHeight);
    // "shadow" and "footmark" stay as they were.
    ASSERT_NE(library->FindSprite(Engine::CString("shadow")), nullptr);
    EXPECT_EQ(library->FindSprite(Engine::CString("shadow"))->frames.size(), 3u);
    // The pages stay within a budget the drivers' texture memory takes next to the other files.
    // (Trimmed frames, and poses that come back sharing their pictures, keep it at three.)
    EXPECT_LE(library->GetBitmaps().size(), 3u) << "pages";
}

// The loops the named values play need frames between their intro and outro.
TEST(UnitSprites, FrameCountsLeaveTheLoopsOfTheNamedValues)
{
    const std::map<std::string, std::string> values = DemoGame::LevelGlobalValues();
    std::map<std::string, int> character, dog;
    for (const SUnitAnimation& animation : DemoGame::CharacterAnimations())
        character[animation.action] = animation.frames;
    for (const SUnitAnimation& animation : DemoGame::DogAnimations())
        dog[animation.action] = animation.frames;
    EXPECT_GT(character["cold"], Value(values, "GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_BEGIN") +
                                     Value(values, "GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_END"));
    EXPECT_GT(dog["cold"], Value(values, "GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_BEGIN") +
                               Value(values, "GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_END"));
    EXPECT_GT(character["action"],
              Value(values, "GAME_UNIT_ACTION_BEGIN_FRAMES") + Value(values, "GAME_UNIT_ACTION_END_FRAMES"));
    EXPECT_GT(dog["action"],
              Value(values, "GAME_UNIT_DOG_ACTION_BEGIN_FRAMES") + Value(values, "GAME_UNIT_DOG_ACTION_END_FRAMES"));
    EXPECT_GT(character["walk"], 4) << "the walk starts at frame 4";
    for (const char* name : {"UNIT_KICK_FPS", "UNIT_DANCE_FPS", "GAME_UNIT_ACTION_REST_FPS"})
        EXPECT_NE(values.count(name), 0u) << name;
}

TEST(UnitSprites, ControlsHaveTheRingTheArrowTheBarAndTheMarker)
{
    const auto library = ReadUnitSprites("spr/controls.spr");
    const std::map<std::string, size_t> expected{{"unit_focus", size_t(DemoGame::kFocusArrowFrames)},
                                                 {"unit_focus2", 1u},
                                                 {"working-progress", size_t(DemoGame::kWorkProgressFrames)},
                                                 {"unit_dest_point", 1u}};
    for (const auto& [name, frames] : expected) {
        const SprSDK::CSprSprite* sprite = library->FindSprite(Engine::CString(name.c_str()));
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->frames.size(), frames) << name;
    }
}

} // namespace

namespace {

// The pixels of a sprite's frame that show a colour (0xRRGGBB) within a small tolerance (any
// opaque pixel without a colour), counted on the decoded pages as the game's loader decodes
// them.
int PixelsOfColour(const std::string& file, const char* spriteName, std::optional<uint32_t> colour,
                   size_t frame = 0)
{
    for (const DemoGame::SFile& data : UnitDataSet()) {
        if (data.name != file)
            continue;
        std::vector<uint8_t> bytes = data.bytes;
        Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
        Engine::CArchive archive(stream, false);
        SprSDK::CSprSpriteLib library;
        Engine::Graphics::SprFile::CSprFile::Load(archive, library);
        for (AnimSDK::CAnimBitmap* page : library.GetBitmaps())
            page->LoadImageFromSprFile(stream);
        const SprSDK::CSprSprite* sprite = library.FindSprite(Engine::CString(spriteName));
        if (!sprite || sprite->frames.size() <= frame) {
            ADD_FAILURE() << "no sprite " << spriteName << " with frame " << frame << " in " << file;
            return 0;
        }
        const uint32_t rgb = colour.value_or(0);
        const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
        int count = 0;
        for (const SprSDK::CSprFramePiece& piece : sprite->frames[frame].pieces)
            for (int y = piece.top; y < piece.bottom; ++y)
                for (int x = piece.left; x < piece.right; ++x) {
                    const uint32_t p = piece.bitmap->pixels[size_t(y) * size_t(piece.bitmap->width) + size_t(x)];
                    const bool near = !colour || (std::abs(int(p & 0xFF) - r) <= 12 &&
                                                  std::abs(int(p >> 8 & 0xFF) - g) <= 12 &&
                                                  std::abs(int(p >> 16 & 0xFF) - b) <= 12);
                    if ((p >> 24) > 200 && near)
                        ++count;
                }
        return count;
    }
    ADD_FAILURE() << "no file " << file;
    return 0;
}

} // namespace

// The guest a player picks is the guest the game shows: each look's portrait in the character
// selection ("look-<n>") and its face on the dashboard and in the intro ("unit-icon-<n>") wear
// the coat of the figure that walks in the hotel for that look (animation set n).
TEST(UnitSprites, PortraitsWearTheCoatOfTheirFigure)
{
    for (int set = DemoGame::kFirstCharacterSet; set <= DemoGame::kLastCharacterSet; ++set) {
        const uint32_t coat = DemoGame::UnitCoatRgb(set);
        const std::string name = std::to_string(set);
        EXPECT_GT(PixelsOfColour("spr/controls.spr", ("look-" + name).c_str(), coat), 400) << "selection, look " << set;
        EXPECT_GT(PixelsOfColour("spr/game_tools.spr", ("unit-icon-" + name).c_str(), coat), 60)
            << "face, look " << set;
    }
}

// The speakers of the messages wear faces, the guests' skin among them, except the radio: a voice
// from a loudspeaker shows a radio set, not a guest's face. Each avatar fills its round picture.
TEST(UnitSprites, TheRadioVoiceShowsARadioAndTheOtherSpeakersAFace)
{
    const std::vector<std::string>& names = DemoGame::VideoSpeakerNames();
    ASSERT_EQ(names[size_t(DemoGame::kRadioVoiceSpeaker - 1)], "A radio voice");
    for (size_t frame = 0; frame < names.size(); ++frame) {
        SCOPED_TRACE(names[frame]);
        int face = 0;
        for (int set = DemoGame::kFirstCharacterSet; set <= DemoGame::kLastCharacterSet; ++set) {
            const DemoGame::SLookRgb skin = DemoGame::UnitLook(set).skin;
            const auto channel = [](double v) { return uint32_t(std::lround(v * 255.0)); };
            face += PixelsOfColour("spr/game_tools.spr", "more-avatars",
                                   channel(skin.r) << 16 | channel(skin.g) << 8 | channel(skin.b), frame);
        }
        if (int32_t(frame) == DemoGame::kRadioVoiceSpeaker - 1)
            EXPECT_LT(face, 10) << "a face on the radio (a few blended edge pixels may come near a skin)";
        else
            EXPECT_GT(face, 60) << "no face";
        EXPECT_GT(PixelsOfColour("spr/game_tools.spr", "more-avatars", std::nullopt, frame), 2400)
            << "of the 64 x 64 picture";
    }
}

namespace {

// The 64 x 64 colours of a frame of "more-avatars" (0 where nothing is drawn), read back from
// the decoded pages.
std::vector<uint32_t> AvatarPixels(size_t frame)
{
    constexpr int kSide = 64;
    std::vector<uint32_t> picture(size_t(kSide * kSide), 0u);
    for (const DemoGame::SFile& data : UnitDataSet()) {
        if (data.name != "spr/game_tools.spr")
            continue;
        std::vector<uint8_t> bytes = data.bytes;
        Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
        Engine::CArchive archive(stream, false);
        SprSDK::CSprSpriteLib library;
        Engine::Graphics::SprFile::CSprFile::Load(archive, library);
        for (AnimSDK::CAnimBitmap* page : library.GetBitmaps())
            page->LoadImageFromSprFile(stream);
        const SprSDK::CSprSprite* sprite = library.FindSprite(Engine::CString("more-avatars"));
        if (!sprite || sprite->frames.size() <= frame) {
            ADD_FAILURE() << "no avatar " << frame;
            return picture;
        }
        for (const SprSDK::CSprFramePiece& piece : sprite->frames[frame].pieces)
            for (int y = piece.top; y < piece.bottom; ++y)
                for (int x = piece.left; x < piece.right; ++x) {
                    const int px = piece.x + x - piece.left, py = piece.y + y - piece.top;
                    if (px >= 0 && px < kSide && py >= 0 && py < kSide)
                        picture[size_t(py * kSide + px)] =
                            piece.bitmap->pixels[size_t(y) * size_t(piece.bitmap->width) + size_t(x)];
                }
    }
    return picture;
}

// The pixels in which two pictures differ by more than a blend of their edges.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int largest = 0;
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
        count += largest > 40 ? 1 : 0;
    }
    return count;
}

} // namespace

// A letter's or a tape's speaker has a face of their own: none wears the face of a guest the
// player can pick (the last six avatars, one per look; the mayor's letter was signed with a
// guest's own face), and no two speakers share one (the night watchman had the keeper's).
TEST(UnitSprites, EverySpeakerHasAFaceOfTheirOwn)
{
    const std::vector<std::string>& names = DemoGame::VideoSpeakerNames();
    constexpr size_t kLooks = 6;
    std::vector<std::vector<uint32_t>> speakers, guests;
    for (size_t frame = 0; frame < names.size(); ++frame)
        speakers.push_back(AvatarPixels(frame));
    for (size_t look = 0; look < kLooks; ++look)
        guests.push_back(AvatarPixels(names.size() + look));
    for (size_t i = 0; i < speakers.size(); ++i) {
        SCOPED_TRACE(names[i]);
        for (size_t look = 0; look < kLooks; ++look)
            EXPECT_GT(Differing(speakers[i], guests[look]), 150) << "the face of the guest of look " << look + 1;
        for (size_t j = i + 1; j < speakers.size(); ++j)
            EXPECT_GT(Differing(speakers[i], speakers[j]), 150) << "the face of " << names[j];
    }
}
