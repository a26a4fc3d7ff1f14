#pragma once
// HotelObjects::CUnitRelax: a unit's relax, the short idle animation it plays when nothing
// has happened for a while ("cold" in the cold, else "relax1" or "relax2"; the dog's own
// lengths). The unit's idle rules start it, the update advances it and draws the time until
// the next one, and the drawing reads its variant and clock.
//
// It reads back from its unit: the level (random numbers, named values), the pause bounds of
// its tuning, whether it is the dog or in the cold, its hint and its idle and point-of-interest
// clocks.
#include <cstdint>

namespace HotelObjects {

class CHotelUnit;

class CUnitRelax
{
public:
    explicit CUnitRelax(CHotelUnit& unit) : m_unit(unit) {}
    CUnitRelax(const CUnitRelax&) = delete;
    CUnitRelax& operator=(const CUnitRelax&) = delete;

    // Relaxing starts once the time until the next relax has run out and the relax fits
    // before the unit would leave its point of interest (the dog's rule also keeps it alert
    // for a hint with camera).
    void StartRelax(float dt);
    // The relax clock advances at the relax rate; the relax ends after its frames (the dog's
    // and a cold character's after their length), or at once without a positive rate, and a
    // new time until the next relax is drawn.
    void UpdateRelaxProgress(float dt);
    // A new time until the next relax between the level's bounds.
    void DrawRelaxDelay();

    uint8_t relaxing = 0;
    float relaxClock = 0.0f;
    // 0 "cold", 1 "relax1", 2 "relax2".
    int32_t relaxVariant = 0;
    // Seconds (the dog's and a cold character's relax end).
    float relaxLength = 0.0f;
    int32_t relaxFrameCount = 16;
    // Relax frames per second, pushed by the level.
    float relaxFps = 0.0f;
    float timeUntilRelax = 0.0f;

private:
    CHotelUnit& m_unit;
};

} // namespace HotelObjects
