#pragma once
// CLevelFlights: the flights of the two characters' used items (see LevelFlights.cpp). While a
// character's carried item flies from the pointer to the object it is used on, the character
// holds the flight (a CHotelFly as its fly effect); this part advances those flights with the
// level's step and draws them over the world. It keeps no state of its own and reads only the
// level's units.
class CHotelLevel;

class CLevelFlights
{
public:
    explicit CLevelFlights(const CHotelLevel& level) : m_level(level) {}
    CLevelFlights(const CLevelFlights&) = delete;
    CLevelFlights& operator=(const CLevelFlights&) = delete;

    // The fly effects of units 50001 and 50002 advance to (t, dt); one that no longer runs is
    // removed from its unit.
    void Update(double t, double dt);
    // The fly effects of units 50001 and 50002, in screen pixels.
    void Draw();
    // The fly effect of unit 50001 or 50002 still runs (the game screen holds a requested
    // mini-game until the item has arrived).
    bool IsAnyRunning() const;

private:
    const CHotelLevel& m_level;
};
