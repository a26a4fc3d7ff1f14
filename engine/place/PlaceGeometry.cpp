/*
 * Computes object matrices and camera view extents, and finds which cameras can be reached through
 * camera layers. The matrices build on one another: local, then the chain of transform parents,
 * then world, with size and pivot applied innermost. The camera search alternates between a
 * camera's layers and the cameras in those layers, sharing two sets that stop it from looping.
 * Nothing is cached, so results follow the objects' current state.
 */
#include "engine/place/PlaceGeometry.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "engine/place/PlaceFile.h"

namespace PlaceSDK {

using Engine::Geometry::CMatrix34;
using Engine::Geometry::CVector3;

namespace {

// Sets only the last column, so it relies on a default-constructed matrix being the identity, as
// Scaling and GetParentMatrix do.
CMatrix34 Translation(const CVector3& v)
{
    CMatrix34 m;
    m.m[0][3] = v.x;
    m.m[1][3] = v.y;
    m.m[2][3] = v.z;
    return m;
}

CMatrix34 Scaling(float x, float y, float z)
{
    CMatrix34 m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

CMatrix34 Product(const CMatrix34& a, const CMatrix34& b)
{
    CMatrix34 result;
    a.Multiply(result, b);
    return result;
}

// Near-zero sizes become 1 so that they don't flatten the object: 0.000005 gives 1, while -2 stays
// -2.
float UsableSize(float size)
{
    return std::fabs(size) < 0.00001f ? 1.0f : size;
}

bool IsShown(const CPlaceObject& object)
{
    for (const CPlaceObject* current = &object; current; current = current->GetParentGroup()) {
        if (current->Flags().hidden)
            return false;
    }
    return true;
}

} // namespace

// Cancels the factor tangent * 100 in GetCameraViewExtent at a field of view of pi/4, where the
// case with both flags then returns width and height unchanged.
float DefaultProjectionScale()
{
    return 1.0f / (std::tan(std::numbers::pi_v<float> / 8.0f) * 100.0f);
}

CMatrix34 GetLocalMatrix(const CPlaceObject& object)
{
    const CPlaceTransform& t = object.Transform();
    const Engine::Geometry::CAXYZ axisAngle{t.angle, t.axis.x, t.axis.y, t.axis.z};
    const CMatrix34 rotation = CMatrix34::FromQuaternion(Engine::Geometry::CQuaternion::FromAxisAngle(axisAngle));
    // Turning into the scale orientation and back out makes the scale act along those rotated
    // axes; the transpose serves as the inverse only for a unit quaternion.
    const CMatrix34 orientation = CMatrix34::FromQuaternion(t.scaleOrientation);
    const CMatrix34 inverseOrientation = CMatrix34::FromQuaternionTransposed(t.scaleOrientation);
    const float scaleZ = t.scale.z == 0.0f ? 1.0f : t.scale.z;
    CMatrix34 m = Product(Translation(t.position), rotation);
    m = Product(m, orientation);
    m = Product(m, Scaling(t.scale.x, t.scale.y, scaleZ));
    return Product(m, inverseOrientation);
}

// Recurses up the transform parents, which are separate from the parent groups IsShown follows;
// the chain must not contain a cycle.
CMatrix34 GetParentMatrix(const CPlaceObject& object)
{
    const CPlaceObject* parent = object.GetTransformParent();
    if (!parent)
        return CMatrix34();
    return Product(GetParentMatrix(*parent), GetLocalMatrix(*parent));
}

CMatrix34 GetWorldMatrix(const CPlaceObject& object)
{
    return Product(GetParentMatrix(object), GetLocalMatrix(object));
}

// Moves the pivot to the origin before scaling by size. Kept out of GetLocalMatrix, so children
// don't inherit their parent's size or pivot.
CMatrix34 GetUnitMatrix(const CPlaceObject& object)
{
    const CPlaceTransform& t = object.Transform();
    CMatrix34 m = Scaling(UsableSize(t.size.x), UsableSize(t.size.y), UsableSize(t.size.z));
    return Product(m, Translation(CVector3{-t.pivot.x, -t.pivot.y, -t.pivot.z}));
}

CMatrix34 GetUnitToWorldMatrix(const CPlaceObject& object)
{
    return Product(GetWorldMatrix(object), GetUnitMatrix(object));
}

Engine::Geometry::CVector2 GetCameraViewExtent(const CPlaceCameraObject& camera, float width, float height,
                                               const CPlaceObject* sizeObject)
{
    const float g = width / height;
    float r = g;
    if (sizeObject) {
        const CPlaceTransform& t = sizeObject->Transform();
        const float w = t.scale.x * t.size.x;
        const float h = t.scale.y * t.size.y;
        r = w / h;
        // Grows the object's box to the view's aspect so that it fits whole: a 100 by 100 object
        // gives 200 by 100 when g is 2, and 100 by 200 when g is 0.5.
        if (g > r) {
            width = g * h;
            height = h;
        } else {
            width = w;
            height = w / g;
        }
    }
    const float tangent = std::tan(camera.fieldOfView * 0.5f);
    const float scale = camera.projectionScale;
    if (camera.flagA && camera.flagB)
        return {tangent * 100.0f * width * scale, tangent * 100.0f * height * scale};
    // The size object has no effect here, since height / width is 1 / g either way.
    if (camera.flagA)
        return {2.0f * tangent * camera.distance, 2.0f * tangent * camera.distance * height / width};
    if (camera.flagB)
        return {tangent * width * scale, tangent * height * scale};
    if (g < r)
        return {2.0f * tangent, 2.0f * tangent / g};
    return {2.0f * tangent * g / r, 2.0f * tangent / r};
}

namespace {

void VisitCameraLayers(CPlaceCameraObject& camera, std::unordered_set<CPlaceCameraObject*>& cameras,
                       std::unordered_set<CPlaceLayer*>& layers)
{
    // A copy: the walk below may not change the list, but nested visits read other lists.
    const std::vector<CPlaceLayer*> cameraLayers = camera.layers;
    CPlaceFile* file = camera.GetFile();
    for (CPlaceLayer* layer : cameraLayers) {
        // Marking the layer before walking it ends the recursion when cameras show each other's
        // layers.
        if (layer->flag1 || !layers.insert(layer).second)
            continue;
        const int index = file->LayerIndex(layer);
        if (index < 0)
            continue;
        CPlaceObjectIterator walk(file, true, true, index, true);
        while (walk.Next()) {
            auto* found = Engine::DynamicCast<CPlaceCameraObject>(walk.GetObject());
            if (found && IsShown(*found) && cameras.insert(found).second)
                VisitCameraLayers(*found, cameras, layers);
        }
    }
}

} // namespace

// The starting camera is seeded, so it is returned even when hidden. The second walk gives file
// order, which the unordered set can't.
std::vector<CPlaceCameraObject*> GetCamerasSeenFrom(CPlaceCameraObject& camera)
{
    std::unordered_set<CPlaceCameraObject*> cameras{&camera};
    std::unordered_set<CPlaceLayer*> layers;
    VisitCameraLayers(camera, cameras, layers);
    std::vector<CPlaceCameraObject*> result;
    ForEachObject(camera.GetFile(), [&](CPlaceObject* object) {
        auto* found = Engine::DynamicCast<CPlaceCameraObject>(object);
        if (found && cameras.count(found))
            result.push_back(found);
    });
    return result;
}

} // namespace PlaceSDK
