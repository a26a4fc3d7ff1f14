// The registration of the control classes and the controls builder over place layers written
// and read back by the place writer of the tools: classes by name with their bases, default
// styles and constructors, the frame-flags enumeration, and dialogs with their children, ids,
// clones, texts and the builder's errors.
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/Slider.h"
#include "engine/controls/Static.h"
#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "tools/placedata/PlaceSamples.h"

namespace ControlsTest {

// A control class of "the game": a plain child control, and a dialog class of its own.
class CPlainControl : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CPlainControl, CBaseControl)
};
// Never registered by the start-up: only for the duplicate-name test.
class CImpostor : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CImpostor, CBaseControl)
};
// Records what the builder does to a dialog class it did not define: how often OnInitDialog runs
// and how many children are attached by then. The override does not call CDialog's version.
class CGameDialog : public CDialog
{
    ORV_CLASS_DESC_BASE(CGameDialog, CDialog)

public:
    int initCalls = 0;
    // A snapshot taken inside OnInitDialog, so it tells whether the children were made before the
    // call. Counting them after the build could not show that order.
    size_t childrenAtInit = 0;
    void OnInitDialog() override
    {
        ++initCalls;
        childrenAtInit = GetChildCount();
    }
};

namespace {

using Reflection::CClassRegistration;
using Reflection::CReflectionRegistry;

// The types go into one registry shared by the whole test program, and defining a name twice is an
// error there, so both fixtures may call this before each test but the body runs once.
void RegisterOnce()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a registration that throws is not tried again by the next
    // test.
    done = true;
    // Has to come first: the base types looked up below by class description are the engine's own.
    RunEngineRegistrationOnce();
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    CClassRegistration<CPlainControl>::DefineType(CString("Tests::CPlainControl"));
    CClassRegistration<CPlainControl>::GetType()->AddAttribute(
        registry->NewRecord<CDefaultStyleAttribute>(uint32_t(STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP)));
    // The base link is what lets the builder accept the class as a control. It refuses a class
    // that is not derived from CBaseControl.
    CClassRegistration<CPlainControl>::AddBase(registry->FindType(GetClassDesc<CBaseControl>()));
    CClassRegistration<CPlainControl>::AddDefaultConstructor();
    // No attribute of its own: it inherits the dialog's 0.
    CClassRegistration<CGameDialog>::DefineType(CString("Tests::CGameDialog"));
    CClassRegistration<CGameDialog>::AddBase(registry->FindType(GetClassDesc<CDialog>()));
    CClassRegistration<CGameDialog>::AddDefaultConstructor();
}

// Needs no manager or desktop, because the checks here go through the registry and static
// functions of the builder.
class ControlsRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterOnce(); }
};

TEST_F(ControlsRegistrationTest, ClassesWithBasesStylesAndConstructors)
{
    Reflection::CType* dialog = Named("Engine::Controls::CDialog");
    Reflection::CType* base = Named("Engine::Controls::CBaseControl");
    Reflection::CType* desktop = Named("Engine::Controls::CDesktop");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(dialog->GetBases().size(), 1u);
    EXPECT_EQ(dialog->GetBases()[0], base);
    EXPECT_TRUE(base->GetBases().empty()) << "the reflected chain ends at CBaseControl";
    EXPECT_TRUE(desktop->IsDerivedFrom(base));

    // An attribute with style 0 and no attribute at all are different answers: CDialog has the
    // first, CBaseControl the second and gives null. The assertion guards the dereference on the
    // next line.
    ASSERT_NE(CControlsBuilder::GetDefaultStyleAttribute(dialog), nullptr);
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(dialog)->GetStyle(), 0u);
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(base), nullptr);
    // The three flags given in RegisterOnce, combined into one word.
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(Named("Tests::CPlainControl"))->GetStyle(), 0x68000000u);
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(Named("Tests::CGameDialog"))->GetStyle(), 0u)
        << "inherited from CDialog";

    // Despite the function's name, the result is held as a control, and the cast shows that it is
    // a CDialog. CBaseControl cannot be made this way and ends in an exception instead of null.
    ref_ptr<CBaseControl> made = CControlsBuilder::GetDefaultConstructor(dialog);
    EXPECT_NE(DynamicCast<CDialog>(made.Get()), nullptr);
    EXPECT_THROW(CControlsBuilder::GetDefaultConstructor(base), Reflection::CCreateInstanceException);

    // The class is new but the name is taken, so the clash is found by name and not by C++ type.
    EXPECT_EQ(MessageOf([] { CClassRegistration<CImpostor>::DefineType(CString("Engine::Controls::CDialog")); }),
              "Duplicate type name found 'Engine::Controls::CDialog'");
}

TEST_F(ControlsRegistrationTest, FrameControlFlagsEnumeration)
{
    Reflection::CType* flags = Named("Engine::Controls::CControlsDrawing::CFrameControlDrawingFlags");
    ASSERT_NE(flags, nullptr);
    // The enumeration is nested in a class, so its namespace is the full name of that class, not
    // just the C++ namespace.
    EXPECT_EQ(flags->GetNamespace(), CString("Engine::Controls::CControlsDrawing"));
    ASSERT_EQ(flags->GetEnumValues().size(), 1u);
    ASSERT_NE(flags->FindEnumName(0), nullptr);
    EXPECT_EQ(*flags->FindEnumName(0), CString("C_DFCS_CAPTIONCLOSE"));
    // An empty argument list gives the enumeration's zero value, the one that carries the only
    // registered name.
    Reflection::CValue zero = flags->CreateInstance(Reflection::CValueList());
    EXPECT_EQ(int32_t(zero.To<CControlsDrawing::CFrameControlDrawingFlags>()), 0);
    EXPECT_TRUE(flags->GetComparator()->Equal(zero, zero));
    // The comparator does not convert: an int32 of 0 has the same number as the enumeration value,
    // yet comparing them is an error and not a plain false.
    EXPECT_EQ(MessageOf([&] { flags->GetComparator()->Equal(zero, Reflection::CValue(int32_t(0))); }),
              "Unable to convert");
}

// A place file written by the tools with one layer of controls, read back from its bytes.
class ControlsBuilderTest : public ControlsFixture
{
protected:
    // The base SetUp runs before the builder is given the manager. The builder receives a raw
    // pointer, so ownership stays with the fixture.
    void SetUp() override
    {
        RegisterOnce();
        ControlsFixture::SetUp();
        m_builder = std::make_unique<CControlsBuilder>(m_manager.get());
    }

    // The tests fill this by position, without field names, so the order of the fields is part of
    // its use. A new field belongs at the end with a default, or the existing lists shift.
    struct SObject
    {
        // May carry a leading "class ", as in "class Tests::CPlainControl"; the tests use both
        // forms and the builder finds the same type.
        const char* className;
        int32_t id;
        // Coordinates of the layer, not of the parent control. The builder subtracts the first
        // object's position from those of the children.
        float x, y, w, h;
        const char* text = nullptr;
        const char* textId = nullptr;
        // -1 leaves the attribute out and gives one control. 0 is written to the file and gives
        // none, and 3 gives three.
        int32_t clone = -1;
        bool border = false;
        // Further attribute words of the widgets: booleans and floats.
        std::vector<std::pair<const char*, bool>> words = {};
        std::vector<std::pair<const char*, float>> floats = {};
    };

    // Writes a file with the layer "Dialog" holding the objects, and reads it back.
    PlaceSDK::CPlaceLayer& WriteAndRead(const std::vector<SObject>& objects)
    {
        Tools::CPlaceDocument written;
        PlaceSDK::CPlaceFile& file = written.File();
        const struct
        {
            const char* name;
            // The code must fit the values added below: 0 goes with strings, 1 with int32 and 3
            // with booleans. The floats further down use 2.
            int32_t type;
        } definitions[] = {{"class", 0}, {"id", 1}, {"text", 0}, {"text_id", 0}, {"clone", 1}, {"border", 3}};
        for (const auto& d : definitions)
            file.Definitions().Define(CString(d.name), d.type, CString());
        // Words are gathered from all the objects first, so the definitions are complete before
        // any object gets a value.
        for (const SObject& o : objects) {
            for (const auto& word : o.words)
                file.Definitions().Define(CString(word.first), 3, CString());
            for (const auto& word : o.floats)
                file.Definitions().Define(CString(word.first), 2, CString());
        }
        PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Dialog"));
        using Reflection::CValue;
        for (const SObject& o : objects) {
            // The objects keep the order of the list, and the builder takes the first as the root
            // dialog. All are named "o", which is why the expected error texts say ('o').
            PlaceSDK::CPlaceObject* object = file.AddObject(layer, PlaceSDK::kPlacePoint, CString("o"));
            object->Transform().position = {o.x, o.y, 0.0f};
            object->Transform().size = {o.w, o.h, 0.0f};
            // With a zero pivot the position is the top left corner: 100,50 with size 400 x 300
            // becomes the rectangle 100,50,500,350.
            object->Transform().pivot = {0.0f, 0.0f, 0.0f};
            object->Values().AddValue(CString("class"), CValue(CString(o.className)));
            // An id of 0 is not written, so such an object tests the case of a missing id.
            if (o.id != 0)
                object->Values().AddValue(CString("id"), CValue(o.id));
            if (o.text)
                object->Values().AddValue(CString("text"), CValue(CString(o.text)));
            if (o.textId)
                object->Values().AddValue(CString("text_id"), CValue(CString(o.textId)));
            if (o.clone >= 0)
                object->Values().AddValue(CString("clone"), CValue(o.clone));
            if (o.border)
                object->Values().AddValue(CString("border"), CValue(true));
            // Unlike border, a false value is written too, since a test needs it to clear a bit of
            // the class's default style.
            for (const auto& word : o.words)
                object->Values().AddValue(CString(word.first), CValue(word.second));
            for (const auto& word : o.floats)
                object->Values().AddValue(CString(word.first), CValue(word.second));
        }
        // Replaces the document of the previous call, so a layer reference from that call is dead
        // from here on. Use each layer before writing the next.
        m_read = std::make_unique<Tools::CPlaceDocument>();
        m_read->Read(written.Write());
        return *m_read->File().GetLayers().at(0);
    }

    std::unique_ptr<CControlsBuilder> m_builder;
    // Owns the layer that WriteAndRead returns by reference.
    std::unique_ptr<Tools::CPlaceDocument> m_read;
};

TEST_F(ControlsBuilderTest, DialogWithChildrenClonesIdsAndTexts)
{
    PlaceSDK::CPlaceLayer& layer = WriteAndRead({
        {"Tests::CGameDialog", 7, 100, 50, 400, 300},
        {"class Tests::CPlainControl", 1, 120, 60, 80, 20, "First", nullptr, -1, true},
        {"Tests::CPlainControl", 100, 120, 100, 80, 20, nullptr, nullptr, 3},
        {"Tests::CPlainControl", 0, 120, 140, 80, 20, nullptr, nullptr, 2},
        {"Tests::CPlainControl", 50, 120, 180, 80, 20, nullptr, nullptr, 0},
    });
    ref_ptr<CDialog> root = m_builder->CreateControlsFromLayer(Desktop(), layer, nullptr);
    auto* dialog = DynamicCast<CGameDialog>(root.Get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetID(), 7);
    EXPECT_EQ(dialog->GetParentPtr(), Desktop());
    EXPECT_EQ(dialog->GetWindowRect(), (SControlRect{100, 50, 500, 350}));
    EXPECT_EQ(dialog->initCalls, 1);
    EXPECT_EQ(dialog->childrenAtInit, 6u) << "1 + 3 clones + 2 clones, none for clone 0";

    std::vector<int32_t> ids;
    for (size_t i = 0; i < dialog->GetChildCount(); ++i)
        ids.push_back(dialog->GetChild(i)->GetID());
    // Copies of an object with an id count up from it: 100 with three clones gives 100, 101, 102.
    // The two copies of the object without an id both stay at 0 instead of becoming 0 and 1.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 100, 101, 102, 0, 0}));
    CBaseControl* first = dialog->GetChild(0).Get();
    EXPECT_EQ(first->GetText(), CString("First"));
    // 120 - 100 = 20 and 60 - 50 = 10 give the corner; adding the size 80 x 20 gives 100 and 30.
    EXPECT_EQ(first->GetWindowRect(), (SControlRect{20, 10, 100, 30})) << "relative to the root's object";
    EXPECT_EQ(first->GetStyle(), uint32_t(STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | STYLE_BORDER))
        << "the class's default style and the object's attribute word";
    EXPECT_EQ(first->GetClientRect(), (SControlRect{0, 0, 80, 20})) << "the word reaches the client rectangle later";
    EXPECT_EQ(dialog->GetChild(2)->GetWindowRect(), dialog->GetChild(1)->GetWindowRect()) << "clones at one place";
    EXPECT_EQ(m_manager->GetFocusControl(), first) << "the first tab stop took the focus";
    root->Destroy();
}

// The clone count comes from the file: a damaged count (up to 2^31 - 1) must not make
// billions of controls, nor may the copies' ids (id + 1, id + 2, ...) pass the int32 range. A
// refused layer makes no control at all.
TEST_F(ControlsBuilderTest, CloneCountsAreCappedAndTheCopiesIdsChecked)
{
    // One past the cap, the largest count an int32 holds, and an id overflow with a small count:
    // copies of 2147483646 would be numbered up to 2147483646 + 2, one more than the largest
    // int32.
    const struct
    {
        int32_t id;
        int32_t clone;
        const char* error;
    } kRefused[] = {
        {5, 1025, "Object 1 ('o') of layer 'Dialog' asks for 1025 clones, at most 1024 are made"},
        {0, 2147483647, "Object 1 ('o') of layer 'Dialog' asks for 2147483647 clones, at most 1024 are made"},
        {2147483646, 3, "The 3 clones of object 1 ('o') of layer 'Dialog' would take ids beyond 2147483647"},
    };
    for (const auto& c : kRefused) {
        PlaceSDK::CPlaceLayer& layer = WriteAndRead({{"Tests::CGameDialog", 7, 0, 0, 400, 300},
                                                     {"Tests::CPlainControl", c.id, 0, 0, 8, 8, nullptr, nullptr, c.clone}});
        EXPECT_EQ(MessageOf([&] { m_builder->CreateControlsFromLayer(Desktop(), layer, nullptr); }),
                  std::string("Controls::CControlsBuilder::CreateControlsFromLayer(...) : ") + c.error);
        // The dialog is object 0 and the bad count is in object 1, so the counts have to be
        // checked over the layer before the first control is made.
        EXPECT_EQ(Desktop()->GetChildCount(), 0u) << "not even the dialog was made";
    }

    // At the cap, and copies that end exactly at the largest id: all made.
    PlaceSDK::CPlaceLayer& layer = WriteAndRead({{"Tests::CGameDialog", 7, 0, 0, 400, 300},
                                                 {"Tests::CPlainControl", 0, 0, 0, 8, 8, nullptr, nullptr, 1024},
                                                 {"Tests::CPlainControl", 2147483646, 0, 0, 8, 8, nullptr, nullptr, 2}});
    ref_ptr<CDialog> root = m_builder->CreateControlsFromLayer(Desktop(), layer, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1026u);
    // Children 0 to 1023 are the copies of the first object, so 1024 and 1025 are the two copies
    // of the second.
    EXPECT_EQ(root->GetChild(1024)->GetID(), 2147483646);
    EXPECT_EQ(root->GetChild(1025)->GetID(), 2147483647);
    root->Destroy();
}

TEST_F(ControlsBuilderTest, WidgetsWithTheirStylesAndWords)
{
    PlaceSDK::CPlaceLayer& layer = WriteAndRead({
        {"Engine::Controls::CDialog", 1, 0, 0, 400, 300},
        {"Engine::Controls::CButton", 2, 10, 10, 80, 20, "OK", nullptr, -1, false, {{"default", true}, {"focus_on_hover", false}}},
        {"Engine::Controls::CButton", 3, 10, 40, 80, 20, nullptr, nullptr, -1, false,
         {{"radio", true}, {"auto_repeat", true}, {"group", true}}},
        {"Engine::Controls::CStatic", 4, 10, 70, 80, 20, nullptr, nullptr, -1, true, {{"bottom", true}, {"right", true}}},
        {"Engine::Controls::CSlider", 5, 10, 100, 164, 16},
        {"Engine::Controls::CProgressBar", 6, 10, 130, 200, 10},
        {"Engine::Controls::CScreenFadeControl", 7, 0, 0, 400, 300, nullptr, nullptr, -1, false, {{"visible", false}},
         {{"fade_duration", 2.0f}, {"fade_out_alpha", 0.75f}}},
    });
    const struct
    {
        const char* name;
        uint32_t style;
    } kDefaults[] = {{"Engine::Controls::CStatic", 0x60000000u},  {"Engine::Controls::CSlider", 0x68000000u},
                     {"Engine::Controls::CProgressBar", 0x60000000u}, {"Engine::Controls::CButton", 0x68000008u},
                     {"Engine::Controls::CScreenFadeControl", 0x21000000u}};
    // Checks the registered defaults apart from the layer, so a wrong style below can be traced
    // either to the class or to the reading of the words.
    for (const auto& d : kDefaults) {
        ASSERT_NE(Named(d.name), nullptr) << d.name;
        EXPECT_EQ(Named(d.name)->GetBases().at(0), Named("Engine::Controls::CBaseControl"));
        EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(Named(d.name))->GetStyle(), d.style) << d.name;
    }
    ref_ptr<CDialog> root = m_builder->CreateControlsFromLayer(Desktop(), layer, nullptr);
    // The slider's two arrows are its own children and do not count here.
    ASSERT_EQ(root->GetChildCount(), 6u);
    auto* ok = DynamicCast<CButton>(root->GetChildByID(2));
    ASSERT_NE(ok, nullptr);
    // From the default 0x68000008, the false word clears 0x8 and the true one sets 0x10.
    EXPECT_EQ(ok->GetStyle(), 0x68000010u) << "default on, focus_on_hover off";
    EXPECT_EQ(ok->GetDlgCode(), 0x2010);
    EXPECT_EQ(root->FindDefaultButton(), ok);
    // No word is false here, so the default 0x68000008 stays whole and the three words together
    // add 0x04000003.
    EXPECT_EQ(root->GetChildByID(3)->GetStyle(), 0x6C00000Bu);
    auto* label = DynamicCast<CStatic>(root->GetChildByID(4));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetStyle(), uint32_t(0x60000000u | STYLE_BORDER | STATIC_BOTTOM | STATIC_RIGHT));
    EXPECT_EQ(CStatic::GetLayoutFlags(label->GetStyle()), 0x12u);
    auto* slider = DynamicCast<CSlider>(root->GetChildByID(5));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetStyle(), 0x68000000u);
    EXPECT_EQ(slider->GetChildCount(), 2u) << "its arrows";
    EXPECT_EQ(root->GetChildByID(6)->GetStyle(), 0x60000000u);
    auto* fade = DynamicCast<CScreenFadeControl>(root->GetChildByID(7));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetStyle(), 0x21000000u) << "the base words are not read: still visible";
    EXPECT_EQ(fade->GetFadeDuration(), 2.0f);
    EXPECT_EQ(fade->GetFadeOutAlpha(), 0.75f);
    // The layer gives no value for this one, so it shows the control's own default.
    EXPECT_EQ(fade->GetFadeInAlpha(), 0.0f);
    root->Destroy();
}

TEST_F(ControlsBuilderTest, Errors)
{
    // The base class itself is refused: the builder wants a class truly derived from it.
    PlaceSDK::CPlaceLayer& wrongBase = WriteAndRead({{"Engine::Controls::CBaseControl", 0, 0, 0, 10, 10}});
    EXPECT_EQ(MessageOf([&] { m_builder->CreateControlsFromLayer(Desktop(), wrongBase, nullptr); }),
              "Class 'Engine::Controls::CBaseControl' must be derived from Controls::CBaseControl");

    // The expected text has the bare name, so the "class " prefix is cut off before the lookup.
    PlaceSDK::CPlaceLayer& unknown = WriteAndRead({{"class Engine::Controls::CNoSuchControl", 0, 0, 0, 10, 10}});
    EXPECT_EQ(MessageOf([&] { m_builder->CreateControlsFromLayer(Desktop(), unknown, nullptr); }),
              "Controls::CControlsBuilder::CreateControlFromPlaceObject(...) : Can't find control class "
              "'Engine::Controls::CNoSuchControl'");

    // This class can be made, but as the first object it has to be a CDialog. The check comes
    // after the control is made, unlike the clone checks.
    PlaceSDK::CPlaceLayer& notDialog = WriteAndRead({{"Tests::CPlainControl", 0, 0, 0, 10, 10}});
    EXPECT_EQ(MessageOf([&] { m_builder->CreateControlsFromLayer(Desktop(), notDialog, nullptr); }),
              "Controls::CControlsBuilder::CreateControlsFromLayer(...) : The first object of layer 'Dialog' is "
              "not a dialog");
    EXPECT_EQ(Desktop()->GetChildCount(), 0u) << "the refused root was taken down again";

    // "text" wins over "text_id", but the key is still looked up: without a locale manager
    // that fails.
    PlaceSDK::CPlaceLayer& texts = WriteAndRead(
        {{"Engine::Controls::CDialog", 0, 0, 0, 10, 10}, {"Tests::CPlainControl", 0, 0, 0, 5, 5, "Shown", "KEY"}});
    EXPECT_EQ(MessageOf([&] { m_builder->CreateControlsFromLayer(Desktop(), texts, nullptr); }),
              "Controls::CControlsBuilder::CreateControlFromPlaceObject(...) : LocaleManager wasn't found "
              "(text_id = KEY)");
    // The exception kept the root from being returned, so the test reaches the dialog through the
    // desktop to destroy it.
    ASSERT_EQ(Desktop()->GetChildCount(), 1u) << "the controls made before the failure stay attached";
    Desktop()->GetChild(0)->Destroy();
}

} // namespace
} // namespace ControlsTest
