#include "engine/modifiers/meshgen/MeshGenException.h"

#include <cstdarg>
#include <cstdio>

namespace Engine::MeshGen {

void FailMeshGen(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = CString::CStringV(format, args);
    va_end(args);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);

    // The printed form starts and ends with line breaks; the exception's text does not.
    const char* first = text.c_str();
    const char* last = first + text.GetLength();
    while (first < last && (*first == '\n' || *first == ' '))
        ++first;
    while (last > first && last[-1] == '\n')
        --last;
    throw CMeshGenException(CString(first, static_cast<int>(last - first)));
}

} // namespace Engine::MeshGen
