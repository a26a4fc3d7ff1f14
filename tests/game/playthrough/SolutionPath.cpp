/*
 * Turns the text of a path into checked steps, and finds the level objects that the steps name.
 * Each line that has words is matched against one table, which settles its verb and the allowed
 * word count, and then goes through a switch that checks the words themselves. A malformed line
 * thus stops the reading with its line number, before a play has begun. Whether a named object
 * exists is not known here: that is asked of a level, by name alone.
 */
#include "tests/game/playthrough/SolutionPath.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "game/level/HotelLevel.h"

namespace Playthrough {

namespace {

struct SVerbForm
{
    const char* word;
    EPathVerb verb;
    // The number of words after the verb; maxWords -1: no upper bound.
    int minWords;
    int maxWords;
};

// The await row asks for two words because "quest" is still among them when they are counted; the
// parser drops it afterwards. A verb without a row here cannot be written in a path.
constexpr SVerbForm kForms[] = {
    {"stage", EPathVerb::Stage, 1, 1},       {"select", EPathVerb::Select, 1, 1},
    {"use", EPathVerb::Use, 1, 1},           {"give", EPathVerb::Give, 2, 2},
    {"combine", EPathVerb::Combine, 2, -1},  {"walk", EPathVerb::Walk, 1, 1},
    {"solve", EPathVerb::Solve, 0, 0},       {"answer", EPathVerb::Answer, 1, 1},
    {"continue", EPathVerb::Continue, 0, 0}, {"await", EPathVerb::AwaitQuest, 2, 2},
    {"restart", EPathVerb::Restart, 0, 0},   {"end", EPathVerb::End, 0, 0},
    {"stand", EPathVerb::Stand, 1, 1},      {"read", EPathVerb::Read, 1, 1},
    {"click", EPathVerb::Click, 1, 1},
};

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw CSolutionPathError("solution path, line " + std::to_string(line) + ": " + what);
}

bool IsNumber(const std::string& word)
{
    int32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // The whole word must be used up: "5x" stops at the x, and "99999999999" does not fit 32 bits,
    // so both are refused. A leading minus passes, a leading plus does not.
    return !word.empty() && ec == std::errc() && ptr == end;
}

} // namespace

int32_t SPathStep::Number(size_t i) const
{
    if (i >= words.size() || !IsNumber(words[i]))
        Fail(line, std::string("word ") + std::to_string(i + 1) + " of \"" + VerbName(verb) + "\" is not a number");
    int32_t value = 0;
    // The result needs no check, as IsNumber has just accepted the same word.
    std::from_chars(words[i].data(), words[i].data() + words[i].size(), value);
    return value;
}

const char* VerbName(EPathVerb verb)
{
    // The table holds only "await" for this verb, so the full form is given before the search.
    if (verb == EPathVerb::AwaitQuest)
        return "await quest";
    for (const SVerbForm& form : kForms)
        if (form.verb == verb)
            return form.word;
    return "?";
}

std::vector<SPathStep> ParseSolutionPath(const std::string& text)
{
    std::vector<SPathStep> steps;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // The cut comes before the split into words, so a '#' inside a word ends the line there
        // too.
        if (const size_t hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        std::istringstream in(raw);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        const SVerbForm* form = nullptr;
        for (const SVerbForm& candidate : kForms)
            if (words[0] == candidate.word)
                form = &candidate;
        if (!form)
            Fail(lineNumber, "unknown action \"" + words[0] + "\"");
        words.erase(words.begin());
        const int count = int(words.size());
        // With maxWords -1 the upper test is skipped: three items to combine pass, one is below
        // the minimum of 2.
        if (count < form->minWords || (form->maxWords >= 0 && count > form->maxWords))
            Fail(lineNumber, std::string("\"") + form->word + "\" takes " + std::to_string(form->minWords) +
                                 (form->maxWords == form->minWords ? "" : " or more") + " words, not " +
                                 std::to_string(count));
        SPathStep step{form->verb, std::move(words), lineNumber};
        switch (step.verb) {
        case EPathVerb::AwaitQuest:
            if (step.words[0] != "quest")
                Fail(lineNumber, "\"await\" is followed by \"quest\"");
            // From here the key is word 0, so a bad key is reported as word 1 of "await quest".
            step.words.erase(step.words.begin());
            // The value is dropped; the call is made for the error it throws.
            step.Number(0);
            break;
        case EPathVerb::Answer:
            if (step.words[0] != "yes" && step.words[0] != "no")
                Fail(lineNumber, "\"answer\" takes yes or no");
            break;
        case EPathVerb::Stage:
        case EPathVerb::Select:
        case EPathVerb::Read:
        case EPathVerb::Click:
            step.Number(0);
            break;
        case EPathVerb::Give:
            step.Number(0);
            break;
        case EPathVerb::Combine:
            for (size_t i = 0; i < step.words.size(); ++i)
                step.Number(i);
            break;
        default:
            break;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<SPathStep> ReadSolutionPath(const std::string& path)
{
    // A carriage return left by the binary reading counts as a blank when the words are split.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CSolutionPathError("solution path: cannot read \"" + path + "\"");
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSolutionPath(text.str());
}

Engine::ref_ptr<HotelObjects::IGameObject> FindPathObject(const CHotelLevel& level, const std::string& name)
{
    // The first match wins, so a name shared by two objects hides the second; CountPathObjects
    // reveals that.
    for (const Engine::ref_ptr<HotelObjects::IGameObject>& object : level.Objects().GetObjects())
        if (object && name == object->GetName().c_str())
            return object;
    return {};
}

size_t CountPathObjects(const CHotelLevel& level, const std::string& name)
{
    size_t count = 0;
    for (const Engine::ref_ptr<HotelObjects::IGameObject>& object : level.Objects().GetObjects())
        count += object && name == object->GetName().c_str() ? 1 : 0;
    return count;
}

} // namespace Playthrough
