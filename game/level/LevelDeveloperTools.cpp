// The level's tools for its developers: keys that switch developer aids, two overlays drawn
// over the level (the walkability grid and a text block about the pointer), and the load's
// check of the item texts missing from the locale.
//
// The keys make the game trivial (instant work, free hints, stages completed without a word),
// so they exist only while the application runs in debug mode ("Settings.xml" debug_mode):
// the game screen hands the keyboard to the developer keys then and never otherwise, and even
// then a hidden chord (D, E and V held together) must come first. (Letters only: the
// window layer reports Ctrl and Alt as keys without a side, which have no key code here.) None of the
// switches is saved.
//
// Keys (DirectInput codes), each acting on the step it goes down:
//   F5 text overlay, F6 fast work, F7 instant camera, F8 grid overlay, Num Lock stage switch,
//   Scroll Lock mini-game switch, Numpad 7 free dog hints, G automatic dog hint, F10 dumps of
//   the stages and objects, H one automatic quest check, "[" fifteen of them half a second
//   apart.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/base/Color.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelDeveloperTools.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/GamePlaceObject.h"

using Engine::CString;
using HotelObjects::IGameObject;

namespace {

// DirectInput key codes.
constexpr int kDevKeyD = 0x20;
constexpr int kDevKeyE = 0x12;
constexpr int kDevKeyV = 0x2F;
constexpr int kDevKeyF5 = 0x3F;
constexpr int kDevKeyF6 = 0x40;
constexpr int kDevKeyF7 = 0x41;
constexpr int kDevKeyF8 = 0x42;
constexpr int kDevKeyF10 = 0x44;
constexpr int kDevKeyNumLock = 0x45;
constexpr int kDevKeyScrollLock = 0x46;
constexpr int kDevKeyNumpad7 = 0x47;
constexpr int kDevKeyG = 0x22;
constexpr int kDevKeyH = 0x23;
constexpr int kDevKeyLeftBracket = 0x1A;

constexpr int32_t kQuestCheckRepeatCount = 15;
constexpr double kQuestCheckRepeatPeriod = 0.5;

struct SDevKey
{
    int key;
    CLevelDeveloperTools::ESwitch which;
};
constexpr SDevKey kDevSwitchKeys[] = {
    {kDevKeyF5, CLevelDeveloperTools::kDevTextOverlay},      {kDevKeyF6, CLevelDeveloperTools::kDevWork},
    {kDevKeyF7, CLevelDeveloperTools::kDevInstantCamera},    {kDevKeyF8, CLevelDeveloperTools::kDevGridOverlay},
    {kDevKeyNumLock, CLevelDeveloperTools::kDevStage},       {kDevKeyScrollLock, CLevelDeveloperTools::kDevMiniGame},
    {kDevKeyNumpad7, CLevelDeveloperTools::kDevDogHint},     {kDevKeyG, CLevelDeveloperTools::kDevAutoHint},
};

// The grid overlay starts this many rows above the view's top corner, so that tall cells
// reaching into the view from above are drawn too.
constexpr int32_t kDebugGridRowsAbove = 35;
constexpr const char* kDebugTileSprite = "tile";
constexpr float kDebugTextX = 0.0f;
constexpr float kDebugTextY = 280.0f;
constexpr float kDebugClockY = 70.0f;
constexpr const char* kDebugFont = HotelShell::kSmallFont;
constexpr const char* kItemTextFormat = "ITEM_%i";
constexpr int32_t kCheckedIdLimit = 100000;

// A data name as one log line: control characters (a line break in a place file's object
// name, an escape sequence) become spaces.
std::string PrintableName(const CString& text)
{
    std::string out(text.c_str());
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

} // namespace

// ---- Keys ----

void CLevelDeveloperTools::HandleKeys(double dt)
{
    CHotelPartManager* partManager = m_level.GetPartManager();
    CHotelGameApplication* application = partManager ? partManager->GetApplication() : nullptr;
    Engine::CInputDevices* devices = application ? application->GetInputDevices() : nullptr;
    const Engine::CKeyboardState* keyboard = devices ? devices->GetKeyboard() : nullptr;
    if (!keyboard)
        return;
    // Nothing before the chord.
    if (!m_keysEnabled) {
        if (keyboard->current[kDevKeyD] && keyboard->current[kDevKeyE] && keyboard->current[kDevKeyV]) {
            m_keysEnabled = true;
            CLog::Get().WriteLine("CHotelLevel::HandleDeveloperKeys(...) : Developer keys enabled");
        }
        return;
    }
    // The switches.
    for (const SDevKey& key : kDevSwitchKeys)
        if (keyboard->IsKeyPressedNow(key.key))
            m_switches[key.which] = !m_switches[key.which];
    // Dumps.
    if (keyboard->IsKeyPressedNow(kDevKeyF10)) {
        if (IHotelQuestManager* quests = m_level.GetQuestManager())
            quests->DumpStages();
        m_level.Diagnostics().DumpObjects();
    }
    // Quest checks.
    if (keyboard->IsKeyPressedNow(kDevKeyH))
        m_level.StageFlow().questCheckPending = true;
    if (keyboard->IsKeyPressedNow(kDevKeyLeftBracket))
        m_questCheckRepeats = kQuestCheckRepeatCount;
    // The repeats: each waits for the previous check to be done.
    if (!m_level.StageFlow().questCheckPending && m_questCheckRepeats != 0) {
        m_questCheckRepeatTimer += dt;
        if (m_questCheckRepeatTimer > kQuestCheckRepeatPeriod) {
            m_questCheckRepeatTimer = 0.0;
            --m_questCheckRepeats;
            m_level.StageFlow().questCheckPending = true;
        }
    } else {
        m_questCheckRepeatTimer = 0.0;
    }
}

// ---- Overlays ----

void CLevelDeveloperTools::DrawDebugInfo()
{
    if (GetSwitch(kDevGridOverlay))
        DrawDebugGrid();
    if (GetSwitch(kDevTextOverlay))
        DrawDebugText();
}

void CLevelDeveloperTools::DrawDebugGrid()
{
    Engine::Graphics::CGraphics* device = m_level.Drawing().GetDevice();
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& controls = m_level.Resources().GetControlsSprites();
    if (!device || !controls)
        return;
    m_level.Drawing().ResetDrawState();
    Engine::Graphics::CAnimSpriteInstance* tile = nullptr;
    try {
        tile = controls->GetAnimSpriteInstance(CString(kDebugTileSprite));
    } catch (const std::exception& error) {
        if (m_level.Diagnostics().FirstNotice("debug.tile"))
            CLog::Get().WriteLine("CHotelLevel::DrawDebugInfo() : No grid overlay (%s)", error.what());
        return;
    }
    const int32_t width = device->GetCurrentMode().width;
    const int32_t height = device->GetCurrentMode().height;
    // The cell range of the view's four corners.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const Engine::Geometry::CRectF& view = m_level.Camera().GetVisibleRect();
    for (const float x : {view.left, view.right})
        for (const float y : {view.top, view.bottom}) {
            const Engine::Geometry::CVector2 cell = m_level.Navigation().WorldToCell(x, y);
            minX = std::min(minX, cell.x);
            maxX = std::max(maxX, cell.x);
            minY = std::min(minY, cell.y);
            maxY = std::max(maxY, cell.y);
        }
    const Engine::Geometry::CPoint offset = m_level.Camera().GetDrawOffset();
    const uint32_t white = Engine::CColor::ToPacked(1.0f, 1.0f, 1.0f, 1.0f);
    const uint32_t black = Engine::CColor::ToPacked(0.0f, 0.0f, 0.0f, 1.0f);
    Engine::Graphics::CDrawQueue queue(device);
    queue.EnableSort(false);
    for (int32_t row = int32_t(std::floor(minY)) - kDebugGridRowsAbove; row <= int32_t(std::ceil(maxY)); ++row) {
        for (int32_t column = int32_t(std::floor(minX)); column <= int32_t(std::ceil(maxX)); ++column) {
            const Engine::Geometry::CVector2 world = m_level.Navigation().CellToWorld(float(column), float(row));
            const float x = world.x + float(offset.x);
            const float y = world.y + float(offset.y);
            if (x < 0.0f || y < 0.0f || x >= float(width) || y >= float(height))
                continue;
            const bool inside =
                column >= 0 && row >= 0 && column < m_level.Navigation().GetGridWidth() && row < m_level.Navigation().GetGridHeight();
            tile->SetFrame(!inside || m_level.Navigation().IsCellSet(m_level.Navigation().GetBlockMask(), column, row) ? 1 : 0);
            Engine::Graphics::DrawCenteredScaled(queue, *tile, x, y, 1.0f, 1.0f, white);
            if (!inside || m_level.Navigation().IsCellSet(m_level.Navigation().GetRoomBlockMask(), column, row))
                Engine::Graphics::DrawCenteredScaled(queue, *tile, x, y, 1.0f, 1.0f, black);
        }
    }
    queue.FlushIfPending();
}

void CLevelDeveloperTools::DrawDebugText()
{
    Engine::Graphics::CGraphics* device = m_level.Drawing().GetDevice();
    const Engine::ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    CHotelPartManager* partManager = m_level.GetPartManager();
    if (!device || !resources || !partManager)
        return;
    Engine::ref_ptr<Engine::Graphics::CFont> font;
    try {
        font = resources->GetFont(kDebugFont);
    } catch (const std::exception&) {
        return;
    }
    if (!font)
        return;
    m_level.Drawing().ResetDrawState();
    // The cursor's world point (read without touching the pointer input's own state) and its
    // cell unrounded.
    const Engine::Geometry::CPoint pointer = m_level.PointerInput().CursorWorldPoint();
    const Engine::Geometry::CVector2 cell = m_level.Navigation().WorldToCell(float(pointer.x), float(pointer.y));
    IHotelQuestManager* quests = m_level.GetQuestManager();
    std::string text;
    text += Engine::FormatString("Stage: %i\r\n", quests ? quests->GetCurrentStageIndex() - 1 : -1)
                .c_str();
    text += Engine::FormatString("Mouse Map: %d,%d Mouse ISO: %.3f,%.3f\r\n", pointer.x, pointer.y,
                                 double(cell.x), double(cell.y))
                .c_str();
    for (const Engine::weak_ptr<IGameObject>& weak : m_level.PointerInput().GetHoverList()) {
        const Engine::ref_ptr<IGameObject> object = weak.Lock();
        if (!object)
            continue;
        text += Engine::FormatString("%s %i Active: %i Hoverable: %i Capturable: %i\r\n",
                                     PrintableName(object->GetName()).c_str(), object->hovered ? 1 : 0,
                                     object->activated ? 1 : 0, (object->flagWord & 0x10) == 0 ? 1 : 0,
                                     (object->flagWord & 0x20) == 0 ? 1 : 0)
                    .c_str();
    }
    const uint32_t red = Engine::CColor::ToPacked(1.0f, 0.0f, 0.0f, 1.0f);
    const float width = float(device->GetCurrentMode().width);
    const float height = float(device->GetCurrentMode().height);
    {
        Engine::Graphics::CTextTool tool(device);
        tool.SetFont(font);
        tool.SetColor(red);
        tool.PrintUtf8(text.c_str(), kDebugTextX, kDebugTextY, width, height - kDebugTextY, 1.0f, 1.0f, 0, 0);
    }
    const CString clock = Engine::FormatString(
        "No quests time: %.1f", quests ? double(quests->GetDogHintClock()) : 0.0);
    Engine::Graphics::CTextTool tool(device);
    tool.SetFont(font);
    tool.SetColor(red);
    tool.PrintUtf8(clock.c_str(), kDebugTextX, kDebugClockY, width, height - kDebugClockY, 1.0f, 1.0f, 0, 0);
}

// ---- The load's check ----

void CLevelDeveloperTools::CheckStrings() const
{
    CLog& log = CLog::Get();
    log.BeginSection("Checking Strings");
    Engine::CLocaleManager* locale = GetHotelLocale();
    for (const auto& [id, object] : m_level.Objects().GetObjectMap()) {
        if (!object)
            continue;
        if (object->inventoryType == 0) {
            const auto* placed = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get());
            const bool ownEmitter = placed && placed->ownEmitter != 0;
            if (id >= kCheckedIdLimit || ownEmitter || object->isActive != 0)
                continue;
        }
        const CString key = Engine::FormatString(kItemTextFormat, id);
        if (!locale || !locale->HasString(key.c_str()))
            log.WriteLine("%s=\"%s\"", key.c_str(), PrintableName(object->GetName()).c_str());
    }
    log.EndSection();
}
