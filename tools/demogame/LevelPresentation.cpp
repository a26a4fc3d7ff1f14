// The level's presentation in the data set: the background music (three short tracks
// "game1" .. "game3" of the common sound part that the level plays in turn; each plays once,
// so that the next one follows when it ends), the named values of the footprints, the
// off-screen unit arrow and the room titles, and one more numbered failure text.
#include <cmath>
#include <string>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Level.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr int kTrackRate = 22050;
constexpr double kTrackPi = 3.14159265358979323846;

double TrackHertz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A soft plucked note: a sine with its octave, decaying, added into a stereo buffer at a pan.
void Pluck(std::vector<double>& left, std::vector<double>& right, double start, double hertz, double loudness,
           double decay, double pan)
{
    const size_t first = size_t(start * kTrackRate);
    const size_t count = std::min(left.size() - std::min(first, left.size()), size_t(2.5 * kTrackRate));
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kTrackRate;
        const double envelope = std::min(1.0, t * 300.0) * std::exp(-decay * t);
        const double value = loudness * envelope *
                             (std::sin(2 * kTrackPi * hertz * t) + 0.3 * std::sin(4 * kTrackPi * hertz * t));
        left[first + i] += value * (1.0 - pan) * 0.5;
        right[first + i] += value * (1.0 + pan) * 0.5;
    }
}

// One track: a bass line on the beats and a melody over it, in its own key and tempo, six
// seconds long with a quiet tail.
std::vector<int16_t> GameTrack(int variant)
{
    struct STrackStyle
    {
        int root;
        double beat;
        int melody[8];
    };
    static const STrackStyle kStyles[] = {
        {-9, 0.5, {3, 7, 10, 7, 12, 10, 7, 3}},   // a calm walk in C
        {-4, 0.375, {0, 4, 7, 11, 12, 7, 4, 0}},  // a brisker step in F
        {-7, 0.625, {5, 3, 0, -2, 0, 3, 7, 5}},   // a slow, falling line in D
    };
    const STrackStyle& style = kStyles[variant % 3];
    const double seconds = 6.0;
    std::vector<double> left(size_t(seconds * kTrackRate), 0.0), right(left.size(), 0.0);
    int step = 0;
    for (double at = 0.0; at + style.beat < seconds - 1.0; at += style.beat, ++step) {
        if (step % 2 == 0)
            Pluck(left, right, at, TrackHertz(style.root - 12 + (step % 4 == 2 ? 7 : 0)), 0.6, 3.0, 0.0);
        Pluck(left, right, at, TrackHertz(style.root + style.melody[step % 8] + 12), 0.35, 5.0,
              step % 2 ? 0.35 : -0.35);
    }
    double peak = 1e-9;
    for (size_t i = 0; i < left.size(); ++i)
        peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
    std::vector<int16_t> samples;
    samples.reserve(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        samples.push_back(int16_t(std::lround(left[i] / peak * 0.6 * 32767.0)));
        samples.push_back(int16_t(std::lround(right[i] / peak * 0.6 * 32767.0)));
    }
    return samples;
}

} // namespace

std::vector<SFile> GameMusicFiles()
{
    std::vector<SFile> files;
    for (int track = 1; track <= kGameMusicTracks; ++track)
        files.push_back(SFile{"sound/game" + std::to_string(track) + ".ogg",
                              SoundGen::OggVorbis(GameTrack(track - 1), 2, kTrackRate, 0.3f)});
    return files;
}

std::vector<SoundGen::BankEntry> GameMusicEntries()
{
    std::vector<SoundGen::BankEntry> entries;
    for (int track = 1; track <= kGameMusicTracks; ++track) {
        const std::string name = "game" + std::to_string(track);
        entries.push_back(SoundGen::Music(name, name, {{"loop", "no"}}));
    }
    return entries;
}

std::map<std::string, std::string> PresentationGlobalValues()
{
    return {
        {"NUM_TRACKS", std::to_string(kGameMusicTracks)},
        // Footprints fade out in four seconds.
        {"GAME_UNIT_TRACE_DISAPPEAR_SPEED", "0.25"},
        // The off-screen arrow keeps clear of the screen's edges and of the dashboard.
        {"UNIT_HELP_ARROW_LEFT_EDGE", "40"},
        {"UNIT_HELP_ARROW_TOP_EDGE", "40"},
        {"UNIT_HELP_ARROW_RIGHT_EDGE", "40"},
        {"UNIT_HELP_ARROW_BOTTOM_EDGE", "160"},
        // The room title's box: this high over the bottom of the screen.
        {"ROOM_TITLE_DELTA_Y", "200"},
    };
}

std::map<std::string, std::string> PresentationLocaleStrings()
{
    return {
        {"QUEST_FAIL_2", "Not like that."},
    };
}

} // namespace DemoGame
