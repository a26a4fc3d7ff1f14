#pragma once
// CLevelHelpServices: what the game screen's help balloon and tips ask of the level (see
// LevelHelpServices.cpp): the tutorial's current text, the balloon's alpha and the dashboard
// highlights (both through the in-game interface), and the tip of the active object under the
// pointer. It keeps no state; it reaches the tutorial, the interface, the pointer's active
// object and the camera through the level it belongs to.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"

class CHotelLevel;

class CLevelHelpServices
{
public:
    explicit CLevelHelpServices(CHotelLevel& level) : m_level(level) {}
    CLevelHelpServices(const CLevelHelpServices&) = delete;
    CLevelHelpServices& operator=(const CLevelHelpServices&) = delete;

    // The tutorial's current text key and whether the help balloon is to show it; without a
    // tutorial the empty key and false.
    Engine::CString GetTutorialText(bool& show) const;
    // The help balloon's alpha through the in-game interface: keepLinkedAlpha leaves the
    // guide's picture at its own alpha.
    void SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha);
    // The tip of the active object under the pointer: false without a live active object or
    // for the selected unit; otherwise its title (a unit's name) and the screen point the tip
    // points at: its use point when it has one, for a unit 84 pixels above its cell moved by
    // its marker offset, else the centre of its rectangle.
    bool GetActivePlaceHint(Engine::CString& text, Engine::Geometry::CPoint& point) const;
    // Highlights a dashboard button through the in-game interface (see BlinkHintButton there).
    void SetControlHighlight(int32_t id, bool on, bool withIndicator, bool restartEmitter);

private:
    CHotelLevel& m_level;
};
