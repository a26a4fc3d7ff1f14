#pragma once
// CLevelDiagnostics: what the level writes to the log for the people who mend its data and
// for whoever runs it without its screen. At the load, log sections that read the rooms,
// portals, scene file and quests (the rooms and portals, portals whose ends stand on blocked
// cells, particle emitters without the options the game expects, use quests whose failure
// texts the locale lacks); on a developer key, the objects. At run time, the two "once" notes:
// a step whose callee is absent (a level without its game screen or interface, as tools and
// tests run it) and a fault a step meets again and again are each logged once per level.
// Nothing here changes the level or stops the load.
#include <vector>

class CHotelLevel;

class CLevelDiagnostics
{
public:
    explicit CLevelDiagnostics(CHotelLevel& level) : m_level(level) {}
    CLevelDiagnostics(const CLevelDiagnostics&) = delete;
    CLevelDiagnostics& operator=(const CLevelDiagnostics&) = delete;

    // ---- Load-time dumps and checks: log sections only ----
    void DumpRooms() const;
    void DumpPortals() const;
    void CheckPortals() const;
    void CheckParticleObjects() const;
    void CheckQuestFails() const;
    // Every object of the id map with its visibility, hover flag and screen position.
    void DumpObjects() const;

    // ---- Said once ----
    // Says once per level and operation that a step's callee is absent at run time ("what"
    // names it).
    void RefuseOnce(const char* operation, const char* what) const;
    // True the first time per level that the key (a literal) is given: a fault that a step
    // meets again and again is logged once.
    bool FirstNotice(const char* key) const;

private:
    CHotelLevel& m_level;
    // The operations RefuseOnce has named and the keys FirstNotice has been given.
    mutable std::vector<const char*> m_refused;
    mutable std::vector<const char*> m_noticed;
};
