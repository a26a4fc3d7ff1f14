/*
 * Puts the XML text of a sound bank together by appending strings. Sample and Music build entries
 * that start with id and file, and SoundBankXml nests them in parts under the root. Attribute
 * values are escaped in one place, WriteAttributes, so callers pass plain text; escaping it
 * earlier would double it.
 */
#include "tools/soundgen/SoundBankXml.h"

namespace SoundGen {

namespace {

void WriteAttributes(std::string& out, const XmlAttributes& attributes)
{
    // Names go out as they are, so they must already be valid XML names.
    for (const auto& [name, value] : attributes)
        out += " " + name + "=\"" + XmlEscaped(value) + "\"";
}

BankEntry Entry(const char* element, const std::string& id, const std::string& file, XmlAttributes more)
{
    BankEntry entry{element, {{"id", id}, {"file", file}}};
    // Extra attributes are not checked against id and file; repeating one would make the XML
    // malformed.
    entry.attributes.insert(entry.attributes.end(), more.begin(), more.end());
    return entry;
}

} // namespace

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    // One pass over the input, so an ampersand that an escape adds is not escaped again: a<b&c
    // becomes a&lt;b&amp;c.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string SoundBankXml(const XmlAttributes& rootAttributes, const std::vector<BankPart>& parts, bool withParts)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sound";
    WriteAttributes(out, rootAttributes);
    out += ">\n";
    // Without parts the list is ignored and the root stays empty.
    if (withParts) {
        out += "  <parts>\n";
        for (const BankPart& part : parts) {
            out += "    <part";
            if (part.withName)
                WriteAttributes(out, {{"name", part.name}});
            out += ">\n";
            for (const BankEntry& entry : part.entries) {
                out += "      <" + entry.element;
                WriteAttributes(out, entry.attributes);
                out += "/>\n";
            }
            out += "    </part>\n";
        }
        out += "  </parts>\n";
    }
    out += "</sound>\n";
    return out;
}

BankEntry Sample(const std::string& id, const std::string& file, XmlAttributes more)
{
    return Entry("sample", id, file, std::move(more));
}

BankEntry Music(const std::string& id, const std::string& file, XmlAttributes more)
{
    return Entry("music", id, file, std::move(more));
}

} // namespace SoundGen
