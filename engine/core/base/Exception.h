#pragma once
// The engine's one exception type. Its text names the class and the operation,
// then " : FAILED : " and the reason, for example
//     throw Engine::CException("CXMLAttrList : FAILED : Can't find attribute '%s'", name);
// The format constructor formats printf-style. A text that comes from outside
// (a file name, a message caught elsewhere) is never used as the format: pass it
// as an argument of "%s", or use the constructor that takes a ready CString.
#include <exception>

#include "engine/core/text/String.h"

namespace Engine {

class CException : public std::exception
{
public:
    // An exception with the empty text (the reflection's comparison, calculation,
    // format and invocation errors carry one).
    CException() noexcept;
    // Takes a ready text as it is; its characters are never interpreted.
    explicit CException(const CString& message) noexcept;
    // Formats the text printf-style. Use the default constructor for an empty text.
    explicit CException(const char* format, ...) __attribute__((format(printf, 2, 3)));

    CException(const CException& other) noexcept;
    CException& operator=(const CException& other) noexcept;
    ~CException() override;

    // The text of the exception.
    const CString& GetMessage() const noexcept { return m_message; }
    // The same text as a C string; "" for an empty text, never null.
    const char* what() const noexcept override;

protected:
    // For derived exceptions that build their text themselves.
    void SetMessage(const CString& message) noexcept { m_message = message; }

private:
    CString m_message;
};

} // namespace Engine
