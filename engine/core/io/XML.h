#pragma once
// A small XML element tree built with expat: elements, their attributes (in document order)
// and their character data. Comments, processing instructions and namespaces do not enter
// the tree. Name comparisons in all lookups are exact (case-sensitive).
#include <memory>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/text/String.h"

// One attribute: name and value as the parser reports them (entities resolved, UTF-8).
class CXMLAttr
{
public:
    CXMLAttr() = default;
    CXMLAttr(const Engine::CString& name, const Engine::CString& value) : m_name(name), m_value(value) {}

    const Engine::CString& GetName() const { return m_name; }
    const Engine::CString& GetValue() const { return m_value; }

    // A base-10 integer (leading blanks and a sign accepted, overflow clamped to the int
    // range); the whole text must be consumed, the empty text does not convert.
    bool TryGetIntValue(int& value) const;
    // A decimal number narrowed to float; the whole text must be consumed.
    bool TryGetFloatValue(float& value) const;
    // "yes", "on", "1", "true" / "no", "off", "0", "false", case ignored.
    bool TryGetBoolValue(bool& value) const;

    // The same, throwing Engine::CException
    // "CXMLAttr : Get<Kind>Value() : FAILED : Can't parse '%s' as <kind> value".
    int GetIntValue() const;
    float GetFloatValue() const;
    bool GetBoolValue() const;

private:
    Engine::CString m_name;
    Engine::CString m_value;
};

// An element's attributes in document order.
class CXMLAttrList
{
public:
    // Index of the first attribute with that name, or -1.
    int Find(const char* name) const;
    int Find(const Engine::CString& name) const { return Find(name.c_str()); }
    // Index, or throws Engine::CException "CXMLAttrList : FAILED : Can't find attribute '%s'".
    int Get(const char* name) const;
    int Get(const Engine::CString& name) const { return Get(name.c_str()); }
    // The value of the first attribute with that name, or the empty string.
    Engine::CString GetValue(const char* name) const;
    Engine::CString GetValue(const Engine::CString& name) const { return GetValue(name.c_str()); }

    int GetCount() const { return static_cast<int>(m_attrs.size()); }
    const CXMLAttr& operator[](int index) const { return m_attrs[static_cast<size_t>(index)]; }
    const CXMLAttr& GetAt(int index) const { return m_attrs[static_cast<size_t>(index)]; }

    void Add(const Engine::CString& name, const Engine::CString& value) { m_attrs.emplace_back(name, value); }

private:
    std::vector<CXMLAttr> m_attrs;
};

// One element.
class CXMLNode
{
public:
    CXMLNode();
    ~CXMLNode();

    const Engine::CString& GetName() const { return m_name; }
    // All character data directly inside the element, in document order, whitespace
    // between child elements included.
    const Engine::CString& GetText() const { return m_text; }
    const CXMLAttrList& GetAttributes() const { return m_attributes; }
    CXMLAttrList& GetAttributes() { return m_attributes; }

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Entries of the child array: 0 before the first child, then 8, 16, 32...
    int GetChildCapacity() const { return m_childCapacity; }
    CXMLNode* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }

    // The next child named `name` after the child `after`; the first such child when
    // `after` is null (or not a child); null when there is none.
    CXMLNode* FindNextChild(const char* name, const CXMLNode* after = nullptr) const;
    CXMLNode* FindNextChild(const Engine::CString& name, const CXMLNode* after = nullptr) const
    {
        return FindNextChild(name.c_str(), after);
    }

    // Tree building.
    void SetName(const Engine::CString& name) { m_name = name; }
    void AppendText(const char* text, int length) { m_text.Append(text, length); }
    CXMLNode* AddChild(std::unique_ptr<CXMLNode> child);

    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

private:
    std::vector<std::unique_ptr<CXMLNode>> m_children;
    int m_childCapacity = 0;
    CXMLAttrList m_attributes;
    Engine::CString m_name;
    Engine::CString m_text;
};

// A parsed document.
class CXMLFile
{
public:
    static constexpr int kDefaultBufferSize = 65536;

    explicit CXMLFile(int bufferSize = kDefaultBufferSize);
    ~CXMLFile();

    // Parses the rest of the stream into the tree (replacing an earlier one). Returns false
    // when the read buffer cannot be made, and when the document is not well-formed XML (a
    // file cut short, a stream that delivers less than it announced): the error is written
    // to the log and callers treat the file as unreadable, keeping nothing of it. The tree
    // then holds the elements delivered before the error.
    bool Parse(Engine::CAbstractFile& stream);
    bool Parse(Engine::CAbstractFile* stream) { return stream && Parse(*stream); }

    CXMLNode* GetRoot() const { return m_root.get(); }

    CXMLFile(const CXMLFile&) = delete;
    CXMLFile& operator=(const CXMLFile&) = delete;

private:
    int m_bufferSize;
    std::unique_ptr<CXMLNode> m_root;
};
