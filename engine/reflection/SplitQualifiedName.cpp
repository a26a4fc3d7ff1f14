#include "engine/reflection/SplitQualifiedName.h"

namespace Engine::Reflection {

void SplitQualifiedName(const CString& qualified, CString& name, CString& nameSpace)
{
    const int length = qualified.GetLength();
    const char* text = qualified.c_str();
    int depth = 0;
    int split = -1;
    for (int i = 0; i < length; ++i)
    {
        // The depth may go negative; a stray '>' then hides every later "::".
        if (text[i] == '<')
            ++depth;
        else if (text[i] == '>')
            --depth;
        if (depth == 0 && text[i] == ':' && i + 1 < length && text[i + 1] == ':')
            split = i;
    }
    if (split < 0)
    {
        nameSpace = CString();
        name = qualified;
        return;
    }
    // Read both pieces before writing either: the outputs may alias the input.
    CString shortName = qualified.Substring(split + 2, length - split - 2);
    CString space = qualified.Substring(0, split);
    name = shortName;
    nameSpace = space;
}

} // namespace Engine::Reflection
