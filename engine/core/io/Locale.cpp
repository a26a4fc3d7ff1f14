/*
 * Loads locale files with expat and answers lookups of strings and fonts. Load feeds a file to the
 * parser in blocks; the callbacks drive CHandler, a state machine whose number tells which element
 * is open, and each finished locale is moved into the manager's list. Lookups read only the active
 * locale, which m_active points to without owning it, so code that removes locales must keep that
 * pointer in step. Lookups fail until a locale is made active, either by the file's root element
 * or by a call.
 */
#include "engine/core/io/Locale.h"

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/TextScan.h"
#include "engine/core/text/Utf8.h"

namespace Engine {

// --- Locale records ------------------------------------------------------------------------

CLocaleManager::CLocale::CLocale(const CString& name) : m_name(name)
{
}

CLocaleManager::CLocale::~CLocale()
{
    // The maps hold keys and texts placed in the arena, so they are emptied explicitly first,
    // whatever the order of the members.
    m_fonts.clear();
    m_strings.clear();
}

// Places a copy in the locale's arena; an empty text takes no memory there. Alignment 1 is enough
// for single bytes, while the wide overload has to ask for the alignment of its units.
CString CLocaleManager::CLocale::CopyText(const CString& text)
{
    const int length = text.GetLength();
    if (length == 0)
        return CString();
    return CString::FromArena(m_arena.Allocate(CString::ArenaBytes(length), 1), text.c_str(), length);
}

CWideString CLocaleManager::CLocale::CopyText(const CWideString& text)
{
    const int length = text.GetLength();
    if (length == 0)
        return CWideString();
    return CWideString::FromArena(
        m_arena.Allocate(CWideString::ArenaBytes(length), CWideString::kArenaAlignment), text.c_str(), length);
}

// Both forms are made once, at load time, so that no lookup has to convert. The handler has
// already refused an id this locale holds, so the entry is new.
void CLocaleManager::CLocale::AddString(const CString& id, const CString& text)
{
    CStringEntry entry;
    entry.text = CopyText(text);
    entry.wideText = CopyText(UTF8ToWide(text));
    m_strings.emplace(CopyText(id), entry);
}

// --- Parse handler --------------------------------------------------------------------------

class CLocaleManager::CHandler
{
public:
    explicit CHandler(CLocaleManager& manager) : m_manager(manager) {}

    void StartElement(const char* name, const char** attributes);
    void EndElement(const char* name);
    void CharacterData(const char* text, int length);

private:
    // The attribute's value, or null when absent.
    static const char* Find(const char** attributes, const char* name)
    {
        // expat passes names and values in turn and ends the array with a null name, hence the
        // step of two.
        for (const char** pair = attributes; pair && pair[0]; pair += 2) {
            if (std::strcmp(pair[0], name) == 0)
                return pair[1];
        }
        return nullptr;
    }
    // Only absence is an error: an attribute that is present but empty is returned as it is.
    static const char* Required(const char** attributes, const char* name)
    {
        const char* value = Find(attributes, name);
        if (!value)
            throw CException("Unable to find attribute '%s'", name);
        return value;
    }
    // Integer attributes are read as the C library's atoi reads them (leading digits, a
    // text without digits gives 0), except that a value outside the 32-bit range is refused:
    // logged, and the attribute's default (0 for the required ones) is kept.
    static int Number(const char* name, const char* value, int fallback)
    {
        int number = 0;
        const EScanResult result = ScanLeadingInt(value, number);
        if (result == EScanResult::OutOfRange) {
            CLog::Get().WriteLine("Engine::CLocaleManager::Load(...) : WARNING : Value '%s' of attribute '%s' is out of range",
                                  value, name);
            return fallback;
        }
        return result == EScanResult::Ok ? number : 0;
    }
    // The fallback covers an absent or out-of-range attribute, not one without digits: no `height`
    // gives -1, but `height="x"` gives 0.
    static int Optional(const char** attributes, const char* name, int fallback)
    {
        const char* value = Find(attributes, name);
        return value ? Number(name, value, fallback) : fallback;
    }
    static int RequiredNumber(const char** attributes, const char* name)
    {
        return Number(name, Required(attributes, name), 0);
    }
    // Being noreturn, it can end a case or a branch without a return or break after it.
    [[noreturn]] static void Refuse(const char* name)
    {
        throw CException("Unable to parse '%s' element in locale file", name);
    }
    // The single 16-bit unit of a UTF-8 text; false unless the text is exactly one unit.
    static bool SingleUnit(const char* text, char16_t& unit)
    {
        // The test counts converted units, not bytes: "é" takes two bytes in UTF-8 but is one unit
        // and passes.
        const CWideString wide = UTF8ToWide(CString(text));
        if (wide.GetLength() != 1)
            return false;
        unit = wide[0];
        return true;
    }

    CLocaleManager& m_manager;
    // The font and the locale being read. Each is made at its opening tag and handed on at its
    // closing tag, so a half-read one never reaches the manager.
    std::unique_ptr<CFontInfo> m_font;
    std::unique_ptr<CLocale> m_locale;
    CString m_fontId;
    CString m_active;
    CString m_stringId;
    CString m_text;
    // The open element: 1 none yet, 2 locales, 3 locale, 4 strings, 5 string, 6 fonts, 7 font, 8
    // google_docs, 9 doc, 10 char, 11 kern_pair, 12 image, 13 layer, 14 images, 15 fonts_strings,
    // 16 font_strings, 17 font_string.
    int m_state = 1;
};

// Each case admits only the children its element may have and moves to the child's state;
// EndElement makes the step back. A new element needs a case in both, or its closing tag would be
// refused.
void CLocaleManager::CHandler::StartElement(const char* name, const char** attributes)
{
    auto is = [name](const char* expected) { return std::strcmp(name, expected) == 0; };
    switch (m_state) {
    case 1:
        if (!is("locales"))
            Refuse(name);
        // Only noted here: the locale it names usually follows further down, so it is applied when
        // the root element closes.
        m_active = CString(Find(attributes, "active"));
        m_state = 2;
        return;
    case 2:
        if (is("locale")) {
            const CString lang(Required(attributes, "lang"));
            if (lang.IsEmpty())
                throw CException("Engine::CLocaleManager::Load(...) : FAILED : Attribute 'lang' is undefined");
            m_locale = std::make_unique<CLocale>(lang);
            m_state = 3;
        } else if (is("google_docs")) {
            // This branch, `fonts_strings` and `images` are followed for their nesting only; their
            // attributes and texts are not kept.
            m_state = 8;
        } else if (is("fonts_strings")) {
            m_state = 15;
        } else if (is("images")) {
            m_state = 14;
        } else {
            Refuse(name);
        }
        return;
    case 3:
        if (is("strings"))
            m_state = 4;
        else if (is("fonts"))
            m_state = 6;
        else
            Refuse(name);
        return;
    case 4: {
        if (!is("string"))
            Refuse(name);
        m_stringId = CString(Required(attributes, "id"));
        // The text arrives in pieces that are appended, so it has to start empty.
        m_text.Empty();
        // Only the current locale is asked, since the same id is expected again in the others.
        if (m_locale->HasString(m_stringId))
            throw CException(
                "Engine::CLocaleManager::Load(...) : FAILED : Duplicate string has been found for '%s' locale, id = '%s'",
                m_locale->GetName().c_str(), m_stringId.c_str());
        m_state = 5;
        return;
    }
    case 6: {
        if (!is("font"))
            Refuse(name);
        auto font = std::make_unique<CFontInfo>();
        // Here, as with `horz_advance` below, -1 records that the file gave no value, which keeps
        // it apart from a written 0.
        font->height = Optional(attributes, "height", -1);
        font->texturePadding[0] = Optional(attributes, "texture_padding_left", 0);
        font->texturePadding[1] = Optional(attributes, "texture_padding_top", 0);
        font->texturePadding[2] = Optional(attributes, "texture_padding_right", 0);
        font->texturePadding[3] = Optional(attributes, "texture_padding_bottom", 0);
        font->letterPadding[0] = Optional(attributes, "letter_padding_left", 0);
        font->letterPadding[1] = Optional(attributes, "letter_padding_top", 0);
        font->letterPadding[2] = Optional(attributes, "letter_padding_right", 0);
        font->letterPadding[3] = Optional(attributes, "letter_padding_bottom", 0);
        font->ascent = RequiredNumber(attributes, "ascent");
        font->sprite = CString(Required(attributes, "sprite"));
        const CString id(Required(attributes, "id"));
        if (m_locale->HasFont(id))
            throw CException(
                "Engine::CLocaleManager::Load(...) : FAILED : Duplicate font has been found for '%s' locale, id = '%s'",
                m_locale->GetName().c_str(), id.c_str());
        // Taken over only after the last check, so m_font is set exactly while the state is 7, 10
        // or 11.
        m_font = std::move(font);
        m_fontId = id;
        m_state = 7;
        return;
    }
    case 7:
        if (is("char")) {
            CCharInfo info;
            if (!SingleUnit(Required(attributes, "symbol"), info.symbol))
                throw CException("Font symbol is invalid (id = '%s')", m_fontId.c_str());
            info.bitmapOffsetX = Optional(attributes, "bitmap_offset_x", 0);
            info.bitmapOffsetY = Optional(attributes, "bitmap_offset_y", 0);
            info.horzAdvance = Optional(attributes, "horz_advance", -1);
            m_font->chars.push_back(info);
            // A state of its own, although nothing is read inside: it refuses nested elements and
            // lets the closing tag lead back to the font.
            m_state = 10;
        } else if (is("kern_pair")) {
            CKernPair pair;
            const char* first = Required(attributes, "first");
            const char* second = Required(attributes, "second");
            if (!SingleUnit(first, pair.first) || !SingleUnit(second, pair.second))
                throw CException("Font kerning pair is invalid (id = '%s')", m_fontId.c_str());
            pair.amount = RequiredNumber(attributes, "amount");
            m_font->kerningPairs.push_back(pair);
            m_state = 11;
        } else {
            Refuse(name);
        }
        return;
    case 8:
        if (!is("doc"))
            Refuse(name);
        m_state = 9;
        return;
    // The numbers do not follow the depth here: `images` is 14, an `image` in it 12 and a `layer`
    // in that 13.
    case 14:
        if (!is("image"))
            Refuse(name);
        m_state = 12;
        return;
    case 12:
        if (!is("layer"))
            Refuse(name);
        m_state = 13;
        return;
    case 15:
        if (!is("font_strings"))
            Refuse(name);
        m_state = 16;
        return;
    case 16:
        if (!is("font_string"))
            Refuse(name);
        m_state = 17;
        return;
    default:
        // 5, 9, 10, 11, 13 and 17 hold no elements.
        Refuse(name);
    }
}

// Steps back to the parent and stores what is complete. The parser has already matched the closing
// tag with its opening one, so the state alone decides and the name serves only for the error.
void CLocaleManager::CHandler::EndElement(const char* name)
{
    switch (m_state) {
    case 1:
        Refuse(name);
    case 2:
        m_state = 1;
        // By now the file's locales are all in the list. The search covers the whole list, so the
        // name may also belong to a locale of an earlier Load; an unknown name throws.
        if (!m_active.IsEmpty())
            m_manager.SetActiveLocale(m_active.c_str());
        return;
    case 3:
        // The move leaves m_locale null until the next `locale` element.
        m_manager.AddLocale(std::move(m_locale));
        m_state = 2;
        return;
    case 4:
        m_state = 3;
        return;
    case 5:
        // Reached for an element without text too, which then stores an empty string under its id.
        m_locale->AddString(m_stringId, m_text);
        m_text.Empty();
        m_state = 4;
        return;
    case 6:
        m_state = 3;
        return;
    case 7:
        m_locale->AddFont(m_fontId, *m_font);
        m_font.reset();
        m_fontId.Empty();
        m_state = 6;
        return;
    case 8:
    case 14:
    case 15:
        m_state = 2;
        return;
    case 9:
        m_state = 8;
        return;
    case 10:
    case 11:
        m_state = 7;
        return;
    case 12:
        m_state = 14;
        return;
    case 13:
        m_state = 12;
        return;
    case 16:
        m_state = 15;
        return;
    case 17:
        m_state = 16;
        return;
    default:
        Refuse(name);
    }
}

void CLocaleManager::CHandler::CharacterData(const char* text, int length)
{
    // expat may split one text into several calls, for example at a line break, an entity or the
    // end of a block, so the pieces are appended. Text outside a `string` element, such as
    // indentation, is ignored.
    if (m_state == 5 && m_locale && length > 0)
        m_text.Append(text, length);
}

namespace {

// Carries the handler through the parser and stops it at the first error, so that no
// exception passes through the parser's own frames.
struct ParseContext
{
    CLocaleManager::CHandler* handler;
    XML_Parser parser;
    std::exception_ptr error;
};

template <class Step>
void Guarded(void* userData, Step step)
{
    auto* context = static_cast<ParseContext*>(userData);
    // expat can still deliver a few callbacks after XML_StopParser; they must neither run the
    // handler nor replace the first error.
    if (context->error)
        return;
    try {
        step(*context->handler);
    } catch (...) {
        context->error = std::current_exception();
        // XML_FALSE stops for good, without the option to resume, and makes the running XML_Parse
        // return an error.
        XML_StopParser(context->parser, XML_FALSE);
    }
}

void XMLCALL OnStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    Guarded(userData, [&](CLocaleManager::CHandler& handler) { handler.StartElement(name, attributes); });
}

void XMLCALL OnEnd(void* userData, const XML_Char* name)
{
    Guarded(userData, [&](CLocaleManager::CHandler& handler) { handler.EndElement(name); });
}

void XMLCALL OnCharacters(void* userData, const XML_Char* text, int length)
{
    Guarded(userData, [&](CLocaleManager::CHandler& handler) { handler.CharacterData(text, length); });
}

constexpr int kReadBufferSize = 65536;

} // namespace

// --- Manager -------------------------------------------------------------------------------------

CLocaleManager::CLocaleManager() = default;

CLocaleManager::~CLocaleManager()
{
    Clear();
}

void CLocaleManager::Load(const char* fileName)
{
    CFile file;
    if (!file.Open(fileName))
        throw CException("Engine::CLocaleManager::Load(...) : FAILED : Can't open '%s' for reading", fileName);

    // The non-throwing new turns a lack of memory into null, so that it ends in the same exception
    // as a failed parser creation.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReadBufferSize]);
    XML_Parser parser = buffer ? XML_ParserCreate(nullptr) : nullptr;
    if (!parser)
        throw CException("Unable to parse locale file");

    // The list may hold locales of earlier loads; this index marks where those of the present file
    // begin.
    const size_t loadedBefore = m_locales.size();
    CHandler handler(*this);
    // The parser keeps the address of this local, which is fine because it is freed before the
    // function ends.
    ParseContext context{&handler, parser, nullptr};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnCharacters);

    const int32_t position = file.Tell();
    int64_t remaining = int64_t(file.GetSize()) - position;
    bool malformed = false;
    while (remaining > 0 && !context.error) {
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(kReadBufferSize, remaining));
        const int32_t got = file.Read(buffer.get(), want);
        // A failed or short read counts as the end of the document, so a file cut off there is
        // reported by the parser as malformed.
        const int32_t used = got > 0 ? got : 0;
        // Subtracting the wanted amount is exact, since a short read ends the loop anyway. A file
        // of 100000 bytes goes in as 65536 and then 34464, the second block marked final.
        remaining -= want;
        const bool final = remaining <= 0 || used < want;
        if (XML_Parse(parser, buffer.get(), used, final ? 1 : 0) == XML_STATUS_ERROR) {
            // A parser stopped by the handler reports the same status, so the stored exception
            // tells a refused element from broken XML.
            malformed = !context.error;
            break;
        }
        if (final)
            break;
    }
    if (malformed) {
        // A file that is not well-formed (a file cut short included) is refused as a whole:
        // nothing of it is kept.
        CLog::Get().WriteLine("CXMLFile::Parse(...) : XML error '%s' at line %d",
                              XML_ErrorString(XML_GetErrorCode(parser)),
                              static_cast<int>(XML_GetCurrentLineNumber(parser)));
    }
    // Freed before either throw below, so that neither leaks it, but after the log line, which
    // still asks it for the error and the line number.
    XML_ParserFree(parser);
    if (context.error)
        std::rethrow_exception(context.error);
    if (malformed) {
        DropLocalesFrom(loadedBefore);
        throw CException("Unable to parse locale file %s", file.Describe().c_str());
    }

    WarnAboutMissingStrings();
}

// Removes the tail of the list. If the active locale is in it, the pointer is cleared first, as it
// would otherwise dangle; no other locale takes its place.
void CLocaleManager::DropLocalesFrom(size_t first)
{
    for (size_t i = first; i < m_locales.size(); ++i) {
        if (m_locales[i].get() == m_active)
            m_active = nullptr;
    }
    if (first < m_locales.size())
        m_locales.erase(m_locales.begin() + static_cast<std::ptrdiff_t>(first), m_locales.end());
}

void CLocaleManager::WarnAboutMissingStrings() const
{
    if (m_locales.size() < 2)
        return;
    // The first locale loaded is the reference. Strings that only another locale has are not
    // reported, and every Load compares the whole list again, earlier locales included.
    const CLocale& first = *m_locales.front();
    for (size_t i = 1; i < m_locales.size(); ++i) {
        const CLocale& other = *m_locales[i];
        for (const auto& entry : first.GetStrings()) {
            if (!other.HasString(entry.first))
                CLog::Get().WriteLine("Engine::CLocaleManager::Load(...) : WARNING : String '%s' not found in '%s' locale",
                                      entry.first.c_str(), other.GetName().c_str());
        }
    }
}

// An unknown name throws and leaves the previous locale active. Of two locales with the same name
// the earlier one is taken.
void CLocaleManager::SetActiveLocale(const char* name)
{
    for (const auto& locale : m_locales) {
        if (locale->GetName() == name) {
            m_active = locale.get();
            return;
        }
    }
    throw CException("CLocaleManager::SetActiveLocale(...) : FAILED : Can't find '%s' locale", name ? name : "");
}

bool CLocaleManager::HasLocale(const char* name) const
{
    for (const auto& locale : m_locales) {
        if (locale->GetName() == name)
            return true;
    }
    return false;
}

// Tries the given code, or the active locale's name when the code is empty, and then "EN". With
// "EN" and "DE" loaded, "FR" gives "EN" even while "DE" is active. If "EN" is needed but not
// loaded, SetActiveLocale throws.
CString CLocaleManager::ChooseActiveLocale(const CString& code)
{
    CString chosen = code;
    if (chosen.IsEmpty() && m_active)
        chosen = m_active->GetName();
    if (!HasLocale(chosen.c_str()))
        chosen = "EN";
    SetActiveLocale(chosen.c_str());
    return chosen;
}

void CLocaleManager::KeepActiveLocaleOnly()
{
    std::vector<std::unique_ptr<CLocale>> kept;
    for (auto& locale : m_locales) {
        // Moving the unique_ptr leaves the locale at its address, so m_active stays valid. With no
        // active locale nothing matches and the list ends up empty.
        if (locale.get() == m_active)
            kept.push_back(std::move(locale));
    }
    m_locales.clear();
    m_locales = std::move(kept);
}

void CLocaleManager::Clear()
{
    m_active = nullptr;
    m_locales.clear();
}

bool CLocaleManager::HasString(const char* key) const
{
    // A null key or no active locale is a plain "no" here, while the Find methods throw when they
    // have no result.
    if (!key || !m_active)
        return false;
    return m_active->HasString(CString(key));
}

// The one lookup behind both string forms. The reference points into the active locale's map, so
// it must not be kept beyond the removal of that locale.
const CLocaleManager::CStringEntry& CLocaleManager::FindEntry(const char* key) const
{
    if (m_active) {
        const auto& strings = m_active->GetStrings();
        const auto found = strings.find(CString(key));
        if (found != strings.end())
            return found->second;
    }
    throw CException("Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for '%s'", key ? key : "");
}

CString CLocaleManager::FindString(const char* key) const
{
    return FindEntry(key).text;
}

CWideString CLocaleManager::FindStringText(const char* key) const
{
    return FindEntry(key).wideText;
}

CWideString CLocaleManager::FindStringByKey(const CString& key) const
{
    return FindStringText(key.GetBufferOrNull());
}

// Hands out the stored font itself, not a copy: callers must let go of it before Clear, or before
// KeepActiveLocaleOnly once another locale is active.
const CLocaleManager::CFontInfo& CLocaleManager::FindFont(const char* id) const
{
    if (m_active) {
        const auto& fonts = m_active->GetFonts();
        const auto found = fonts.find(CString(id));
        if (found != fonts.end())
            return found->second;
    }
    throw CException("Engine::CLocaleManager::FindFont(...) : FAILED: Can't find font '%s'", id ? id : "");
}

} // namespace Engine
