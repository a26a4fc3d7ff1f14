/*
 * Connects the circles puzzle to the game: Start loads the place and sprite files and builds the
 * board, Update passes time and pointer to the puzzle, and Render draws what the puzzle reports.
 * Each update calls the puzzle twice, Advance before the solved test and TurnAndClick after it, so
 * a solved or skipped game takes no more clicks. Puzzle positions already include the menu's
 * offset. The sprite instances are shared between draws, so the frame is set anew before each one.
 */
#include "game/minigames/MiniGameCircles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"

namespace {

constexpr const char* kCirclesScreenPlace = "place/MiniGameCircles.place";
constexpr const char* kCirclesScreenSpr = "spr/minigame-circles.spr";
constexpr const char* kCirclesScreenBack = "Back";
constexpr const char* kCirclesScreenHelpKey = "MINIGAME_CIRCLES_HELP";
constexpr float kCirclesScreenQuarter = 1.57079632679489661923f;

// White with the given opacity in the top byte: 0.5 * 255 = 127.5 rounds to 128 and gives
// 0x80FFFFFF. The clamp keeps a value outside 0 to 1 from spoiling the byte.
uint32_t CirclesWhite(float alpha)
{
    const auto a = uint32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | 0x00FFFFFFu;
}

} // namespace

CHotelMiniGameCircles::CHotelMiniGameCircles(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

CHotelMiniGameCircles::~CHotelMiniGameCircles() = default;

void CHotelMiniGameCircles::Start(double dt, double t)
{
    CHotelMiniGamePart::Start(dt, t);
    m_placeFile = GetData()->GetPlaceFileManager()->FindPlaceFile(kCirclesScreenPlace);
    m_spriteFile = GetData()->GetSprFileManager()->FindSprFile(kCirclesScreenSpr);
    // The offset is handed over once, here, so the circles and pictures are later drawn at the
    // puzzle's own coordinates, while Render adds the offset to the background itself. The place
    // file has to be found first, as it is dereferenced.
    m_puzzle.Build(*m_placeFile, float(GetMenu()->offsetX), float(GetMenu()->offsetY));
    // The drawing takes every picture by its kind: a kind without its sprite is refused here
    // rather than in a frame.
    for (const CCirclesPuzzle::CSign& sign : m_puzzle.GetSigns())
        m_spriteFile->FindAnimSprite(CCirclesPuzzle::FormatSignName(sign.kind));
    for (const CCirclesPuzzle::CStaticSign& target : m_puzzle.GetStaticSigns())
        m_spriteFile->FindAnimSprite(CCirclesPuzzle::FormatSignName(target.kind));
    // The result is dropped; the layer is asked for here because Render looks it up by the same
    // name in each frame.
    m_placeFile->GetLayer(kCirclesScreenBack);
}

// The position stays in screen pixels, with no menu offset taken off, because Build already put
// the offset into the board. Button 0 or 1 counts as a press.
SCirclesPointer CHotelMiniGameCircles::ReadPointer() const
{
    const Engine::CMouseState* mouse = GetPartManager()->GetApplication()->GetInputDevices()->GetMouse();
    SCirclesPointer pointer;
    pointer.x = float(mouse->x);
    pointer.y = float(mouse->y);
    pointer.pressed = mouse->IsButtonPressedNow(0) || mouse->IsButtonPressedNow(1);
    return pointer;
}

bool CHotelMiniGameCircles::Update(double dt, double t)
{
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    const SCirclesPointer pointer = ReadPointer();
    // Runs before the solved test and the click, and its return value is the cursor kind for this
    // step.
    const int32_t cursor = m_puzzle.Advance(t, dt, pointer);
    // With drag input the dialog's cursor is left alone, and the dialog may be absent.
    if (!GetPartManager()->GetApplication()->IsDragInput())
        if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
            dialog->cursorKind = cursor;
    // A skip takes the same way out as a solution: the result is shown and the base's answer
    // becomes this method's. Nothing below runs in that case.
    if (m_puzzle.IsSolved() || skipped) {
        ShowMiniGameResult(this);
        return OnMiniGameSolved(this);
    }
    // A true result ends the step here, so the emitters are not advanced in it.
    if (m_puzzle.TurnAndClick(t, dt, pointer))
        return true;
    Engine::Graphics::PlaceFile::UpdateEmitters(*m_placeFile, 0.0f, 0.0f, t, dt);
    return true;
}

// The instance belongs to the kind, not to one picture, so setting the frame changes it for
// everything of that kind. Call this directly for each draw and don't keep the reference for a
// later one, since its frame may have changed by then.
Engine::Graphics::CAnimSpriteInstance& CHotelMiniGameCircles::SignSprite(int32_t kind, int32_t frame)
{
    Engine::Graphics::CAnimSpriteInstance* sprite =
        m_spriteFile->GetAnimSpriteInstance(CCirclesPuzzle::FormatSignName(kind));
    sprite->SetFrame(frame);
    return *sprite;
}

// Draws from back to front: background, circle glows, circles, glows of pictures and targets,
// targets, pictures, and last the base's part. The flushes between the groups send each one off
// before the next is queued.
void CHotelMiniGameCircles::Render()
{
    Engine::Graphics::CGraphics* device = GetPartManager()->GetApplication()->m_graphics;
    // The glows fade through their alpha, which needs source-alpha blending switched on.
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    Engine::Graphics::PlaceFile::DrawLayer(*m_placeFile->GetLayer(kCirclesScreenBack), float(GetMenu()->offsetX),
                                           float(GetMenu()->offsetY), 1.0f);
    // Read once, so that all glows of a frame are in the same phase.
    const float pulse = m_puzzle.Pulse();
    // Pictures of one kind share one sprite instance; each queued draw keeps the frame it was
    // queued with. Sorting stays off so that what is queued later lies on top.
    Engine::Graphics::CDrawQueue queue(device);
    queue.EnableSort(false);
    const std::vector<CCirclesPuzzle::CCircle>& circles = m_puzzle.GetCircles();
    // All glows go first, in a pass of their own; drawn together with its circle, a glow could
    // cover a neighbour drawn before it.
    for (size_t i = 0; i < circles.size(); ++i) {
        const CCirclesPuzzle::CCircle& circle = circles[i];
        if (!circle.sprite || circle.highlight <= 0.0f)
            continue;
        circle.sprite->SetFrame(1);
        // The puzzle counts in quarter turns and the drawing takes radians: 1 quarter is about
        // 1.57, 2 quarters about 3.14. Both passes use the same angle, so glow and circle turn
        // together.
        Engine::Graphics::DrawRotatedColored(queue, *circle.sprite, circle.centreX, circle.centreY,
                                             m_puzzle.CircleQuarters(int32_t(i)) * kCirclesScreenQuarter,
                                             CirclesWhite(circle.highlight));
    }
    queue.Flush(false);
    for (size_t i = 0; i < circles.size(); ++i) {
        const CCirclesPuzzle::CCircle& circle = circles[i];
        if (!circle.sprite)
            continue;
        // Needed even though 0 is the normal picture: the pass above leaves frame 1 set on each
        // lit circle's sprite.
        circle.sprite->SetFrame(0);
        Engine::Graphics::DrawRotatedColored(queue, *circle.sprite, circle.centreX, circle.centreY,
                                             m_puzzle.CircleQuarters(int32_t(i)) * kCirclesScreenQuarter, 0xFFFFFFFFu);
    }
    queue.Flush(false);
    const std::vector<CCirclesPuzzle::CSign>& signs = m_puzzle.GetSigns();
    for (size_t i = 0; i < signs.size(); ++i) {
        if (signs[i].glow <= 0.0f)
            continue;
        // Position and angle are asked from the puzzle for each picture, and the pass for the
        // normal pictures asks the same way, so a glow stays under its picture.
        const Engine::Geometry::CVector2 at = m_puzzle.GetSignPosition(int32_t(i));
        Engine::Graphics::DrawRotatedColored(queue, SignSprite(signs[i].kind, 1), at.x, at.y,
                                             m_puzzle.GetSignAngle(int32_t(i)), CirclesWhite(signs[i].glow * pulse));
    }
    // Targets have a fixed place and are drawn unturned, hence the angle of 0.
    for (const CCirclesPuzzle::CStaticSign& target : m_puzzle.GetStaticSigns()) {
        if (target.glow <= 0.0f)
            continue;
        Engine::Graphics::DrawRotatedColored(queue, SignSprite(target.kind, 1), target.x, target.y, 0.0f,
                                             CirclesWhite(target.glow * pulse));
    }
    queue.Flush(false);
    // Targets come before the pictures, so a picture standing on a target covers it.
    for (const CCirclesPuzzle::CStaticSign& target : m_puzzle.GetStaticSigns()) {
        Engine::Graphics::DrawRotatedColored(queue, SignSprite(target.kind, 0), target.x, target.y, 0.0f, 0xFFFFFFFFu);
    }
    for (size_t i = 0; i < signs.size(); ++i) {
        const Engine::Geometry::CVector2 at = m_puzzle.GetSignPosition(int32_t(i));
        Engine::Graphics::DrawRotatedColored(queue, SignSprite(signs[i].kind, 0), at.x, at.y,
                                             m_puzzle.GetSignAngle(int32_t(i)), 0xFFFFFFFFu);
    }
    // The board has to be sent off before the base renders, or the queued pictures would end up
    // over the dialogs.
    queue.Flush(false);
    CHotelMiniGamePart::Render();
}

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGameCircles::CreateMenu()
{
    return new CHotelMiniGameCirclesMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGameCircles::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGameCirclesData(application);
}

// The text is looked up at each call in the locale active at that moment. Without an active locale
// this throws, with the key in the message, instead of using a null pointer.
Engine::CString CHotelMiniGameCircles::GetHelpText() const
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameCircles : FAILED : no locale is active to look up '%s'",
                                 kCirclesScreenHelpKey);
    return locale->FindString(kCirclesScreenHelpKey);
}

namespace HotelMiniGames {

void RegisterMiniGameCircles()
{
    // The maker captures nothing and creates a new screen on each call; the returned ref_ptr holds
    // the reference to it.
    RegisterMiniGameMaker(HotelShell::kMiniGameCircles, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(new CHotelMiniGameCircles(&partManager));
    });
}

} // namespace HotelMiniGames
