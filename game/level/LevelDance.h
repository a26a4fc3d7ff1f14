#pragma once
// CLevelDance: the characters' dance scripts (see LevelDance.cpp), read from "xml/dance.xml"
// once at the level's load and handed to units 50001 and 50002, which keep them. It keeps no
// state of its own and reaches only the level's units.
#include <vector>

#include "engine/core/text/String.h"

class CHotelLevel;

class CLevelDance
{
public:
    explicit CLevelDance(const CHotelLevel& level) : m_level(level) {}
    CLevelDance(const CLevelDance&) = delete;
    CLevelDance& operator=(const CLevelDance&) = delete;

    // Reads the two characters' dance scripts from "xml/dance.xml" and hands them to units
    // 50001 and 50002 (see LevelDance.cpp for what a bad file does).
    void Load();
    // The values of the top element's attributes of a dance file, in their order. Throws an
    // Engine::CException naming the file when it does not open or does not parse.
    static std::vector<Engine::CString> ReadDanceScripts(const char* fileName);

private:
    const CHotelLevel& m_level;
};
