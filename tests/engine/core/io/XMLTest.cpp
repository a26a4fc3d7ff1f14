// The XML element tree.
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/core/io/XML.h"
#include "tests/engine/core/io/IoTestSupport.h"

using Engine::CMemoryFile;

namespace {

// Parses a text held in a borrowed memory block.
struct Parsed
{
    // Copies the text first, because a borrowed block can be written in place and the argument is
    // const. The stream ends with the constructor, while the tree and the result of the parse stay
    // for the test to inspect.
    explicit Parsed(const std::string& text, int bufferSize = CXMLFile::kDefaultBufferSize)
        : bytes(text), file(bufferSize)
    {
        CMemoryFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
        ok = file.Parse(stream);
    }
    std::string bytes;
    CXMLFile file;
    bool ok = false;
};

// Runs the action and returns the message of the CException it throws. A fixed text stands for a
// run that threw nothing, so a missing exception fails the comparison with the expected message.
// Exceptions outside CException are not caught here.
std::string Thrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Engine::CException& e) {
        return e.what();
    }
    return "(no exception)";
}

// Builds an attribute without parsing a document. Its name can be fixed because the conversion
// errors quote only the value.
CXMLAttr Attr(const char* value)
{
    return CXMLAttr(Engine::CString("a"), Engine::CString(value));
}

} // namespace

TEST(XML, TreeOfElementsAttributesAndText)
{
    Parsed doc("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<root version=\"2\" name=\"Caf&#xE9; &amp; co\">\n"
               "  <!-- a comment -->\n"
               "  <item id=\"1\"/>\n"
               "  <other/>\n"
               "  <item id=\"2\">text<b/>more</item>\n"
               "</root>\n");
    ASSERT_TRUE(doc.ok);
    CXMLNode* root = doc.file.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetName() == "root");
    const CXMLAttrList& attrs = root->GetAttributes();
    ASSERT_EQ(attrs.GetCount(), 2);
    EXPECT_TRUE(attrs[0].GetName() == "version");
    EXPECT_TRUE(attrs.GetValue("name") == "Caf\xC3\xA9 & co"); // entities resolved, UTF-8
    // The two item elements and other make three; the comment between them is no child.
    EXPECT_EQ(root->GetChildCount(), 3);

    // The text holds the whitespace around the children, but not the comment.
    EXPECT_TRUE(root->GetText() == "\n  \n  \n  \n  \n");

    CXMLNode* first = root->FindNextChild("item");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetAttributes().GetValue("id") == "1");
    // Passing the previous hit continues the scan behind it, so this call steps over other. Once
    // the last item is passed in, the scan runs out and gives null, which ends a loop over
    // children of one name.
    CXMLNode* second = root->FindNextChild("item", first);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetAttributes().GetValue("id") == "2");
    // The text on both sides of the nested b is joined into one string, so the place of the child
    // inside the text is lost.
    EXPECT_TRUE(second->GetText() == "textmore");
    EXPECT_EQ(root->FindNextChild("item", second), nullptr);
    EXPECT_EQ(root->FindNextChild("Item"), nullptr); // names are case-sensitive
    // A node that is not a child starts the scan at the beginning.
    EXPECT_EQ(root->FindNextChild("item", root), first);
}

TEST(XML, ChildArrayStartsAtEightAndDoubles)
{
    std::string text = "<r>";
    for (int i = 0; i < 9; ++i)
        text += "<c/>";
    text += "</r>";
    Parsed doc(text);
    ASSERT_NE(doc.file.GetRoot(), nullptr);
    // The ninth child is the first that does not fit eight slots, so the capacity reads 16.
    // Exactly eight children leave it at 8, and an element without children has no slots at all.
    EXPECT_EQ(doc.file.GetRoot()->GetChildCount(), 9);
    EXPECT_EQ(doc.file.GetRoot()->GetChildCapacity(), 16);

    Parsed eight("<r><c/><c/><c/><c/><c/><c/><c/><c/></r>");
    EXPECT_EQ(eight.file.GetRoot()->GetChildCapacity(), 8);
    Parsed none("<r/>");
    EXPECT_EQ(none.file.GetRoot()->GetChildCapacity(), 0);
}

// A document that is not well-formed fails the parse (its callers then keep nothing of the
// file); the tree holds what was read before the error, and the error is logged.
TEST(XML, MalformedInputFailsAndLogsTheError)
{
    // The capture has to outlive every case below, as the log is searched only once, at the end.
    IoTest::LogCapture log;
    {
        // No bytes at all count as success without a root, while the blank text below fails; a
        // caller must therefore check the root as well as the result.
        Parsed empty("");
        EXPECT_TRUE(empty.ok);
        EXPECT_EQ(empty.file.GetRoot(), nullptr);
    }
    {
        Parsed blank("   \n\t  ");
        EXPECT_FALSE(blank.ok);
        EXPECT_EQ(blank.file.GetRoot(), nullptr);
    }
    {
        Parsed early("<<r/>");
        EXPECT_FALSE(early.ok);
        EXPECT_EQ(early.file.GetRoot(), nullptr);
    }
    {
        Parsed late("<r a=\"1\">\n<one/>\n<two>\n</r>");
        EXPECT_FALSE(late.ok);
        ASSERT_NE(late.file.GetRoot(), nullptr);
        EXPECT_EQ(late.file.GetRoot()->GetChildCount(), 2);
        EXPECT_NE(late.file.GetRoot()->FindNextChild("two"), nullptr);
    }
    // Three bytes per read split the tags between blocks, and the results must not depend on that.
    // The first text lacks its closing tag and the second has a second root, whereas the newline
    // after the root in the last one is allowed.
    for (const int bufferSize : {CXMLFile::kDefaultBufferSize, 3}) {
        Parsed cut("<settings a=\"1\"><graphics x=\"2\"/>", bufferSize);
        EXPECT_FALSE(cut.ok) << bufferSize;
        Parsed junk("<r/><second/>", bufferSize);
        EXPECT_FALSE(junk.ok) << bufferSize;
        Parsed whole("<r><c/></r>\n", bufferSize);
        EXPECT_TRUE(whole.ok) << bufferSize;
    }
    // The first message belongs to the doubled bracket and the second to the unclosed two. The
    // third comes from the cut settings text, which is a single line.
    EXPECT_TRUE(log.Contains("CXMLFile::Parse(...) : XML error 'not well-formed (invalid token)' at line 1")) << log.Text();
    EXPECT_TRUE(log.Contains("CXMLFile::Parse(...) : XML error 'mismatched tag' at line 4")) << log.Text();
    EXPECT_TRUE(log.Contains("CXMLFile::Parse(...) : XML error 'no element found' at line 1")) << log.Text();
}

// A stream that announces more bytes than it delivers ends the document where the bytes end:
// a document cut short there fails.
TEST(XML, StreamDeliveringLessThanAnnouncedFails)
{
    // Announces 1000 bytes but holds only its text, so the size cannot tell the parser where the
    // data ends; only the counts returned by Read can.
    class CShortStream : public Engine::CAbstractFile
    {
    public:
        explicit CShortStream(std::string text) : m_text(std::move(text)) {}
        int32_t Read(void* buffer, int32_t count) override
        {
            // The position moves only by what was copied, so the remainder cannot drop below zero.
            // At the end n is 0, and the caller sees an empty read.
            const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(m_text.size()) - m_position);
            std::memcpy(buffer, m_text.data() + m_position, static_cast<size_t>(n));
            m_position += n;
            return n;
        }
        int32_t Write(const void*, int32_t) override { return 0; }
        int32_t Seek(int32_t, int) override { return 0; }
        int32_t Tell() override { return m_position; }
        int32_t GetSize() override { return 1000; }

    private:
        std::string m_text;
        int32_t m_position = 0;
    };
    IoTest::LogCapture log;
    CShortStream cut("<r><c/>");
    CXMLFile file;
    EXPECT_FALSE(file.Parse(cut));
    CShortStream whole("<r><c/></r>");
    // The same object parses again after a failure. This stream is just as short of its announced
    // size, yet it succeeds because the document is complete: the shortage alone is no error.
    EXPECT_TRUE(file.Parse(whole));
    ASSERT_NE(file.GetRoot(), nullptr);
    EXPECT_EQ(file.GetRoot()->GetChildCount(), 1);
}

TEST(XML, SmallReadBufferParsesInBlocksFromTheCurrentPosition)
{
    const std::string prefix = "IGNORED";
    std::string text = prefix + "<r>";
    for (int i = 0; i < 50; ++i)
        text += "<c n=\"" + std::to_string(i) + "\">v</c>";
    text += "</r>";
    CMemoryFile stream(text.data(), static_cast<int32_t>(text.size()));
    // Parsing starts at the stream's current position. The seven bytes of the prefix are not XML,
    // so a parser that rewound first would fail on them.
    stream.Seek(static_cast<int32_t>(prefix.size()), Engine::CAbstractFile::kSeekBegin);
    // Even the shortest child, with a one-digit number, takes 14 characters, so no child fits into
    // one read of 7 bytes and the parse has to carry its state from block to block.
    CXMLFile file(7);
    ASSERT_TRUE(file.Parse(stream));
    ASSERT_NE(file.GetRoot(), nullptr);
    EXPECT_EQ(file.GetRoot()->GetChildCount(), 50);
    EXPECT_EQ(file.GetRoot()->GetChild(49)->GetAttributes()[0].GetIntValue(), 49);

    // Parsing again replaces the tree.
    stream.Seek(0, Engine::CAbstractFile::kSeekEnd);
    // At the end of the stream there is nothing left to read, so this is the empty document again:
    // success, but no root.
    ASSERT_TRUE(file.Parse(stream));
    EXPECT_EQ(file.GetRoot(), nullptr);
}

TEST(XML, DeeplyNestedDocumentIsFreedWithoutRecursion)
{
    // A destructor that called itself for each child would need a stack frame or more for each of
    // the 200000 levels and could exhaust the stack. The tree is freed when doc goes out of scope,
    // so such a failure would show as a crash at the end of the test.
    const int depth = 200000;
    std::string text;
    // A level takes seven characters, three to open and four to close, so eight per level leave
    // room for the whole text.
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    Parsed doc(text);
    ASSERT_NE(doc.file.GetRoot(), nullptr);
    EXPECT_EQ(doc.file.GetRoot()->GetChildCount(), 1);
}

TEST(XMLAttr, IntConversions)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // A leading blank and either sign are accepted, but anything after the digits fails, even a
    // blank. Numbers outside the range stop at its limits and still count as success. The lowest
    // int is written as a difference because 2147483648 does not fit an int before the minus
    // applies.
    const Case cases[] = {
        {"12", true, 12},          {" 12", true, 12},     {"-7", true, -7},   {"+3", true, 3},
        {"12.5", false, 0},        {"0x10", false, 0},    {"12 ", false, 0},  {"", false, 0},
        {"abc", false, 0},         {"99999999999", true, 2147483647},         {"-99999999999", true, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        // The odd start value marks an untouched output: a failed Try call must leave the variable
        // as it was, so a caller can preset a default.
        int value = -12345;
        EXPECT_EQ(Attr(c.text).TryGetIntValue(value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(Attr(c.text).GetIntValue(), c.value);
        } else {
            EXPECT_EQ(value, -12345) << c.text;
            EXPECT_EQ(Thrown([&] { Attr(c.text).GetIntValue(); }),
                      std::string("CXMLAttr : GetIntValue() : FAILED : Can't parse '") + c.text + "' as int value");
        }
    }
}

TEST(XMLAttr, FloatConversions)
{
    struct Case
    {
        const char* text;
        bool ok;
        float value;
    };
    // The C library's own conversion would take 0x10, inf and nan, so these rows need a check of
    // the text besides it. A decimal comma fails as well, and a trailing blank fails as it does
    // for int.
    const Case cases[] = {
        {"12.5", true, 12.5f}, {" -0.25", true, -0.25f}, {".5", true, 0.5f}, {"1e3", true, 1000.0f},
        {"3", true, 3.0f},     {"12.5 ", false, 0},      {"", false, 0},     {"0x10", false, 0},
        {"inf", false, 0},     {"nan", false, 0},        {"1,5", false, 0},
        // Beyond the float range: infinity, as the library's float conversion gives it (a
        // double narrowed to float would be undefined there).
        {"1e300", true, std::numeric_limits<float>::infinity()},
        {"-1e39", true, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        float value = -1;
        EXPECT_EQ(Attr(c.text).TryGetFloatValue(value), c.ok) << c.text;
        if (c.ok) {
            // Exact comparison works because each finite value in the table has an exact float
            // form.
            EXPECT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(Thrown([&] { Attr(c.text).GetFloatValue(); }),
                      std::string("CXMLAttr : GetFloatValue() : FAILED : Can't parse '") + c.text + "' as float value");
        }
    }
}

TEST(XMLAttr, BoolConversions)
{
    // Case is ignored, so oFF passes, but the text must match as a whole: y and onn fail. Unlike
    // the number conversions, a leading blank is not skipped.
    const char* yes[] = {"yes", "On", "1", "TRUE", "True"};
    const char* no[] = {"no", "Off", "0", "FALSE", "oFF"};
    const char* bad[] = {"y", "", "2", "onn", " on"};
    for (const char* text : yes) {
        // The value starts as the opposite of the expected answer, so a call that reports success
        // without storing anything is noticed.
        bool value = false;
        EXPECT_TRUE(Attr(text).TryGetBoolValue(value)) << text;
        EXPECT_TRUE(value) << text;
    }
    for (const char* text : no) {
        bool value = true;
        EXPECT_TRUE(Attr(text).TryGetBoolValue(value)) << text;
        EXPECT_FALSE(value) << text;
        EXPECT_FALSE(Attr(text).GetBoolValue());
    }
    for (const char* text : bad) {
        bool value = true;
        EXPECT_FALSE(Attr(text).TryGetBoolValue(value)) << text;
        EXPECT_EQ(Thrown([&] { Attr(text).GetBoolValue(); }),
                  std::string("CXMLAttr : GetBoolValue() : FAILED : Can't parse '") + text + "' as bool value");
    }
}

TEST(XMLAttrList, FindGetAndGetValue)
{
    Parsed doc("<r a=\"1\" b=\"two\" A=\"3\"/>");
    // XML names are case-sensitive, so a and A may stand on one element. The list keeps document
    // order, which puts A at index 2.
    const CXMLAttrList& list = doc.file.GetRoot()->GetAttributes();
    EXPECT_EQ(list.Find("b"), 1);
    EXPECT_EQ(list.Find("A"), 2);
    EXPECT_EQ(list.Find("B"), -1);
    EXPECT_EQ(list.Get("a"), 0);
    // The three lookups treat an absent name differently: Find answers -1, GetValue an empty
    // string, and Get throws with the name in the message.
    EXPECT_TRUE(list.GetValue("missing").IsEmpty());
    EXPECT_EQ(Thrown([&] { list.Get("missing"); }), "CXMLAttrList : FAILED : Can't find attribute 'missing'");
}
