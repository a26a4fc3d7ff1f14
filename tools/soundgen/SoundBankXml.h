#pragma once
// A writer of sound descriptions ("xml/sound.xml"): a root element with its attributes and a
// "parts" element with one "part" per part, each holding its entries in order. Attribute
// values are written as given (escaped for XML), so that tests and seeds can write bad
// values as well as good ones.
#include <string>
#include <utility>
#include <vector>

namespace SoundGen {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// One child element of a part: "sample", "music", or any other name.
struct BankEntry
{
    std::string element;
    XmlAttributes attributes;
};

struct BankPart
{
    // Written as the part's "name" attribute unless `withName` is false.
    std::string name;
    std::vector<BankEntry> entries;
    bool withName = true;
};

// The whole description. With `withParts` false, the root holds no "parts" element.
std::string SoundBankXml(const XmlAttributes& rootAttributes, const std::vector<BankPart>& parts,
                         bool withParts = true);

// The text with '&', '<', '>' and '"' written as XML entities, for attribute values and text of
// the XML files the tools write.
std::string XmlEscaped(const std::string& text);

// Shorthands for entries.
BankEntry Sample(const std::string& id, const std::string& file, XmlAttributes more = {});
BankEntry Music(const std::string& id, const std::string& file, XmlAttributes more = {});

} // namespace SoundGen
