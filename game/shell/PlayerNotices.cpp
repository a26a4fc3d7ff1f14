/*
 * Keeps a first-in, first-out queue of messages and turns a message into text on request. Tell and
 * Take share the queue, while Format and FileNameOf work on their arguments alone.
 */
#include "game/shell/PlayerNotices.h"

#include <algorithm>
#include <string>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"

void CPlayerNotices::Tell(const SPlayerNotice& notice)
{
    // Only waiting notices are compared, so one already taken can be queued and logged again.
    if (std::find(m_notices.begin(), m_notices.end(), notice) != m_notices.end())
        return;
    std::string values;
    for (const Engine::CString& value : notice.values)
        values += std::string(values.empty() ? "" : ", ") + "'" + value.c_str() + "'";
    CLog::Get().WriteLine("CPlayerNotices::Tell(...) : The player is told '%s' (%s)", notice.key.c_str(),
                          values.c_str());
    m_notices.push_back(notice);
}

SPlayerNotice CPlayerNotices::Take()
{
    if (m_notices.empty())
        return {};
    SPlayerNotice notice = m_notices.front();
    m_notices.pop_front();
    return notice;
}

Engine::CString CPlayerNotices::Format(const Engine::CLocaleManager* locale, const SPlayerNotice& notice)
{
    if (!locale || !locale->HasString(notice.key.c_str())) {
        // Without the text the player still learns what happened, in the words of the key.
        std::string text = notice.key.c_str();
        for (const Engine::CString& value : notice.values)
            text += std::string(" ") + value.c_str();
        return Engine::CString(text.c_str());
    }
    const std::string pattern = locale->FindString(notice.key.c_str()).c_str();
    std::string text;
    // Inserted values are not scanned again, so a "%s" inside a value stays as it is. "Kept %s as
    // %s" with the single value "a" becomes "Kept a as "; surplus values are dropped.
    size_t next = 0;
    for (size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] == 's') {
            if (next < notice.values.size())
                text += notice.values[next].c_str();
            ++next;
            ++at;
            continue;
        }
        text += pattern[at];
    }
    return Engine::CString(text.c_str());
}

Engine::CString CPlayerNotices::FileNameOf(const Engine::CString& path)
{
    const std::string whole = path.c_str();
    const size_t slash = whole.rfind('/');
    // "saves/a.bad" gives "a.bad", a path ending in '/' gives an empty name, and a backslash does
    // not separate.
    return Engine::CString(slash == std::string::npos ? whole.c_str() : whole.substr(slash + 1).c_str());
}
