#pragma once
// The triangle-mesh generator's exception. The generator throws it where it cannot go on:
// an input that is not one consistent, counter-clockwise region, memory that runs out, a
// result too large for 16-bit indices, or a step that cannot keep the mesh consistent.
// Its text is the diagnostic that the generator also prints to standard output, without
// the surrounding line ends. By the time it reaches the caller the working store of the
// call has been freed and the outputs hold nothing.
#include "engine/core/base/Exception.h"

namespace Engine::MeshGen {

class CMeshGenException : public Engine::CException
{
public:
    explicit CMeshGenException(const CString& message) noexcept : CException(message) {}
};

// Prints the diagnostic (printf-style) to standard output, then throws it.
[[noreturn]] void FailMeshGen(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Engine::MeshGen
