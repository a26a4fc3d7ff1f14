// The XML element tree: every document is parsed twice, with the program's 64 KB read
// buffer and with a small one that cuts it into many blocks; both trees must be the same.
// Every attribute goes through the typed conversions, whose throwing and trying forms must
// agree.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/XML.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <class T, class Try, class Get>
void CheckConversion(const CXMLAttr& attribute, Try tryGet, Get get)
{
    T tried{};
    const bool converts = (attribute.*tryGet)(tried);
    bool threw = false;
    try {
        const T got = (attribute.*get)();
        FUZZ_CHECK(converts);
        FUZZ_CHECK(got == tried || got != got); // a float NaN is not equal to itself
    } catch (const Engine::CException&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !converts);
}

void CheckAttributes(const CXMLNode& node)
{
    const CXMLAttrList& attributes = node.GetAttributes();
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const CXMLAttr& attribute = attributes[i];
        FUZZ_CHECK(attributes.Find(attribute.GetName()) <= i);
        FUZZ_CHECK(attributes.GetValue(attribute.GetName()) == attributes[attributes.Find(attribute.GetName())].GetValue());
        CheckConversion<int>(attribute, &CXMLAttr::TryGetIntValue, &CXMLAttr::GetIntValue);
        CheckConversion<float>(attribute, &CXMLAttr::TryGetFloatValue, &CXMLAttr::GetFloatValue);
        CheckConversion<bool>(attribute, &CXMLAttr::TryGetBoolValue, &CXMLAttr::GetBoolValue);
    }
}

// Walks a tree without recursion (documents may nest deeply), checking every element; with
// a second tree, walks both side by side and requires them to be the same.
void WalkTrees(const CXMLNode* a, const CXMLNode* b)
{
    std::vector<std::pair<const CXMLNode*, const CXMLNode*>> pending;
    if (a)
        pending.emplace_back(a, b);
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        CheckAttributes(*x);
        if (y) {
            FUZZ_CHECK(x->GetName() == y->GetName());
            FUZZ_CHECK(x->GetText() == y->GetText());
            FUZZ_CHECK(x->GetChildCount() == y->GetChildCount());
            FUZZ_CHECK(x->GetAttributes().GetCount() == y->GetAttributes().GetCount());
            for (int i = 0; i < x->GetAttributes().GetCount(); ++i) {
                FUZZ_CHECK(x->GetAttributes()[i].GetName() == y->GetAttributes()[i].GetName());
                FUZZ_CHECK(x->GetAttributes()[i].GetValue() == y->GetAttributes()[i].GetValue());
            }
        }
        for (int i = 0; i < x->GetChildCount(); ++i) {
            const CXMLNode* child = x->GetChild(i);
            // The scan after the previous child starts at this one.
            FUZZ_CHECK(x->FindNextChild(child->GetName(), i ? x->GetChild(i - 1) : nullptr) == child);
            pending.emplace_back(child, y ? y->GetChild(i) : nullptr);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    std::vector<uint8_t> bytes(data, data + size);

    Engine::CMemoryFile whole(bytes.data(), static_cast<int32_t>(bytes.size()));
    CXMLFile document;
    const bool parsed = document.Parse(whole);

    Engine::CMemoryFile again(bytes.data(), static_cast<int32_t>(bytes.size()));
    CXMLFile blocks(7);
    FUZZ_CHECK(blocks.Parse(again) == parsed);
    // A document that parses gives the same tree whatever the blocks; what a failed parse
    // leaves depends on where the parser stopped.
    if (parsed) {
        FUZZ_CHECK((document.GetRoot() == nullptr) == (blocks.GetRoot() == nullptr));
        WalkTrees(document.GetRoot(), blocks.GetRoot());
    } else {
        WalkTrees(document.GetRoot(), nullptr);
        WalkTrees(blocks.GetRoot(), nullptr);
    }
    return 0;
}
