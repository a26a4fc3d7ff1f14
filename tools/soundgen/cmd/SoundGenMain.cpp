// Writes the seed corpora of the sound fuzz targets: small WAV files (PCM 8 and 16 bits,
// IMA ADPCM mono and stereo, a chunk between "fmt " and "data", an odd chunk with its pad
// byte) into the first folder and small Ogg Vorbis files into the second.
#include <cstdio>
#include <string>

#include "tools/soundgen/SoundGen.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen <wav seed folder> <ogg seed folder>\n");
        return 2;
    }
    const std::string wav = argv[1];
    const std::string ogg = argv[2];
    using namespace SoundGen;
    bool ok = true;
    ok &= WriteFile(wav + "/pcm16_mono.wav", PcmWave(TestSignal(64, 1, 22050), 1, 22050, 16));
    ok &= WriteFile(wav + "/pcm8_stereo.wav", PcmWave(TestSignal(48, 2, 11025), 2, 11025, 8));
    ok &= WriteFile(wav + "/ima_mono.wav", EncodeImaWave(TestSignal(600, 1, 22050), 1, 22050, 256).file);
    ok &= WriteFile(wav + "/ima_stereo.wav", EncodeImaWave(TestSignal(300, 2, 44100), 2, 44100, 256).file);
    ok &= WriteFile(wav + "/odd_chunk_between.wav",
                    RiffWave({FormatChunk(1, 1, 8000, 1, 8), Chunk{"LIST", {'I', 'N', 'F', 'O', 'x'}},
                              DataChunk(PcmBytes(TestSignal(33, 1, 8000), 8))}));
    ok &= WriteFile(ogg + "/mono.ogg", OggVorbis(TestSignal(2205, 1, 22050), 1, 22050, 0.0f));
    ok &= WriteFile(ogg + "/stereo.ogg", OggVorbis(TestSignal(1102, 2, 11025), 2, 11025, 0.0f));
    if (!ok)
        std::fprintf(stderr, "soundgen: a seed could not be written\n");
    return ok ? 0 : 1;
}
