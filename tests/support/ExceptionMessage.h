#pragma once
// The message of the exception of a given type that an action throws; the test fails when the
// action throws none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace TestSupport {

template <class TException>
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TException& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception";
    return std::string();
}

} // namespace TestSupport
