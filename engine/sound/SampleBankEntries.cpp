// The entries of the sample bank as the description gives them: value lists and the
// attributes of "sample" and "music".
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"
#include "engine/core/geometry/FloatToken.h"
#include "engine/core/io/XML.h"
#include "engine/sound/SampleBank.h"

namespace Engine::Sound {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number at the position: at least one digit, and a value a float holds.
bool ReadNumber(int& position, const CString& text, float& value)
{
    // The parser may accept a token without digits, so the characters it consumed are scanned: a
    // lone '-' or '.' is refused here whatever value came back.
    const int start = position;
    if (!Reflection::ParseFloatToken(position, text, value) || !std::isfinite(value))
        return false;
    for (int i = start; i < position; ++i)
        if (IsDigit(text[i]))
            return true;
    return false;
}

// The value list of the attribute when the element has it; the list stays empty otherwise.
void ReadValueList(const CXMLAttrList& attributes, const char* name, CSampleBank::CValueList& list)
{
    if (int at = attributes.Find(name); at >= 0)
        list.Parse(attributes[at].GetValue());
}

// An absent attribute leaves the value untouched, so the field keeps its initialiser or whatever
// the caller stored in it before.
void ReadFloat(const CXMLAttrList& attributes, const char* name, float& value)
{
    if (int at = attributes.Find(name); at >= 0)
        value = attributes[at].GetFloatValue();
}

void ReadBool(const CXMLAttrList& attributes, const char* name, bool& value)
{
    if (int at = attributes.Find(name); at >= 0)
        value = attributes[at].GetBoolValue();
}

} // namespace

// ---- Value lists ---------------------------------------------------------------------------

void CSampleBank::CValueList::Parse(const CString& text)
{
    // Tracks how much of the current item has been read. For "1/2, 5" the states run AfterFirst,
    // AfterSlash, AfterSecond; the ',' stores (1, 2) and returns to Start; 5 leads to AfterFirst,
    // and the end of the text stores (5, 5).
    enum class State
    {
        Start,       // expecting a number
        AfterFirst,  // a number read
        AfterSlash,  // "a/" read
        AfterSecond, // "a/b" read
    };
    // Items gather in a local list and replace m_items only after the whole text has parsed, so a
    // throw leaves the previous items as they were.
    std::vector<std::pair<float, float>> items;
    State state = State::Start;
    float first = 0.0f;
    float second = 0.0f;
    // An error carries no text: the load fails as a whole.
    const auto endItem = [&] {
        // A single number becomes a range with equal ends, which Pick returns without drawing.
        if (state == State::AfterFirst)
            items.emplace_back(first, first);
        else if (state == State::AfterSecond)
            items.emplace_back(first, second);
        else
            throw CException();
        state = State::Start;
    };

    const int length = text.GetLength();
    for (int position = 0; position < length;) {
        const char c = text[position];
        // Blanks do not change the state: "1 / 2" is one range, while "1 2" throws because a
        // second number arrives in AfterFirst.
        if (c == ' ' || c == '\t') {
            ++position;
        } else if (c == '-' || c == '.' || IsDigit(c)) {
            // ReadNumber moves the position past the number, so this branch does not advance it.
            float value = 0.0f;
            if (!ReadNumber(position, text, value))
                throw CException();
            if (state == State::Start) {
                first = value;
                state = State::AfterFirst;
            } else if (state == State::AfterSlash) {
                second = value;
                state = State::AfterSecond;
            } else {
                throw CException();
            }
        } else if (c == '/') {
            if (state != State::AfterFirst)
                throw CException();
            state = State::AfterSlash;
            ++position;
        } else if (c == ',') {
            endItem();
            ++position;
        } else {
            throw CException();
        }
    }
    // The last item has no ',' to end it. An empty text or a trailing ',' is still in Start here,
    // which makes endItem throw.
    endItem();
    m_items = std::move(items);
}

float CSampleBank::CValueList::Pick() const
{
    if (m_items.empty())
        return m_default;
    CRandom& random = CRandom::Global();
    // The generator is used only when there is a choice: "2" draws nothing, "1,2" and "1/2" draw
    // once, and "1/2,3/4" can draw twice, first the item and then the value.
    const auto& [low, high] = m_items.size() == 1 ? m_items[0] : m_items[random.Next() % m_items.size()];
    return low == high ? low : random.RangeFloat(low, high);
}

// ---- Entries -------------------------------------------------------------------------------

CSampleBank::CSampleBankSound::~CSampleBankSound() = default;

// The value lists and loop are optional; without the attribute, loop keeps what the constructor
// gave it, false for an effect and true for music.
void CSampleBank::CSampleBankSound::Load(const CXMLNode& element)
{
    const CXMLAttrList& attributes = element.GetAttributes();
    id = attributes[attributes.Get("id")].GetValue();
    file = attributes[attributes.Get("file")].GetValue();
    ReadValueList(attributes, "delay", delay);
    ReadValueList(attributes, "post_delay", postDelay);
    ReadValueList(attributes, "volume", volume);
    ReadBool(attributes, "loop", loop);
}

void CSampleBank::CSampleBankSample::Load(const CXMLNode& element)
{
    // The shared attributes come first because the error messages below quote the id.
    CSampleBankSound::Load(element);
    const CXMLAttrList& attributes = element.GetAttributes();
    const int depth = attributes.Find("music_fade_depth");
    const int musicVolume = attributes.Find("music_fade_volume");
    // Both attributes end up in musicFadeDepth, so having the two would leave it unclear which one
    // counts.
    if (depth >= 0 && musicVolume >= 0)
        throw CException("Sample can't have 'music_fade_depth' and 'music_fade_volume' defined at the same time (ID='%s')",
                         id.c_str());
    // A music volume of 30 gives a depth of 70; a volume of 100 gives 0, and PartDucking skips
    // such an effect.
    if (musicVolume >= 0)
        musicFadeDepth = 100.0f - attributes[musicVolume].GetFloatValue();
    ReadValueList(attributes, "pan", pan);
    if (int at = attributes.Find("channels"); at >= 0) {
        // Each channel is a voice with a device buffer of its own.
        channels = attributes[at].GetIntValue();
        // Both ends are accepted: 0 and 64 pass, -1 and 65 throw.
        if (channels < 0 || channels > kMaxChannels)
            throw CException("Sample can't have %d channels (ID='%s')", channels, id.c_str());
    }
    // When music_fade_depth is absent, this keeps the depth worked out from music_fade_volume
    // above.
    ReadFloat(attributes, "music_fade_depth", musicFadeDepth);
    ReadFloat(attributes, "music_fade_out_duration", musicFadeOutDuration);
    ReadFloat(attributes, "music_fade_in_duration", musicFadeInDuration);
    // Left at 0, the duration makes PartDucking use the effect's own length as its window.
    ReadFloat(attributes, "music_fade_duration", musicFadeDuration);
}

void CSampleBank::CSampleBankMusic::Load(const CXMLNode& element)
{
    CSampleBankSound::Load(element);
    // Only preload is added to the shared attributes; pan, channels and the fade attributes are
    // not read for music.
    ReadBool(element.GetAttributes(), "preload", preload);
}

} // namespace Engine::Sound
