#pragma once
// CLevelRoomTitles: what the level shows of its rooms besides the rooms themselves (see
// LevelRoomTitles.cpp), owned by the level: the title of the room the selected unit has
// entered, and the stranger who sometimes shows himself at a spot of a closed room. It owns the
// stranger's scene clock, his spot and how often he has appeared (saved with the level). It
// reaches the scene file, the rooms, the camera and the device through the level.
#include <cstdint>

#include "engine/placefile/PlaceFile.h"

class CHotelLevel;

class CLevelRoomTitles
{
public:
    explicit CLevelRoomTitles(CHotelLevel& level) : m_level(level) {}
    CLevelRoomTitles(const CLevelRoomTitles&) = delete;
    CLevelRoomTitles& operator=(const CLevelRoomTitles&) = delete;

    // The title of the room the selected unit has entered, over the bottom of the screen.
    void DrawRoomTitle();
    // The stranger's spot is in view while its room is closed.
    bool IsStrangerVisible() const;
    // One level step: an appearance counted when he comes into view, his sub-scene played on
    // or shown at its end.
    void UpdateStranger(double dt);
    double GetStrangerSceneTime() const { return m_strangerSceneTime; }
    bool IsStrangerInView() const { return m_strangerInView; }
    // The spot is looked up again (a scene file was set).
    void ForgetStrangerSpot() { m_strangerSpot = {}; }
    // How often the stranger has appeared (saved).
    int32_t strangerAppearances = 0;

private:
    CHotelLevel& m_level;
    double m_strangerSceneTime = 0.0;
    bool m_strangerInView = false;
    // The stranger's spot, looked up once per scene file: its region and the room property read
    // from it (a loaded file's objects and properties stay as they are).
    struct SStrangerSpot
    {
        const void* sceneFile = nullptr;
        Engine::Graphics::PlaceFile::CPlaceFileObject* region = nullptr;
        bool hasRoom = false;
        int32_t roomId = 0;
    };
    mutable SStrangerSpot m_strangerSpot;
};
