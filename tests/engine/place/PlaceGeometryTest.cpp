// The matrices of place objects and the camera computations.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/place/PlaceGeometry.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Engine::Geometry::CVector3;
using Tools::CPlaceDocument;

namespace {

// The argument is treated as a point, so the matrix's translation counts: applying a world matrix
// to (0, 0, 0), as the tests below do, reads out where the object stands.
CVector3 Apply(const Engine::Geometry::CMatrix34& m, CVector3 p)
{
    return m.TransformPoint(p);
}

} // namespace

TEST(PlaceGeometry, LocalAndUnitMatricesKeepUsableAxes)
{
    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(CString("l"));
    CPlaceObject* flat = document.File().AddObject(layer, kPlacePoint, CString("flat"));
    flat->Transform().scale = {2.0f, 3.0f, 0.0f};
    flat->Transform().position = {5.0f, 6.0f, 7.0f};
    // The z scale of 0 acts as a factor 1, which keeps the axis from collapsing: z = 1 * 1 + 7 =
    // 8, where a literal 0 would give 7. The other axes scale before they move: x = 1 * 2 + 5 = 7
    // and y = 1 * 3 + 6 = 9.
    const CVector3 p = Apply(GetLocalMatrix(*flat), {1.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    EXPECT_FLOAT_EQ(p.y, 9.0f);
    EXPECT_FLOAT_EQ(p.z, 8.0f);
    // A size of 0 maps the unit space with a factor 1; the pivot moves to the origin.
    const CVector3 u = Apply(GetUnitMatrix(*flat), {1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(u.x, 0.5f);
    EXPECT_FLOAT_EQ(u.y, 0.5f);
    flat->Transform().size = {10.0f, 20.0f, 0.0f};
    // With the pivot at its default centre, (1 - 0.5) * 10 = 5 and (1 - 0.5) * 20 = 10. The
    // object's position (5, 6, 7) and its scale leave no trace in the result, so the unit matrix
    // covers size and pivot alone.
    const CVector3 v = Apply(GetUnitMatrix(*flat), {1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(v.x, 5.0f);
    EXPECT_FLOAT_EQ(v.y, 10.0f);
}

TEST(PlaceGeometry, ChildrenFollowTheirTransformParentNotTheirGroup)
{
    CPlaceDocument document;
    CPlaceFile& file = document.File();
    CPlaceLayer* layer = file.AddLayer(CString("l"));
    CPlaceObject* parent = file.AddObject(layer, kPlacePoint, CString("parent"));
    parent->Transform().position = {100.0f, 0.0f, 0.0f};
    parent->Transform().angle = std::numbers::pi_v<float> / 2.0f;
    CPlaceObject* child = file.AddObject(layer, kPlacePoint, CString("child"));
    child->Transform().position = {10.0f, 0.0f, 0.0f};
    child->SetTransformParent(parent);
    // The parent's quarter turn carries the child's (10, 0) to (0, 10), and its position then
    // gives (100, 10). The tolerance is needed because the cosine of a float pi / 2 is not exactly
    // 0.
    const CVector3 world = Apply(GetWorldMatrix(*child), {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(world.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.y, 10.0f, 1e-4f);

    auto* group = static_cast<CPlaceGroupObject*>(file.AddObject(layer, kPlaceGroup, CString("g")));
    group->Transform().position = {500.0f, 500.0f, 0.0f};
    // The child keeps its transform parent when it joins the group, so the group's (500, 500) must
    // not show up in its world position.
    document.Factory().AddToGroup(group, child, -1);
    const CVector3 grouped = Apply(GetWorldMatrix(*child), {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(grouped.x, world.x, 1e-4f);
    EXPECT_NEAR(grouped.y, world.y, 1e-4f);
}

TEST(PlaceGeometry, CameraViewExtent)
{
    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(CString("l"));
    auto* camera = static_cast<CPlaceCameraObject*>(document.File().AddObject(layer, kPlaceCamera, CString("c")));
    // Defaults (flags A and B, pi / 4, the default projection scale) see the target exactly.
    auto extent = GetCameraViewExtent(*camera, 1024.0f, 768.0f);
    EXPECT_NEAR(extent.x, 1024.0f, 1e-2f);
    EXPECT_NEAR(extent.y, 768.0f, 1e-2f);
    camera->flagB = false;
    // With flag B clear the extent follows from the field of view instead of the target's pixels:
    // at the default distance of 100 the width is 2 * 0.4142 * 100 = 82.84, and the height is 0.75
    // of it, 62.13.
    extent = GetCameraViewExtent(*camera, 1024.0f, 768.0f);
    const float t = std::tan(std::numbers::pi_v<float> / 8.0f);
    EXPECT_NEAR(extent.x, 2.0f * t * 100.0f, 1e-3f);
    EXPECT_NEAR(extent.y, 2.0f * t * 100.0f * 0.75f, 1e-3f);
    // An object fixes the aspect: a square object on a wide target.
    camera->flagA = false;
    CPlaceObject* square = document.File().AddObject(layer, kPlacePoint, CString("sq"));
    square->Transform().size = {10.0f, 10.0f, 0.0f};
    // With flag A clear as well, the distance of 100 drops out and the extent is taken at distance
    // 1. The height is 2 * 0.4142 = 0.83; a 200 x 100 target is twice as wide as the square
    // object, so the width doubles to 1.66.
    extent = GetCameraViewExtent(*camera, 200.0f, 100.0f, square);
    EXPECT_NEAR(extent.x, 2.0f * t * 2.0f, 1e-4f);
    EXPECT_NEAR(extent.y, 2.0f * t, 1e-4f);
}

TEST(PlaceGeometry, CamerasSeenThroughOtherCameras)
{
    CPlaceDocument document;
    CPlaceFile& file = document.File();
    CPlaceLayer* first = file.AddLayer(CString("first"));
    CPlaceLayer* second = file.AddLayer(CString("second"));
    CPlaceLayer* third = file.AddLayer(CString("third"));
    CPlaceLayer* skipped = file.AddLayer(CString("skipped"));
    skipped->flag1 = true;
    // This camera, named b, stands in a layer ahead of the one that holds start. The file order b,
    // a therefore differs from the order in which a search beginning at a finds them.
    auto* inSecond = static_cast<CPlaceCameraObject*>(file.AddObject(first, kPlaceCamera, CString("b")));
    auto* start = static_cast<CPlaceCameraObject*>(file.AddObject(second, kPlaceCamera, CString("a")));
    auto* hidden = static_cast<CPlaceCameraObject*>(file.AddObject(third, kPlaceCamera, CString("hidden")));
    auto* beyond = static_cast<CPlaceCameraObject*>(file.AddObject(third, kPlaceCamera, CString("beyond")));
    auto* unseen = static_cast<CPlaceCameraObject*>(file.AddObject(skipped, kPlaceCamera, CString("unseen")));
    auto* group = static_cast<CPlaceGroupObject*>(file.AddObject(first, kPlaceGroup, CString("g")));
    auto* inHiddenGroup = static_cast<CPlaceCameraObject*>(file.AddChild(group, kPlaceCamera, CString("gc")));
    group->Flags().hidden = true;
    // The skipped layer is listed directly, so its flag 1 is what keeps the camera in it out of
    // the result.
    start->layers = {first, skipped};
    // This closes a loop: a lists the layer of b, and b lists the layer of a. The search has to
    // end in spite of it, and name a once.
    inSecond->layers = {third, second};
    hidden->Flags().hidden = true;
    hidden->layers = {skipped};
    (void)unseen;
    (void)inHiddenGroup;
    (void)beyond;
    std::vector<std::string> names;
    for (CPlaceCameraObject* camera : GetCamerasSeenFrom(*start))
        names.emplace_back(camera->GetName().c_str());
    // In the order of the file walk; the hidden camera, the one in a hidden group and the
    // one in a layer with flag 1 are not seen.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "beyond"}));
}
