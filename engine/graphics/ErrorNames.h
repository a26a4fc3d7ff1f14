#pragma once

#include <cstdint>

namespace Engine
{
// Name of a result code of the COM, DirectInput and DirectSound layers, for
// log lines; "Unknown HRESULT" for any code not in the table (Direct3D's own
// codes included). Never null.
const char* GetDirectXErrorName(std::int32_t result);
}
