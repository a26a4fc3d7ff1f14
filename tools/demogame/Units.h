#pragma once
// The hotel's guests and their dog, drawn by code for "spr/units.spr": every animation the
// units' drawing picks, for the six looks of the two characters (animation sets 1 to 6) and the
// dog (set 7), with the frame counts the drawing and the named values below expect; and the
// selection ring, the focus arrow and the work bar of "spr/controls.spr".
//
// The game draws a unit's frame centred 0.4 x its height above the unit's point, and its shadow
// 4 pixels above that point for a character, 15 for the dog: a frame stands the figure's feet
// on its shadow, at (frame width / 2, 0.9 x frame height - 4 or - 15).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace DemoGame {

class CSprBuilder;

inline constexpr int kCharacterFrameWidth = 60;
inline constexpr int kCharacterFrameHeight = 88;
inline constexpr int kDogFrameWidth = 56;
inline constexpr int kDogFrameHeight = 64;
inline constexpr double kCharacterFeetY = kCharacterFrameHeight * 0.9 - 4.0;
inline constexpr double kDogFeetY = kDogFrameHeight * 0.9 - 15.0;
inline constexpr int kFirstCharacterSet = 1;
inline constexpr int kLastCharacterSet = 6;
inline constexpr int kDogSet = 7;

// One animation of a set: its action, whether it has directions (and how many: 5, or 2 for
// the two-way actions), and its frame count.
struct SUnitAnimation
{
    const char* action;
    int directions;
    int frames;
};
// The animations of a character's set and of the dog's.
const std::vector<SUnitAnimation>& CharacterAnimations();
const std::vector<SUnitAnimation>& DogAnimations();

// The colours a look is drawn in, the same wherever a guest is shown: the figure walking in the
// hotel, the portraits of the character selection, the dashboard's and the intro's faces.
struct SLookRgb
{
    double r, g, b;
};
struct SUnitLook
{
    SLookRgb coat;
    SLookRgb trousers;
    SLookRgb hair;
    SLookRgb skin;
    bool longHair;
    bool hat;
};
// The look of an animation set (1..6: the look chosen in the selection + 1).
SUnitLook UnitLook(int set);

// The coat colour of a set (the colour that fills most of the figure's body; the dog's fur),
// as 0xRRGGBB; and the warm colour of the focus ring and arrow.
uint32_t UnitCoatRgb(int set);
uint32_t UnitFocusRgb();

// Adds every unit animation of the seven sets to the units' sprite file.
void AddUnitSprites(CSprBuilder& sprites);
// "unit_focus" (the arrow, frames of its bounce), "unit_focus2" (the ring on the floor) and
// "working-progress" (the bar filling up) for the controls sprite file.
void AddUnitControlSprites(CSprBuilder& sprites);
inline constexpr int kFocusArrowFrames = 6;
inline constexpr int kWorkProgressFrames = 11;

// The named values the units' drawing reads or the level pushes into it for these frames.
std::map<std::string, std::string> UnitDrawGlobalValues();
// The locale strings of the work bar ("UNIT_WORKING", "UNIT_WORKING_ALIGN").
std::map<std::string, std::string> UnitDrawLocaleStrings();

} // namespace DemoGame
