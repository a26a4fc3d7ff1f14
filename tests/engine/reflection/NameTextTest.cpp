/*
 * Checks three text helpers by feeding them literal strings and comparing the exact results. Two
 * tests walk tables of cases, so a new rule is added as a row, and each failure prints the input
 * that caused it. Nothing is registered here and no state passes between the tests.
 */
#include <gtest/gtest.h>

#include "engine/reflection/MatchWordAt.h"
#include "engine/reflection/Registry.h"
#include "engine/reflection/SplitQualifiedName.h"

using Engine::CString;

TEST(SplitQualifiedName, CasesFromTheNamingRules)
{
    struct Case
    {
        const char* input;
        const char* nameSpace;
        const char* name;
    };
    // The split falls at the last "::" where the angle brackets opened so far are all closed. In
    // "A<B::C<D::E>>::F" the two inner separators sit at depth 1 and 2, so only the one before F
    // counts. An unbalanced bracket on either side leaves the whole text as the name.
    const Case cases[] = {
        {"CHotelGameLevelDlg", "", "CHotelGameLevelDlg"},
        {"Engine::CString", "Engine", "CString"},
        {"Engine::Controls::CBaseControl", "Engine::Controls", "CBaseControl"},
        {"std::vector<Engine::CString>", "std", "vector<Engine::CString>"},
        {"A<B::C<D::E>>::F", "A<B::C<D::E>>", "F"},
        {"A<B::C", "", "A<B::C"},
        {"A>::B", "", "A>::B"},
        {"::B", "", "B"},
        {"A::", "A", ""},
        {"a:::b", "a:", "b"},
        {"", "", ""},
        {"Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue",
         "Engine::Scene::CVector2PointWithControlsKey", "CVector2PointWithControlsValue"},
    };
    for (const Case& c : cases)
    {
        // Both outputs start with text in them, so a case that expects an empty part fails if the
        // function leaves that output untouched.
        CString name("junk");
        CString nameSpace("junk");
        Engine::Reflection::SplitQualifiedName(CString(c.input), name, nameSpace);
        EXPECT_STREQ(nameSpace.c_str(), c.nameSpace) << c.input;
        EXPECT_STREQ(name.c_str(), c.name) << c.input;
    }
}

TEST(SplitQualifiedName, OutputsMayBeTheInput)
{
    CString text("Engine::Controls::CDialog");
    CString nameSpace;
    // The input is also the name output, so the namespace must not be cut from text that has
    // already been overwritten with "CDialog".
    Engine::Reflection::SplitQualifiedName(text, text, nameSpace);
    EXPECT_STREQ(text.c_str(), "CDialog");
    EXPECT_STREQ(nameSpace.c_str(), "Engine::Controls");
}

TEST(MatchWordAt, MatchesOnlyTheWholeWordAtThePosition)
{
    struct Case
    {
        const char* text;
        int position;
        const char* word;
        bool match;
        int positionAfter;
    };
    // On a match the position moves past the word, as in 2 + 5 = 7 for "false"; on a failure it
    // stays put. An empty word matches even at the end of the text, but not beyond it.
    const Case cases[] = {
        {"true", 0, "true", true, 4},
        {"  false\t", 2, "false", true, 7},
        {"truex", 0, "true", true, 4},  // the word stands there; what follows is the caller's
        {"TRUE", 0, "true", false, 0},  // case-sensitive
        {"tru", 0, "true", false, 0},   // does not fit in the rest
        {"xtrue", 0, "true", false, 0}, // elsewhere
        {"xtrue", 1, "true", true, 5},
        {"", 0, "true", false, 0},
        {"abc", 3, "", true, 3},
        {"abc", 4, "c", false, 4}, // outside the text
        {"abc", -1, "a", false, -1},
    };
    for (const Case& c : cases)
    {
        int position = c.position;
        EXPECT_EQ(MatchWordAt(CString(c.text), position, c.word), c.match) << c.text << " / " << c.word;
        EXPECT_EQ(position, c.positionAfter) << c.text << " / " << c.word;
    }
}

TEST(NormalizeTypeName, ReplacesEveryCommaWord)
{
    using Engine::Reflection::NormalizeTypeName;
    // The space before the word disappears with it, so the comma sits directly after B.
    EXPECT_STREQ(NormalizeTypeName(CString("A<B COMMA C>")).c_str(), "A<B, C>");
    EXPECT_STREQ(NormalizeTypeName(CString("M<K COMMA V COMMA L>")).c_str(), "M<K, V, L>");
    EXPECT_STREQ(NormalizeTypeName(CString("Engine::CString")).c_str(), "Engine::CString");
    // A replacement that forms a new occurrence is replaced as well.
    EXPECT_STREQ(NormalizeTypeName(CString("A COMMA COMMA B")).c_str(), "A,, B");
    EXPECT_TRUE(NormalizeTypeName(CString()).IsEmpty());
}
