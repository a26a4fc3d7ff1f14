#pragma once
// Parameter records handed to the input devices' Create. A device tells the kind of record
// it was given from the record's class descriptor (Engine::DynamicCast), and refuses others.
#include "engine/core/base/ClassDesc.h"
#include "platform/win32/Window.h"

namespace Engine {

// The root; the accelerometer is started with the root itself.
class CInputDeviceParams
{
    ORV_CLASS_DESC(CInputDeviceParams)
public:
    virtual ~CInputDeviceParams() = default;
};

class CDirectInputKeyboardParams : public CInputDeviceParams
{
    ORV_CLASS_DESC_BASE(CDirectInputKeyboardParams, CInputDeviceParams)
public:
    CDirectInputKeyboardParams(bool exclusive_, Platform::WindowHandle window_) : exclusive(exclusive_), window(window_) {}
    bool exclusive = false;
    Platform::WindowHandle window = 0;
};

class CDirectInputMouseParams : public CInputDeviceParams
{
    ORV_CLASS_DESC_BASE(CDirectInputMouseParams, CInputDeviceParams)
public:
    CDirectInputMouseParams(bool exclusive_, Platform::WindowHandle window_) : exclusive(exclusive_), window(window_) {}
    bool exclusive = false;
    Platform::WindowHandle window = 0;
};

class CMessageKeyboardParams : public CInputDeviceParams
{
    ORV_CLASS_DESC_BASE(CMessageKeyboardParams, CInputDeviceParams)
};

class CMessageMouseParams : public CInputDeviceParams
{
    ORV_CLASS_DESC_BASE(CMessageMouseParams, CInputDeviceParams)
};

class CTouchScreenParams : public CInputDeviceParams
{
    ORV_CLASS_DESC_BASE(CTouchScreenParams, CInputDeviceParams)
};

} // namespace Engine
