#pragma once
// Turning a draw command into the four vertices of a quad, and splitting commands whose
// frame has several pieces, or that ask for tiling, into one command per piece and tile.
#include "engine/graphics/DirtyRects.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics {

class CGraphics;
class CDrawQueue;

// Writes the quad of a command (vertices top-left, top-right, bottom-right, bottom-left
// before rotation); false when nothing of it is visible (the vertices may then hold partial
// values).
bool BuildQuad(CGraphics& device, const CDrawCommand& command, SVertex2D out[4]);

// Emits one command per visible piece and tile: into the queue (allocated, not committed
// again) or, without one, drawn at once.
void ExpandImageCommand(CAnimSpriteInstance& image, const CDrawCommand& command, CDrawQueue* queue);

// The unqueued counterpart of CDrawQueue::CommitCommand.
void SubmitImageCommand(CAnimSpriteInstance& image, CDrawCommand& command);

} // namespace Engine::Graphics
