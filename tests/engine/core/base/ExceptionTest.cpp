/*
 * Covers the engine's exception class: how it builds its text and how that text survives throwing,
 * copying and assignment. A format string with arguments is expanded once, while a CString is
 * taken as it stands, so file names or messages containing percent signs come through unchanged.
 */
#include "engine/core/base/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using Engine::CException;
using Engine::CString;

TEST(Exception, FormatsItsTextPrintfStyle)
{
    try {
        throw CException("CInFile : Requested size is invalid (%d < %d)", -3, 10);
    } catch (const CException& e) {
        EXPECT_TRUE(e.GetMessage() == "CInFile : Requested size is invalid (-3 < 10)");
        EXPECT_STREQ(e.what(), "CInFile : Requested size is invalid (-3 < 10)");
    }
}

TEST(Exception, ArgumentsAndReadyTextsAreNeverFormatted)
{
    // The percent signs sit in an argument, not in the format. A second formatting pass would read
    // arguments that were never passed.
    const char* name = "evil%s%n%d.spr";
    const CException fromArgument("Can't find anim sprite '%s'", name);
    EXPECT_STREQ(fromArgument.what(), "Can't find anim sprite 'evil%s%n%d.spr'");

    const CException fromText(CString("100% done %s"));
    EXPECT_STREQ(fromText.what(), "100% done %s");
}

TEST(Exception, EmptyTextIsAnEmptyStringNeverNull)
{
    const CException empty;
    EXPECT_TRUE(empty.GetMessage().IsEmpty());
    ASSERT_NE(empty.what(), nullptr);
    EXPECT_STREQ(empty.what(), "");
}

struct CDerivedException : CException
{
    explicit CDerivedException(const CString& message) : CException(message) {}
};

TEST(Exception, IsCaughtAsStdExceptionAndCopiesShareTheText)
{
    // The handler names std::exception, so the text has to arrive through the virtual what() of
    // the base class.
    try {
        throw CDerivedException(CString("Duplicate type name found 'X'"));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Duplicate type name found 'X'");
    }

    const CException original("Unable to convert");
    CException copy = original;
    EXPECT_STREQ(copy.what(), "Unable to convert");
    CException assigned;
    assigned = original;
    EXPECT_TRUE(assigned.GetMessage() == original.GetMessage());
}

TEST(Exception, LongTextsAreKeptWhole)
{
    const std::string longName(5000, 'x');
    const CException e("Can't open file '%s'", longName.c_str());
    // The two quotes remain and %s gives way to the 5000 characters, so the length is 5018 with
    // nothing cut off.
    EXPECT_EQ(std::strlen(e.what()), 5000u + std::strlen("Can't open file ''"));
}

} // namespace
