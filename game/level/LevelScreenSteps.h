#pragma once
// CLevelScreenSteps: what the game screen asks of the level around its own steps and its
// layout. While the screen steps its world effects, every particle emitter gets the world
// view; before a save no sub-scene is left running; after a loading pass the rooms whose
// reveal waited for their pictures become active; a mini-game or a save waits while a
// character's item is still in the air; and a new screen size moves the inventory's fly points,
// the camera's bounds and the visible rectangle. It keeps the talk dialog's offset from the
// layout and whether the last save was the final one; nothing of it is saved.
#include <cstdint>

class CHotelLevel;

class CLevelScreenSteps
{
public:
    explicit CLevelScreenSteps(CHotelLevel& level) : m_level(level) {}
    CLevelScreenSteps(const CLevelScreenSteps&) = delete;
    CLevelScreenSteps& operator=(const CLevelScreenSteps&) = delete;

    // Every emitter instance of the application's particle files gets the world view: the
    // rectangle of the screen's size divided by the zoom around the world point (x, y), with
    // the centre blended from the screen's middle by the factor (1: the point itself), mapped
    // onto the screen. The effects the screen steps meanwhile run in world coordinates.
    void SetParticleViewTransform(float zoom, float factor, float x, float y);
    // Every emitter instance back on the identity.
    void ResetParticleTransform();
    // The step run right before the level is written into a saved game: no sub-scene is left
    // running (the level's StopObjectScenes), so that the record holds the objects' finished
    // state.
    void PrepareSave();
    // Set by the game screen at each save: whether that save was the final one (at the end of
    // the game screen). The saved game does not hold it.
    void SetSavedFinal(bool final) { m_savedFinal = final; }
    bool WasSavedFinal() const { return m_savedFinal; }
    // The game screen's loading pass is over: the rooms whose reveal waited for their pictures
    // become active (the level's ActivatePendingRooms).
    void CommitRoomStates();
    // After the screen size changed: the inventory's fly points, the camera's bounds and the
    // visible rectangle follow the new size.
    void ResetScreenLayout();
    // The offset the screen layout applies to the talk dialog's bottom-left anchor; the talk
    // lines are placed with it.
    void SetTalkOffset(int32_t x, int32_t y)
    {
        m_talkOffsetX = x;
        m_talkOffsetY = y;
    }
    int32_t GetTalkOffsetX() const { return m_talkOffsetX; }
    int32_t GetTalkOffsetY() const { return m_talkOffsetY; }

private:
    CHotelLevel& m_level;
    bool m_savedFinal = false;
    int32_t m_talkOffsetX = 0;
    int32_t m_talkOffsetY = 0;
};
