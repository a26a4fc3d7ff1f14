#pragma once
// Engine::Scene::CSceneException: the error of malformed scene data (an unexpected chunk, a
// class name that is not registered or not a scene object, a count that the data cannot
// hold, references nested deeper than any scene needs). It is an engine exception, so the
// place-file loader can catch it and report its own error, and the application's boundary
// logs it like any other. Thrown by value; the message is formatted printf-style.
#include <cstdarg>

#include "engine/core/base/Exception.h"

namespace Engine::Scene {

class CSceneException : public Engine::CException
{
public:
    explicit CSceneException(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        SetMessage(Engine::CString::CStringV(format, args));
        va_end(args);
    }
};

} // namespace Engine::Scene
