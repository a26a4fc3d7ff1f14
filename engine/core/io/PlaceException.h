#pragma once
// The scene-file exception: one message, empty or formatted printf-style; thrown by value.
// It is an engine exception, so the application's boundary reports it like any other.
//
// It lives in the engine core, which throws it while reading property values of scene files;
// the scene-file library above throws it too.
#include <cstdarg>

#include "engine/core/base/Exception.h"

namespace PlaceSDK {

class CPlaceException : public Engine::CException
{
public:
    // An exception with the empty message.
    CPlaceException() noexcept = default;
    explicit CPlaceException(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        SetMessage(Engine::CString::CStringV(format, args));
        va_end(args);
    }
};

} // namespace PlaceSDK
