#pragma once
// Drawing loaded place files: a whole file or one layer through a draw queue of its own,
// layer by layer (each layer's drawing flag is the queue's sort setting while it draws), and
// one sprite object into a given queue, flat or through its world matrix.
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/DrawQueue.h"

namespace Engine::Graphics::PlaceFile {

// Draw-command blend flag of a place blend mode (0 for an unknown mode).
uint32_t BlendFlagOfMode(int32_t blendMode);

// Every layer in file order at offset (x, y); opacity multiplies every alpha.
void DrawPlaceFile(CPlaceFile& file, float x, float y, float opacity);
void DrawLayer(CPlaceFileLayer& layer, float x, float y, float opacity);
// The layer's top-level objects in order into the queue (flushed at the end).
void DrawLayerObjects(CDrawQueue& queue, CPlaceFileLayer& layer, float x, float y, float opacity);
// One sprite object into the queue; hidden ones only with ignoreHidden.
void DrawSpriteInto(CPlaceFileSpriteObject& sprite, CDrawQueue& queue, float x, float y, bool ignoreHidden,
                    float opacity);
// One sprite object through a queue of its own.
void DrawSprite(CPlaceFileSpriteObject& sprite, float x, float y, bool ignoreHidden, float opacity);

// A mesh through the driver: its buffers, its world matrix under the device's 2D view
// transform, one indexed draw per section.
void DrawMesh(CPlaceFileMeshObject& mesh, float x, float y, bool ignoreHidden, float opacity);
// The particle-kit instance of every effect record of the emitter's instance, moved by the
// offset (and by the emitter's position in local space).
void DrawEmitter(CPlaceFileEmitterObject& emitter, float x, float y, bool ignoreHidden, float opacity);

// The layers that each camera seen from the root camera lists, through that camera's
// projection: flat cameras as a 2D transform over the saved one, perspective cameras
// through a perspective projection and view matrix. (vw, vh) is the view size, (ox, oy) its
// offset. The device's 2D transform, view and projection are restored at the end.
void DrawCameras(CPlaceFile& file, PlaceSDK::CPlaceCameraObject& root, float vw, float vh, float ox, float oy,
                 float opacity);
// Stores the device's 2D view transform with its inverse and the identity and axis-aligned
// flags (positive scale terms, no rotation) that culling reads.
void SetTransform2D(CGraphics& device, const Geometry::CMatrix23& transform);

// True when the object or any group around it is hidden.
bool IsHiddenInPlace(const PlaceSDK::CPlaceObject& object);

// The 2D culling switch is on and the 2D view transform is the identity or a positive scale
// with translation.
bool CullingApplies(const CGraphics& device);
// The emitter's world position: its world matrix's translation under a live transform parent,
// else the centre of its rectangle.
Geometry::CVector2 GetEmitterPosition(const PlaceSDK::CPlaceVulkObject& emitter);
// The bounding radius of the instance's emitter in its particle file (PlaceEmitterBounds.h:
// how far what the emitter draws can reach from its position), times the instance's value
// when that is above 1 (the value scales what the effect draws); 0 without a particle file
// or an instance; infinity for an emitter whose particles are not bounded.
float GetEmitterRadius(const CPlaceFileEmitterInstance* instance);
// How far from the emitter's position its mask moves where it emits: the farthest point of
// the emission polygon (twice that without multiple instances, where the emitter and every
// particle each move by an emission offset), or the path's emission point; 0 without the
// mask shape.
float GetEmissionReach(PlaceSDK::CPlaceVulkObject& emitter);
// False only when bounds culling is set, culling applies and the square of the emitter's
// radius plus its emission reach around its position (moved by x, y) misses the visible
// area; touching counts.
bool IsEmitterVisible(CPlaceFileEmitterObject& emitter, float x, float y);

} // namespace Engine::Graphics::PlaceFile
