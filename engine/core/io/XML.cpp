/*
 * Builds an element tree from a stream with expat and converts attribute texts to numbers and
 * flags. Parse feeds the stream to expat in blocks; expat calls the three handlers, which grow the
 * tree through a TreeBuilder that tracks the elements still open. The finished tree then moves
 * into the CXMLFile, and every node owns its children, so node pointers handed out last only until
 * the next Parse or the file's destruction. Lookups scan in document order and return the first
 * match.
 */
#include "engine/core/io/XML.h"

#include <expat.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"

// --- CXMLAttr -----------------------------------------------------------------------------

namespace {

// Leading blanks and a sign, as the C library's conversions skip them; returns the first
// character after them.
const char* SkipBlanksAndSign(const char* text)
{
    // The cast matters for UTF-8 text: isspace is undefined for negative char values other than
    // EOF.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    return text;
}

} // namespace

// The target is written only on success, so a caller can preset a default. " 12" gives 12, while
// "12 " fails because the conversion stops at the trailing blank.
bool CXMLAttr::TryGetIntValue(int& value) const
{
    if (m_value.IsEmpty())
        return false;
    const char* text = m_value.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != 0)
        return false;
    // Where long is 64 bits wide, 3000000000 fits it and is clamped to INT_MAX here; where it is
    // 32 bits, strtol has already limited the result.
    value = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
    return true;
}

bool CXMLAttr::TryGetFloatValue(float& value) const
{
    if (m_value.IsEmpty())
        return false;
    const char* text = m_value.c_str();
    // Decimal notation only: the C library here would also take hexadecimal numbers,
    // infinities and NaNs, which are not decimal numbers.
    const char* first = SkipBlanksAndSign(text);
    // This turns away "inf" and "nan" but lets "-.5" through. A lone "." passes too and fails
    // below, where strtof converts nothing.
    if (!std::isdigit(static_cast<unsigned char>(*first)) && *first != '.')
        return false;
    // Without this test "0x10" would read as 16.
    if (first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
        return false;
    // Converted as a float directly: a value beyond the float range reads as infinity, as
    // the library has it, where narrowing a double would be undefined.
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    if (end == text || *end != 0)
        return false;
    value = parsed;
    return true;
}

// The whole text must match a word, so " yes", "2" and the empty text do not convert and leave the
// target untouched.
bool CXMLAttr::TryGetBoolValue(bool& value) const
{
    static const char* const kTrue[] = {"yes", "on", "1", "true"};
    static const char* const kFalse[] = {"no", "off", "0", "false"};
    const char* text = m_value.c_str();
    for (const char* word : kTrue) {
        if (::strcasecmp(text, word) == 0) {
            value = true;
            return true;
        }
    }
    for (const char* word : kFalse) {
        if (::strcasecmp(text, word) == 0) {
            value = false;
            return true;
        }
    }
    return false;
}

int CXMLAttr::GetIntValue() const
{
    int value = 0;
    if (!TryGetIntValue(value))
        throw Engine::CException("CXMLAttr : GetIntValue() : FAILED : Can't parse '%s' as int value", m_value.c_str());
    return value;
}

float CXMLAttr::GetFloatValue() const
{
    float value = 0;
    if (!TryGetFloatValue(value))
        throw Engine::CException("CXMLAttr : GetFloatValue() : FAILED : Can't parse '%s' as float value",
                                 m_value.c_str());
    return value;
}

bool CXMLAttr::GetBoolValue() const
{
    bool value = false;
    if (!TryGetBoolValue(value))
        throw Engine::CException("CXMLAttr : GetBoolValue() : FAILED : Can't parse '%s' as bool value",
                                 m_value.c_str());
    return value;
}

// --- CXMLAttrList -------------------------------------------------------------------------

int CXMLAttrList::Find(const char* name) const
{
    for (size_t i = 0; i < m_attrs.size(); ++i) {
        // A null name is looked up as the empty name.
        if (std::strcmp(m_attrs[i].GetName().c_str(), name ? name : "") == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CXMLAttrList::Get(const char* name) const
{
    const int index = Find(name);
    if (index < 0)
        throw Engine::CException("CXMLAttrList : FAILED : Can't find attribute '%s'", name ? name : "");
    return index;
}

Engine::CString CXMLAttrList::GetValue(const char* name) const
{
    // A missing attribute and one with an empty value give the same result; Find tells them apart.
    const int index = Find(name);
    return index < 0 ? Engine::CString() : m_attrs[static_cast<size_t>(index)].GetValue();
}

// --- CXMLNode -----------------------------------------------------------------------------

CXMLNode::CXMLNode() = default;

CXMLNode::~CXMLNode()
{
    // Take the subtree apart without recursion, so that a deeply nested document cannot
    // exhaust the stack.
    std::vector<std::unique_ptr<CXMLNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CXMLNode> node = std::move(pending.back());
        pending.pop_back();
        // The children move out before the node dies at the end of this pass, so its own
        // destructor finds nothing to descend into. In a chain of single children, pending never
        // holds more than one node.
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

CXMLNode* CXMLNode::AddChild(std::unique_ptr<CXMLNode> child)
{
    // The capacity is counted here because a vector may reserve more than asked. The first child
    // sets it to 8, the ninth to 16.
    if (m_children.size() >= static_cast<size_t>(m_childCapacity)) {
        // The array starts at 8 entries and doubles.
        m_childCapacity = (m_childCapacity == 0 ? 4 : m_childCapacity) * 2;
        m_children.reserve(static_cast<size_t>(m_childCapacity));
    }
    m_children.push_back(std::move(child));
    // The pointer survives later growth of the array, since only the owning pointers move and the
    // nodes stay where they are.
    return m_children.back().get();
}

// Passing the previous result as after walks all children of one name. If after is not a child
// here, start stays 0 and the search begins again at the first child.
CXMLNode* CXMLNode::FindNextChild(const char* name, const CXMLNode* after) const
{
    size_t start = 0;
    if (after) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i].get() == after) {
                start = i + 1;
                break;
            }
        }
    }
    for (size_t i = start; i < m_children.size(); ++i) {
        if (std::strcmp(m_children[i]->GetName().c_str(), name ? name : "") == 0)
            return m_children[i].get();
    }
    return nullptr;
}

// --- CXMLFile -----------------------------------------------------------------------------

namespace {

// The root owns the whole tree; open holds plain pointers to the path from the root down to the
// element being read, innermost last.
struct TreeBuilder
{
    std::unique_ptr<CXMLNode> root;
    std::vector<CXMLNode*> open;
};

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    TreeBuilder& builder = *static_cast<TreeBuilder*>(userData);
    auto node = std::make_unique<CXMLNode>();
    node->SetName(Engine::CString(name));
    // Expat passes names and values alternately in one array that ends with a null name.
    for (const XML_Char** pair = attributes; pair && pair[0]; pair += 2)
        node->GetAttributes().Add(Engine::CString(pair[0]), Engine::CString(pair[1]));
    CXMLNode* added;
    if (builder.open.empty()) {
        // A document has one root; expat reports anything after it as an error.
        builder.root = std::move(node);
        added = builder.root.get();
    } else {
        added = builder.open.back()->AddChild(std::move(node));
    }
    builder.open.push_back(added);
}

void XMLCALL OnEndElement(void* userData, const XML_Char*)
{
    TreeBuilder& builder = *static_cast<TreeBuilder*>(userData);
    if (!builder.open.empty())
        builder.open.pop_back();
}

// Expat may deliver one run of text in several calls, for instance around entities or line ends,
// so the text is appended. It is not zero-terminated, so only the length bounds it.
void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length)
{
    TreeBuilder& builder = *static_cast<TreeBuilder*>(userData);
    if (!builder.open.empty() && length > 0)
        builder.open.back()->AppendText(text, length);
}

} // namespace

CXMLFile::CXMLFile(int bufferSize) : m_bufferSize(bufferSize > 0 ? bufferSize : kDefaultBufferSize)
{
}

CXMLFile::~CXMLFile() = default;

bool CXMLFile::Parse(Engine::CAbstractFile& stream)
{
    // Dropped first, so that every early return below leaves no root from an earlier document.
    m_root.reset();
    const int32_t position = stream.Tell();
    const int32_t size = stream.GetSize();
    int64_t remaining = int64_t(size) - position;
    // With nothing left to read this succeeds without a tree, so callers must test GetRoot for
    // null even after true.
    if (position < 0 || remaining <= 0)
        return true;

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(m_bufferSize)]);
    if (!buffer)
        return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;

    TreeBuilder builder;
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser, OnCharacterData);

    bool failed = false;
    while (remaining > 0) {
        // With the default buffer, 150000 bytes are read as 65536, 65536 and 18928.
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(m_bufferSize, remaining));
        const int32_t got = stream.Read(buffer.get(), want);
        // A negative result counts as no data, which makes this block the final one.
        const int32_t used = got > 0 ? got : 0;
        remaining -= want;
        // A stream that delivers less than it announced ends the document there; the parser
        // then reports the document as cut short.
        const bool final = remaining <= 0 || used < want;
        // The final flag is what makes expat report elements that are still open; without it a
        // document cut short would pass.
        if (XML_Parse(parser, buffer.get(), used, final ? 1 : 0) == XML_STATUS_ERROR) {
            failed = true;
            break;
        }
        if (final)
            break;
    }
    // The error code and line are held by the parser, so they are read before it is freed.
    if (failed) {
        CLog::Get().WriteLine("CXMLFile::Parse(...) : XML error '%s' at line %d",
                              XML_ErrorString(XML_GetErrorCode(parser)),
                              static_cast<int>(XML_GetCurrentLineNumber(parser)));
    }
    XML_ParserFree(parser);
    // Done after a failure too, which hands over the partial tree. Moving the owner leaves the
    // node addresses unchanged.
    m_root = std::move(builder.root);
    return !failed;
}
