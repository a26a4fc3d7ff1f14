#pragma once
// A frame as the device received it, for measurements: every clear and draw between the start of
// a recording and the next Present, in order, with what each needs to be drawn again by another
// renderer (the benchmarks replay a settled game frame through SDL_Renderer, so that the
// reference does exactly the frame's work).
//
// What a draw keeps: its primitives as a list (strips and fans become lists; indices are local
// to the draw's own vertices), each vertex's position on the target in pixels after the world,
// view and projection transforms and the viewport (Direct3D's pixel centres: a pixel's centre
// lies on integer coordinates), its diffuse colour (white without one), stage 0's coordinates
// (the set the stage reads, without texture transforms); the texture of stage 0 (an index into
// the record's textures, -1 for none) with its sampling (filters, addressing) and the stages'
// operations; the blend switch and factors, the alpha test, and the target (-1 for the back
// buffer, else an index into the record's render targets).
//
// What it does not keep: depth and stencil (a 2D frame uses neither; the counts say when a draw
// had them on), lighting, fog, stages past the first (counted), texture transforms and
// generated coordinates (counted: their draws are kept with the vertex coordinates as they are).
// Textures are kept once per content: a texture drawn, written and drawn again in one frame
// appears twice.
#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8.h"

namespace Platform {

struct D3D8RecordedVertex
{
    float x = 0.0f; // on the target, in pixels
    float y = 0.0f;
    D3DCOLOR color = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

struct D3D8RecordedTexture
{
    std::uint64_t id = 0; // the layer's resource id: equal for contents of one texture
    UINT width = 0;
    UINT height = 0;
    std::vector<D3DCOLOR> pixels; // level 0, 0xAARRGGBB, rows from the top
};

struct D3D8RecordedDraw
{
    enum class EKind
    {
        Triangles,
        Lines,
        Points,
    };
    EKind kind = EKind::Triangles;
    std::vector<std::uint32_t> indices; // a list of the kind's primitives, into vertices
    std::vector<D3D8RecordedVertex> vertices;
    int texture = -1;         // into D3D8FrameRecord::textures, or -1
    int renderTexture = -1;   // stage 0 samples this render target (into renderTargets), or -1
    int target = -1;          // -1: the back buffer; else into D3D8FrameRecord::renderTargets
    bool linear = false;      // stage 0 magnifies linearly
    DWORD addressU = D3DTADDRESS_WRAP;
    DWORD addressV = D3DTADDRESS_WRAP;
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD colorArg1 = D3DTA_TEXTURE;
    DWORD colorArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_SELECTARG1;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
    D3DCOLOR textureFactor = 0xFFFFFFFFu;
    bool blend = false;
    DWORD sourceBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    bool alphaTest = false;
    DWORD alphaFunc = D3DCMP_ALWAYS;
    DWORD alphaRef = 0;
};

struct D3D8RecordedClear
{
    int target = -1;       // as a draw's
    std::vector<D3DRECT> rects; // empty: the whole viewport
    D3DRECT viewport{};
    D3DCOLOR color = 0;
};

struct D3D8RecordedStep
{
    bool clear = false;
    size_t index = 0; // into draws or clears
};

struct D3D8FrameRecord
{
    UINT width = 0; // the back buffer's size
    UINT height = 0;
    std::vector<D3D8RecordedStep> steps; // in the order the device received them
    std::vector<D3D8RecordedDraw> draws;
    std::vector<D3D8RecordedClear> clears;
    std::vector<D3D8RecordedTexture> textures;
    std::vector<D3DSURFACE_DESC> renderTargets;
    bool presented = false; // the frame ended with a Present
    // The back buffer just before that Present (0xAARRGGBB, rows from the top); empty when it
    // could not be read.
    std::vector<D3DCOLOR> pixels;
    // Draws with what the record leaves out (see above).
    int depthOrStencilDraws = 0;
    int multiStageDraws = 0;
    int lightingOrFogDraws = 0;
    int transformedCoordinateDraws = 0;
};

// Records from now until the next Present of the device (inclusive), replacing an unfinished
// recording. Recording costs nothing while it is off.
void StartD3D8FrameRecording(IDirect3DDevice8* device);
// The record once the Present came (or whatever was recorded so far, `presented` false), and
// recording off.
D3D8FrameRecord TakeD3D8FrameRecord(IDirect3DDevice8* device);

} // namespace Platform
