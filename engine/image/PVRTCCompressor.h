#pragma once
// The PVRTC compressor: turns a square power-of-two RGBA image into PVRTC block data (2 or 4
// bits per pixel, the block layout of PVRImage.h) for the PVR writer.
//
// It is an iterative optimiser. The image is modelled as two low-resolution colour images A
// and B, enlarged bilinearly as the decoder enlarges them, and a per-pixel modulation weight
// between them; the optimiser alternates between choosing the weights and solving for A and B
// by least squares, pulls A and B step by step onto the colours the block format can store,
// and finally encodes the modulation against an exact reconstruction of what the decoder
// will produce. All arithmetic is in single-precision floats on images of four channels
// (R, G, B, A).
//
// Sizes: at most 2048 pixels a side, powers of two, square unless the shape flags have all of
// bits 4 to 7 set; a level narrower than one block row (8 pixels in 4-bit mode, 16 in 2-bit
// mode, 4 rows) fails. Running out of memory refuses the image (returns 0) like any other
// failure instead of ending the process.
#include <cstdint>
#include <cstdio>
#include <vector>

// Compresses `source` (B, G, R, A bytes a pixel) into `output` (GetPVRTCDataSize bytes of the
// image, with mipmaps when mipmapMode is not 0). Every further level (down to 1 x 1) follows
// the previous one in `output`. Mipmap mode 1 makes it by averaging 2 x 2 pixels of the level
// before; other modes read it from `source`, where it follows the previous level's pixels;
// bit 2 (value 4) makes every further level a flat debugging colour instead. Returns 1 on
// success and 0 when the image is refused or a level fails; nothing is written then.
int CompressPVRTC(const uint8_t* source, uint8_t* output, int width, int height, int mipmapMode, bool hasAlpha,
                  int shapeFlags, bool twoBit);

// Where the compressor's messages go; null (the default, which the engine keeps) shows none.
void SetPVRTCMessageStream(std::FILE* stream);

namespace PVRTCCompressor {

// The dominant eigenvector of the symmetric 4 x 4 matrix `matrix` as a unit vector `vector`,
// and its eigenvalue: the matrix raised to the 16th power by four scaled squarings, power
// iteration from its largest row, and one product with the input matrix. A zero matrix gives
// the zero vector and 0.
void FindDominantEigenvector(const float matrix[4][4], float vector[4], double& value);

// The resampler between pixel and block resolution, on one line of samples of `channels`
// floats (coordinates wrapping), shrunk or enlarged by `factor` (a power of two): types 1 to 4
// by repeated single steps (1 pair average, 2 and 4 linear lifting, 3 four-point lifting),
// 5 by three taps when shrinking and linearly when enlarging, 6 to 8 to minima or maxima of
// three taps (8: minima in even channels, maxima in odd ones) when shrinking only. A type
// that cannot do the step reports it on the standard error stream and returns the line
// unchanged. The compressor shrinks with type 5 and enlarges with type 4.
std::vector<float> ResampleLine(const std::vector<float>& samples, int channels, int factor, int type,
                                bool enlarge);

// For tests of running out of memory: the allocation numbered `index` (from 0) among the
// compressor's buffer allocations from now on fails as if memory had run out; a negative
// index fails none. Also restarts the count that CountAllocations returns. Not for use while
// another thread compresses.
void FailAllocation(long index);
long CountAllocations();

} // namespace PVRTCCompressor
