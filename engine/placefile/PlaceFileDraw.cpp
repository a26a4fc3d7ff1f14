/*
 * Draws place files by walking layers and objects: sprites become commands in a draw queue, while
 * meshes and emitters go straight to the device. The two ways mix within a layer, so the queue is
 * flushed before each direct draw and at the end of each layer. Offset and opacity travel down as
 * parameters and are never written to the model. Cameras reuse the same layer drawing under
 * transforms of their own and put the caller's back at the end. The device's 2D transform is the
 * shared state: meshes and culling read it, and emitters are handed a copy.
 */
#include "engine/placefile/PlaceFileDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/place/PlaceGeometry.h"
#include "engine/placefile/PlaceMeshBuffers.h"
#include "engine/placefile/PlaceSpriteFileRef.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {

namespace {

using Geometry::CMatrix34;

// The depth range of a perspective camera's projection.
constexpr float kCameraNear = 1.0f;
constexpr float kCameraFar = 10000.0f;

void FlushIfHolding(CDrawQueue& queue)
{
    queue.FlushIfPending();
}

// A 2D transform as a 3 x 4 matrix: its rows as the x and y rows, the identity's z row.
CMatrix34 Matrix34Of(const Geometry::CMatrix23& t)
{
    // The translation moves from column 2 to column 3. Column 2 and the z row are left as
    // constructed, so this relies on a new matrix being the identity.
    CMatrix34 matrix;
    matrix.m[0][0] = t.m[0][0];
    matrix.m[0][1] = t.m[0][1];
    matrix.m[0][3] = t.m[0][2];
    matrix.m[1][0] = t.m[1][0];
    matrix.m[1][1] = t.m[1][1];
    matrix.m[1][3] = t.m[1][2];
    return matrix;
}

void DrawObject(PlaceSDK::CPlaceObject& object, CDrawQueue& queue, float x, float y, float opacity)
{
    // Returning here for a group also skips its children.
    if (object.Flags().hidden)
        return;
    switch (object.GetKind()) {
    case PlaceSDK::kPlaceSprite: {
        auto* sprite = static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(&object));
        if (sprite && sprite->instance)
            DrawSpriteInto(*sprite, queue, x, y, false, opacity);
        break;
    }
    case PlaceSDK::kPlaceGroup:
        // Children get the same offset as the group; nothing of the group's own transform is added
        // at this point.
        for (PlaceSDK::CPlaceObject* child : static_cast<PlaceSDK::CPlaceGroupObject&>(object).GetChildren())
            DrawObject(*child, queue, x, y, opacity);
        break;
    case PlaceSDK::kPlaceEmitter:
        // Straight through the driver: what the queue holds goes first, to keep the order.
        FlushIfHolding(queue);
        // The companion is dereferenced unchecked, so an emitter object must have one; the same
        // holds for meshes below.
        DrawEmitter(static_cast<CPlaceFileEmitterObject&>(*CPlaceFileObject::Of(&object)), x, y, false, opacity);
        break;
    case PlaceSDK::kPlaceMesh:
        FlushIfHolding(queue);
        DrawMesh(static_cast<CPlaceFileMeshObject&>(*CPlaceFileObject::Of(&object)), x, y, false, opacity);
        break;
    default:
        // Splines, points and cameras draw nothing.
        break;
    }
}

// The texture of a mesh section's sprite: the section's piece of its current frame.
ref_ptr<CTextureHandle> SectionTexture(const PlaceSDK::CPlaceMeshSection& section)
{
    // The frame comes from the reference's shared instance, not from one owned by the mesh, so
    // sections using the same reference show the same frame. A negative frame counts as 0, and a
    // section without a usable sprite gets a null texture.
    auto* reference = static_cast<CPlaceSpriteRef*>(section.sprite);
    SprFile::CAnimSprite* sprite = reference ? reference->GetAnimSprite() : nullptr;
    if (!sprite || !reference->GetInstance())
        return nullptr;
    const int32_t frame = std::max(reference->GetInstance()->GetPrototype().frame, 0);
    return sprite->GetBitmapTexture(sprite->GetPieceBitmapIndex(frame, section.piece));
}

CPlaceFile& FileOf(const CPlaceFileObject& object)
{
    // Relies on the file's constructor having set itself as the model's companion.
    return *static_cast<CPlaceFile*>(object.GetObject()->GetFile()->GetCompanion());
}

// The matrix of a sprite that is rotated out of the screen plane, scaled along a rotated
// axis or carried by a transform parent: world x size x pivot shift x source-to-unit scale.
void QueueByMatrix(PlaceSDK::CPlaceSpriteObject& object, SprFile::CAnimSpriteInstance& instance, CDrawQueue& queue,
                   float x, float y, float sx, float sy, float width, float height, float sourceX, float sourceY,
                   uint32_t color, uint32_t flags)
{
    const PlaceSDK::CPlaceTransform& t = object.Transform();
    CMatrix34 matrix = PlaceSDK::GetWorldMatrix(object);
    CMatrix34 size;
    size.m[0][0] = t.size.x;
    size.m[1][1] = t.size.y;
    // A z size of 0, as a flat sprite may have, counts as 1 so that the matrix keeps its third
    // axis.
    size.m[2][2] = t.size.z != 0.0f ? t.size.z : 1.0f;
    matrix.Multiply(matrix, size);
    matrix.PreTranslate(t.pivot.x - 0.5f, t.pivot.y - 0.5f, t.pivot.z - 0.5f);
    CMatrix34 toUnit;
    // The source rectangle is width / sx wide, so this factor brings it to exactly 1 unit, which
    // the object's size then enlarges again. An untiled 64-pixel frame drawn 128 wide has sx = 2,
    // and 2 / 128 is 1 / 64. A zero width gives 0 instead of a division by zero.
    toUnit.m[0][0] = width != 0.0f ? sx / width : 0.0f;
    toUnit.m[1][1] = height != 0.0f ? sy / height : 0.0f;
    matrix.Multiply(matrix, toUnit);
    // Added to the finished matrix, so the offset moves the sprite along the world axes and not
    // along its own rotated ones.
    matrix.m[0][3] += x;
    matrix.m[1][3] += y;
    // The z row is dropped and with it the depth: a sprite turned out of the plane is only
    // foreshortened, without perspective. The z column is not needed because source points have z
    // = 0.
    const float rows[6] = {matrix.m[0][0], matrix.m[0][1], matrix.m[0][3],
                           matrix.m[1][0], matrix.m[1][1], matrix.m[1][3]};
    CDrawCommand* command = queue.AllocCommand();
    FillMatrix(*command, instance.GetPrototype(), rows, sourceX, sourceY, width / sx, height / sy, color, flags);
    queue.CommitCommand();
}

} // namespace

uint32_t BlendFlagOfMode(int32_t blendMode)
{
    switch (blendMode) {
    case PlaceSDK::kPlaceBlendAlpha:
        return DRAW_BLEND_ALPHA;
    case PlaceSDK::kPlaceBlendAlphaAdd:
        return DRAW_BLEND_ALPHA_ADD;
    case PlaceSDK::kPlaceBlendAdd:
        return DRAW_BLEND_ADD;
    case PlaceSDK::kPlaceBlendPremultiplied:
        return DRAW_BLEND_PREMULTIPLIED;
    case PlaceSDK::kPlaceBlendOpaque:
        return DRAW_BLEND_NONE;
    default:
        // An unknown mode adds no blend bits, so the other flags stay as they are.
        return 0;
    }
}

bool IsHiddenInPlace(const PlaceSDK::CPlaceObject& object)
{
    // The object itself is tested first and then each group around it, so one hidden outer group
    // hides everything below it.
    for (const PlaceSDK::CPlaceObject* at = &object; at; at = at->GetParentGroup()) {
        if (at->Flags().hidden)
            return true;
    }
    return false;
}

void DrawLayerObjects(CDrawQueue& queue, CPlaceFileLayer& layer, float x, float y, float opacity)
{
    const bool sort = queue.IsSortEnabled();
    const bool switched = layer.GetLayer()->drawingFlag != sort;
    if (switched) {
        // Commands queued so far belong to the old sort mode and must go out before it changes.
        FlushIfHolding(queue);
        queue.EnableSort(layer.GetLayer()->drawingFlag);
    }
    for (PlaceSDK::CPlaceObject* object : layer.GetLayer()->GetObjects())
        DrawObject(*object, queue, x, y, opacity);
    // Flushing here keeps this layer's commands from being sorted among those of the next, and
    // empties the queue before the old mode returns.
    FlushIfHolding(queue);
    if (switched)
        queue.EnableSort(sort);
}

void DrawPlaceFile(CPlaceFile& file, float x, float y, float opacity)
{
    CDrawQueue queue(file.GetDevice());
    for (PlaceSDK::CPlaceLayer* layer : file.GetModel().GetLayers())
        DrawLayerObjects(queue, *CPlaceFileLayer::Of(layer), x, y, opacity);
    FlushIfHolding(queue);
}

void DrawLayer(CPlaceFileLayer& layer, float x, float y, float opacity)
{
    auto* file = static_cast<CPlaceFile*>(layer.GetLayer()->GetFile()->GetCompanion());
    CDrawQueue queue(file->GetDevice());
    // Needs no flush of its own, as DrawLayerObjects leaves the queue empty.
    DrawLayerObjects(queue, layer, x, y, opacity);
}

// Works out colour, scale and source rectangle once, then takes one of two ways: a position and an
// angle for a sprite lying in the screen plane, or a full matrix otherwise. The command is only
// queued, so the caller has to flush.
void DrawSpriteInto(CPlaceFileSpriteObject& sprite, CDrawQueue& queue, float x, float y, bool ignoreHidden,
                    float opacity)
{
    auto& object = static_cast<PlaceSDK::CPlaceSpriteObject&>(*sprite.GetObject());
    if (!ignoreHidden && IsHiddenInPlace(object))
        return;
    SprFile::CAnimSpriteInstance* instance = sprite.instance;
    if (!instance)
        return;
    uint32_t color = object.GetColor().ToPacked();
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    instance->GetFrameSize(std::max(instance->GetPrototype().frame, 0), frameWidth, frameHeight);

    const PlaceSDK::CPlaceTransform& t = object.Transform();
    // The float rectangle of the object: its size is the scaled size.
    const float width = t.size.x * t.scale.x;
    const float height = t.size.y * t.scale.y;

    // Alpha sits in the top byte and is rounded to the nearest step: opacity 0.5 on alpha 255
    // gives 127.5, which becomes 128. The clamp keeps an opacity above 1 from spilling over into
    // other bits.
    uint32_t alpha = color >> 24;
    if (opacity != 1.0f || alpha != 255) {
        const float scaled = std::floor(opacity * float(alpha) + 0.5f);
        alpha = uint32_t(std::clamp(scaled, 0.0f, 255.0f));
        color = (color & 0x00FFFFFFu) | (alpha << 24);
    }
    const bool opaque = object.IsForcedOpaque();
    // Alpha 0 drops a sprite only when it would be blended; an opaque one is still queued.
    if (alpha == 0 && !opaque && object.blendMode != PlaceSDK::kPlaceBlendOpaque)
        return;

    uint32_t flags = 0;
    float sx = 1.0f;
    float sy = 1.0f;
    if (object.tileX) {
        flags |= DRAW_TILE_X;
        // Here sx is the size of a source pixel on screen. Tiled, it comes from the tile factor:
        // at 0.5 it is 2, so a width of 200 takes 100 source pixels, two repeats of a 50-pixel
        // frame. Untiled, the frame is stretched to fit: sx is 4 and the source is the 50 pixels
        // of one frame. A zero factor or frame size falls back to 1.
        sx = object.spriteTileX != 0.0f ? 1.0f / object.spriteTileX : 1.0f;
    } else {
        sx = frameWidth > 0 ? width / float(frameWidth) : 1.0f;
    }
    if (object.tileY) {
        flags |= DRAW_TILE_Y;
        sy = object.spriteTileY != 0.0f ? 1.0f / object.spriteTileY : 1.0f;
    } else {
        sy = frameHeight > 0 ? height / float(frameHeight) : 1.0f;
    }
    // Set only when neither axis is tiled; tiling in one direction is enough to leave it out.
    if (!object.tileX && !object.tileY)
        flags |= DRAW_PRIMARY_TILE_ONLY;
    if (object.Flags().flipX)
        flags |= DRAW_FLIP_X;
    if (object.Flags().flipY)
        flags |= DRAW_FLIP_Y;
    if (object.smooth)
        flags |= DRAW_LINEAR;
    // Forced opacity overrides the object's own blend mode.
    flags |= BlendFlagOfMode(opaque ? PlaceSDK::kPlaceBlendOpaque : object.blendMode);

    // Offsets are fractions of a frame: 0.25 on a 64-pixel frame starts 16 pixels in.
    const float sourceX = object.spriteOffsetX * float(frameWidth);
    const float sourceY = object.spriteOffsetY * float(frameHeight);
    // A single angle describes the rotation only if the axis points along +z, the scale has no
    // orientation of its own and no transform parent adds a matrix. An axis along -z fails the
    // test and takes the matrix way.
    const bool flat = !object.GetTransformParent() && t.scaleOrientation.w == 1.0f && std::fabs(t.axis.z - 1.0f) <= 0.0001f;
    if (!flat) {
        QueueByMatrix(object, *instance, queue, x, y, sx, sy, width, height, sourceX, sourceY, color, flags);
        return;
    }
    // The centre is found from the pivot: with width 100 and pivot 0 it lies 50 to the right of
    // the position. The offset handed over with it, -50, leads from there back to the pivot.
    const float centreX = x + t.position.x + width * (0.5f - t.pivot.x);
    const float centreY = y + t.position.y + height * (0.5f - t.pivot.y);
    DrawTransformed(queue, *instance, centreX, centreY, t.angle, sx, sy, -width * (0.5f - t.pivot.x),
                    -height * (0.5f - t.pivot.y), sourceX, sourceY, width / sx, height / sy, color, flags);
}

void DrawMesh(CPlaceFileMeshObject& mesh, float x, float y, bool ignoreHidden, float opacity)
{
    auto& object = static_cast<PlaceSDK::CPlaceMeshObject&>(*mesh.GetObject());
    if (!ignoreHidden && IsHiddenInPlace(object))
        return;
    if (object.indices.empty() || object.vertices.empty())
        return;
    CGraphics& device = *FileOf(mesh).GetDevice();
    // The device's global alpha is multiplied in here together with the opacity, and the result
    // goes to the vertex buffers as one colour.
    const uint32_t color = CColor::ScaleAlpha(object.GetColor().ToPacked(), device.m_globalAlpha * opacity);
    if (!FillMeshBuffers(device, mesh, color))
        return;

    // Unit space to world, moved by the offset, then the 2D view transform last.
    CMatrix34 world = PlaceSDK::GetUnitToWorldMatrix(object);
    // The offset is added before the 2D view is applied, so the view scales and rotates it along
    // with the mesh.
    world.m[0][3] += x;
    world.m[1][3] += y;
    CMatrix34 viewed;
    Matrix34Of(device.m_transform2D).Multiply(viewed, world);
    // A copy, since the world matrix is set on the device itself and later draws would inherit the
    // mesh's.
    const CMatrix34 saved = device.m_worldMatrix;
    device.SetWorldMatrix(viewed);

    const uint32_t flags = (object.smooth ? DRAW_LINEAR : 0u) | BlendFlagOfMode(object.blendMode);
    // Sections past the indices the mesh has would draw from outside the buffer.
    const int32_t triangles = int32_t(object.indices.size() / 3);
    int32_t first = 0;
    for (const PlaceSDK::CPlaceMeshSection& section : object.sections) {
        // Trims a section to the triangles left. With 10 triangles and sections of 6 and 8, the
        // first draws 6 and the second only 4.
        const int32_t count = std::min(std::max(section.triangleCount, 0), triangles - first);
        if (count <= 0)
            break;
        device.SetTexture(0, SectionTexture(section));
        ApplyDrawFlags(device, flags);
        device.DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, mesh.vertexBuffer, first, count, mesh.indexBuffer);
        // Unbinds the texture so that the section's sprite does not stay set for later draws.
        device.SetTexture(0, nullptr);
        if (object.smooth)
            ResetTextureFilter(device);
        first += count;
    }
    device.SetWorldMatrix(saved);
    // The sections may have switched the blend mode, so ordinary alpha blending is put back for
    // what is drawn next.
    if (CDrawQueueStorage* storage = CDrawQueueStorage::Find(&device))
        storage->GetRenderStateCache()->SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
}

bool CullingApplies(const CGraphics& device)
{
    // The visibility test compares upright rectangles, which says nothing reliable once the view
    // is rotated or mirrored.
    return device.m_cull2D && device.m_transformIsAxisAligned;
}

Geometry::CVector2 GetEmitterPosition(const PlaceSDK::CPlaceVulkObject& emitter)
{
    // A transform parent makes the object's own position relative, so the world matrix's
    // translation is used instead.
    if (emitter.GetTransformParent()) {
        const CMatrix34 world = PlaceSDK::GetWorldMatrix(emitter);
        return {world.m[0][3], world.m[1][3]};
    }
    return PlaceSDK::CPlaceSpriteObject::GetCenter(emitter);
}

float GetEmitterRadius(const CPlaceFileEmitterInstance* instance)
{
    // The scale never shrinks the radius: a value of 0.5 leaves it as it is, 3 triples it and -2
    // doubles it. An infinite radius stays infinite.
    if (!instance)
        return 0.0f;
    // The instance's value scales what its effect draws.
    return instance->GetBoundingRadius() * std::max(1.0f, std::fabs(instance->value));
}

float GetEmissionReach(PlaceSDK::CPlaceVulkObject& emitter)
{
    Geometry::CBezierPath* mask = emitter.GetMask();
    if (!emitter.useMaskShape || !mask)
        return 0.0f;
    if (!emitter.fillMaskShape)
        return emitter.multipleInstances ? 0.0f : emitter.GetEmissionOffset().Length();
    // Points inside the polygon lie within reach of its corners.
    const CMatrix34 toWorld = PlaceSDK::GetUnitToWorldMatrix(emitter);
    // Distances are taken in world space from the emitter's origin. The farthest point of a
    // polygon is a corner, so corners at 30 and 50 give a reach of 50, or 100 without multiple
    // instances.
    const CMatrix34 world = PlaceSDK::GetWorldMatrix(emitter);
    const Geometry::CVector3 origin{world.m[0][3], world.m[1][3], world.m[2][3]};
    float reach = 0.0f;
    for (const Geometry::CVector3& corner : emitter.GetEmissionPolygon())
        reach = std::max(reach, (toWorld.TransformPoint(corner) - origin).Length());
    // Without multiple instances the emitter itself and every particle move by an offset each.
    return emitter.multipleInstances ? reach : 2.0f * reach;
}

bool IsEmitterVisible(CPlaceFileEmitterObject& emitter, float x, float y)
{
    auto& object = static_cast<PlaceSDK::CPlaceVulkObject&>(*emitter.GetObject());
    CGraphics& device = *FileOf(emitter).GetDevice();
    // An emitter that cannot be tested, or is not to be, counts as visible.
    if (!object.boundsCulling || !CullingApplies(device))
        return true;
    const Geometry::CVector2 position = GetEmitterPosition(object);
    // The reach is added to the radius because particles may start that far from the position and
    // then travel the full radius.
    const float radius = GetEmitterRadius(emitter.GetInstance()) + GetEmissionReach(object);
    const SFloatRect area = GetVisibleArea(device);
    const float cx = position.x + x;
    const float cy = position.y + y;
    // Tests the square around the circle, with touching counted as visible. With a left edge of 0
    // and a centre at -40, a radius of 50 reaches 10 and is drawn, while 30 reaches only -10 and
    // is culled. An infinite radius passes all four tests.
    return cx + radius >= area.left && cx - radius <= area.right && cy + radius >= area.top &&
           cy - radius <= area.bottom;
}

void DrawEmitter(CPlaceFileEmitterObject& emitter, float x, float y, bool ignoreHidden, float opacity)
{
    auto& object = static_cast<PlaceSDK::CPlaceVulkObject&>(*emitter.GetObject());
    if (!ignoreHidden && IsHiddenInPlace(object))
        return;
    // An emitter object without an instance draws nothing.
    CPlaceFileEmitterInstance* instance = emitter.GetInstance();
    if (!instance || !IsEmitterVisible(emitter, x, y))
        return;
    // Particles in local space are placed relative to the emitter, so its position joins the
    // offset here. World-space particles already contain it and would be moved twice.
    if (object.localSpace) {
        const Geometry::CVector2 position = GetEmitterPosition(object);
        x += position.x;
        y += position.y;
    }
    const CColor& color = object.GetColor();
    for (const SPlaceEffectRecord& record : instance->Records()) {
        // A record may have no effect or no emitter; it is passed over and the others still draw.
        VulkParticles::IVulkParticleEmitter* kit = record.kit ? record.kit->GetEmitter() : nullptr;
        if (!kit)
            continue;
        if (object.localSpace)
            kit->SetOffset(x + record.offset[0], y + record.offset[1], record.offset[2]);
        else
            kit->SetOffset(x, y, 0.0f);
        // Offset and colour are set before each Render because they depend on this call's
        // arguments. The opacity scales only the alpha.
        kit->SetColor(color.r, color.g, color.b, color.a * opacity);
        record.kit->Render();
    }
}

namespace {

// A 2D transform as the 3 x 4 matrix the particle kit takes (rows x, y, z; z the identity's).
void GiveEmittersTransform(const CPlaceFile& file, const Geometry::CMatrix23& t)
{
    // SetTransform2D does not reach the particle emitters, so each change of the 2D transform in
    // DrawCameras is paired with this call. It covers all particle files of the place file, not
    // just those a camera shows.
    const ref_ptr<Particles::CVulkFileLocalManager>& particles = file.GetParticleFileManager();
    if (!particles)
        return;
    const CMatrix34 rows = Matrix34Of(t);
    float matrix[12];
    // Copies the first 12 floats, so the matrix has to store its rows one after another without
    // gaps.
    std::memcpy(matrix, rows.m, sizeof(matrix));
    for (const ref_ptr<Particles::CVulkFile>& particleFile : particles->GetFiles())
        particleFile->SetTransformAll(matrix);
}

// The camera's world matrix: its world matrix with the axes scaled by its size and the origin
// moved by -(pivot - 0.5); a size component near 0 counts as 1.
CMatrix34 CameraWorldMatrix(const PlaceSDK::CPlaceCameraObject& camera)
{
    const PlaceSDK::CPlaceTransform& t = camera.Transform();
    // DrawCameras inverts this matrix, and a size of 0 on any axis would leave it without an
    // inverse.
    auto sizeOf = [](float value) { return std::fabs(value) < 0.00001f ? 1.0f : value; };
    CMatrix34 size;
    size.m[0][0] = sizeOf(t.size.x);
    size.m[1][1] = sizeOf(t.size.y);
    size.m[2][2] = sizeOf(t.size.z);
    CMatrix34 world;
    PlaceSDK::GetWorldMatrix(camera).Multiply(world, size);
    world.PreTranslate(-(t.pivot.x - 0.5f), -(t.pivot.y - 0.5f), -(t.pivot.z - 0.5f));
    return world;
}

bool IsIdentity(const Geometry::CMatrix23& t)
{
    // Compared exactly: a transform that is off by a rounding error counts as not the identity.
    return t.m[0][0] == 1.0f && t.m[0][1] == 0.0f && t.m[0][2] == 0.0f && t.m[1][0] == 0.0f && t.m[1][1] == 1.0f &&
           t.m[1][2] == 0.0f;
}

void DrawCameraLayers(CDrawQueue& queue, CPlaceFile& file, const PlaceSDK::CPlaceCameraObject& camera, float opacity)
{
    for (PlaceSDK::CPlaceLayer* layer : file.GetModel().GetLayers()) {
        // Layers are drawn in file order, whatever order the camera lists them in, and a layer
        // listed twice is drawn once.
        if (std::find(camera.layers.begin(), camera.layers.end(), layer) == camera.layers.end())
            continue;
        DrawLayerObjects(queue, *CPlaceFileLayer::Of(layer), 0.0f, 0.0f, opacity);
        FlushIfHolding(queue);
    }
}

} // namespace

// Sets the transform together with its inverse and both flags, which other code such as
// CullingApplies reads. Writing m_transform2D alone would leave them describing the old transform.
void SetTransform2D(CGraphics& device, const Geometry::CMatrix23& transform)
{
    device.m_transform2D = transform;
    device.m_inverseTransform2D = transform.Inverse();
    device.m_transformIsIdentity = IsIdentity(transform) ? 1 : 0;
    // Mirroring counts as not aligned: with an x scale of -1 the flag is false and emitter culling
    // is off.
    device.m_transformIsAxisAligned =
        transform.m[0][1] == 0.0f && transform.m[1][0] == 0.0f && transform.m[0][0] > 0.0f && transform.m[1][1] > 0.0f;
}

// Draws the layers of each camera seen from root into a view vw by vh in size at (ox, oy). A 2D
// camera becomes a 2D transform; a perspective camera becomes a projection and a view matrix, with
// the 2D transform set to the identity. The caller's transforms are saved first and restored after
// the last camera.
void DrawCameras(CPlaceFile& file, PlaceSDK::CPlaceCameraObject& root, float vw, float vh, float ox, float oy,
                 float opacity)
{
    CGraphics& device = *file.GetDevice();
    CDrawQueue queue(&device);
    const float sw = float(device.GetCurrentMode().width);
    const float sh = float(device.GetCurrentMode().height);
    const Geometry::CMatrix23 saved2D = device.m_transform2D;
    float pixelX = 0.0f;
    float pixelY = 0.0f;
    device.GetPixelOffset(pixelX, pixelY);
    const CMatrix34 savedView = device.m_viewMatrix;
    Geometry::CMatrix44 savedProjection;
    device.GetProjectionMatrix(savedProjection);
    CRenderStateCache* states = CDrawQueueStorage::Find(&device) ? CDrawQueueStorage::Find(&device)->GetRenderStateCache()
                                                                  : nullptr;

    for (PlaceSDK::CPlaceCameraObject* camera : PlaceSDK::GetCamerasSeenFrom(root)) {
        // The view is the inverse of the camera's placement: moving the camera right moves the
        // scene left.
        const CMatrix34 view = CameraWorldMatrix(*camera).Inverse();
        const Geometry::CVector2 extent = PlaceSDK::GetCameraViewExtent(*camera, vw, vh);
        if (!camera->perspective) {
            // Screen units for each unit the camera sees: a view 800 wide that shows an extent of
            // 400 gives 2. An extent of 0 gives a scale of 0.
            const float fx = extent.x != 0.0f ? vw / extent.x : 0.0f;
            const float fy = extent.y != 0.0f ? vh / extent.y : 0.0f;
            Geometry::CMatrix23 g;
            g.m[0][0] = fx * view.m[0][0];
            g.m[0][1] = fx * view.m[0][1];
            // Half the extent moves the camera's centre to the middle of the view: with a scale of
            // 2 and an extent of 400, a point at 0 lands at 2 * 200 = 400 plus ox.
            g.m[0][2] = fx * (view.m[0][3] + extent.x / 2.0f) + ox;
            g.m[1][0] = fy * view.m[1][0];
            g.m[1][1] = fy * view.m[1][1];
            g.m[1][2] = fy * (view.m[1][3] + extent.y / 2.0f) + oy;
            Geometry::CMatrix23 combined;
            // The camera's transform acts first and the caller's on its result, so a place file
            // drawn inside a moved or scaled view follows that view.
            Geometry::CMatrix23::Multiply(combined, saved2D, g);
            SetTransform2D(device, combined);
            GiveEmittersTransform(file, combined);
        } else {
            // The depth buffer is cleared only for a camera that also has depthStates set;
            // clearDepth alone does nothing.
            if (camera->depthStates && states) {
                states->EnableState(SWITCH_DEPTH_TEST);
                states->EnableState(SWITCH_DEPTH_WRITE);
                states->ApplyStates(true);
                if (camera->clearDepth)
                    device.gClear(CLEAR_DEPTH);
            }
            // The caller's 2D transform goes into the view matrix below. Left on the device it
            // would count twice, since DrawMesh multiplies it in as well.
            SetTransform2D(device, Geometry::CMatrix23());
            GiveEmittersTransform(file, Geometry::CMatrix23());
            // The projection covers the whole screen, so the extent grows in proportion: 300 units
            // across a view 400 wide become 600 on a screen 800 wide.
            device.SetPerspective(extent.x * sw / vw, extent.y * sh / vh, kCameraNear, kCameraFar);
            // The saved 2D transform as a 3 x 4 matrix, moved in its own axes to the view's
            // centre, less the screen's centre.
            CMatrix34 t = Matrix34Of(saved2D);
            // With no 2D transform, ox = 100, a view 400 wide and a screen 800 wide, mx is 300 and
            // the shift is 300 - 400 = -100: the view's centre lies 100 left of the screen's.
            const float mx = ox + vw / 2.0f;
            const float my = oy + vh / 2.0f;
            for (int row = 0; row < 3; ++row)
                t.m[row][3] += t.m[row][0] * mx + t.m[row][1] * my;
            t.m[0][3] -= sw / 2.0f;
            t.m[1][3] -= sh / 2.0f;
            CMatrix34 viewMatrix;
            t.Multiply(viewMatrix, view);
            viewMatrix.m[0][3] += pixelX;
            viewMatrix.m[1][3] -= pixelY;
            device.SetViewMatrix(viewMatrix);
        }
        // The queue is empty when this returns, so no command of this camera is left to be drawn
        // under the next one's transform.
        DrawCameraLayers(queue, file, *camera, opacity);
        if (camera->perspective) {
            // Put back after each perspective camera, so that a 2D camera following it draws with
            // the caller's projection.
            device.SetProjectionMatrix(savedProjection);
            if (camera->depthStates && states) {
                states->DisableState(SWITCH_DEPTH_TEST);
                states->DisableState(SWITCH_DEPTH_WRITE);
            }
        }
    }
    // The device and the emitters must both get the caller's transform back, or particles drawn
    // later would keep the last camera's.
    SetTransform2D(device, saved2D);
    GiveEmittersTransform(file, saved2D);
    device.SetViewMatrix(savedView);
}

void DrawSprite(CPlaceFileSpriteObject& sprite, float x, float y, bool ignoreHidden, float opacity)
{
    auto* file = static_cast<CPlaceFile*>(sprite.GetObject()->GetFile()->GetCompanion());
    CDrawQueue queue(file->GetDevice());
    DrawSpriteInto(sprite, queue, x, y, ignoreHidden, opacity);
    // The queue is local to this call, so the sprite has to be sent before it goes.
    FlushIfHolding(queue);
}

} // namespace Engine::Graphics::PlaceFile
