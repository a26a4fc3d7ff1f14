#pragma once
// Engine::CLocaleManager: every localized text and sprite-font description of the program,
// read from the locale file ("Locale.xml").
//
// The file holds one `locale` element per language with strings (an id and a UTF-8 text)
// and fonts (metrics, the sprite carrying the glyphs, characters and kerning pairs). After
// loading, the application chooses the active locale and drops the others; every lookup
// then goes to the active locale by id.
//
// Each locale keeps its texts in an arena of its own: the key and both forms of every text
// (UTF-8 and 16-bit) are arena strings (see String.h), freed in one sweep with the locale.
// Copies that callers take of these texts share the arena buffers and must not outlive the
// manager.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/Arena.h"
#include "engine/core/text/String.h"
#include "engine/core/text/WideString.h"

namespace Engine {

class CLocaleManager
{
public:
    struct CCharInfo
    {
        char16_t symbol = 0;
        int bitmapOffsetX = 0;
        int bitmapOffsetY = 0;
        int horzAdvance = -1;
    };

    struct CKernPair
    {
        char16_t first = 0;
        char16_t second = 0;
        int amount = 0;
    };

    // Paddings are left, top, right, bottom.
    struct CFontInfo
    {
        std::vector<CCharInfo> chars;
        std::vector<CKernPair> kerningPairs;
        int ascent = 0;
        int height = -1;
        int texturePadding[4] = {0, 0, 0, 0};
        int letterPadding[4] = {0, 0, 0, 0};
        CString sprite;
    };

    struct CStringEntry
    {
        CString text;           // UTF-8, as in the file
        CWideString wideText;   // the same text in 16-bit units
    };

    class CLocale
    {
    public:
        // Usable bytes of one arena block.
        static constexpr size_t kBlockSize = 16380;

        explicit CLocale(const CString& name);
        // Destroys the font table and the string table, then frees the arena.
        ~CLocale();

        const CString& GetName() const { return m_name; }
        const std::map<CString, CStringEntry>& GetStrings() const { return m_strings; }
        const std::map<CString, CFontInfo>& GetFonts() const { return m_fonts; }

        bool HasString(const CString& id) const { return m_strings.count(id) != 0; }
        bool HasFont(const CString& id) const { return m_fonts.count(id) != 0; }
        // Copies the id and the text into the arena and enters them.
        void AddString(const CString& id, const CString& text);
        void AddFont(const CString& id, const CFontInfo& font) { m_fonts[id] = font; }

        // Arena copies of a text (the empty text gives the shared empty string).
        CString CopyText(const CString& text);
        CWideString CopyText(const CWideString& text);
        int GetBlockCount() const { return m_arena.GetBlockCount(); }

        CLocale(const CLocale&) = delete;
        CLocale& operator=(const CLocale&) = delete;

    private:
        // Declared first so that it outlives the tables that point into it.
        CArena m_arena{kBlockSize};
        CString m_name;
        std::map<CString, CStringEntry> m_strings;
        std::map<CString, CFontInfo> m_fonts;
    };

    CLocaleManager();
    ~CLocaleManager();

    // Reads and parses the locale file through the file manager. Errors throw
    // Engine::CException; the locale or font being read at that moment is not added. A file
    // that is not well-formed XML (one cut short included) throws "Unable to parse locale
    // file" and adds nothing at all.
    void Load(const char* fileName);

    // The first locale whose name equals the text becomes active; else throws
    // "CLocaleManager::SetActiveLocale(...) : FAILED : Can't find '%s' locale".
    void SetActiveLocale(const char* name);
    bool HasLocale(const char* name) const;
    // The active locale for a code chosen by the settings (may be empty): the code, else the
    // locale file's default, and "EN" when the file does not know the result. Makes it
    // active and returns it.
    CString ChooseActiveLocale(const CString& code);
    // Destroys every locale but the active one.
    void KeepActiveLocaleOnly();
    // Destroys every locale; no locale is active.
    void Clear();

    // Lookups in the active locale (one must be active). A missing key throws
    // "Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for '%s'" or
    // "Engine::CLocaleManager::FindFont(...) : FAILED: Can't find font '%s'".
    bool HasString(const char* key) const;
    CString FindString(const char* key) const;
    CWideString FindStringText(const char* key) const;
    const CFontInfo& FindFont(const char* id) const;
    // FindStringText with the key's characters (the shared empty key passes a null text).
    CWideString FindStringByKey(const CString& key) const;

    CLocale* GetActiveLocale() const { return m_active; }
    int GetLocaleCount() const { return static_cast<int>(m_locales.size()); }
    CLocale* GetLocale(int index) const { return m_locales[static_cast<size_t>(index)].get(); }

    // The parse handler's steps; public for the parser's callbacks.
    class CHandler;
    void AddLocale(std::unique_ptr<CLocale> locale) { m_locales.push_back(std::move(locale)); }

    CLocaleManager(const CLocaleManager&) = delete;
    CLocaleManager& operator=(const CLocaleManager&) = delete;

private:
    const CStringEntry& FindEntry(const char* key) const;
    void WarnAboutMissingStrings() const;
    // Destroys the locales from this index on (those a refused file added).
    void DropLocalesFrom(size_t first);

    std::vector<std::unique_ptr<CLocale>> m_locales;
    CLocale* m_active = nullptr;
};

} // namespace Engine
