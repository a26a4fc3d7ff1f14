#pragma once
// The reflection registration of the controls library: the frame-control flags enumeration
// and the thirteen control classes in their order, each under its full name with its reflected
// base, its default style word (CDefaultStyleAttribute) and, for the creatable classes, its
// parameterless constructor. Called once from the ordered start-up list.
//
// The concrete widgets (CEditBase, CEdit, CList, CComboBox, CMenu, CStatic, CSlider,
// CProgressBar, CButton, CScreenFadeControl) are registered only once their classes exist in
// this library; until then their names find no type.
#include <cstdint>

#include "engine/reflection/Reflection.h"

namespace Engine::Controls {

class CDefaultStyleAttribute : public Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CDefaultStyleAttribute, Reflection::CCustomAttribute)

public:
    explicit CDefaultStyleAttribute(uint32_t style) : m_style(style) {}
    uint32_t GetStyle() const { return m_style; }

private:
    uint32_t m_style;
};

void RegisterControlsTypes();

} // namespace Engine::Controls
