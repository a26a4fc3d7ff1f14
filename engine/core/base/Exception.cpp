/*
 * Keeps the exception's text in one CString, which the constructors and the assignment fill and
 * what() hands out as a C string.
 */
#include "engine/core/base/Exception.h"

#include <cstdarg>

namespace Engine {

CException::CException() noexcept = default;

CException::CException(const CString& message) noexcept : m_message(message) {}

CException::CException(const char* format, ...)
{
    // The list has to be closed by va_end in this same function, after FormatV has used it.
    va_list args;
    va_start(args, format);
    m_message.FormatV(format, args);
    va_end(args);
}

CException::CException(const CException& other) noexcept : std::exception(other), m_message(other.m_message) {}

CException& CException::operator=(const CException& other) noexcept
{
    std::exception::operator=(other);
    m_message = other.m_message;
    return *this;
}

CException::~CException() = default;

const char* CException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace Engine
