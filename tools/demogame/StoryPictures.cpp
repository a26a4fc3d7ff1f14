// The pictures of the story's objects, drawn with Cairo as what they are (a car, a lock, a
// chest, a painting, a safe, a generator ...), without names (the tip names what the pointer
// is on); the items on 90 x 90 canvases (one frame of the inventory's height).
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/StoryWorld.h"

namespace DemoGame {

namespace {

// Fills one disc. cairo_new_path comes first because cairo_arc draws a line from the current point
// to the start of the arc when a path is still open, and that line would add a wedge to the disc.
// cairo_fill then empties the path, so the next shape starts clean.
void StoryDisc(CCanvas& c, double x, double y, double radius, double r, double g, double b)
{
    cairo_new_path(c.Get());
    cairo_arc(c.Get(), x, y, radius, 0, 2 * kPi);
    c.Color(r, g, b);
    cairo_fill(c.Get());
}

// Fills one rectangle from its top left corner. cairo_rectangle starts a sub-path of its own, so
// no cairo_new_path is needed, but a path still pending in the context would be filled along with
// it. The numbers go through the current transform, which the Tool picture relies on.
void StoryRect(CCanvas& c, double x, double y, double w, double h, double r, double g, double b)
{
    cairo_rectangle(c.Get(), x, y, w, h);
    c.Color(r, g, b);
    cairo_fill(c.Get());
}

// Paints one shape back to front: later calls cover earlier ones, so the order inside a case is
// part of the picture. Most numbers are fixed pixels with y growing downwards, so the caller must
// pass a canvas large enough for the shape. Every case returns by itself and leaves its last
// colour and line width set in the context.
void DrawStoryThing(CCanvas& c, EStoryShape shape)
{
    cairo_t* cr = c.Get();
    // Shapes that use H stretch with the canvas height; W serves just the wheel and the fallback
    // box.
    const double W = c.Width(), H = c.Height();
    switch (shape) {
    case EStoryShape::Car:
        // A small car under snow.
        StoryRect(c, 20, 45, 160, 40, 0.55, 0.10, 0.10);
        c.RoundedRect(50, 18, 90, 34, 10);
        c.Color(0.50, 0.09, 0.09);
        cairo_fill(cr);
        StoryRect(c, 60, 24, 32, 22, 0.55, 0.70, 0.85);
        StoryRect(c, 98, 24, 32, 22, 0.55, 0.70, 0.85);
        // The snow lies from y 12 to 22 and the cab starts at 18, so it covers the roof's edge and
        // stands out 2 pixels on each side (48 to 142 against 50 to 140). The windows start at 24
        // and stay clear of it.
        c.RoundedRect(48, 12, 94, 10, 5);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_fill(cr);
        // The wheels come after the body to cut into its lower edge: they reach from y 72 to 100,
        // the body ends at 85. With the lamp ending at x 181, the car needs a canvas of about 181
        // x 100.
        StoryDisc(c, 55, 86, 14, 0.1, 0.1, 0.1);
        StoryDisc(c, 145, 86, 14, 0.1, 0.1, 0.1);
        StoryDisc(c, 176, 58, 5, 1.0, 0.9, 0.5);
        return;
    case EStoryShape::Luggage:
        DrawBox(c, 25, 35, 60, 45, 12, 0.35, 0.25, 0.15);
        StoryRect(c, 45, 27, 20, 6, 0.2, 0.15, 0.1);
        return;
    case EStoryShape::Wheel:
        StoryDisc(c, W / 2, 50, 32, 0.12, 0.12, 0.12);
        StoryDisc(c, W / 2, 50, 14, 0.7, 0.7, 0.72);
        return;
    case EStoryShape::Lock:
        // A padlock hanging from a hasp on a post.
        StoryRect(c, 28, 6, 14, 100, 0.38, 0.30, 0.24);
        StoryRect(c, 18, 30, 34, 10, 0.55, 0.56, 0.60);
        cairo_new_path(cr);
        // With y pointing down, the arc from pi to 2 pi is the upper half of the circle, the
        // shackle. Its ends lie at y 52, just under the top of the body at y 50, which is drawn
        // afterwards and hides them.
        cairo_arc(cr, 35, 52, 11, kPi, 2 * kPi);
        c.Color(0.62, 0.64, 0.68);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        c.RoundedRect(20, 50, 30, 28, 5);
        c.Color(0.80, 0.64, 0.22);
        cairo_fill(cr);
        StoryDisc(c, 35, 61, 4, 0.15, 0.1, 0.05);
        StoryRect(c, 33, 62, 4, 9, 0.15, 0.1, 0.05);
        return;
    case EStoryShape::Door: {
        // A wooden door in its frame: two panels, a brass handle and its keyhole, snow on the
        // sill.
        StoryRect(c, 6, 4, 68, 132, 0.28, 0.18, 0.11);
        c.RoundedRect(12, 10, 56, 124, 3);
        c.Color(0.52, 0.33, 0.18);
        cairo_fill(cr);
        // One colour and line width serve both panels, since cairo_stroke clears the path but
        // keeps these settings.
        c.Color(0.40, 0.25, 0.13);
        cairo_set_line_width(cr, 3);
        c.RoundedRect(19, 18, 42, 44, 3);
        cairo_stroke(cr);
        c.RoundedRect(19, 72, 42, 52, 3);
        cairo_stroke(cr);
        StoryDisc(c, 58, 70, 5, 0.90, 0.74, 0.30);
        StoryRect(c, 56, 78, 4, 8, 0.12, 0.08, 0.05);
        // The sill is drawn last to lie over the bottom of the leaf (y 134) and of the frame (y
        // 136). It ends at y 138, the least height this picture needs.
        c.RoundedRect(4, 130, 72, 8, 4);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_fill(cr);
        return;
    }
    case EStoryShape::Keypad:
        c.RoundedRect(12, 10, 46, 76, 5);
        c.Color(0.25, 0.27, 0.30);
        cairo_fill(cr);
        StoryRect(c, 18, 16, 34, 14, 0.3, 0.8, 0.5);
        // Keys of 9 x 10 on a pitch of 12 x 14 leave gaps of 3 and 4 pixels. The last key ends at
        // 51, 74, inside the plate that ends at 58, 86.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                StoryRect(c, 18 + col * 12, 36 + row * 14, 9, 10, 0.8, 0.8, 0.82);
        return;
    case EStoryShape::Drift:
        cairo_new_path(cr);
        cairo_move_to(cr, 5, H - 8);
        // The two middle points pull the curve up but it does not reach them: its middle lies at a
        // quarter of H - 8 plus about 2. With H = 108 that is y 27.
        cairo_curve_to(cr, 30, 5, 110, 0, 145, H - 8);
        cairo_close_path(cr);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        // The fill keeps the path so that the stroke below can outline the same drift; a plain
        // cairo_fill would leave nothing to stroke.
        cairo_fill_preserve(cr);
        c.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    case EStoryShape::SaltBin:
        DrawBox(c, 25, 30, 60, 55, 12, 0.85, 0.65, 0.10);
        return;
    case EStoryShape::Chest:
        DrawBox(c, 20, 30, 80, 36, 14, 0.45, 0.28, 0.12);
        // Three discs 22 pixels apart, matching the three locks the chest's texts count.
        for (double x : {34.0, 56.0, 78.0})
            StoryDisc(c, x, 44, 4, 0.95, 0.80, 0.35);
        return;
    case EStoryShape::Crate:
        DrawBox(c, 25, 28, 70, 38, 12, 0.60, 0.48, 0.30);
        c.Color(0.35, 0.25, 0.15);
        cairo_set_line_width(cr, 2);
        // The brace runs from the box's x and y to the same point plus its 70 x 38, so both
        // numbers must change with the box.
        cairo_move_to(cr, 25, 28);
        cairo_line_to(cr, 95, 66);
        cairo_stroke(cr);
        return;
    case EStoryShape::Table:
        DrawBox(c, 20, 30, 80, 8, 14, 0.50, 0.32, 0.18);
        StoryRect(c, 24, 38, 6, 30, 0.4, 0.25, 0.14);
        StoryRect(c, 90, 38, 6, 30, 0.4, 0.25, 0.14);
        StoryDisc(c, 55, 22, 9, 0.7, 0.7, 0.9);
        return;
    case EStoryShape::Painting:
        StoryRect(c, 12, 10, 76, 90, 0.70, 0.52, 0.15);
        StoryRect(c, 20, 18, 60, 74, 0.25, 0.40, 0.55);
        StoryDisc(c, 60, 38, 8, 0.95, 0.9, 0.6);
        cairo_new_path(cr);
        // The hill is left open because cairo_fill closes it by itself. Its base runs from x 20 to
        // 80 at y 92, which is the lower edge of the painted area, so it stays inside the frame.
        cairo_move_to(cr, 20, 92);
        cairo_line_to(cr, 45, 55);
        cairo_line_to(cr, 80, 92);
        c.Color(0.9, 0.95, 1.0);
        cairo_fill(cr);
        return;
    case EStoryShape::Safe:
        DrawBox(c, 24, 22, 64, 64, 12, 0.30, 0.32, 0.35);
        StoryDisc(c, 56, 54, 14, 0.6, 0.62, 0.66);
        StoryDisc(c, 56, 54, 4, 0.2, 0.2, 0.2);
        return;
    case EStoryShape::Phone:
        DrawBox(c, 30, 50, 50, 26, 8, 0.15, 0.15, 0.15);
        return;
    case EStoryShape::Cupboard:
    case EStoryShape::Locker:
        // Both shapes share one drawing and differ in colour alone. The box ends at H - 22, and
        // the line between the doors and the two knobs are set around its middle, x 55. The knobs
        // stay at y 70 whatever the height is.
        DrawBox(c, 20, 14, 70, H - 36, 12, shape == EStoryShape::Locker ? 0.45 : 0.48,
                   shape == EStoryShape::Locker ? 0.50 : 0.30, shape == EStoryShape::Locker ? 0.55 : 0.16);
        StoryRect(c, 54, 14, 2, H - 36, 0.2, 0.15, 0.1);
        StoryDisc(c, 48, 70, 3, 0.9, 0.8, 0.4);
        StoryDisc(c, 62, 70, 3, 0.9, 0.8, 0.4);
        return;
    case EStoryShape::Shelf:
        DrawBox(c, 20, 14, 70, H - 36, 10, 0.40, 0.25, 0.14);
        // The limit keeps the last board inside the box, which ends at H - 22. With H = 140 the
        // boards lie at 40, 70 and 100, and 130 is past the limit of 110.
        for (double y = 40; y < H - 30; y += 30)
            StoryRect(c, 20, y, 70, 4, 0.25, 0.15, 0.08);
        return;
    case EStoryShape::Machine:
        DrawBox(c, 18, 30, 74, 58, 12, 0.35, 0.40, 0.38);
        StoryDisc(c, 42, 58, 14, 0.6, 0.55, 0.3);
        StoryDisc(c, 42, 58, 5, 0.2, 0.2, 0.2);
        StoryRect(c, 66, 44, 16, 30, 0.2, 0.2, 0.22);
        return;
    case EStoryShape::Washer:
        DrawBox(c, 22, 24, 64, 64, 10, 0.90, 0.91, 0.93);
        StoryDisc(c, 54, 58, 18, 0.4, 0.5, 0.6);
        StoryDisc(c, 54, 58, 12, 0.6, 0.75, 0.9);
        return;
    case EStoryShape::Stove:
        DrawBox(c, 18, 30, 76, 58, 12, 0.22, 0.22, 0.24);
        StoryRect(c, 30, 50, 52, 26, 0.1, 0.1, 0.1);
        StoryDisc(c, 40, 26, 7, 0.9, 0.4, 0.1);
        StoryDisc(c, 72, 26, 7, 0.9, 0.4, 0.1);
        return;
    case EStoryShape::Generator:
        DrawBox(c, 24, 36, 110, 56, 16, 0.70, 0.55, 0.10);
        StoryDisc(c, 56, 64, 16, 0.25, 0.25, 0.25);
        StoryRect(c, 90, 48, 34, 24, 0.15, 0.15, 0.15);
        StoryRect(c, 96, 54, 8, 6, 0.9, 0.2, 0.1);
        return;
    case EStoryShape::Bulldozer:
        StoryRect(c, 40, 40, 110, 50, 0.90, 0.65, 0.10);
        StoryRect(c, 110, 14, 40, 30, 0.85, 0.60, 0.10);
        StoryRect(c, 116, 18, 28, 18, 0.55, 0.70, 0.85);
        StoryRect(c, 10, 60, 30, 36, 0.5, 0.5, 0.52);
        c.RoundedRect(40, 90, 120, 18, 9);
        c.Color(0.15, 0.15, 0.15);
        cairo_fill(cr);
        return;
    case EStoryShape::Gate:
        StoryRect(c, 14, 14, 72, H - 36, 0.45, 0.47, 0.50);
        c.Color(0.3, 0.3, 0.32);
        cairo_set_line_width(cr, 3);
        // Each cairo_move_to starts a separate line, so one stroke after the loop draws all bars
        // without joining them. With H = 100 they lie at 30, 48 and 66.
        for (double y = 30; y < H - 26; y += 18) {
            cairo_move_to(cr, 14, y);
            cairo_line_to(cr, 86, y);
        }
        cairo_stroke(cr);
        return;
    case EStoryShape::Window:
        StoryRect(c, 16, 14, 68, 80, 0.92, 0.92, 0.95);
        // Four panes of 26 x 32 leave a cross 4 pixels wide and a border of 6 showing from the
        // frame below.
        StoryRect(c, 22, 20, 26, 32, 0.10, 0.14, 0.30);
        StoryRect(c, 52, 20, 26, 32, 0.10, 0.14, 0.30);
        StoryRect(c, 22, 56, 26, 32, 0.10, 0.14, 0.30);
        StoryRect(c, 52, 56, 26, 32, 0.10, 0.14, 0.30);
        return;
    case EStoryShape::Hole:
        StoryRect(c, 14, 14, 72, 90, 0.55, 0.45, 0.34);
        cairo_new_path(cr);
        cairo_arc(cr, 50, 58, 18, 0, 2 * kPi);
        c.Color(0.05, 0.04, 0.03);
        cairo_fill(cr);
        return;
    case EStoryShape::Vent:
        StoryRect(c, 20, 30, 60, 50, 0.6, 0.62, 0.65);
        // Gives six slats, at 36 to 76; the last one ends at 79, a pixel above the lower edge of
        // the grille.
        for (double y = 36; y < 78; y += 8)
            StoryRect(c, 24, y, 52, 3, 0.3, 0.3, 0.32);
        return;
    case EStoryShape::Case:
        c.RoundedRect(20, 40, 70, 44, 6);
        c.Color(0.40, 0.22, 0.10);
        cairo_fill(cr);
        StoryRect(c, 45, 32, 20, 8, 0.25, 0.14, 0.06);
        return;
    case EStoryShape::Knight:
        // A suit of armour on a plinth.
        StoryRect(c, 30, H - 40, 40, 14, 0.35, 0.33, 0.30);
        StoryRect(c, 38, 50, 24, 70, 0.72, 0.74, 0.78);
        StoryDisc(c, 50, 38, 13, 0.75, 0.77, 0.80);
        StoryRect(c, 44, 34, 12, 4, 0.1, 0.1, 0.1);
        StoryRect(c, 28, 54, 10, 50, 0.65, 0.67, 0.70);
        StoryRect(c, 62, 54, 10, 50, 0.65, 0.67, 0.70);
        return;
    case EStoryShape::Billboard:
        // The post starts at y 70, behind the board that is drawn over it down to 74, so no gap
        // can show.
        StoryRect(c, 46, 70, 8, H - 90, 0.3, 0.2, 0.1);
        StoryRect(c, 10, 14, 80, 60, 0.95, 0.93, 0.85);
        return;
    case EStoryShape::Panel:
        c.RoundedRect(14, 14, 42, 72, 4);
        c.Color(0.30, 0.32, 0.36);
        cairo_fill(cr);
        StoryRect(c, 30, 26, 10, 34, 0.12, 0.12, 0.12);
        StoryRect(c, 26, 30, 18, 10, 0.85, 0.15, 0.1);
        return;
    case EStoryShape::Transformer:
        // The box ends at H - 22 and the ribs follow its height, but the bolt is fixed and ends at
        // y 90, so the canvas must be taller than 112 to keep it on the box.
        DrawBox(c, 18, 30, 70, H - 52, 12, 0.40, 0.45, 0.40);
        for (double y = 40; y < H - 30; y += 12)
            StoryRect(c, 22, y, 62, 4, 0.3, 0.35, 0.3);
        cairo_new_path(cr);
        cairo_move_to(cr, 52, 50);
        cairo_line_to(cr, 44, 70);
        cairo_line_to(cr, 54, 70);
        cairo_line_to(cr, 46, 90);
        c.Color(1.0, 0.85, 0.1);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        return;
    // Items, on 90 x 90.
    case EStoryShape::Key:
        c.Color(0.86, 0.68, 0.22);
        cairo_set_line_width(cr, 7);
        // This arc counts on an empty path on entry, as nothing was drawn before it. The shaft
        // below starts at x 39, the middle of the ring's 7 pixel line (27 + 12), so the two join.
        cairo_arc(cr, 27, 45, 12, 0, 2 * kPi);
        cairo_stroke(cr);
        StoryRect(c, 39, 41, 40, 8, 0.86, 0.68, 0.22);
        StoryRect(c, 67, 49, 6, 10, 0.86, 0.68, 0.22);
        return;
    case EStoryShape::Card:
        c.RoundedRect(12, 24, 66, 42, 5);
        c.Color(0.20, 0.45, 0.75);
        cairo_fill(cr);
        StoryRect(c, 12, 32, 66, 8, 0.1, 0.1, 0.1);
        return;
    case EStoryShape::Paper:
    case EStoryShape::Photo:
        StoryRect(c, 20, 12, 50, 66, shape == EStoryShape::Photo ? 0.9 : 0.97, 0.95, 0.88);
        if (shape == EStoryShape::Photo) {
            StoryRect(c, 26, 18, 38, 40, 0.35, 0.45, 0.55);
        } else {
            // Six lines of writing, at 22 to 62, on a sheet that ends at 78.
            for (double y = 22; y < 70; y += 8)
                StoryRect(c, 26, y, 38, 2, 0.4, 0.4, 0.45);
        }
        return;
    case EStoryShape::Notebook:
        StoryRect(c, 18, 14, 54, 64, 0.45, 0.15, 0.12);
        StoryRect(c, 22, 14, 3, 64, 0.9, 0.85, 0.6);
        return;
    case EStoryShape::Plate:
        c.RoundedRect(14, 28, 62, 34, 4);
        c.Color(0.92, 0.76, 0.25);
        cairo_fill(cr);
        return;
    case EStoryShape::Gear:
        c.Color(0.55, 0.57, 0.60);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart. The save and restore undo just the transform: the
            // path is not part of the saved state and its points are fixed once added, so the
            // teeth pile up for one fill. For i = 2 the tooth that pointed up points right, with
            // its tip at 77, 45.
            const double a = i * kPi / 4;
            cairo_save(cr);
            cairo_translate(cr, 45, 45);
            cairo_rotate(cr, a);
            cairo_rectangle(cr, -5, -32, 10, 12);
            cairo_restore(cr);
        }
        cairo_fill(cr);
        // The radius of 22 covers the roots of the teeth, which start 20 from the centre, so the
        // wheel shows no seams.
        StoryDisc(c, 45, 45, 22, 0.55, 0.57, 0.60);
        StoryDisc(c, 45, 45, 8, 0.2, 0.2, 0.2);
        return;
    case EStoryShape::Stone:
        cairo_new_path(cr);
        cairo_arc(cr, 45, 48, 26, 0, 2 * kPi);
        c.Color(0.55, 0.55, 0.52);
        cairo_fill(cr);
        StoryDisc(c, 38, 40, 6, 0.7, 0.7, 0.68);
        return;
    case EStoryShape::Can:
        StoryRect(c, 24, 22, 42, 56, 0.75, 0.12, 0.10);
        StoryRect(c, 48, 14, 12, 10, 0.3, 0.3, 0.3);
        return;
    case EStoryShape::Tool:
        cairo_save(cr);
        // Moves the origin to the centre of the canvas and tilts the tool about 40 degrees, head
        // to the upper right. The rectangles are given around 0, 0 and are filled while the
        // transform is active, so cairo_restore must come after them.
        cairo_translate(cr, 45, 45);
        cairo_rotate(cr, -0.7);
        StoryRect(c, -34, -4, 56, 8, 0.45, 0.46, 0.5);
        StoryRect(c, 14, -8, 22, 16, 0.8, 0.2, 0.1);
        cairo_restore(cr);
        return;
    case EStoryShape::Record:
        StoryDisc(c, 45, 45, 34, 0.08, 0.08, 0.08);
        StoryDisc(c, 45, 45, 10, 0.85, 0.2, 0.2);
        return;
    case EStoryShape::Battery:
        StoryRect(c, 22, 30, 46, 30, 0.15, 0.15, 0.15);
        StoryRect(c, 22, 30, 14, 30, 0.85, 0.65, 0.1);
        StoryRect(c, 68, 40, 6, 10, 0.6, 0.6, 0.6);
        return;
    case EStoryShape::Remote:
        c.RoundedRect(32, 10, 26, 70, 6);
        c.Color(0.2, 0.2, 0.22);
        cairo_fill(cr);
        StoryDisc(c, 45, 22, 4, 0.9, 0.1, 0.1);
        return;
    case EStoryShape::Bulb:
        StoryDisc(c, 45, 38, 20, 1.0, 0.95, 0.6);
        StoryRect(c, 37, 56, 16, 16, 0.6, 0.6, 0.62);
        return;
    case EStoryShape::Dynamite:
        for (int i = 0; i < 3; ++i)
            StoryRect(c, 22 + i * 16, 26, 14, 46, 0.8, 0.15, 0.1);
        c.Color(0.3, 0.25, 0.2);
        cairo_set_line_width(cr, 2);
        // The fuse starts at the top middle of the second stick: the sticks are 14 wide on a pitch
        // of 16, so it spans 38 to 52.
        cairo_move_to(cr, 45, 26);
        cairo_curve_to(cr, 50, 12, 60, 14, 66, 8);
        cairo_stroke(cr);
        return;
    case EStoryShape::Bag:
        c.RoundedRect(22, 24, 46, 54, 10);
        c.Color(0.92, 0.90, 0.84);
        cairo_fill(cr);
        c.Font("DejaVuSans-Bold", 12);
        c.Color(0.2, 0.3, 0.6);
        // The word is part of the picture, so a change to the text table does not reach it.
        c.Text("SALT", 45, 56, 1);
        return;
    case EStoryShape::Sword:
        StoryRect(c, 18, 42, 54, 6, 0.8, 0.82, 0.86);
        StoryRect(c, 66, 36, 4, 18, 0.6, 0.45, 0.2);
        StoryRect(c, 70, 42, 12, 6, 0.4, 0.25, 0.1);
        return;
    case EStoryShape::Thing:
        DrawBox(c, 24, 34, 42, 36, 10, 0.45, 0.42, 0.38);
        StoryDisc(c, 45, 52, 6, 0.9, 0.7, 0.2);
        return;
    default:
        // Catches shapes without a case of their own, so a new shape still gets a grey box. The
        // box keeps a margin and follows the canvas, which must be wider than 40 and taller than
        // 50.
        DrawBox(c, 20, 30, W - 40, H - 50, 10, 0.4, 0.4, 0.4);
        return;
    }
}

} // namespace

// Adds two sets of pictures under different name patterns: items by the number of their shape,
// placed objects by their id. Objects that share a shape still get one picture each.
void AddStoryPictures(CSprBuilder& sprites)
{
    // One picture per kind of item.
    for (int shape = int(EStoryShape::Key); shape <= int(EStoryShape::Thing); ++shape) {
        // A new canvas for each shape, as the drawing leaves colours and line widths behind. The
        // loop runs over the enum's numbers, so a new item shape must stand between Key and Thing
        // to be drawn here.
        CCanvas canvas(90, 90);
        DrawStoryThing(canvas, EStoryShape(shape));
        // The name holds the enum's number, so whoever looks the picture up must build it from the
        // same enum, and reordering the shapes renames the pictures.
        sprites.AddPicture(("story-item-" + std::to_string(shape)).c_str(), canvas);
    }
    for (const SStoryObject& object : StoryObjects()) {
        // Objects of these three roles get no picture from this function. Shapes from Key upwards
        // are items and were drawn above; the comparison holds only while the item shapes stand
        // after the others in the enum.
        if (object.role == EStoryRole::FloorButton || object.role == EStoryRole::Statue ||
            object.role == EStoryRole::SwordPlace || object.shape >= EStoryShape::Key)
            continue;
        int w = 0, h = 0;
        // The size must suit the fixed coordinates of the shape's case in DrawStoryThing, so
        // change both together.
        StoryShapeSize(object.shape, w, h);
        CCanvas canvas(w, h);
        DrawStoryThing(canvas, object.shape);
        // No name plate: the tip names the thing under the pointer (ITEM_<id>).
        sprites.AddPicture(("story-" + std::to_string(object.id)).c_str(), canvas);
    }
}

} // namespace DemoGame
