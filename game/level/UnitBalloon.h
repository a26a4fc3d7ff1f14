#pragma once
// HotelObjects::CUnitBalloon: the texts over a unit's head. The help balloon shows a hint the
// tutorial or a quest attached to the unit, or, in turns with the other character, a
// complaint about a low need; the dog's balloon lists the items it asks for; the floating
// messages report a need's star change; and a teleport's question waits here for the player.
// The unit's update advances it once per step; the level's overlay pass draws balloons and
// messages in screen pixels.
//
// It reads back from its unit: the level, the unit's place, state, selection, pattern and
// needs, and its rectangle and display cell for the drawing.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/core/io/Archive.h"

namespace HotelObjects {

class CHotelUnit;

class CUnitBalloon
{
public:
    // A help balloon's text that the tutorial or a quest attaches to the unit. Saved record:
    // text (string), near (byte), object id (int32), squared radius (float32), then the room
    // list as a count (int32) and the ids (int32 each).
    struct CHelpItem
    {
        CHelpItem() = default;
        CHelpItem(const Engine::CString& itemText, bool nearObject, int32_t object, float radius,
                  std::vector<int32_t> roomIds);
        // Reading refuses a negative room count or one larger than the bytes left with the
        // archive's read error.
        void Serialize(::CArchive& archive);

        Engine::CString text;
        // 0: applies anywhere; 1: only near the object.
        uint8_t nearFlag = 0;
        int32_t objectId = -1;
        float squaredRadius = 0.0f;
        // Empty: every room.
        std::vector<int32_t> rooms;
    };

    // A floating message over the unit (a need's star level changed); it lives four seconds.
    struct SMessage
    {
        Engine::CString title;
        Engine::CString amount;
        float progress = 0.0f;
    };

    explicit CUnitBalloon(CHotelUnit& unit) : m_unit(unit) {}
    CUnitBalloon(const CUnitBalloon&) = delete;
    CUnitBalloon& operator=(const CUnitBalloon&) = delete;

    // The help items, the balloon's item ids and the floating messages.
    const std::vector<CHelpItem>& GetHelpItems() const { return m_helpItems; }
    void AddHelpItem(const CHelpItem& item) { m_helpItems.push_back(item); }
    const std::vector<int32_t>& GetBalloonItemIds() const { return m_balloonItemIds; }
    void SetBalloonItemIds(const std::vector<int32_t>& ids, int32_t itemsId);
    const std::vector<SMessage>& GetMessages() const { return m_messages; }
    void AddMessage(const Engine::CString& title, const Engine::CString& amount);

    // Help items: with add, the item is appended, the show and hide times kept and the
    // balloon cycle starts after `delay` whole seconds; without, the current help text is
    // cleared and the first item of that text (and object, when one is given) removed.
    void SetHelpItem(float delay, bool add, const Engine::CString& text, int32_t showTime, int32_t hideTime,
                     int32_t objectId, float radius, const std::vector<int32_t>& rooms);
    // The first item without "near", else the first near item that applies here, gives the
    // current help text; none: the balloon clock restarts from 0 (false).
    bool FindHelpItem();
    // The dog's balloon of items: show replaces the list, otherwise it is emptied.
    void SetBalloonItems(bool show, const std::vector<int32_t>& items, int32_t itemsId);
    bool IsBalloonShown() const;
    // Over the unit's head, in screen pixels (the level's overlay pass).
    void DrawHelpBalloon(Engine::Graphics::CDrawQueue& queue);
    void DrawMessages(Engine::Graphics::CDrawQueue& queue);
    // The icon of an item of the dog's balloon and its scale (null when there is none).
    Engine::Graphics::SprFile::CAnimSpriteInstance* GetItemIcon(int32_t itemId, float& scale) const;

    // The steps of the unit's update that belong to the balloon, in the update's order: the
    // messages rise and fade; the alpha follows its fade; the dog's balloon shows exactly
    // while it lists items, a character's help or need balloon decides whether it shows and
    // with which text.
    void UpdateMessages(float dt);
    void UpdateBalloonAlpha(float dt);
    void UpdateBalloon();

    // The help items and the balloon's item ids of the saved record (HotelUnitSave.cpp).
    void SerializeItems(::CArchive& archive);

    Engine::CString helpText;
    Engine::CString balloonText;
    int32_t hintTextWidth = 0;
    float balloonClock = 0.0f;
    int32_t helpShowTime = 0;
    int32_t helpHideTime = 0;
    int32_t needCycleIndex = 0;
    uint8_t balloonShowsNeed = 0;
    uint8_t balloonVisible = 0;
    float balloonAlpha = 0.0f;
    // The measured balloon text (width, height).
    Engine::Geometry::CPoint balloonSize;
    // The balloon alpha's running fade (none between fades).
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> balloonAlphaCurve;

    // A question for the player (a teleport's, set by the teleport command and answered by
    // the level): show it, wait for the answer, and its text.
    uint8_t questionShow = 0;
    uint8_t questionWait = 0;
    Engine::CString questionText;

private:
    void UpdateHelpBalloon();

    CHotelUnit& m_unit;
    std::vector<CHelpItem> m_helpItems;
    std::vector<int32_t> m_balloonItemIds;
    int32_t m_balloonItemsId = -1;
    std::vector<SMessage> m_messages;
};

} // namespace HotelObjects
