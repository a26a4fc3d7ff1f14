#pragma once
// The exceptions of the reflection system. Each holds one message string, the
// text of Engine::CException. Only the registry's messages carry text; the
// comparison, calculation, format and invocation errors carry an empty one.
// A handler of Engine::CException catches all of them; a handler of
// CReflectionException catches the seven derived reflection errors.
#include "engine/core/base/Exception.h"

namespace Engine::Reflection {

class CReflectionException : public Engine::CException
{
public:
    CReflectionException() noexcept = default;
    explicit CReflectionException(const CString& message) noexcept : Engine::CException(message) {}
};

// A parser rejected its text.
class CTypeFormatException : public CReflectionException
{
};

// The order operation of a type that has equality but no order.
class CComparisonOperatorNotSupportedException : public CReflectionException
{
};

// An arithmetic operation a type does not support, a value subtraction where
// neither operand's type has a calculator, or an integer division whose result
// does not exist (a zero divisor, the smallest value divided by -1).
class CCalculationNotPermittedException : public CReflectionException
{
};

// A value comparison where neither operand's type has a comparator.
class CComparisonNotPermittedException : public CReflectionException
{
};

// A method record invoked through a form it does not implement.
class CInvokeNotImplementedException : public CReflectionException
{
};

// A method that changes its object invoked on a const object.
class CConstIsConstException : public CReflectionException
{
};

// A method record without a function for the requested form.
class CInvalidFunctionPointerException : public CReflectionException
{
};

// CType::CreateInstance could not make an object: the type is abstract, or no
// constructor fits the arguments. It is not one of the reflection errors above
// (handlers of CReflectionException do not see it) but an Engine::CException
// with a text naming the type, so the application boundary logs it.
class CCreateInstanceException : public Engine::CException
{
public:
    explicit CCreateInstanceException(const CString& message) noexcept : Engine::CException(message) {}
};

} // namespace Engine::Reflection
