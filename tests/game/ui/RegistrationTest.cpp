// The registrations of the game's controls and dialogs: every class found by its name with its
// declared bases, its one parameterless constructor and its pointer types; made by that
// constructor and by the controls builder from a place layer, the pointer taken out of the
// reflection's box is the object's engine control and the mixin is reached where a cast puts
// it; the value conversions along the class tree; the layout check of the registration.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/Reflection.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelHelpDlg.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/ui/MainMenuDialogs.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/ObjectiveStatics.h"
#include "game/ui/SimpleControls.h"
#include "game/ui/UiRegistration.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/StartupRegistration.h"
#include "tests/support/TypeNamed.h"
#include "tools/placedata/PlaceSamples.h"

namespace {

using Engine::CString;
using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using TestSupport::MessageOf;
using TestSupport::Named;

// One registered class: its name, its declared bases, and what a real cast of a new object of
// the class gives (the address of its engine control and of its mixin, null without one).
struct SRow
{
    const char* name;
    std::vector<std::string> bases;
    std::function<void(void* object, void*& control, void*& mixin)> cast;
    // Deletes a new object of the class that nobody holds.
    std::function<void(void* object)> destroy;
};

template <class T>
SRow Row(const char* name, std::vector<std::string> bases)
{
    return SRow{name, std::move(bases),
                [](void* object, void*& control, void*& mixin) {
                    T* typed = static_cast<T*>(object);
                    control = static_cast<CBaseControl*>(typed);
                    if constexpr (std::is_base_of_v<CHotelBaseControl, T>)
                        mixin = static_cast<CHotelBaseControl*>(typed);
                    else
                        mixin = nullptr;
                },
                [](void* object) { ref_ptr<T> held(static_cast<T*>(object)); }};
}

const std::vector<SRow>& Rows()
{
    static const std::vector<SRow> rows = {
        Row<CMenuMiniGameSkipButton>("CMenuMiniGameSkipButton", {"CMenuButton"}),
        Row<CHotelHelpDlg>("CHotelHelpDlg", {"CMenuResizebleDialog", "Engine::Controls::CDialog"}),
        Row<CMenuStaticPuzzleCompleteText>("CMenuStaticPuzzleCompleteText", {"CMenuStatic"}),
        Row<CMenuStaticCaptionDescText>("CMenuStaticCaptionDescText", {"CMenuStatic"}),
        Row<CHotelOptionsDlg>("CHotelOptionsDlg", {"CMenuResizebleDialog", "Engine::Controls::CDialog"}),
        Row<CHotelProfileNameDlg>("CHotelProfileNameDlg", {"CMenuResizebleDialog", "Engine::Controls::CDialog"}),
        Row<CHotelProfileDlg>("CHotelProfileDlg", {"CMenuResizebleDialog", "Engine::Controls::CDialog"}),
        Row<CHotelUnitSelectDlg>("CHotelUnitSelectDlg", {"CMenuResizebleDialog", "Engine::Controls::CDialog"}),
        Row<CMenuButton>("CMenuButton", {"Engine::Controls::CButton"}),
        Row<CMenuResizebleButton>("CMenuResizebleButton", {"CMenuButton"}),
        Row<CMenuResizebleButton2>("CMenuResizebleButton2", {"CMenuResizebleButton"}),
        Row<CMenuHeightResizebleDialog>("CMenuHeightResizebleDialog", {"CMenuDialog"}),
        Row<CMenuIntroDialog>("CMenuIntroDialog", {"CMenuHeightResizebleDialog"}),
        Row<CMenuHintReminderDialog>("CMenuHintReminderDialog", {"CMenuHeightResizebleDialog"}),
        Row<CMenuTextButton>("CMenuTextButton", {"CMenuButton"}),
        Row<CMenuCheckButton>("CMenuCheckButton", {"CMenuButton"}),
        Row<CMenuDialog>("CMenuDialog", {"Engine::Controls::CDialog"}),
        Row<CMenuResizebleDialog>("CMenuResizebleDialog", {"CMenuDialog", "Engine::Controls::CDialog"}),
        Row<CMenuEdit>("CMenuEdit", {"Engine::Controls::CEdit"}),
        Row<CMenuStatic>("CMenuStatic", {"Engine::Controls::CStatic"}),
        Row<CMenuStaticCompleteText>("CMenuStaticCompleteText", {"CMenuStatic"}),
        Row<CMenuStaticCompleteDescText>("CMenuStaticCompleteDescText", {"CMenuStatic"}),
        Row<CMenuStaticWithZoom>("CMenuStaticWithZoom", {"CMenuStatic"}),
        Row<CMenuHintStatic>("CMenuHintStatic", {"CMenuStatic"}),
        Row<CMenuStaticResizable>("CMenuStaticResizable", {"CMenuStatic"}),
        Row<CMenuBaloon>("CMenuBaloon", {"CMenuStatic"}),
        Row<CMenuVulkStatic>("CMenuVulkStatic", {"CMenuStatic"}),
        Row<CMenuObjectiveStatic>("CMenuObjectiveStatic", {"CMenuStatic"}),
        Row<CMenuObjectiveItemsStatic>("CMenuObjectiveItemsStatic", {"CMenuStatic"}),
        Row<CMenuProgressBar>("CMenuProgressBar", {"Engine::Controls::CProgressBar"}),
        Row<CMenuSlider>("CMenuSlider", {"Engine::Controls::CSlider"}),
        Row<CMenuList>("CMenuList", {"Engine::Controls::CList"}),
        Row<CMenuImage>("CMenuImage", {"Engine::Controls::CBaseControl"}),
        Row<CMenuDashboardButton>("CMenuDashboardButton", {"CMenuButton"}),
        Row<CMenuCombineIconButton>("CMenuCombineIconButton", {"CMenuDashboardButton"}),
        Row<CMenuDashboardController>("CMenuDashboardController", {"CMenuStatic"}),
    };
    return rows;
}

class Registration : public ::testing::Test
{
protected:
    void SetUp() override { TestSupport::RunStartupRegistrationOnce(); }
};

TEST_F(Registration, EveryClassByNameWithItsBasesConstructorAndPointerTypes)
{
    const CType* control = Named("Engine::Controls::CBaseControl");
    ASSERT_NE(control, nullptr);
    for (const SRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        const CType* type = Named(row.name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->GetNamespace().IsEmpty());
        EXPECT_EQ(std::string(type->GetFullName().c_str()), row.name);
        std::vector<std::string> bases;
        for (const CType* base : type->GetBases())
            bases.push_back(base->GetFullName().c_str());
        EXPECT_EQ(bases, row.bases);
        EXPECT_TRUE(type->IsDerivedFrom(control));
        ASSERT_EQ(type->GetConstructors().size(), 1u);
        EXPECT_TRUE(type->GetConstructors()[0]->GetParameters().empty());
        ASSERT_NE(type->GetPointerType(), nullptr);
        ASSERT_NE(type->GetConstPointerType(), nullptr);
        EXPECT_EQ(std::string(type->GetPointerType()->GetFullName().c_str()), std::string(row.name) + " *");
        EXPECT_EQ(std::string(type->GetConstPointerType()->GetFullName().c_str()), std::string("const ") + row.name + " *");
        EXPECT_EQ(Named(std::string(row.name) + " *"), nullptr) << "pointer types are not entered by name";
        EXPECT_EQ(Named(std::string("const ") + row.name + " *"), nullptr);
    }
}

// The mend: the constructor's box holds the new object, the builder's pointer is its engine
// control without adjustment (the check at registration keeps it at the start), and the casts
// through the descriptors reach the mixin where a real cast of the object puts it.
TEST_F(Registration, TheBoxedObjectIsItsControlAndReachesItsMixinWhereACastDoes)
{
    for (const SRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        CValue value = Named(row.name)->CreateInstance(Engine::Reflection::CValueList());
        void* object = value.GetBox()->GetPointer();
        ASSERT_NE(object, nullptr);
        void* realControl = nullptr;
        void* realMixin = nullptr;
        row.cast(object, realControl, realMixin);
        CBaseControl* control = value.CastToClass<CBaseControl>();
        EXPECT_EQ(static_cast<void*>(control), realControl);
        EXPECT_EQ(realControl, object);
        EXPECT_EQ(static_cast<void*>(Engine::DynamicCast<CHotelBaseControl>(control)), realMixin);
        EXPECT_EQ(value.GetBox()->DynamicCast(Engine::GetClassDesc<CHotelBaseControl>()),
                  realMixin) << "the box's cast by descriptor";
        if (CHotelBaseControl* mixin = Engine::DynamicCast<CHotelBaseControl>(control)) {
            EXPECT_EQ(mixin->GetControl(), control) << "and back from the mixin";
            EXPECT_EQ(mixin->GetClassDescriptor(), control->GetClassDescriptor())
                << "both parts answer the descriptor of the whole object";
        }
        row.destroy(object);
    }
}

TEST_F(Registration, EveryClassMadeByTheBuilderFromALayer)
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    file.Definitions().Define(CString("class"), 0, CString());
    file.Definitions().Define(CString("id"), 1, CString());
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("All"));
    auto add = [&](const char* name, int32_t id) {
        PlaceSDK::CPlaceObject* object = file.AddObject(layer, PlaceSDK::kPlacePoint, CString("o"));
        object->Transform().size = {20.0f, 20.0f, 0.0f};
        object->Values().AddValue(CString("class"), CValue(CString(name)));
        object->Values().AddValue(CString("id"), CValue(id));
    };
    add("CMenuDialog", 1);
    // The help and options dialogs set themselves up from children of their own: here they
    // are children, not roots of their layers.
    for (size_t i = 0; i < Rows().size(); ++i)
        add(Rows()[i].name, int32_t(100 + i));
    Tools::CPlaceDocument read;
    read.Read(document.Write());

    Engine::Controls::CControlsManager manager;
    ASSERT_TRUE(manager.Init(nullptr, nullptr));
    Engine::Controls::CControlsBuilder builder(&manager);
    ref_ptr<Engine::Controls::CDialog> dialog =
        builder.CreateControlsFromLayer(manager.GetDesktopPtr(), *read.File().GetLayers().at(0), nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_NE(Engine::DynamicCast<CMenuDialog>(dialog.Get()), nullptr);
    ASSERT_EQ(dialog->GetChildCount(), Rows().size());
    for (size_t i = 0; i < Rows().size(); ++i) {
        SCOPED_TRACE(Rows()[i].name);
        CBaseControl* child = dialog->GetChildByID(int32_t(100 + i));
        const CType* type = Named(Rows()[i].name);
        EXPECT_EQ(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(child->GetClassDescriptor()), type);
        void* realControl = nullptr;
        void* realMixin = nullptr;
        Rows()[i].cast(child, realControl, realMixin);
        EXPECT_EQ(static_cast<void*>(child), realControl);
        EXPECT_EQ(static_cast<void*>(GetMixin(child)), realMixin);
    }
    dialog->Destroy();
}

TEST_F(Registration, DefaultStylesComeFromTheImageOrTheEngineBases)
{
    using Engine::Controls::CControlsBuilder;
    auto style = [](const char* name) -> int64_t {
        const auto* attribute = CControlsBuilder::GetDefaultStyleAttribute(Named(name));
        return attribute ? int64_t(attribute->GetStyle()) : -1;
    };
    EXPECT_EQ(style("CMenuImage"), 0x60000000);
    // Only the image declares an attribute of its own; the others inherit one.
    for (const SRow& row : Rows())
        EXPECT_EQ(Named(row.name)->GetAttributes().size(), std::string(row.name) == "CMenuImage" ? 1u : 0u) << row.name;
    EXPECT_EQ(style("CMenuButton"), style("Engine::Controls::CButton"));
    EXPECT_EQ(style("CMenuResizebleButton2"), style("Engine::Controls::CButton"));
    EXPECT_EQ(style("CMenuStaticPuzzleCompleteText"), style("Engine::Controls::CStatic"));
    EXPECT_EQ(style("CHotelHelpDlg"), style("Engine::Controls::CDialog"));
    EXPECT_EQ(style("CMenuSlider"), style("Engine::Controls::CSlider"));

    // CMenuImage made by the builder without a style of its own in the file: visible child.
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    file.Definitions().Define(CString("class"), 0, CString());
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("L"));
    for (const char* name : {"CMenuDialog", "CMenuImage"})
        file.AddObject(layer, PlaceSDK::kPlacePoint, CString("o"))
            ->Values()
            .AddValue(CString("class"), CValue(CString(name)));
    Engine::Controls::CControlsManager manager;
    ASSERT_TRUE(manager.Init(nullptr, nullptr));
    CControlsBuilder builder(&manager);
    ref_ptr<Engine::Controls::CDialog> dialog = builder.CreateControlsFromLayer(manager.GetDesktopPtr(), *layer, nullptr);
    EXPECT_EQ(dialog->GetChild(0)->GetStyle(), 0x60000000u);
    dialog->Destroy();
}

TEST_F(Registration, ValuesConvertAlongTheClassTree)
{
    using Engine::Reflection::CValueList;
    // A null const pointer from the const-pointer constructor converts; a null pointer from the
    // pointer constructor does not (it has no dynamic type).
    CValue nullConst = Named("CMenuButton")->GetConstPointerType()->CreateInstance(CValueList());
    EXPECT_EQ(nullConst.ToPointer<const CMenuButton*>(), nullptr);
    CValue nullPointer = Named("CMenuButton")->GetPointerType()->CreateInstance(CValueList());
    EXPECT_EQ(MessageOf([&] { (void)nullPointer.ToPointer<const CMenuButton*>(); }), "Unable to convert");

    CValue textButton = Named("CMenuTextButton")->CreateInstance(CValueList());
    void* object = textButton.GetBox()->GetPointer();
    EXPECT_EQ(static_cast<const void*>(textButton.ToPointer<const CMenuButton*>()), object) << "same address";
    CValue button = Named("CMenuButton")->CreateInstance(CValueList());
    EXPECT_EQ(MessageOf([&] { (void)button.ToPointer<const CMenuTextButton*>(); }), "Unable to convert");
    EXPECT_EQ(MessageOf([&] { (void)CValue(int32_t(7)).ToPointer<const CMenuButton*>(); }), "Unable to convert");

    // Two null const pointers compare equal, each at most the other.
    const Engine::Reflection::CComparator* comparator = Named("CMenuButton")->GetConstPointerType()->GetComparator();
    ASSERT_NE(comparator, nullptr);
    CValue otherNull = Named("CMenuButton")->GetConstPointerType()->CreateInstance(CValueList());
    EXPECT_TRUE(comparator->Equal(nullConst, otherNull));
    EXPECT_TRUE(comparator->LessOrEqual(nullConst, otherNull));
    EXPECT_TRUE(comparator->LessOrEqual(otherNull, nullConst));

    // A boxed static: its mixin part by descriptor, itself as a control, nothing as a button.
    CValue statics = Named("CMenuStatic")->CreateInstance(CValueList());
    auto* typed = static_cast<CMenuStatic*>(statics.GetBox()->GetPointer());
    EXPECT_EQ(statics.GetBox()->DynamicCast(Engine::GetClassDesc<CHotelBaseControl>()),
              static_cast<void*>(static_cast<CHotelBaseControl*>(typed)));
    EXPECT_EQ(statics.GetBox()->DynamicCast(Engine::GetClassDesc<CBaseControl>()), static_cast<void*>(typed));
    EXPECT_EQ(statics.GetBox()->DynamicCast(Engine::GetClassDesc<CMenuButton>()), nullptr);
    // A boxed static is no hint static; a null resizable static has no type.
    EXPECT_EQ(MessageOf([&] { (void)statics.ToPointer<const CMenuHintStatic*>(); }), "Unable to convert");
    CValue nullResizable = Named("CMenuStaticResizable")->GetPointerType()->CreateInstance(CValueList());
    EXPECT_EQ(nullResizable.GetBox()->GetDynamicType(), nullptr);

    for (CValue* v : {&textButton, &button, &statics})
        ref_ptr<CBaseControl> held(v->CastToClass<CBaseControl>());
}

// A game control laid out the other way round: the mixin first.
class CMixinFirst : public CHotelBaseControl, public Engine::Controls::CButton
{
    ORV_CLASS_DESC_BASES(CMixinFirst, Engine::Controls::CButton, CHotelBaseControl)

public:
    CMixinFirst() : CHotelBaseControl(false) {}
};

TEST_F(Registration, AClassWhoseControlIsNotFirstIsRefused)
{
    EXPECT_EQ(MessageOf([] { HotelUi::CheckControlLayout<CMixinFirst>("CMixinFirst"); }),
              "HotelUi::CheckControlLayout(...) : FAILED : the engine control of 'CMixinFirst' is not at the start of "
              "the object");
    EXPECT_EQ(MessageOf([] { HotelUi::CheckControlLayout<CMenuButton>("CMenuButton"); }), TestSupport::kNoException);
}

} // namespace
