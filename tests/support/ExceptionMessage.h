#pragma once
// The message of the exception an action throws, for tests that check what a refusal says.
#include <functional>
#include <string>

#include "engine/core/base/Exception.h"

namespace TestSupport {

// What MessageOf gives for an action that throws nothing; no exception text reads like it.
inline constexpr const char* kNoException = "<no exception>";

// The text of the exception of type TException (the engine's by default) that the action
// throws, or kNoException when it throws none. Comparing the result with the expected text
// checks both that the action threw and what it said; comparing it with kNoException checks
// that it did not throw. An exception of another type passes through to the test.
template <class TException = Engine::CException>
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TException& e) {
        return e.what();
    }
    return kNoException;
}

} // namespace TestSupport
