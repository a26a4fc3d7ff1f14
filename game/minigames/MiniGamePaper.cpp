#include "game/minigames/MiniGamePaper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Locale.h"
#include "engine/core/text/TextScan.h"
#include "engine/graphics/Graphics.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/reflection/Reflection.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "engine/scene/Scene.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/UiRegistration.h"

namespace HotelMiniGames::PaperLocal {

namespace PaperPF = Engine::Graphics::PlaceFile;

constexpr const char* kPaperReceiversKey = "MINIGAME_PAPER_VARIANT_%d_RECEIVERS";
constexpr const char* kPaperSenderKey = "MINIGAME_PAPER_VARIANT_%d_SENDER";
constexpr const char* kPaperUnitNameKey = "VIDEO_UNIT_%d";
constexpr const char* kPaperAttachDistance = "MINIGAME_PAPER_ATTACH_DISTANCE";
constexpr const char* kPaperMaxShiftX = "MINIGAME_PAPER_MAX_X_SHIFT";
constexpr const char* kPaperMaxShiftY = "MINIGAME_PAPER_MAX_Y_SHIFT";
constexpr const char* kPaperIconsLayer = "icons";
constexpr const char* kPaperAvatarObject = "avatar";
constexpr const char* kPaperTableObject = "table";
constexpr const char* kPaperParseError = "Can't parse receivers string '%s'";
// The two units whose avatar is drawn as it is in the icon file, not mirrored.
constexpr int32_t kPaperUnflippedUnits[] = {4, 7};
// Text layout flags: wrapped lines; centred vertically too; names centred both ways.
constexpr uint32_t kPaperWrap = 0x40;
constexpr uint32_t kPaperWrapCentred = 0x60;
constexpr uint32_t kPaperNameFlags = 0x61;
constexpr double kPaperIconDelay = 1.0;
constexpr float kPaperReadingFade = 1000.0f;

int32_t PaperRound(float v) { return int32_t(std::floor(v + 0.5f)); }

// The object's unrounded box in its file's coordinates.
void PaperObjectBox(const PlaceSDK::CPlaceObject& object, float& l, float& t, float& r, float& b)
{
    const PlaceSDK::CPlaceTransform& x = object.Transform();
    const float w = x.size.x * x.scale.x, h = x.size.y * x.scale.y;
    l = x.position.x - w * x.pivot.x;
    t = x.position.y - h * x.pivot.y;
    r = x.position.x + w * (1.0f - x.pivot.x);
    b = x.position.y + h * (1.0f - x.pivot.y);
}

Engine::CLocaleManager& PaperLocale(const char* key)
{
    Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGamePaper : FAILED : no locale is active to look up '%s'", key);
    return *locale;
}

bool ReadingFromInventory(CHotelPartManager& parts)
{
    auto* game = parts.GetGamePart().IsAlive() ? Engine::DynamicCast<CHotelGamePart>(parts.GetGamePart().Get()) : nullptr;
    CHotelLevel* level = game ? game->GetLevel() : nullptr;
    return level && level->MiniGames().IsFromPaper();
}

} // namespace HotelMiniGames::PaperLocal

using namespace HotelMiniGames::PaperLocal;

// ---- Menu ----

Engine::CString CHotelMiniGamePaperMenu::GetExtraPlaceFile() const
{
    const CHotelMiniGamePart* part = GetPart();
    const int32_t variant = part ? part->GetVariant() : 0;
    if (variant == 9 || variant == 11)
        return Engine::FormatString(HotelShell::kPaperMenuPlaceFormat, variant);
    return Engine::CString();
}

// ---- The screen ----

CHotelMiniGamePaper::CHotelMiniGamePaper(CHotelPartManager* partManager, bool readingOnly)
    : CHotelMiniGamePart(partManager)
{
    finished = readingOnly;
    promptFlag = readingOnly;
    // The second dialog of the letters with a menu of their own stays in front.
    extraDialogUnder = false;
}

CHotelMiniGamePaper::~CHotelMiniGamePaper()
{
    board.group.clear();
    board.candidates.clear();
    board.pieces.clear();
    texts.clear();
    placeFile.Reset();
    receiveFile.Reset();
    sendFile.Reset();
}

Engine::Graphics::CGraphics* CHotelMiniGamePaper::GetDevice() const
{
    CHotelGameApplication* application = GetPartManager() ? GetPartManager()->GetApplication() : nullptr;
    return application ? application->GetGraphics() : nullptr;
}

int32_t CHotelMiniGamePaper::GetOffsetX() const { return GetMenu() ? GetMenu()->offsetX : 0; }
int32_t CHotelMiniGamePaper::GetOffsetY() const { return GetMenu() ? GetMenu()->offsetY : 0; }

std::vector<int32_t> CHotelMiniGamePaper::ParseReceivers(const Engine::CString& text, const char* key)
{
    std::vector<int32_t> ids;
    int position = 0;
    for (;;) {
        int value = 0;
        if (Engine::ParseIntChecked(position, text, value) != Engine::EScanResult::Ok)
            throw Engine::CException(kPaperParseError, key);
        ids.push_back(value);
        if (position >= int(text.GetLength()))
            return ids;
        if (text.c_str()[position] != ',')
            throw Engine::CException(kPaperParseError, key);
        ++position;
    }
}

int32_t CHotelMiniGamePaper::ParseSender(const Engine::CString& text, const char* key)
{
    int position = 0, value = 0;
    if (Engine::ParseIntChecked(position, text, value) != Engine::EScanResult::Ok)
        throw Engine::CException(kPaperParseError, key);
    return value;
}

void CHotelMiniGamePaper::ReadPeople()
{
    const Engine::CString receiversKey = Engine::FormatString(kPaperReceiversKey, GetVariant());
    Engine::CLocaleManager& locale = PaperLocale(receiversKey.c_str());
    if (locale.HasString(receiversKey.c_str()))
        receivers = ParseReceivers(locale.FindString(receiversKey.c_str()), receiversKey.c_str());
    const Engine::CString senderKey = Engine::FormatString(kPaperSenderKey, GetVariant());
    if (locale.HasString(senderKey.c_str()))
        sender = ParseSender(locale.FindString(senderKey.c_str()), senderKey.c_str());
}

void CHotelMiniGamePaper::Start(double dt, double t)
{
    // The common screen first: its data, its menu and the skip button.
    CHotelMiniGamePart::Start(dt, t);
    HotelData::CHotelMiniGameData* data = GetData();
    // The icon files must hold what the drawing asks for.
    receiveFile = data->GetPlaceFileManager()->FindPlaceFile(HotelShell::kLettersIconsReceivePlace);
    sendFile = data->GetPlaceFileManager()->FindPlaceFile(HotelShell::kLettersIconsSendPlace);
    for (PaperPF::CPlaceFile* icons : {receiveFile.Get(), sendFile.Get()}) {
        PaperPF::CPlaceFileLayer* layer = FindBoardLayer(*icons, kPaperIconsLayer);
        PaperPF::GetSpriteRegion(*PaperPF::GetObject(*layer, kPaperAvatarObject));
        PaperPF::GetObject(*layer, kPaperTableObject);
    }
    // The letter's receivers and sender from the locale.
    ReadPeople();
    // The variant's place file, with the layers the letter needs.
    placeFile = data->GetPlaceFileManager()->FindPlaceFile(
        Engine::FormatString(HotelShell::kPaperVariantPlaceFormat, GetVariant()));
    // Its first object bounds the pieces when they are drawn.
    FirstBoardObject(*FindBoardLayer(*placeFile, kPaperBackgroundLayer));
    FindBoardLayer(*placeFile, kPaperPiecesLayer);
    PaperPF::CPlaceFileLayer* textLayer = FindBoardLayer(*placeFile, kPaperTextLayer);
    // The pieces, scattered about the middle of the screen, their seams linked.
    const float attach = GetPartManager()->GetFloatSetting(kPaperAttachDistance);
    int32_t width = 1024, height = 768;
    GetMenu()->GetReferenceSize(width, height);
    board.Build(*placeFile, attach, GetPartManager()->GetIntSetting(kPaperMaxShiftX),
                GetPartManager()->GetIntSetting(kPaperMaxShiftY), width, height, random);
    // The pieces are drawn clipped to the table: a dragged piece stays on it.
    {
        float l = 0, t = 0, r = 0, b = 0;
        PaperObjectBox(*FirstBoardObject(*FindBoardLayer(*placeFile, kPaperBackgroundLayer)), l, t, r, b);
        board.SetTable(PaperRound(l), PaperRound(t), PaperRound(r), PaperRound(b));
    }
    // A letter without pieces has nothing to solve.
    if (board.pieces.empty()) {
        finished = true;
        CHotelMiniGameMenu::ShowSkipButton(GetMenu()->GetMiniGameDlg(), false);
    }
    // The text blocks of the letter, in the small font and their own colour, laid out in pages.
    Engine::ref_ptr<Engine::Graphics::CFont> font = GetPartManager()->GetCommonData()
                                                ? GetPartManager()->GetCommonData()->GetFont(HotelShell::kSmallFont)
                                                : Engine::ref_ptr<Engine::Graphics::CFont>();
    for (PlaceSDK::CPlaceObject* object : textLayer->GetLayer()->GetObjects()) {
        PaperPF::CPlaceFileObject* companion = PaperPF::CPlaceFileObject::Of(object);
        if (!companion)
            continue;
        Engine::ref_ptr<CPaperText> text(new CPaperText(this, *companion));
        texts.push_back(text);
        text->SetFont(font);
        const Engine::CColor& c = object->GetColor();
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        // The engine's packed colour: red in the low byte, alpha in the high byte.
        text->colour = (byte(c.a) << 24) | (byte(c.b) << 16) | (byte(c.g) << 8) | byte(c.r);
        text->Layout();
    }
    // The page buttons and label.
    BindPageButtons();
    UpdatePageControls();
}

void CHotelMiniGamePaper::OnSkipConfirmed()
{
    board.StoreStartPositions();
    skipRequested = true;
}

void CHotelMiniGamePaper::AdvanceIcons(double t)
{
    if (doneTime < 0.0)
        doneTime = t + kPaperIconDelay;
    const double e = t - doneTime;
    iconAlpha = float(std::clamp(e + 1.0, 0.0, 1.0));
    if (e < 0.0 || !receiveFile)
        return;
    Engine::ref_ptr<Engine::CReferenced> node = receiveFile->GetScene();
    auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(node.Get());
    if (!scene)
        return;
    const Engine::Scene::CSceneInterval& interval = scene->GetInterval();
    const double rate = interval.speed != 0.0f ? double(interval.speed) : 1.0;
    const double length = (interval.endless ? 2147483647.0 : interval.end) / rate - 0.01;
    const double at = length > 0.0 ? std::fmod(e, length) : 0.0;
    receiveFile->EvaluateSubScene(-1, at);
    if (sendFile)
        sendFile->EvaluateSubScene(-1, at);
}

bool CHotelMiniGamePaper::Update(double dt, double t)
{
    // The common screen: help, skip and result.
    if (!CHotelMiniGamePart::Update(dt, t))
        return false;
    CHotelPartManager* parts = GetPartManager();
    // Done once the result shows, there are no pieces, or the letter is only read.
    if (!done && (IsResultBoxShown() || board.pieces.empty() || (promptFlag && !parts->IsInTransition())))
        done = true;
    // The people's avatars fade in once done.
    if (done)
        AdvanceIcons(t);
    // Play: the board follows the pointer until the letter is whole.
    CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg();
    if (!skipRequested && !promptFlag) {
        const Engine::CMouseState* mouse = parts->GetApplication()->GetInputDevices()->GetMouse();
        SPaperPointer pointer;
        pointer.x = int32_t(mouse->x) - GetOffsetX();
        pointer.y = int32_t(mouse->y) - GetOffsetY();
        pointer.leftDown = mouse->currentButtons[0] != 0;
        const bool playing = board.UpdateDrag(dt, pointer);
        if (dialog)
            dialog->cursorKind = board.GetCursorKind();
        if (playing)
            return true;
    } else if (dialog) {
        dialog->cursorKind = CPaperBoard::kCursorArrow;
    }
    // Whole (or skipped, or read): the result, once.
    endTime += float(dt);
    if (!promptFlag)
        ShowMiniGameResult(this);
    // The level learns that the puzzle has ended.
    parts->miniGameFinished = true;
    // The pieces glide home, no longer highlighted.
    assembleTime += float(dt);
    board.ClearHighlights();
    for (const auto& piece : board.pieces)
        piece->UpdateHighlight(dt);
    // The last step of the glide lands every piece at home.
    float s = 1.0f;
    if (!promptFlag && assembleTime < assembleDuration)
        s = float(Engine::KeyFramer::EaseInOut(double(assembleTime / assembleDuration), 1.0, 1.0));
    board.Assemble(s);
    // The text fades in once the pieces are home (at once when only read).
    if (promptFlag || assembleTime > assembleDuration)
        for (const auto& text : texts)
            text->opacity =
                std::min(1.0f, text->opacity + text->fadeSpeed * (promptFlag ? kPaperReadingFade : float(dt)));
    // A second after the end the screen leaves.
    if (!parts->IsInTransition() && endTime > 1.0f)
        return OnMiniGameSolved(this);
    return true;
}

// ---- Drawing ----

void CHotelMiniGamePaper::DrawPiece(CHotelMiniGamePaperPuzzlePart& piece, Engine::Graphics::CGraphics* device)
{
    if (!piece.placeObject || piece.right <= piece.left || piece.bottom <= piece.top)
        return;
    if (piece.placeObject->GetKind() != PlaceSDK::kPlaceSprite)
        return;
    auto& sprite = static_cast<PaperPF::CPlaceFileSpriteObject&>(*piece.placeObject);
    if (!sprite.instance)
        return;
    // Every piece is clipped to the letter's table, the first object of the background.
    const PlaceSDK::CPlaceObject* table = FirstBoardObject(*placeFile->GetLayer(kPaperBackgroundLayer));
    float l = 0, t = 0, r = 0, b = 0;
    PaperObjectBox(*table, l, t, r, b);
    const float ox = float(GetOffsetX()), oy = float(GetOffsetY());
    Engine::Graphics::CDrawQueue queue(device);
    queue.EnableSort(false);
    const float cl = float(PaperRound(l)) + ox, ct = float(PaperRound(t)) + oy;
    queue.SetClipRect(cl, ct, float(PaperRound(r - l)), float(PaperRound(b - t)));
    queue.EnableClip(true);
    const uint32_t alpha = uint32_t(220.0f + 35.0f * std::clamp(piece.highlight, 0.0f, 1.0f));
    Engine::Graphics::DrawImageCentered(queue, *sprite.instance, GetOffsetX() + piece.posX, GetOffsetY() + piece.posY,
                                        (alpha << 24) | 0x00FFFFFFu, 4);
    queue.Flush(false);
}

void CHotelMiniGamePaper::DrawPerson(PaperPF::CPlaceFile& icons, int32_t id, float x, float y, bool mayUnflip)
{
    // Avatar frames are unit ids from 1; a file's unit id below 1 has no picture and no name.
    if (id < 1) {
        if (!m_warnedId) {
            m_warnedId = true;
            CLog::Get().WriteLine("CHotelMiniGamePaper : the letter %d names unit %d, which has no avatar; it is not "
                                  "drawn",
                                  GetVariant(), id);
        }
        return;
    }
    PaperPF::CPlaceFileLayer* layer = icons.GetLayer(kPaperIconsLayer);
    PaperPF::CPlaceFileSpriteObject& avatar = PaperPF::GetSpriteRegion(*PaperPF::GetObject(*layer, kPaperAvatarObject));
    PaperPF::SetSpriteFrame(avatar, id - 1);
    bool& flip = avatar.GetObject()->Flags().flipX;
    const bool keep = flip;
    if (mayUnflip && std::find(std::begin(kPaperUnflippedUnits), std::end(kPaperUnflippedUnits), id) !=
                         std::end(kPaperUnflippedUnits))
        flip = false;
    PaperPF::DrawPlaceFile(icons, x, y, iconAlpha);
    flip = keep;
    // The name in the name box.
    const Engine::CString key = Engine::FormatString(kPaperUnitNameKey, id);
    const Engine::CWideString name = PaperLocale(key.c_str()).FindStringText(key.c_str());
    float l = 0, t = 0, r = 0, b = 0;
    PaperObjectBox(*PaperPF::GetObject(*layer, kPaperTableObject)->GetObject(), l, t, r, b);
    Engine::Graphics::CTextTool tool(GetDevice());
    if (GetPartManager()->GetCommonData())
        tool.SetFont(GetPartManager()->GetCommonData()->GetFont(HotelShell::kSmallFont));
    tool.SetColor((uint32_t(std::clamp(iconAlpha, 0.0f, 1.0f) * 255.0f) << 24) | 0x00FFFFFFu);
    tool.PrintWide(name.c_str(), l + x, t + y, r - l, b - t, 1.0f, 1.0f, kPaperNameFlags, 0);
}

void CHotelMiniGamePaper::Render()
{
    Engine::Graphics::CGraphics* device = GetDevice();
    if (device && placeFile) {
        // Drawn blended.
        device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
        device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA,
                                               Engine::Graphics::BLEND_INV_SRC_ALPHA);
        const float x = float(GetOffsetX()), y = float(GetOffsetY());
        // The desk, the pieces on it, the text.
        PaperPF::DrawLayer(*placeFile->GetLayer(kPaperBackgroundLayer), x, y, 1.0f);
        for (CPaperBoard::CPiece* piece : board.DrawOrder())
            DrawPiece(*piece, device);
        for (const auto& text : texts)
            text->Draw(device);
        // The receivers from the bottom up, and the sender, once done.
        if (done) {
            float v = y;
            for (int32_t id : receivers) {
                if (receiveFile)
                    DrawPerson(*receiveFile, id, x, v, true);
                v -= float(kReceiverStep);
            }
            if (sender >= 0 && sendFile)
                DrawPerson(*sendFile, sender, x, y, false);
        }
    }
    // The menu over the letter.
    CHotelMiniGamePart::Render();
}

// ---- Factory hooks ----

Engine::ref_ptr<CHotelMiniGameMenu> CHotelMiniGamePaper::CreateMenu()
{
    return new CHotelMiniGamePaperMenu(this, GetPartManager());
}

Engine::ref_ptr<HotelData::CHotelMiniGameData> CHotelMiniGamePaper::CreateData(CHotelGameApplication* application)
{
    return new HotelData::CHotelMiniGamePaperData(application);
}

namespace HotelMiniGames {

void RegisterPaperScrollButton()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using Engine::Reflection::CClassRegistration;
    using Engine::Reflection::CReflectionRegistry;
    const char* name = "CHotelMiniGamePaperScrollButton";
    HotelUi::CheckControlLayout<CHotelMiniGamePaperScrollButton>(name);
    using R = CClassRegistration<CHotelMiniGamePaperScrollButton>;
    R::DefineType(Engine::CString(name));
    R::AddBase(CReflectionRegistry::GetInstance()->FindType(Engine::GetClassDesc<CMenuButton>()));
    R::AddDefaultConstructor();
}

void RegisterMiniGamePaper()
{
    RegisterPaperScrollButton();
    RegisterMiniGameMaker(HotelShell::kMiniGamePaper, [](CHotelPartManager& partManager) {
        return Engine::ref_ptr<CHotelMiniGamePartBase>(
            new CHotelMiniGamePaper(&partManager, ReadingFromInventory(partManager)));
    });
}

} // namespace HotelMiniGames
