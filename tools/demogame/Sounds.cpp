// The sounds of the data set, synthesised: bell-like notes with decaying partials, soft pads,
// a click and a blip, the level's wind and clock, all as Ogg Vorbis.
#include <cmath>
#include <string>

#include "tools/demogame/Achievements.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/DogHint.h"
#include "tools/demogame/Finale.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/MiniGameArrows.h"
#include "tools/demogame/MiniGameCircles.h"
#include "tools/demogame/MiniGameCupboards.h"
#include "tools/demogame/MiniGameMelody.h"
#include "tools/demogame/MiniGameMenu.h"
#include "tools/demogame/MiniGameOven.h"
#include "tools/demogame/MiniGamePictures.h"
#include "tools/demogame/TalkLines.h"
#include "tools/demogame/VideoMessages.h"
#include "tools/soundgen/SoundBankXml.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr int kRate = 22050;

// A stereo buffer of float samples.
struct SMix
{
    explicit SMix(double seconds) : left(size_t(seconds * kRate), 0.0), right(size_t(seconds * kRate), 0.0) {}
    std::vector<double> left;
    std::vector<double> right;

    std::vector<int16_t> Interleaved(double gain) const
    {
        double peak = 1e-9;
        for (size_t i = 0; i < left.size(); ++i)
            peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
        std::vector<int16_t> samples;
        samples.reserve(left.size() * 2);
        for (size_t i = 0; i < left.size(); ++i) {
            samples.push_back(int16_t(std::lround(left[i] / peak * gain * 32767.0)));
            samples.push_back(int16_t(std::lround(right[i] / peak * gain * 32767.0)));
        }
        return samples;
    }
    std::vector<int16_t> Mono(double gain) const
    {
        std::vector<int16_t> stereo = Interleaved(gain);
        std::vector<int16_t> mono;
        for (size_t i = 0; i < stereo.size(); i += 2)
            mono.push_back(stereo[i]);
        return mono;
    }
};

double NoteHertz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A bell: a few inharmonic partials, each decaying at its own rate, panned a little.
void Bell(SMix& mix, double start, double hertz, double loudness, double pan)
{
    static const double kPartials[][3] = {{1.0, 1.0, 1.6}, {2.0, 0.45, 2.4}, {2.76, 0.25, 3.2}, {5.4, 0.12, 5.0}};
    const size_t first = size_t(start * kRate);
    for (size_t i = first; i < mix.left.size(); ++i) {
        const double t = double(i - first) / kRate;
        double value = 0.0;
        for (const auto& partial : kPartials)
            value += partial[1] * std::exp(-partial[2] * t) * std::sin(2 * kPi * hertz * partial[0] * t);
        const double attack = std::min(1.0, t * 400.0);
        value *= loudness * attack;
        mix.left[i] += value * (1.0 - pan) * 0.5;
        mix.right[i] += value * (1.0 + pan) * 0.5;
    }
}

// A soft pad chord: sines with a slow swell and release.
void Pad(SMix& mix, double start, double length, std::initializer_list<int> notes, double loudness)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    for (size_t i = first; i < first + count && i < mix.left.size(); ++i) {
        const double t = double(i - first) / kRate;
        const double envelope = std::min(1.0, t / 0.6) * std::min(1.0, (length - t) / 0.8);
        double value = 0.0;
        int voice = 0;
        for (int note : notes) {
            const double hertz = NoteHertz(note);
            value += std::sin(2 * kPi * hertz * t + voice) + 0.25 * std::sin(4 * kPi * hertz * t);
            ++voice;
        }
        value *= loudness * envelope * 0.25;
        mix.left[i] += value * (1.0 + 0.1 * std::sin(t * 1.3));
        mix.right[i] += value * (1.0 - 0.1 * std::sin(t * 1.3));
    }
}

std::vector<int16_t> SplashJingle()
{
    // An E minor arpeggio rising over a pad, ending on a shimmer: under five seconds.
    SMix mix(4.6);
    Pad(mix, 0.0, 4.6, {-5, -2, 2}, 0.5);
    const int notes[] = {7, 10, 14, 19, 22};
    for (int i = 0; i < 5; ++i)
        Bell(mix, 0.55 + i * 0.16, NoteHertz(notes[i]), 0.8, -0.5 + i * 0.25);
    Bell(mix, 2.2, NoteHertz(26), 0.5, 0.3);
    Bell(mix, 2.25, NoteHertz(31), 0.35, -0.3);
    return mix.Interleaved(0.8);
}

std::vector<int16_t> IntroMusic()
{
    // Eight seconds of slow chords that loop: A minor, F, C, G.
    SMix mix(8.0);
    Pad(mix, 0.0, 2.1, {-12, 0, 3, 7}, 1.0);
    Pad(mix, 2.0, 2.1, {-16, -4, 0, 3}, 1.0);
    Pad(mix, 4.0, 2.1, {-21, -9, -5, -2}, 1.0);
    Pad(mix, 6.0, 2.0, {-14, -2, 2, 5}, 1.0);
    for (int bar = 0; bar < 4; ++bar)
        Bell(mix, bar * 2.0 + 0.5, NoteHertz(12 + (bar % 2) * 3), 0.25, bar % 2 ? 0.4 : -0.4);
    return mix.Interleaved(0.6);
}

std::vector<int16_t> DiscoMusic(int variant)
{
    // Four seconds of a bright loop over a steady beat: the turntable's tracks.
    SMix mix(4.0);
    // One key per track: the default track and the four records' own.
    static constexpr int kRoots[] = {0, 5, 3, -2};
    const int root = kRoots[variant % 4];
    Pad(mix, 0.0, 2.05, {root - 12, root, root + 4, root + 7}, 0.6);
    Pad(mix, 2.0, 2.0, {root - 10, root + 2, root + 5, root + 9}, 0.6);
    for (int beat = 0; beat < 8; ++beat)
        Bell(mix, beat * 0.5, NoteHertz(root + (beat % 2 ? 12 : 7)), 0.3, beat % 2 ? 0.3 : -0.3);
    return mix.Interleaved(0.6);
}

std::vector<int16_t> Click()
{
    SMix mix(0.06);
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double t = double(i) / kRate;
        mix.left[i] = std::exp(-t * 120.0) * std::sin(2 * kPi * 1800.0 * t) + 0.3 * std::exp(-t * 300.0) *
                                                                                   std::sin(2 * kPi * 600.0 * t);
    }
    return mix.Mono(0.7);
}

std::vector<int16_t> Blip()
{
    SMix mix(0.08);
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double t = double(i) / kRate;
        mix.left[i] = std::min(1.0, t * 500.0) * std::exp(-t * 50.0) * std::sin(2 * kPi * (900.0 + 2000.0 * t) * t);
    }
    return mix.Mono(0.5);
}

// The message window opening: two soft bell notes, a fifth apart, dying out within half a second.
std::vector<int16_t> WindowChime()
{
    SMix mix(0.5);
    Bell(mix, 0.0, NoteHertz(3), 0.6, 0.0);
    Bell(mix, 0.1, NoteHertz(10), 0.5, 0.0);
    return mix.Mono(0.6);
}

// Wind round the hotel: noise through a slowly wandering low-pass filter, gusting, looped
// (it starts and ends quiet).
std::vector<int16_t> Wind()
{
    SMix mix(6.0);
    uint32_t state = 12345;
    double low = 0.0;
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double t = double(i) / kRate;
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1 << 24) * 2.0 - 1.0;
        const double cutoff = 0.02 + 0.015 * std::sin(2 * kPi * t / 3.0);
        low += cutoff * (noise - low);
        const double gust = 0.6 + 0.4 * std::sin(2 * kPi * t / 6.0 - kPi / 2);
        mix.left[i] = low * gust * std::sin(kPi * t / 6.0);
    }
    return mix.Mono(0.5);
}

// A clock: one tick a second, the second one lower, for two seconds of loop.
std::vector<int16_t> Clock()
{
    SMix mix(2.0);
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double t = std::fmod(double(i) / kRate, 1.0);
        const double pitch = double(i) / kRate < 1.0 ? 2400.0 : 1900.0;
        mix.left[i] = std::exp(-t * 180.0) * std::sin(2 * kPi * pitch * t);
    }
    return mix.Mono(0.4);
}

// The dog's bark: two short woofs, a falling growl of a few harmonics with a hard attack.
std::vector<int16_t> Bark()
{
    SMix mix(0.6);
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double t = double(i) / kRate;
        const double woof = t < 0.3 ? t : t - 0.3;
        const double pitch = 420.0 - 500.0 * woof;
        double value = 0.0;
        for (int harmonic = 1; harmonic <= 4; ++harmonic)
            value += std::sin(2 * kPi * pitch * harmonic * woof) / harmonic;
        mix.left[i] = value * std::min(1.0, woof * 300.0) * std::exp(-woof * 14.0);
    }
    return mix.Mono(0.6);
}

SFile Bytes(const std::string& name, std::vector<uint8_t> bytes) { return SFile{name, std::move(bytes)}; }

// The story's completion sounds ("game" ids) with their files.
struct SStorySound
{
    const char* id;
    const char* file;
    bool chime;
    float gain;
};
constexpr SStorySound kStorySounds[] = {
    {"door-key", "story-door-key", false, 0.7f},
    {"tricky-device", "story-tricky-device", true, 0.6f},
    {"mechanic-door-open", "story-mechanic-door-open", false, 0.8f},
    {"switch", "story-switch", false, 0.6f},
    {"floor-lom", "story-floor-lom", false, 0.9f},
    {"broken-glass", "story-broken-glass", true, 0.9f},
    {"use-blow-lamp", "story-use-blow-lamp", true, 0.5f},
    {"gate-open", "story-gate-open", false, 0.75f},
    {"library-bookshelf", "story-library-bookshelf", false, 0.65f},
    {"dynamit", "story-dynamit", false, 1.0f},
    {"zippo", "story-zippo", false, 0.45f},
    {"steel-shelf", "story-steel-shelf", true, 0.7f},
    {"weak-door-broken", "story-weak-door-broken", false, 0.95f},
    {"generator-on", "story-generator-on", true, 0.8f},
};

} // namespace

std::vector<SFile> MakeSounds()
{
    using SoundGen::Music;
    using SoundGen::Sample;
    std::vector<SFile> files;
    files.push_back(Bytes("sound/click.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.5f)));
    files.push_back(Bytes("sound/focus.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.5f)));
    files.push_back(Bytes("sound/splash.ogg", SoundGen::OggVorbis(SplashJingle(), 2, kRate, 0.4f)));
    files.push_back(Bytes("sound/dog.ogg", SoundGen::OggVorbis(Bark(), 1, kRate, 0.5f)));
    files.push_back(Bytes("sound/intro.ogg", SoundGen::OggVorbis(IntroMusic(), 2, kRate, 0.3f)));
    files.push_back(Bytes("sound/disco1.ogg", SoundGen::OggVorbis(DiscoMusic(0), 2, kRate, 0.3f)));
    files.push_back(Bytes("sound/disco2.ogg", SoundGen::OggVorbis(DiscoMusic(1), 2, kRate, 0.3f)));
    files.push_back(Bytes("sound/disco3.ogg", SoundGen::OggVorbis(DiscoMusic(2), 2, kRate, 0.3f)));
    files.push_back(Bytes("sound/disco4.ogg", SoundGen::OggVorbis(DiscoMusic(3), 2, kRate, 0.3f)));
    files.push_back(Bytes("sound/wind.ogg", SoundGen::OggVorbis(Wind(), 1, kRate, 0.3f)));
    files.push_back(Bytes("sound/clock.ogg", SoundGen::OggVorbis(Clock(), 1, kRate, 0.3f)));
    files.push_back(Bytes("sound/stage-complete.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.6f)));
    files.push_back(Bytes("sound/quest.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.4f)));
    files.push_back(Bytes("sound/unit_click.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.6f)));
    files.push_back(Bytes("sound/door-open.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.5f)));
    files.push_back(Bytes("sound/door-close.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.4f)));
    files.push_back(Bytes("sound/slide-door-open.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.4f)));
    files.push_back(Bytes("sound/slide-door-close.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.3f)));
    files.push_back(Bytes("sound/china-slide-door-open.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.45f)));
    files.push_back(Bytes("sound/china-slide-door-close.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.35f)));
    files.push_back(Bytes("sound/star-1.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.5f)));
    files.push_back(Bytes("sound/star-2.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.7f)));
    files.push_back(Bytes("sound/wrong.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.8f)));
    files.push_back(Bytes("sound/combine_ok.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.9f)));
    files.push_back(Bytes("sound/window.ogg", SoundGen::OggVorbis(WindowChime(), 1, kRate, 0.5f)));
    files.push_back(Bytes("sound/chips_use.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.6f)));
    files.push_back(Bytes("sound/cofee_use.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.4f)));
    files.push_back(Bytes("sound/psp_use.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.6f)));
    files.push_back(Bytes("sound/fridge-open.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.4f)));
    files.push_back(Bytes("sound/fridge-close.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.3f)));
    // ---- A need filled up at a station: a bright blip per need ----
    files.push_back(Bytes("sound/chips_charge.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.8f)));
    files.push_back(Bytes("sound/cofee_charge.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.75f)));
    files.push_back(Bytes("sound/psp_charge.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.85f)));
    files.push_back(Bytes("sound/words_puzzle_click.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.5f)));
    // The help balloon's new text and the tip of an active place.
    files.push_back(Bytes("sound/tutorial-appear.ogg", SoundGen::OggVorbis(Blip(), 1, kRate, 0.4f)));
    files.push_back(Bytes("sound/active_place.ogg", SoundGen::OggVorbis(Click(), 1, kRate, 0.3f)));
    // The sounds the story's quests play when they complete: a click for locks and
    // switches, a chime for devices, one file each.
    for (const SStorySound& sound : kStorySounds)
        files.push_back(Bytes(std::string("sound/") + sound.file + ".ogg",
                              SoundGen::OggVorbis(sound.chime ? Blip() : Click(), 1, kRate, sound.gain)));
    // The level's background music.
    for (SFile& track : GameMusicFiles())
        files.push_back(std::move(track));
    // The mini-game music and the puzzle's completion chime.
    for (SFile& sound : MiniGameSoundFiles())
        files.push_back(std::move(sound));
    // ---- The collectibles' pick-up sounds, the fireworks and the fire (Achievements.cpp) ----
    for (SFile& sound : AchievementSoundFiles())
        files.push_back(std::move(sound));
    std::vector<SoundGen::BankPart> parts = {
        {"common", {Sample("click", "click", {{"volume", "80"}}), Sample("focus", "focus", {{"volume", "60"}}),
                     // The word puzzle's letter tiles play through the game's common set.
                     Sample("words_puzzle_click", "words_puzzle_click", {{"volume", "70"}}),
                     Music("intro", "intro", {{"preload", "yes"}}),
                     // The turntable's tracks (channel 1, beside the level's music).
                     Music("disco1", "disco1"), Music("disco2", "disco2"), Music("disco3", "disco3"),
                     Music("disco4", "disco4")}},
         {"splash", {Sample("splash", "splash")}},
         // The level's ambient sounds.
         {"game", {Sample("wind", "wind", {{"volume", "70"}, {"loop", "yes"}}),
                   Sample("clock", "clock", {{"volume", "60"}, {"loop", "yes"}}),
                   // The dog's bark at the end of a walk.
                   Sample("dog", "dog", {{"volume", "80"}}),
                   // Played when the goals of a stage are complete.
                   Sample("stage-complete", "stage-complete", {{"volume", "80"}}),
                   // Played when a quest completes without a sound of its own, and when an
                   // item starts its flight into the inventory.
                   Sample("quest", "quest", {{"volume", "60"}}),
                   // Played when the player selects a unit by clicking it.
                   Sample("unit_click", "unit_click", {{"volume", "70"}}),
                   // The combine dialog refusing an item and accepting a combination, and the
                   // use of a need item (a snack, a coffee, a game) from the inventory.
                   Sample("wrong", "wrong", {{"volume", "70"}}),
                   Sample("combine_ok", "combine_ok", {{"volume", "80"}}),
                   // The message window opening over the level.
                   Sample("window", "window", {{"volume", "70"}}),
                   Sample("chips_use", "chips_use", {{"volume", "70"}}),
                   Sample("cofee_use", "cofee_use", {{"volume", "70"}}),
                   Sample("psp_use", "psp_use", {{"volume", "70"}}),
                   // The doors opening and closing near the units (the plain doors, the
                   // sliding doors and the restaurant's sliding doors).
                   Sample("base-door-open", "door-open", {{"volume", "60"}}),
                   Sample("base-door-close", "door-close", {{"volume", "60"}}),
                   Sample("slide-door-open", "slide-door-open", {{"volume", "50"}}),
                   Sample("slide-door-close", "slide-door-close", {{"volume", "40"}}),
                   Sample("china-slide-door-open", "china-slide-door-open", {{"volume", "50"}}),
                   Sample("china-slide-door-close", "china-slide-door-close", {{"volume", "40"}}),
                   // A need reaching its first and second star while a unit charges, and the
                   // fridge's door (the charge stations).
                   Sample("20", "star-1", {{"volume", "70"}}), Sample("40", "star-2", {{"volume", "70"}}),
                   Sample("refregirator-open", "fridge-open", {{"volume", "60"}}),
                   Sample("refregirator-close", "fridge-close", {{"volume", "50"}}),
                   // The help balloon taking a new text; the pointer reaching an active place.
                   Sample("tutorial-appear", "tutorial-appear", {{"volume", "60"}}),
                   Sample("active_place", "active_place", {{"volume", "50"}}),
                   // ---- A need filled up at a station (the tutorial's need lessons) ----
                   Sample("chips_charge", "chips_charge", {{"volume", "70"}}),
                   Sample("cofee_charge", "cofee_charge", {{"volume", "70"}}),
                   Sample("psp_charge", "psp_charge", {{"volume", "70"}})}},
         // The puzzles' own effects.
         {"minigame", {}}};
    // The level's background music, in the common part beside the turntable's.
    for (SoundGen::BankEntry& entry : GameMusicEntries())
        parts.front().entries.push_back(std::move(entry));
    // The melody puzzle's chimes and buzzer.
    for (SoundGen::BankPart& part : parts)
        if (part.name == "minigame")
            for (SoundGen::BankEntry& entry : MiniGameMelodySoundEntries())
                part.entries.push_back(std::move(entry));
    // The arrows puzzle's ratchet (its file comes with the puzzle's files).
    for (SoundGen::BankPart& part : parts)
        if (part.name == "minigame")
            for (SoundGen::BankEntry& entry : MiniGameArrowsSoundEntries())
                part.entries.push_back(std::move(entry));
    // The circles puzzles' ratchet, tick and lock.
    for (SoundGen::BankPart& part : parts)
        if (part.name == "minigame")
            for (SoundGen::BankEntry& entry : MiniGameCirclesSoundEntries())
                part.entries.push_back(std::move(entry));
    // ---- The pictures puzzle's click and slide, the oven puzzle's switches, flame and grille ----
    for (SoundGen::BankPart& part : parts)
        if (part.name == "minigame") {
            for (SoundGen::BankEntry& entry : MiniGamePicturesSoundEntries())
                part.entries.push_back(std::move(entry));
            for (SoundGen::BankEntry& entry : MiniGameOvenSoundEntries())
                part.entries.push_back(std::move(entry));
        }
    for (SoundGen::BankEntry& entry : MiniGameOvenButtonSoundEntries())
        parts.front().entries.push_back(std::move(entry));
    // The cupboards puzzle's slide of a moving cup.
    for (SoundGen::BankPart& part : parts)
        if (part.name == "minigame")
            for (SoundGen::BankEntry& entry : MiniGameCupboardsSoundEntries())
                part.entries.push_back(std::move(entry));
    // The mini-game music beside the level's, and the puzzles' own effects.
    for (SoundGen::BankEntry& entry : MiniGameMusicEntries())
        parts.front().entries.push_back(std::move(entry));
    for (SoundGen::BankPart& part : parts)
        if (part.name == "minigame")
            for (SoundGen::BankEntry& entry : MiniGameSoundEntries())
                part.entries.push_back(std::move(entry));
    for (SoundGen::BankPart& part : parts)
        if (part.name == "game")
            for (const SStorySound& sound : kStorySounds)
                part.entries.push_back(Sample(sound.id, sound.file, {{"volume", "70"}}));
    // The final cut's helicopter.
    AddFinaleSounds(files, parts);
    // ---- The collectibles' pick-up sounds, the fireworks and the fire (Achievements.cpp) ----
    for (SoundGen::BankPart& part : parts)
        if (part.name == "game")
            for (SoundGen::BankEntry& entry : AchievementSoundEntries())
                part.entries.push_back(std::move(entry));
    // Video messages: the tape and the message's music.
    AddVideoSounds(files, parts);
    AddDogHintSounds(files, parts);
    // ---- The talk between two units ----
    AddTalkSounds(files, parts);
    const std::string xml = SoundGen::SoundBankXml(
        {{"music_fade_duration", "2"}, {"music_cross_fade", "yes"}, {"file_prefix", "sound/"}}, parts);
    files.push_back(SFile{"xml/sound.xml", std::vector<uint8_t>(xml.begin(), xml.end())});
    return files;
}

} // namespace DemoGame
