// What game code asks of a place file loaded through the device's manager: typed properties of
// objects, layers and the file; sprite-object rectangles, centres and frames; world splines;
// group properties passed down and groups flattened into their layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/placefile/PlaceProperties.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/sprgen/SprWriter.h"

using namespace D3D8DriverTest;
using PlaceFileTest::MessageOf;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;
using Engine::Reflection::CValue;

namespace {

template <class T = PlaceSDK::CPlaceObject>
T& Add(PlaceSDK::CPlaceFile& file, PlaceSDK::CPlaceLayer* layer, int32_t kind, const char* name)
{
    // The cast is unchecked, so T has to be the class that the file creates for this kind. The
    // file owns the object and the reference lasts no longer than the file.
    return static_cast<T&>(*file.AddObject(layer, kind, CString(name)));
}

template <class T = PlaceSDK::CPlaceObject>
T& AddChild(PlaceSDK::CPlaceFile& file, PlaceSDK::CPlaceGroupObject& group, int32_t kind, const char* name)
{
    // The same rule holds here: T must match the kind, and the new object belongs to the group and
    // not directly to the layer's list.
    return static_cast<T&>(*file.AddChild(&group, kind, CString(name)));
}

Engine::Geometry::CBezierNode Node(float x, float y)
{
    // Handles are stored as absolute points, not as offsets from the node. They lie half a unit to
    // the left and right, so Node(1, 1) has handles at (0.5, 1) and (1.5, 1).
    Engine::Geometry::CBezierNode node;
    node.point = {x, y, 0.0f};
    node.inHandle = {x - 0.5f, y, 0.0f};
    node.outHandle = {x + 0.5f, y, 0.0f};
    return node;
}

// Layer "Switch": sprite "Lever" (100 x 50 at (10.4, 20.6) on the ten-frame sprite, a value of
// each getter's type), "Plain" (no sprite), spline "Path", point "Spot". Layer "Groups":
// group "Outer" (Count 5, Label "outer") holding "A" (Count 1), group "Inner" holding "B",
// and "D"; then "E" at the top level.
std::vector<uint8_t> MakeQueriesPlace()
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlacePropertyTypes& types = file.Definitions();
    types.Define(CString("Count"), 1);
    types.Define(CString("Speed"), 2);
    types.Define(CString("Label"), 0);
    types.Define(CString("On"), 3);
    types.Define(CString("Mode"), PlaceSDK::CPlacePropertyType::kEnum, CString("off,slow,fast"));
    types.Define(CString("Bits"), PlaceSDK::CPlacePropertyType::kFlags, CString("a,b,c"));
    file.Values().AddValue(CString("Label"), CValue(CString("room")));

    PlaceSDK::CPlaceLayer* switches = file.AddLayer(CString("Switch"));
    // "Count" has a different value on each holder (3 on the layer, 7 on the lever, 5 on the
    // group, 1 on "A"), so a value read from the wrong one shows up at once.
    switches->Values().AddValue(CString("Count"), CValue(int32_t(3)));
    auto& lever = Add<PlaceSDK::CPlaceSpriteObject>(file, switches, PlaceSDK::kPlaceSprite, "Lever");
    lever.SetSprite(document.AddSpriteReference("spr/Sprites.spr", "ten"));
    lever.Transform().size = {100.0f, 50.0f, 0.0f};
    // The fractions are there to make the integer rectangle round, once down and once up on each
    // axis.
    lever.Transform().position = {10.4f, 20.6f, 0.0f};
    ::CPlacePropertyValues& values = lever.Values();
    values.AddValue(CString("Count"), CValue(int32_t(7)));
    values.AddValue(CString("Speed"), CValue(1.5f));
    values.AddValue(CString("Label"), CValue(CString("gate")));
    values.AddValue(CString("On"), CValue(true));
    values.AddValue(CString("Mode"), CValue(PlaceSDK::CPlaceEnum{2}));
    // The value 5 sets bits 0 and 2, and the integer getter is expected to return it unchanged.
    values.AddValue(CString("Bits"), CValue(PlaceSDK::CPlaceFlags{5}));
    Add(file, switches, PlaceSDK::kPlaceSpriteWithoutSprite, "Plain");
    auto& path = Add<PlaceSDK::CPlaceSplineObject>(file, switches, PlaceSDK::kPlaceSpline, "Path");
    path.Transform().size = {10.0f, 10.0f, 0.0f};
    path.Transform().position = {100.0f, 200.0f, 0.0f};
    path.GetPath().Nodes() = {Node(0.0f, 0.0f), Node(1.0f, 1.0f)};
    Add(file, switches, PlaceSDK::kPlacePoint, "Spot");

    PlaceSDK::CPlaceLayer* groups = file.AddLayer(CString("Groups"));
    auto& outer = Add<PlaceSDK::CPlaceGroupObject>(file, groups, PlaceSDK::kPlaceGroup, "Outer");
    // "Outer" carries two properties: "A" has one of them already and lacks the other, so both the
    // kept and the inherited case can be tested on one object.
    outer.Values().AddValue(CString("Count"), CValue(int32_t(5)));
    outer.Values().AddValue(CString("Label"), CValue(CString("outer")));
    AddChild(file, outer, PlaceSDK::kPlacePoint, "A").Values().AddValue(CString("Count"), CValue(int32_t(1)));
    auto& inner = AddChild<PlaceSDK::CPlaceGroupObject>(file, outer, PlaceSDK::kPlaceGroup, "Inner");
    // "B" sits two groups deep and has no values, so whatever it reports after inheriting must
    // have come down through "Inner".
    AddChild(file, inner, PlaceSDK::kPlacePoint, "B");
    AddChild(file, outer, PlaceSDK::kPlacePoint, "D");
    Add(file, groups, PlaceSDK::kPlacePoint, "E");
    return document.Write();
}

class PlaceFileQueries : public PlaceFileTest::CPlaceFileFixture
{
protected:
    void SetUp() override
    {
        CPlaceFileFixture::SetUp();
        if (HasFatalFailure())
            return;
        SaveSprites([](SprSDK::CSprSpriteLib& library) {
            // Ten frames of 6 x 8 side by side need a bitmap of 60 x 8. The picture is one flat
            // colour because these tests look at frame numbers and not at pixels.
            std::vector<uint32_t> pixels(60 * 8, 0xFF00FF00u);
            SprTools::AddStripSprite(library, "ten", SprTools::AddBitmap(library, 60, 8, pixels.data()), 6, 8, 10);
        });
        // Both files must be in the folder before the load below, which resolves the sprite
        // reference and creates the sprite instances.
        m_folder.SaveBytes("place/queries.place", MakeQueriesPlace());
        m_screen = new CPlaceFileLocalManager(m_driver.get());
        m_file = m_screen->LoadPlaceFile("place/queries.place", false);
    }
    void TearDown() override
    {
        // The file and the screen go before the base class drops the manager and the driver,
        // because the screen releases its loads through them.
        m_file.Reset();
        m_screen.Reset();
        CPlaceFileFixture::TearDown();
    }

    // The lookup throws for an unknown name and does not return null, so a misspelt name ends the
    // test with an error before the dereference.
    CPlaceFileObject& Object(const char* name) { return *m_file->GetObject(name); }
    // The names of a layer's top-level objects, in order.
    std::vector<std::string> Names(const char* layer)
    {
        std::vector<std::string> names;
        // Only the layer's own list is read. Children of groups appear here only once they have
        // been moved out of their groups.
        for (PlaceSDK::CPlaceObject* object : m_file->GetLayer(layer)->GetLayer()->GetObjects())
            names.push_back(object->GetName().c_str());
        return names;
    }
    PlaceSDK::CPlaceObject& InGroups(const char* name)
    {
        PlaceSDK::CPlaceObject* found = nullptr;
        // The walk also enters groups, so it finds nested objects before and after flattening. The
        // last match wins, and the name must exist because the result is dereferenced without a
        // check.
        PlaceSDK::ForEachObject(&m_file->GetModel(), [&](PlaceSDK::CPlaceObject* object) {
            if (object->GetName() == CString(name))
                found = object;
        });
        return *found;
    }

    ref_ptr<CPlaceFileLocalManager> m_screen;
    ref_ptr<CPlaceFile> m_file;
};

TEST_F(PlaceFileQueries, TypedPropertiesOfObjectsLayersAndTheFile)
{
    CPlaceFileObject& lever = Object("Lever");
    EXPECT_EQ(GetIntProperty("Count", lever), 7);
    EXPECT_EQ(GetIntProperty("Mode", lever), 2) << "an enum gives its stored item";
    EXPECT_EQ(GetIntProperty("Bits", lever), 5) << "flags give their bits";
    EXPECT_EQ(GetFloatProperty("Speed", lever), 1.5f);
    EXPECT_STREQ(GetStringProperty("Label", lever).c_str(), "gate");
    EXPECT_TRUE(GetBoolProperty("On", lever));
    EXPECT_EQ(GetIntProperty("Count", *m_file->GetLayer("Switch")), 3);
    EXPECT_STREQ(GetStringProperty("Label", *m_file).c_str(), "room");

    EXPECT_TRUE(HasProperty("Count", lever));
    EXPECT_FALSE(HasProperty("count", lever)) << "keys compare exactly";
    EXPECT_FALSE(HasProperty("Count", Object("Plain")));
    // A null name counts as not found and raises no error.
    EXPECT_FALSE(HasProperty(nullptr, lever));

    // The getters throw both for an absent property and for one of another type, with different
    // messages. Code that is unsure whether a property exists can ask HasProperty first.
    EXPECT_EQ(MessageOf([&] { GetIntProperty("Count", Object("Plain")); }), "Can't find setting named 'Count'");
    EXPECT_EQ(MessageOf([&] { GetFloatProperty("Weight", lever); }), "Can't find setting named 'Weight'");
    // There is no conversion between number types: 1.5 is refused, not cut to 1. Enums and flags
    // are the exceptions that the integer getter accepts.
    EXPECT_EQ(MessageOf([&] { GetIntProperty("Speed", lever); }), "Property 'Speed' is not of type 'int'");
    EXPECT_EQ(MessageOf([&] { GetStringProperty("On", lever); }), "Property 'On' is not of type 'string'");
    EXPECT_EQ(MessageOf([&] { GetBoolProperty("Mode", lever); }), "Property 'Mode' is not of type 'bool'");
}

TEST_F(PlaceFileQueries, SpriteRectanglesAndCentre)
{
    CPlaceFileObject& lever = Object("Lever");
    // The result is the object passed in, checked for its type, and not a copy.
    EXPECT_EQ(&GetSpriteRegion(lever), &lever);
    EXPECT_EQ(MessageOf([&] { GetSpriteRegion(Object("Plain")); }),
              "Incompatible region type in 'Plain', SpriteObject requested");
    // The pivot is the middle, so the edges are 10.4 - 50 = -39.6, 20.6 - 25 = -4.4, 60.4 and
    // 45.6. Each is rounded to the nearest integer, giving -40, -4, 60 and 46.
    EXPECT_EQ(GetSpriteObjectRect(lever), (Engine::Geometry::CRect{-40, -4, 60, 46}));
    EXPECT_EQ(GetSpriteObjectRight(lever), 60);
    EXPECT_EQ(GetSpriteObjectBottom(lever), 46);
    EXPECT_EQ(GetSpriteObjectHeight(lever), 50);

    PlaceSDK::CPlaceTransform transform;
    transform.size = {100.0f, 50.0f, 0.0f};
    transform.scale = {2.0f, 0.5f, 1.0f};
    transform.position = {10.0f, 20.0f, 0.0f};
    transform.pivot = {0.25f, 1.0f, 0.0f};
    // The scaled size is 200 x 25. The left edge is 10 - 0.25 * 200 = -40 and the top is 20 - 1 *
    // 25 = -5. Adding the size gives 160 and 20, so a pivot of 1 puts the bottom edge on the
    // position.
    EXPECT_EQ(PlaceSDK::CPlaceSpriteObject::GetRect(transform), (Engine::Geometry::CRectF{-40.0f, -5.0f, 160.0f, 20.0f}));
    lever.GetObject()->Transform() = transform;
    // The centre is the middle of the rectangle and not the position: (-40 + 160) / 2 = 60 and (-5
    // + 20) / 2 = 7.5.
    const Engine::Geometry::CVector2 centre = PlaceSDK::CPlaceSpriteObject::GetCenter(*lever.GetObject());
    EXPECT_EQ(centre.x, 60.0f);
    EXPECT_EQ(centre.y, 7.5f);
    // The rectangle follows the transform that was just replaced, so it is worked out from the
    // current values.
    EXPECT_EQ(GetSpriteObjectRect(lever), (Engine::Geometry::CRect{-40, -5, 160, 20}));
}

TEST_F(PlaceFileQueries, SpriteFramesClampedOrWrapped)
{
    auto& lever = static_cast<CPlaceFileSpriteObject&>(Object("Lever"));
    ASSERT_NE(lever.instance, nullptr);
    struct SCase
    {
        bool wrapped;
        int32_t asked;
        int32_t set;
    };
    // The valid frames are 0 to 9. Clamping sends 99 to 9 and -3 to 0; wrapping sends 23 to 3 and
    // 10 to 0. In C++ -11 % 10 is -1, so a bare remainder would give a negative frame where 9 is
    // expected.
    for (const SCase& c : {SCase{false, 99, 9}, SCase{false, -3, 0}, SCase{false, 4, 4}, SCase{true, -1, 9},
                           SCase{true, 23, 3}, SCase{true, -11, 9}, SCase{true, 10, 0}}) {
        const int32_t set = c.wrapped ? SetSpriteFrameWrapped(lever, c.asked) : SetSpriteFrame(lever, c.asked);
        EXPECT_EQ(set, c.set) << c.wrapped << " " << c.asked;
        // The returned number must be the frame that was really set, so the instance is checked as
        // well.
        EXPECT_EQ(lever.instance->GetPrototype().frame, c.set) << c.wrapped << " " << c.asked;
    }
    CPlaceFileObject& plain = Object("Plain");
    EXPECT_EQ(SetSpriteFrame(plain, 5), 0) << "no sprite data";
    EXPECT_EQ(SetSpriteFrameWrapped(plain, 5), 0) << "a missing sprite is one frame";
    // Neither call may leave the requested 5 in the stored object, even though there is no
    // instance to take a frame.
    EXPECT_EQ(static_cast<PlaceSDK::CPlaceSpriteObject*>(plain.GetObject())->GetFrame(), 0);
}

TEST_F(PlaceFileQueries, WorldSplines)
{
    Engine::Geometry::CBezierPath spline;
    GetWorldSpline(spline, Object("Path"));
    ASSERT_EQ(spline.Nodes().size(), 2u);
    // Unit space: minus the pivot (0.5), times the size (10), then moved to (100, 200).
    EXPECT_EQ(spline.Nodes()[0].point, (Engine::Geometry::CVector3{95.0f, 195.0f, 0.0f}));
    EXPECT_EQ(spline.Nodes()[1].point, (Engine::Geometry::CVector3{105.0f, 205.0f, 0.0f}));
    // Handles go through the same steps as points: (0.5 - 0.5) * 10 + 100 = 100, so the half-unit
    // distance grows to 5 in the world.
    EXPECT_EQ(spline.Nodes()[1].inHandle, (Engine::Geometry::CVector3{100.0f, 205.0f, 0.0f}));
    EXPECT_EQ(spline.Nodes()[1].outHandle, (Engine::Geometry::CVector3{110.0f, 205.0f, 0.0f}));
    // The conversion has to work on a copy. If it changed the stored nodes, a second call would
    // transform them twice.
    const auto* stored = Engine::DynamicCast<PlaceSDK::CPlaceSplineObject>(Object("Path").GetObject());
    EXPECT_EQ(const_cast<PlaceSDK::CPlaceSplineObject*>(stored)->GetPath().Nodes()[1].point,
              (Engine::Geometry::CVector3{1.0f, 1.0f, 0.0f}))
        << "the object's own path is untouched";

    // The target still holds two nodes from the call above, so this also shows that old contents
    // are cleared.
    GetWorldSpline(spline, Object("Spot"));
    EXPECT_TRUE(spline.Nodes().empty()) << "an object without a path leaves the target empty";
}

TEST_F(PlaceFileQueries, GroupPropertiesPassDownToEveryLevel)
{
    m_file->InheritGroupProperties();
    // Inheriting fills gaps only: "A" keeps its 1 although the group says 5, and takes just the
    // label that it lacks.
    EXPECT_EQ(GetIntProperty("Count", *CPlaceFileObject::Of(&InGroups("A"))), 1) << "its own value stays";
    EXPECT_STREQ(GetStringProperty("Label", *CPlaceFileObject::Of(&InGroups("A"))).c_str(), "outer");
    // A nested group receives the values itself, like any other child, and "B" in turn gets them
    // as well.
    EXPECT_EQ(GetIntProperty("Count", *CPlaceFileObject::Of(&InGroups("Inner"))), 5);
    EXPECT_EQ(GetIntProperty("Count", *CPlaceFileObject::Of(&InGroups("B"))), 5) << "through the inner group";
    EXPECT_STREQ(GetStringProperty("Label", *CPlaceFileObject::Of(&InGroups("B"))).c_str(), "outer");
    EXPECT_FALSE(HasProperty("Count", *CPlaceFileObject::Of(&InGroups("E")))) << "not inside a group";
    // Copies, not shared values.
    auto& outerCount = static_cast<PlaceSDK::CPlaceIntValue&>(*InGroups("Outer").Values().GetSetting(CString("Count")));
    // Changing the group afterwards must not reach the children, so "B" still reads 5. A later
    // change to a group needs to be made on each child too.
    outerCount.SetValue(8);
    EXPECT_EQ(GetIntProperty("Count", *CPlaceFileObject::Of(&InGroups("B"))), 5);
}

TEST_F(PlaceFileQueries, FlattenedGroupsStayEmptyInTheirLayer)
{
    m_file->FlattenGroups();
    // The order is not a plain walk from the top: "Outer" stands before its former children, but
    // "B" comes out ahead of "Inner". Code that relies on the order in a layer should not expect a
    // group to come before its contents.
    EXPECT_EQ(Names("Groups"), (std::vector<std::string>{"Outer", "A", "B", "Inner", "D", "E"}));
    // The groups are emptied but stay in the layer as objects, so they can still be found by name.
    EXPECT_TRUE(static_cast<PlaceSDK::CPlaceGroupObject&>(InGroups("Outer")).GetChildren().empty());
    EXPECT_TRUE(static_cast<PlaceSDK::CPlaceGroupObject&>(InGroups("Inner")).GetChildren().empty());
    for (const char* name : {"A", "B", "Inner", "D"}) {
        // Moving an object must also update its links back: no parent group is left, and the layer
        // is the one that held the outermost group.
        EXPECT_EQ(InGroups(name).GetParentGroup(), nullptr) << name;
        EXPECT_EQ(InGroups(name).GetLayer(), m_file->GetLayer("Groups")->GetLayer()) << name;
    }
    EXPECT_NE(FindObject(*m_file->GetLayer("Groups"), "b"), nullptr) << "found as a top-level object now";
    // A layer without groups keeps its objects and their order.
    EXPECT_EQ(Names("Switch"), (std::vector<std::string>{"Lever", "Plain", "Path", "Spot"}));
}

} // namespace
