/*
 * Fills the reflection registry with the frame-control flags enumeration and the control classes,
 * so that they can be found by name and, where a constructor is added, created.
 * RegisterControlsTypes handles the enumeration first, then CBaseControl, then the derived
 * classes, mostly through the RegisterControl template. The order matters: a derived class looks
 * its base up in the registry by class descriptor, so the base has to be defined before it.
 */
#include "engine/controls/ControlsRegistration.h"

#include "engine/controls/Button.h"
#include "engine/controls/ComboBox.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Dialog.h"
#include "engine/controls/Edit.h"
#include "engine/controls/Menu.h"
#include "engine/controls/ProgressBar.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/Slider.h"
#include "engine/controls/Static.h"

namespace Engine::Controls {

using Reflection::CClassRegistration;
using Reflection::CReflectionRegistry;
using Reflection::CValue;

namespace {

using CFlags = CControlsDrawing::CFrameControlDrawingFlags;

// Values of the enumeration compare by their integers; a value of another type cannot be
// converted ("Unable to convert").
class CFrameFlagsComparator : public Reflection::CComparator
{
public:
    bool Equal(const CValue& a, const CValue& b) const override { return Read(a) == Read(b); }
    bool LessOrEqual(const CValue& a, const CValue& b) const override { return Read(a) <= Read(b); }

private:
    // Both comparisons read both operands through here, so a mismatch on either side is refused.
    // The type must be exactly CFlags: a plain int32_t value holding the same number is not
    // accepted.
    static int32_t Read(const CValue& value)
    {
        if (value.GetType() != CClassRegistration<CFlags>::GetType())
            CValue::ThrowUnableToConvert();
        return int32_t(value.To<CFlags>());
    }
};

// One control class: name, default style (when it has one), base, parameterless constructor.
template <class T, class TBase>
void RegisterControl(const char* fullName, const uint32_t* defaultStyle)
{
    using R = CClassRegistration<T>;
    // The type is defined first because the attribute, the base and the constructor below are
    // attached to it.
    R::DefineType(CString(fullName));
    // A null pointer means no attribute at all, which is not the same as a style of zero. The
    // attribute stores the word itself, so the pointer is needed only during this call.
    if (defaultStyle)
        R::GetType()->AddAttribute(CReflectionRegistry::GetInstance()->NewRecord<CDefaultStyleAttribute>(*defaultStyle));
    R::AddBase(CReflectionRegistry::GetInstance()->FindType(GetClassDesc<TBase>()));
    R::AddDefaultConstructor();
}

} // namespace

void RegisterControlsTypes()
{
    using Flags = CClassRegistration<CFlags>;
    Flags::DefineType(CString("Engine::Controls::CControlsDrawing::CFrameControlDrawingFlags"));
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    Flags::GetType()->SetComparator(registry->NewRecord<CFrameFlagsComparator>());
    Flags::AddConstructor(registry->NewRecord<Reflection::CConstructorInfo0<CFlags, Reflection::CValueInstanceCreator<CFlags>>>(
        Flags::GetType()));
    Flags::GetType()->AddEnumValue(CString("Engine::Controls::CControlsDrawing::C_DFCS_CAPTIONCLOSE"),
                                   int32_t(CControlsDrawing::C_DFCS_CAPTIONCLOSE));

    // The base class: named only (no default style, no base, not creatable).
    CClassRegistration<CBaseControl>::DefineType(CString("Engine::Controls::CBaseControl"));

    // CDialog and CDesktop still get the attribute, with no style bit set.
    static const uint32_t kZero = 0;
    RegisterControl<CDialog, CBaseControl>("Engine::Controls::CDialog", &kZero);
    static const uint32_t kStatic = STYLE_CHILD | STYLE_VISIBLE;
    // STYLE_TABSTOP is the bit CDialog tests when Tab or an arrow key looks for the next control.
    // kStatic lacks it, so the default style of CStatic and CProgressBar keeps them out of that
    // search.
    static const uint32_t kTabStop = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP;
    static const uint32_t kButton = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | BUTTON_FOCUS_ON_HOVER;
    static const uint32_t kScreenFade = STYLE_VISIBLE | STYLE_HIT_CHILDREN_OUTSIDE;
    // CEditBase is named and linked to its base only: it has no default style and cannot be
    // created by name.
    CClassRegistration<CEditBase>::DefineType(CString("Engine::Controls::CEditBase"));
    CClassRegistration<CEditBase>::AddBase(registry->FindType(GetClassDesc<CBaseControl>()));
    // Has to follow the CEditBase lines above, since CEditBase is looked up here as the base.
    RegisterControl<CEdit, CEditBase>("Engine::Controls::CEdit", &kTabStop);
    RegisterControl<CList, CBaseControl>("Engine::Controls::CList", &kTabStop);
    RegisterControl<CComboBox, CBaseControl>("Engine::Controls::CComboBox", &kTabStop);
    RegisterControl<CMenu, CBaseControl>("Engine::Controls::CMenu", &kTabStop);
    RegisterControl<CStatic, CBaseControl>("Engine::Controls::CStatic", &kStatic);
    RegisterControl<CSlider, CBaseControl>("Engine::Controls::CSlider", &kTabStop);
    RegisterControl<CProgressBar, CBaseControl>("Engine::Controls::CProgressBar", &kStatic);
    RegisterControl<CButton, CBaseControl>("Engine::Controls::CButton", &kButton);
    RegisterControl<CScreenFadeControl, CBaseControl>("Engine::Controls::CScreenFadeControl", &kScreenFade);
    RegisterControl<CDesktop, CBaseControl>("Engine::Controls::CDesktop", &kZero);
}

} // namespace Engine::Controls
