// Writes sound data made by the project's own writers:
//   soundgen seeds <wav folder> <ogg folder> <bank folder>
//     the seed corpora of the sound fuzz targets: small WAV files (PCM 8 and 16 bits, IMA
//     ADPCM mono and stereo, a chunk between "fmt " and "data", an odd chunk with its pad
//     byte), small Ogg Vorbis files, and sound descriptions ("xml/sound.xml");
//   soundgen demo <folder>
//     the sounds that the demo data set's "xml/sound.xml" names.
#include <cstdio>
#include <string>

#include "tools/soundgen/SoundBankXml.h"
#include "tools/soundgen/SoundGen.h"

namespace {

using namespace SoundGen;

// WriteFile opens the file in binary mode, so line ends reach the disk exactly as they are in the
// text.
bool WriteText(const std::string& path, const std::string& text)
{
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The folders must exist. Because &= does not short-circuit, a failed write is remembered in ok
// while the files after it are still written.
bool WriteSeeds(const std::string& wav, const std::string& ogg, const std::string& bank)
{
    bool ok = true;
    ok &= WriteFile(wav + "/pcm16_mono.wav", PcmWave(TestSignal(64, 1, 22050), 1, 22050, 16));
    ok &= WriteFile(wav + "/pcm8_stereo.wav", PcmWave(TestSignal(48, 2, 11025), 2, 11025, 8));
    // 600 frames at 505 per block take two blocks, the second one padded. The stereo file below
    // does the same with 300 frames at 249 per block.
    ok &= WriteFile(wav + "/ima_mono.wav", EncodeImaWave(TestSignal(600, 1, 22050), 1, 22050, 256).file);
    ok &= WriteFile(wav + "/ima_stereo.wav", EncodeImaWave(TestSignal(300, 2, 44100), 2, 44100, 256).file);
    // The "LIST" chunk has five bytes, so "data" is found only by a reader that steps over the pad
    // byte. The 33 data bytes are odd as well and get their own pad.
    ok &= WriteFile(wav + "/odd_chunk_between.wav",
                    RiffWave({FormatChunk(1, 1, 8000, 1, 8), Chunk{"LIST", {'I', 'N', 'F', 'O', 'x'}},
                              DataChunk(PcmBytes(TestSignal(33, 1, 8000), 8))}));
    // Both files last about a tenth of a second, and quality 0 keeps them smaller than the default
    // of 0.3 would.
    ok &= WriteFile(ogg + "/mono.ogg", OggVorbis(TestSignal(2205, 1, 22050), 1, 22050, 0.0f));
    ok &= WriteFile(ogg + "/stereo.ogg", OggVorbis(TestSignal(1102, 2, 11025), 2, 11025, 0.0f));

    // Covers single values, ranges and lists in the attributes, and file names with and without
    // extension. The ids "click" and "theme" appear in both parts with different files, so a
    // reader has to keep the parts apart.
    ok &= WriteText(bank + "/full.xml",
                    SoundBankXml({{"music_fade_duration", "2"}, {"music_cross_fade", "no"}, {"file_prefix", "sound/"}},
                                 {{"menu",
                                   {Sample("click", "click", {{"volume", "60,80/100"}, {"pan", "-20/20"}}),
                                    Sample("door", "door.wav",
                                           {{"delay", "0.1"}, {"post_delay", "0/0.5"}, {"loop", "yes"},
                                            {"channels", "3"}, {"music_fade_depth", "70"},
                                            {"music_fade_out_duration", "0.5"}, {"music_fade_in_duration", "1"},
                                            {"music_fade_duration", "4"}}),
                                    Music("theme", "theme.ogg", {{"preload", "yes"}, {"volume", "90"}})}},
                                  {"game",
                                   {Sample("click", "game-click", {{"music_fade_volume", "30"}}),
                                    Music("theme", "game-theme", {{"loop", "false"}, {"delay", "1.5"}})}}}));
    ok &= WriteText(bank + "/minimal.xml", SoundBankXml({}, {{"splash", {Sample("splash", "splash")}}}));
    // Here the "parts" element itself is absent, which is a different case from an empty one.
    ok &= WriteText(bank + "/no_parts.xml", SoundBankXml({{"music_fade_duration", "1"}}, {}, false));
    return ok;
}

// As in WriteSeeds, the folder must exist and a failure does not stop the remaining files.
bool WriteDemo(const std::string& folder)
{
    bool ok = true;
    ok &= WriteFile(folder + "/click.wav", PcmWave(TestSignal(2205, 1, 22050, 1320.0, 6000.0), 1, 22050, 16));
    ok &= WriteFile(folder + "/focus.wav", PcmWave(TestSignal(1102, 1, 22050, 660.0, 4000.0), 1, 22050, 16));
    // Frame counts are seconds times rate, so this lasts three seconds and the intro eight. The
    // right channel sounds at 1.5 times the given pitch, here 495 Hz beside 330 Hz.
    ok &= WriteFile(folder + "/splash.ogg", OggVorbis(TestSignal(3 * 22050, 2, 22050, 330.0), 2, 22050));
    ok &= WriteFile(folder + "/intro.ogg", OggVorbis(TestSignal(8 * 22050, 2, 22050, 220.0, 8000.0), 2, 22050));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    bool ok = false;
    // argc counts the program name and the mode too, so three folders make 5 and one folder makes
    // 3. A wrong number of folders ends in the usage text, as an unknown mode does.
    if (mode == "seeds" && argc == 5) {
        ok = WriteSeeds(argv[2], argv[3], argv[4]);
    } else if (mode == "demo" && argc == 3) {
        ok = WriteDemo(argv[2]);
    } else {
        std::fprintf(stderr, "usage: soundgen seeds <wav folder> <ogg folder> <bank folder>\n"
                             "       soundgen demo <folder>\n");
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "soundgen: a file could not be written\n");
    // Exit code 1 means that a write failed and 2 that the command line was wrong, so a script can
    // tell them apart.
    return ok ? 0 : 1;
}
