// The guests and the dog of the hotel, drawn pose by pose with Cairo. A figure is a few shapes
// (legs, coat, arms, head, hair; the dog's body, legs, head, ears and tail) placed by a pose:
// the swing of legs and arms, how far the figure sits, hugs itself against the cold, reaches up
// or forward, kicks. Each animation is a function from its frame to a pose; the view (front,
// back, side, the two three-quarter views) comes from the direction in the sprite's name.
//
// Directions as the game names them: 3 faces the viewer, 4 faces away, 5 faces left, 1 the
// front three-quarter view turned left, 2 the back three-quarter view turned left (the game
// mirrors these for the right-hand facings).
#include "tools/demogame/Units.h"

#include "tools/demogame/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace DemoGame {

namespace {

// The guests are drawn a little smaller than their shapes' pixel sizes say: 63 pixels tall.
constexpr double kFigureScale = 0.85;

// How a view shows the figure: the side it turns to (-1 left, 0 straight) and how much of its
// front shows (1 front, -1 back).
struct SView
{
    double side;
    double front;
};

SView ViewOf(int direction)
{
    switch (direction) {
    case 1:
        return {-0.6, 0.6};
    case 2:
        return {-0.6, -0.6};
    case 4:
        return {0.0, -1.0};
    case 5:
        return {-1.0, 0.0};
    default:
        return {0.0, 1.0};
    }
}

struct SLook
{
    SColor coat;
    SColor trousers;
    SColor hair;
    SColor skin;
    bool longHair;
    bool hat;
};

SLook LookOf(int set)
{
    const SColor skinLight{0.96, 0.80, 0.66}, skinDark{0.70, 0.50, 0.36};
    switch (set) {
    case 1:
        return {{0.80, 0.18, 0.22}, {0.20, 0.20, 0.28}, {0.45, 0.25, 0.10}, skinLight, true, false};
    case 2:
        return {{0.12, 0.55, 0.56}, {0.25, 0.20, 0.18}, {0.95, 0.82, 0.45}, skinLight, true, false};
    case 3:
        return {{0.52, 0.28, 0.68}, {0.15, 0.15, 0.20}, {0.12, 0.10, 0.10}, skinDark, true, true};
    case 4:
        return {{0.18, 0.34, 0.78}, {0.28, 0.24, 0.20}, {0.30, 0.18, 0.08}, skinLight, false, false};
    case 5:
        return {{0.22, 0.55, 0.22}, {0.18, 0.18, 0.24}, {0.10, 0.08, 0.08}, skinDark, false, true};
    default:
        return {{0.88, 0.50, 0.12}, {0.22, 0.22, 0.30}, {0.65, 0.30, 0.12}, skinLight, false, false};
    }
}

SLookRgb Rgb3(const SColor& c) { return {c.r, c.g, c.b}; }

} // namespace

SUnitLook UnitLook(int set)
{
    const SLook look = LookOf(set);
    return {Rgb3(look.coat), Rgb3(look.trousers), Rgb3(look.hair), Rgb3(look.skin), look.longHair, look.hat};
}

namespace {

// A pose of the figure. Angles are radians from straight down, positive towards the way the
// figure faces.
struct SPose
{
    double legA = 0.0;
    double legB = 0.0;
    double armA = 0.15;
    double armB = -0.15;
    double bob = 0.0;   // pixels up
    double sit = 0.0;   // 0 standing .. 1 sitting on the floor
    double hug = 0.0;   // arms folded against the cold
    double shiver = 0.0;
    double lean = 0.0;  // pixels the head leans towards the facing
    int view = 3;
};

void SetColor(cairo_t* cr, SColor c, double shade = 1.0, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, std::min(1.0, c.r * shade), std::min(1.0, c.g * shade), std::min(1.0, c.b * shade),
                          alpha);
}

void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, SColor color, double shade)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColor(cr, color, shade);
    cairo_stroke(cr);
}

void Disc(cairo_t* cr, double x, double y, double r, SColor color, double shade = 1.0)
{
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    SetColor(cr, color, shade);
    cairo_fill(cr);
}

// A guest with its feet at (fx, fy), 74 pixels tall standing.
void DrawPerson(cairo_t* cr, double fx, double fy, const SLook& look, const SPose& pose)
{
    const SView view = ViewOf(pose.view);
    const double facing = view.side != 0.0 ? (view.side < 0 ? -1.0 : 1.0) : 0.0;
    const double x = fx + pose.shiver;
    const double legLength = 30.0;
    const double sitDrop = pose.sit * 20.0;
    const double hipY = fy - legLength - pose.bob + sitDrop;
    const double shoulderY = hipY - 26.0;
    const double headY = shoulderY - 10.0;
    const double hipSpread = 5.0 * (1.0 - 0.6 * std::abs(view.side));
    const double sideSwing = std::max(0.35, std::abs(view.side));

    // Legs: the far one darker. Sitting, the thighs reach forward (towards the viewer when
    // seen from the front, sideways otherwise) and the shins hang down.
    auto leg = [&](double hipX, double angle, double shade) {
        const double dir = facing != 0.0 ? facing : 1.0;
        if (pose.sit > 0.01) {
            const double kneeX = hipX + dir * 12.0 * pose.sit * std::abs(view.side);
            const double kneeY = hipY + (1.0 - pose.sit) * 15.0 + pose.sit * 3.0;
            Limb(cr, hipX, hipY, kneeX, kneeY, 7.0, look.trousers, shade);
            Limb(cr, kneeX, kneeY, kneeX + dir * 2.0 * pose.sit, fy - 2.0, 6.0, look.trousers, shade);
            Disc(cr, kneeX + dir * 2.0 * pose.sit + dir * 1.5, fy - 2.0, 3.2, {0.15, 0.1, 0.08}, shade);
            return;
        }
        const double footX = hipX + std::sin(angle) * legLength * sideSwing * (facing != 0.0 ? facing : 1.0);
        const double lift = std::abs(view.front) * std::max(0.0, std::sin(std::abs(angle))) * 8.0;
        const double footY = hipY + std::cos(angle) * legLength - lift;
        Limb(cr, hipX, hipY, footX, footY, 7.0, look.trousers, shade);
        Disc(cr, footX + (facing != 0.0 ? facing * 2.0 : 0.0), footY - 1.0, 3.5, {0.15, 0.10, 0.08}, shade);
    };
    leg(x + hipSpread, pose.legB, 0.75);
    leg(x - hipSpread, pose.legA, 1.0);

    // Arms: from the shoulders, swinging along the facing; folded arms cross the chest.
    const double shoulderSpread = 10.0 * (1.0 - 0.5 * std::abs(view.side));
    constexpr double kArmLength = 19.0;
    auto arm = [&](double sx, double angle, double shade, bool front) {
        // Seen from the front or back an arm swings out to its own side.
        const double reach = facing != 0.0 ? std::sin(angle) * facing : std::abs(std::sin(angle)) * (sx < x ? -1.0 : 1.0);
        double hx = sx + reach * kArmLength;
        double hy = shoulderY + 2.0 + std::cos(angle) * kArmLength;
        if (pose.hug > 0.0) {
            hx = hx + (x + (sx < x ? 5.0 : -5.0) - hx) * pose.hug;
            hy = hy + (shoulderY + 12.0 - hy) * pose.hug;
        }
        Limb(cr, sx, shoulderY + 2.0, hx, hy, 6.0, look.coat, shade * 0.85);
        if (front || view.front >= 0.0)
            Disc(cr, hx, hy, 3.0, look.skin, shade);
    };
    const bool backView = view.front < -0.1;
    if (!backView)
        arm(x + shoulderSpread, pose.armB, 0.8, false);

    // The coat: wider at the hem; long for the looks with long hair.
    const double hemY = hipY + (look.longHair ? 10.0 : 4.0) - pose.sit * 6.0;
    const double halfShoulder = 9.0 - 2.5 * std::abs(view.side);
    const double halfHem = (look.longHair ? 12.0 : 10.0) - 2.5 * std::abs(view.side);
    cairo_move_to(cr, x - halfShoulder, shoulderY);
    cairo_line_to(cr, x + halfShoulder, shoulderY);
    cairo_line_to(cr, x + halfHem, hemY);
    cairo_line_to(cr, x - halfHem, hemY);
    cairo_close_path(cr);
    SetColor(cr, look.coat);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    SetColor(cr, look.coat, 0.6);
    cairo_stroke(cr);
    // Buttons or a zip down the front; a belt seen from behind.
    if (view.front > 0.1) {
        for (int i = 0; i < 3; ++i)
            Disc(cr, x + facing * 3.0, shoulderY + 9.0 + i * 6.0, 1.1, {0.95, 0.9, 0.7});
    }
    // A scarf.
    cairo_rectangle(cr, x - halfShoulder + 1.0, shoulderY - 1.0, 2.0 * halfShoulder - 2.0, 4.0);
    SetColor(cr, {0.95, 0.95, 0.92});
    cairo_fill(cr);

    if (backView)
        arm(x + shoulderSpread, pose.armB, 0.8, false);
    arm(x - shoulderSpread, pose.armA, 1.0, true);

    // Head, hair, face.
    const double hx = x + pose.lean * (facing != 0.0 ? facing : 1.0);
    if (look.longHair) {
        cairo_rectangle(cr, hx - 8.5, headY - 3.0, 17.0, 15.0);
        SetColor(cr, look.hair, 0.9);
        cairo_fill(cr);
    }
    Disc(cr, hx, headY, 8.0, look.skin);
    // Hair: a cap over the top; from behind it covers the head.
    cairo_save(cr);
    cairo_arc(cr, hx, headY, 8.6, 0, 2 * kPi);
    cairo_clip(cr);
    if (backView) {
        cairo_rectangle(cr, hx - 9.0, headY - 9.0, 18.0, 18.0);
    } else {
        cairo_rectangle(cr, hx - 9.0, headY - 9.0, 18.0, 6.0);
        if (facing != 0.0)
            cairo_rectangle(cr, hx - facing * 9.0 - (facing > 0 ? 0.0 : 0.0), headY - 9.0, facing * 7.0, 14.0);
    }
    SetColor(cr, look.hair);
    cairo_fill(cr);
    cairo_restore(cr);
    if (look.hat) {
        cairo_arc(cr, hx, headY - 4.0, 8.5, kPi, 2 * kPi);
        SetColor(cr, look.coat, 0.7);
        cairo_fill(cr);
        Disc(cr, hx, headY - 13.0, 2.8, {0.97, 0.97, 0.97});
    }
    if (!backView) {
        const double eyeShift = view.side * 4.0;
        const SColor eye{0.1, 0.1, 0.15};
        if (std::abs(view.side) < 0.9) {
            Disc(cr, hx - 3.0 + eyeShift, headY + 0.5, 1.1, eye);
            Disc(cr, hx + 3.0 + eyeShift, headY + 0.5, 1.1, eye);
        } else {
            Disc(cr, hx + facing * 4.5, headY + 0.5, 1.1, eye);
            Disc(cr, hx + facing * 8.0, headY + 2.5, 1.6, look.skin, 0.9); // nose
        }
        // Cheeks rosy from the cold.
        Disc(cr, hx + eyeShift - 4.0, headY + 3.5, 1.4, {0.95, 0.55, 0.55});
        Disc(cr, hx + eyeShift + 4.0, headY + 3.5, 1.4, {0.95, 0.55, 0.55});
    }
}

// ---- Character animations: frame -> pose ----

SPose Walk(int f, int n, int view)
{
    SPose p;
    p.view = view;
    const double phase = 2.0 * kPi * f / n;
    p.legA = 0.45 * std::sin(phase);
    p.legB = -p.legA;
    p.armA = 0.15 - 0.45 * std::sin(phase);
    p.armB = -0.15 + 0.45 * std::sin(phase);
    p.bob = 1.5 * std::abs(std::sin(phase));
    return p;
}

SPose Stand(int /*f*/, int /*n*/, int view)
{
    SPose p;
    p.view = view;
    return p;
}

// Intro frames 0..4 fold the arms, 5..8 shiver, 8..17 unfold as the intro folded them and
// stand still (the level's cold loop bounds are 5 and 10 frames).
SPose Cold(int f, int n, int view)
{
    SPose p;
    p.view = view;
    const int loopEnd = n - 10;
    if (f < 5)
        p.hug = f / 5.0;
    // Exactly the intro's values on the way back, so the frames are the same pictures.
    else if (f <= loopEnd)
        p.hug = 1.0;
    else
        p.hug = std::max(0, 5 - (f - loopEnd)) / 5.0;
    if (f >= 5 && f <= loopEnd)
        p.shiver = (f % 2) ? 1.0 : -1.0;
    p.bob = -p.hug;
    return p;
}

// A stretch: both arms go up and come down.
// Poses that go there and back: frame f and frame n - 1 - f are one picture.
int Fold(int f, int n) { return std::min(f, n - 1 - f); }

SPose Relax1(int f, int n, int view)
{
    SPose p;
    p.view = view;
    const double up = std::sin(kPi * Fold(f, n) / (n - 1));
    p.armA = 0.15 + up * 2.6;
    p.armB = -0.15 - up * 2.6;
    p.bob = up * 1.5;
    return p;
}

// A wave of the near hand.
SPose Relax2(int f, int n, int view)
{
    SPose p;
    p.view = view;
    const int g = Fold(f, n);
    const double raised = std::min(1.0, std::sin(kPi * g / (n - 1)) * 2.0);
    p.armA = 0.15 + raised * (2.5 + 0.35 * std::cos(4.0 * kPi * g / (n - 1)));
    p.lean = raised * 1.5;
    return p;
}

SPose Kick(int f, int n, int view)
{
    SPose p;
    p.view = view;
    const double k = std::sin(kPi * Fold(f, n) / (n - 1));
    p.legA = 1.3 * k;
    p.legB = -0.15 * k;
    p.armA = -0.6 * k;
    p.armB = 0.5 * k;
    p.lean = -2.0 * k;
    return p;
}

// Working: intro 0..3 reaches forward, 4..8 hammers, 8..11 lowers the arms.
SPose Action(int f, int n, int view)
{
    SPose p;
    p.view = view;
    const int loopEnd = n - 4;
    double reach = f < 4 ? f / 4.0 : f <= loopEnd ? 1.0 : (4 - (f - loopEnd)) / 4.0;
    const double hammer = (f >= 4 && f <= loopEnd) ? 0.35 * std::sin((f - 4) * kPi / 2.0) : 0.0;
    p.armA = 0.15 + reach * 1.3 + hammer;
    p.armB = -0.15 + reach * 1.45 - hammer;
    p.lean = reach * 2.0;
    return p;
}

// Sitting down on the floor of a station, frame by frame; the last frame rests.
SPose Rest(int f, int n, int /*view*/)
{
    SPose p;
    p.view = 1;
    p.sit = double(f) / double(n - 1);
    p.armA = 0.15 + p.sit * 0.6;
    p.armB = -0.15 + p.sit * 0.6;
    return p;
}

// Lifted by the pointer: arms up, legs dangling.
SPose Fly(int /*f*/, int /*n*/, int /*view*/)
{
    SPose p;
    p.view = 3;
    p.armA = 2.6;
    p.armB = -2.6;
    p.legA = 0.25;
    p.legB = -0.2;
    p.bob = 3.0;
    return p;
}

SPose Dance1(int f, int n, int /*view*/)
{
    SPose p;
    p.view = 3;
    const double phase = 2.0 * kPi * f / n;
    p.armA = 1.6 + 1.0 * std::sin(phase);
    p.armB = -1.6 + 1.0 * std::sin(phase);
    p.legA = 0.3 * std::sin(phase);
    p.legB = -0.1 * std::sin(phase);
    p.shiver = 3.0 * std::sin(phase);
    p.bob = 2.0 * std::abs(std::cos(phase));
    return p;
}

// A turn on the spot, arms out.
SPose Dance2(int f, int n, int /*view*/)
{
    static const int kTurn[] = {3, 1, 5, 2, 4, 2, 5, 1};
    SPose p;
    p.view = kTurn[(f * 8 / n) % 8];
    p.armA = 1.5;
    p.armB = -1.5;
    p.bob = 2.0 * std::abs(std::sin(kPi * f / n * 2.0));
    return p;
}

using PoseFunction = SPose (*)(int, int, int);

PoseFunction CharacterPose(const std::string& action)
{
    if (action == "walk")
        return Walk;
    if (action == "cold")
        return Cold;
    if (action == "relax1")
        return Relax1;
    if (action == "relax2")
        return Relax2;
    if (action == "kick")
        return Kick;
    if (action == "action")
        return Action;
    if (action == "rest")
        return Rest;
    if (action == "fly")
        return Fly;
    if (action == "dance1")
        return Dance1;
    if (action == "dance2")
        return Dance2;
    return Stand;
}

// ---- The dog ----

struct SDogPose
{
    double legSwing = 0.0;
    double tail = 0.0;   // wag angle
    double lie = 0.0;    // 0 standing .. 1 lying down
    double sit = 0.0;    // sitting on its haunches
    double headDown = 0.0;
    double shiver = 0.0;
    double paw = 0.0;    // front paws digging
    double lift = 0.0;   // pixels up (carried)
    int view = 5;
};

const SColor kFur{0.78, 0.58, 0.34};
const SColor kFurDark{0.45, 0.30, 0.16};

// A small dog with its feet at (fx, fy), facing left in the side views.
void DrawDog(cairo_t* cr, double fx, double fy, const SDogPose& pose)
{
    const SView view = ViewOf(pose.view);
    const double x = fx + pose.shiver;
    const double legLength = 11.0 * (1.0 - pose.lie * 0.8);
    const double bodyY = fy - legLength - 7.0 - pose.lift + pose.lie * 2.0;
    const double length = 14.0 * std::max(0.35, std::abs(view.side)) + 4.0;
    // Tail behind, wagging.
    if (view.front >= -0.1 || std::abs(view.side) > 0.1) {
        const double tx = x + (view.side != 0.0 ? length : 0.0);
        Limb(cr, tx, bodyY - 2.0, tx + 6.0 * std::cos(pose.tail), bodyY - 9.0 + 3.0 * std::sin(pose.tail), 3.0, kFurDark,
             1.0);
    }
    // Legs: four in the side views, two pairs from the front or back.
    // The far pair steps against the near pair.
    auto legs = [&](double shade, double sign, double shiftX) {
        const double spread = std::abs(view.side) > 0.1 ? length * 0.7 : 5.0;
        for (int i = 0; i < 2; ++i) {
            const double lx = x + (i == 0 ? -spread : spread) + shiftX;
            const double swing = sign * (i == 0 ? 1.0 : -1.0) * pose.legSwing * std::max(0.3, std::abs(view.side));
            double dx = swing * 6.0;
            if (i == 0)
                dx -= pose.paw * 4.0;
            double top = bodyY + 2.0;
            if (i == 1 && pose.sit > 0.0)
                top += pose.sit * 5.0;
            Limb(cr, lx, top, lx + dx, fy - 1.0, 3.5, kFur, shade);
        }
    };
    legs(0.7, -1.0, 2.5);
    // Body.
    cairo_save(cr);
    cairo_translate(cr, x, bodyY);
    cairo_rotate(cr, -pose.sit * 0.5 * (view.side < 0 ? -1.0 : 1.0) * std::abs(view.side));
    cairo_scale(cr, length, 7.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColor(cr, kFur);
    cairo_fill(cr);
    // A patch on the back.
    cairo_save(cr);
    cairo_translate(cr, x + 3.0, bodyY - 3.0);
    cairo_scale(cr, length * 0.45, 3.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColor(cr, kFurDark);
    cairo_fill(cr);
    legs(1.0, 1.0, 0.0);
    if (view.front < -0.9) {
        // From behind: the tail over the body, ears behind it.
        Limb(cr, x, bodyY - 2.0, x + 5.0 * std::sin(pose.tail), bodyY - 12.0, 3.0, kFurDark, 1.0);
        Disc(cr, x - 5.0, bodyY - 11.0, 3.5, kFurDark);
        Disc(cr, x + 5.0, bodyY - 11.0, 3.5, kFurDark);
        return;
    }
    // Head, ears, snout, eye, nose.
    const double headX = x - (std::abs(view.side) > 0.1 ? length - 1.0 : 0.0);
    const double headY = bodyY - 8.0 + pose.headDown * 9.0 + pose.lie * 4.0;
    Disc(cr, headX, headY, 6.5, kFur);
    if (std::abs(view.side) > 0.1) {
        Disc(cr, headX - 6.5, headY + 2.5, 3.5, kFur, 1.05);
        Disc(cr, headX - 9.5, headY + 1.5, 1.6, {0.1, 0.08, 0.08});
        Disc(cr, headX - 2.5, headY - 1.5, 1.2, {0.1, 0.08, 0.08});
        Limb(cr, headX + 2.5, headY - 4.0, headX + 4.5, headY + 3.0, 3.5, kFurDark, 1.0);
    } else {
        Disc(cr, headX - 3.0, headY - 1.0, 1.2, {0.1, 0.08, 0.08});
        Disc(cr, headX + 3.0, headY - 1.0, 1.2, {0.1, 0.08, 0.08});
        Disc(cr, headX, headY + 3.0, 1.8, {0.1, 0.08, 0.08});
        Limb(cr, headX - 6.0, headY - 4.0, headX - 8.0, headY + 3.0, 3.5, kFurDark, 1.0);
        Limb(cr, headX + 6.0, headY - 4.0, headX + 8.0, headY + 3.0, 3.5, kFurDark, 1.0);
    }
    // A red collar.
    Disc(cr, headX + (std::abs(view.side) > 0.1 ? 4.0 : 0.0), headY + 5.5, 2.0, {0.85, 0.15, 0.15});
}

SDogPose DogPose(const std::string& action, int f, int n, int view)
{
    SDogPose p;
    p.view = view;
    const double phase = 2.0 * kPi * f / std::max(n, 1);
    if (action == "walk") {
        p.legSwing = std::sin(phase);
        p.tail = 0.6 * std::sin(phase * 2.0);
    } else if (action == "cold") {
        // Intro 0..7 curls up, 8..12 shivers, 12..23 stands up again.
        const int loopEnd = n - 12;
        const double curl = f < 8 ? f / 8.0 : f <= loopEnd ? 1.0 : 1.0 - double(f - loopEnd) / double(n - 1 - loopEnd);
        p.sit = curl;
        p.headDown = curl * 0.5;
        if (f >= 8 && f <= loopEnd)
            p.shiver = (f % 2) ? 1.0 : -1.0;
        p.tail = -1.2 * curl;
    } else if (action == "relax1") {
        p.sit = 1.0;
        p.tail = 0.9 * std::sin(phase * 3.0);
    } else if (action == "action") {
        // Digging: the head goes down, the front paws scrape.
        const int loopEnd = n - 3;
        const double down = f < 3 ? f / 3.0 : f <= loopEnd ? 1.0 : 1.0 - double(f - loopEnd) / 3.0;
        p.headDown = down;
        p.paw = (f >= 3 && f <= loopEnd) ? ((f % 2) ? 1.0 : -0.5) : 0.0;
        p.tail = 0.8 * down;
    } else if (action == "rest") {
        p.view = 1;
        p.lie = double(f) / double(n - 1);
        p.headDown = p.lie * 0.4;
    } else if (action == "fly") {
        p.view = 3;
        p.lift = 4.0;
        p.tail = -0.8;
    }
    return p;
}

// ---- Writing the animations ----

// "<set>_<action>" or "<set>_<action>_<direction>", as the game builds the names.
std::string SpriteName(int set, const SUnitAnimation& animation, int direction)
{
    char name[64];
    if (animation.directions > 0)
        std::snprintf(name, sizeof name, "%d_%s_%d", set, animation.action, direction);
    else
        std::snprintf(name, sizeof name, "%d_%s", set, animation.action);
    return name;
}

void AddCharacterAnimation(CSprBuilder& sprites, int set, const SUnitAnimation& animation)
{
    const SLook look = LookOf(set);
    const PoseFunction pose = CharacterPose(animation.action);
    const int directions = std::max(1, animation.directions);
    for (int d = 1; d <= directions; ++d) {
        CCanvas canvas(kCharacterFrameWidth * animation.frames, kCharacterFrameHeight);
        for (int f = 0; f < animation.frames; ++f) {
            cairo_save(canvas.Get());
            cairo_rectangle(canvas.Get(), f * kCharacterFrameWidth, 0, kCharacterFrameWidth, kCharacterFrameHeight);
            cairo_clip(canvas.Get());
            cairo_translate(canvas.Get(), f * kCharacterFrameWidth + kCharacterFrameWidth / 2.0, kCharacterFeetY);
            cairo_scale(canvas.Get(), kFigureScale, kFigureScale);
            DrawPerson(canvas.Get(), 0.0, 0.0, look, pose(f, animation.frames, animation.directions == 0 ? 3 : d));
            cairo_restore(canvas.Get());
        }
        sprites.AddTrimmedStrip(SpriteName(set, animation, d).c_str(), canvas, kCharacterFrameWidth, animation.frames,
                                10.0f);
    }
}

void AddDogAnimation(CSprBuilder& sprites, const SUnitAnimation& animation)
{
    const int directions = std::max(1, animation.directions);
    for (int d = 1; d <= directions; ++d) {
        CCanvas canvas(kDogFrameWidth * animation.frames, kDogFrameHeight);
        for (int f = 0; f < animation.frames; ++f) {
            cairo_save(canvas.Get());
            cairo_rectangle(canvas.Get(), f * kDogFrameWidth, 0, kDogFrameWidth, kDogFrameHeight);
            cairo_clip(canvas.Get());
            DrawDog(canvas.Get(), f * kDogFrameWidth + kDogFrameWidth / 2.0, kDogFeetY,
                    DogPose(animation.action, f, animation.frames, animation.directions == 0 ? 5 : d));
            cairo_restore(canvas.Get());
        }
        sprites.AddTrimmedStrip(SpriteName(kDogSet, animation, d).c_str(), canvas, kDogFrameWidth, animation.frames,
                                10.0f);
    }
}

} // namespace

const std::vector<SUnitAnimation>& CharacterAnimations()
{
    // walk: the cycle the game starts at frame 4; cold: intro 5, loop to frame 8, outro 10
    // (GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_BEGIN / _END); relax1, relax2: the unit's relax
    // frame count 16; action: intro 4, loop, outro 4 (GAME_UNIT_ACTION_BEGIN_FRAMES / _END_);
    // dance1, dance2: the frames "xml/dance.xml" names.
    static const std::vector<SUnitAnimation> kAnimations{
        {"walk", 5, 8},   {"stand", 5, 1},  {"cold", 5, 18},   {"relax1", 5, 16},  {"relax2", 5, 16},
        {"kick", 5, 8},   {"action", 2, 12}, {"rest", 0, 10},  {"fly", 0, 1},      {"dance1", 0, 12},
        {"dance2", 0, 12},
    };
    return kAnimations;
}

const std::vector<SUnitAnimation>& DogAnimations()
{
    // cold: intro 8, loop to frame 12, outro 12 (the dog's cold loop bounds); action: intro 3,
    // loop, outro 3 (GAME_UNIT_DOG_ACTION_BEGIN_FRAMES / _END_).
    static const std::vector<SUnitAnimation> kAnimations{
        {"walk", 5, 8}, {"stand", 5, 1}, {"cold", 2, 24}, {"relax1", 2, 16},
        {"action", 2, 10}, {"rest", 0, 10}, {"fly", 0, 1},
    };
    return kAnimations;
}

namespace {

uint32_t Rgb(SColor c)
{
    auto channel = [](double v) { return uint32_t(std::lround(v * 255.0)); };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

} // namespace

uint32_t UnitCoatRgb(int set) { return Rgb(set == kDogSet ? kFur : LookOf(set).coat); }

uint32_t UnitFocusRgb() { return Rgb(kWarmLight); }

void AddUnitSprites(CSprBuilder& sprites)
{
    for (int set = kFirstCharacterSet; set <= kLastCharacterSet; ++set)
        for (const SUnitAnimation& animation : CharacterAnimations())
            AddCharacterAnimation(sprites, set, animation);
    for (const SUnitAnimation& animation : DogAnimations())
        AddDogAnimation(sprites, animation);
}

void AddUnitControlSprites(CSprBuilder& sprites)
{
    // "unit_focus": a warm arrow pointing down, bobbing over its frames.
    constexpr int kArrowWidth = 24, kArrowHeight = 30;
    CCanvas arrow(kArrowWidth * kFocusArrowFrames, kArrowHeight);
    for (int f = 0; f < kFocusArrowFrames; ++f) {
        cairo_t* cr = arrow.Get();
        const double x = f * kArrowWidth + kArrowWidth / 2.0;
        const double drop = f * 1.2;
        cairo_move_to(cr, x - 9, 4 + drop);
        cairo_line_to(cr, x + 9, 4 + drop);
        cairo_line_to(cr, x + 9, 12 + drop);
        cairo_line_to(cr, x + 3, 12 + drop);
        cairo_line_to(cr, x + 3, 12 + drop);
        cairo_line_to(cr, x, 22 + drop);
        cairo_line_to(cr, x - 3, 12 + drop);
        cairo_line_to(cr, x - 9, 12 + drop);
        cairo_close_path(cr);
        cairo_move_to(cr, x - 10, 12 + drop);
        cairo_line_to(cr, x + 10, 12 + drop);
        cairo_line_to(cr, x, 24 + drop);
        cairo_close_path(cr);
        arrow.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        arrow.Color(0.55, 0.32, 0.05);
        cairo_stroke(cr);
    }
    sprites.AddStrip("unit_focus", arrow, kArrowWidth, kFocusArrowFrames, 8.0f);

    // "unit_focus2": a ring on the floor around the selected unit's feet.
    CCanvas ring(64, 28);
    cairo_save(ring.Get());
    cairo_translate(ring.Get(), 32, 14);
    cairo_scale(ring.Get(), 1.0, 0.42);
    cairo_arc(ring.Get(), 0, 0, 27, 0, 2 * kPi);
    cairo_restore(ring.Get());
    cairo_set_line_width(ring.Get(), 3);
    ring.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.9);
    cairo_stroke(ring.Get());
    sprites.AddPicture("unit_focus2", ring);

    // "working-progress": a bar in a dark frame, empty in frame 0, full in the last.
    constexpr int kBarWidth = 64, kBarHeight = 12;
    CCanvas bar(kBarWidth * kWorkProgressFrames, kBarHeight);
    for (int f = 0; f < kWorkProgressFrames; ++f) {
        const double x = f * kBarWidth;
        bar.RoundedRect(x + 1, 1, kBarWidth - 2, kBarHeight - 2, 4);
        bar.Color(0.08, 0.1, 0.2, 0.85);
        cairo_fill_preserve(bar.Get());
        cairo_set_line_width(bar.Get(), 1.5);
        bar.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_stroke(bar.Get());
        const double fill = (kBarWidth - 6) * double(f) / double(kWorkProgressFrames - 1);
        if (fill > 0.5) {
            bar.RoundedRect(x + 3, 3, fill, kBarHeight - 6, 2.5);
            bar.Color(0.35, 0.85, 0.35);
            cairo_fill(bar.Get());
        }
    }
    sprites.AddStrip("working-progress", bar, kBarWidth, kWorkProgressFrames, 0.0f);
}

std::map<std::string, std::string> UnitDrawGlobalValues()
{
    return {
        {"GAME_UNIT_ACTION_BEGIN_FPS", "10.0"},
        {"GAME_UNIT_ACTION_END_FPS", "10.0"},
        {"GAME_UNIT_ACTION_FPS", "6.0"},
        {"GAME_UNIT_ACTION_BEGIN_FRAMES", "4"},
        {"GAME_UNIT_ACTION_END_FRAMES", "4"},
        {"GAME_UNIT_DOG_ACTION_BEGIN_FPS", "8.0"},
        {"GAME_UNIT_DOG_ACTION_END_FPS", "8.0"},
        {"GAME_UNIT_DOG_ACTION_FPS", "8.0"},
        {"GAME_UNIT_DOG_ACTION_BEGIN_FRAMES", "3"},
        {"GAME_UNIT_DOG_ACTION_END_FRAMES", "3"},
        {"GAME_UNIT_ACTION_REST_FPS", "8.0"},
        {"UNIT_KICK_FPS", "10.0"},
        {"UNIT_DANCE_FPS", "8.0"},
        {"UNIT_PAUSE_BEFORE_DANCE", "1.0"},
        {"GAME_UNIT_DOG_COLD_TIME", "6.0"},
        {"GAME_UNIT_DOG_RELAX1_TIME", "3.0"},
    };
}

std::map<std::string, std::string> UnitDrawLocaleStrings()
{
    return {
        {"UNIT_WORKING", "Working..."},
        // Centred across the bar (the text tool's horizontal centre).
        {"UNIT_WORKING_ALIGN", "1"},
    };
}

} // namespace DemoGame
