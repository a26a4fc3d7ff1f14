#pragma once
// What the game has to tell the player about their data: a players' file that could not be read
// and was kept aside, a save cut off in an earlier run, a saved game that could not be read, a
// save that failed. The code that finds out queues a notice with the part manager
// (CHotelPartManager::GetNotices); the screen on show tells it in its own message dialog as soon
// as it can (the main menu in its message dialog, the game screen in its message box while in
// plain play), one notice at a time, in the order they came.
//
// A notice is a locale key and the values for the "%s" marks of its text, in order. The text is
// looked up when the notice is shown; the values are put in as they are (a text from the data is
// never a format string). A key the locale does not have still tells something: the key and the
// values.
#include <deque>
#include <vector>

#include "engine/core/text/String.h"

namespace Engine {
class CLocaleManager;
}

struct SPlayerNotice
{
    Engine::CString key;
    std::vector<Engine::CString> values;

    bool operator==(const SPlayerNotice& other) const { return key == other.key && values == other.values; }
};

class CPlayerNotices
{
public:
    // Queues the notice, unless the same one already waits; logs it.
    void Tell(const SPlayerNotice& notice);
    bool HasNotice() const { return !m_notices.empty(); }
    // The oldest notice, taken from the queue (an empty one when none waits).
    SPlayerNotice Take();
    const std::deque<SPlayerNotice>& GetWaiting() const { return m_notices; }

    // The notice's text in the locale (null: the key), its "%s" marks replaced by the values in
    // order (a mark without a value left out).
    static Engine::CString Format(const Engine::CLocaleManager* locale, const SPlayerNotice& notice);
    // The last part of a path, the file's own name: what a message names.
    static Engine::CString FileNameOf(const Engine::CString& path);

private:
    std::deque<SPlayerNotice> m_notices;
};
