/*
 * Draws the medals of the achievements panel and chooses which of them look earned.
 * UpdateAchievementIcons writes a frame number into each medal's sprite prototype, and Draw later
 * hands that same prototype to the draw queue, so changed counts show only after another update.
 * Both loops skip object 0, which GetPreferredSize measures instead. The three methods reach the
 * objects through LayerObjects and treat its null result like an empty layer.
 */
#include "game/gamescreen/HotelAchieveDlg.h"

#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/render2d/DrawQueue.h"

namespace {

// The medals are queued blended and filtered.
constexpr uint32_t kMedalDrawFlags = 0x44;
constexpr int32_t kEarnedFrame = 0;
constexpr int32_t kNotEarnedFrame = 1;
constexpr const char kMedalKindProperty[] = "type";

const std::vector<PlaceSDK::CPlaceObject*>* LayerObjects(const Engine::Graphics::PlaceFile::CPlaceFileLayer* layer)
{
    return layer && layer->GetLayer() ? &layer->GetLayer()->GetObjects() : nullptr;
}

} // namespace

CHotelAchieveDlgInnerRect::CHotelAchieveDlgInnerRect() : CHotelBaseControl(false) {}

CHotelAchieveDlgInnerRect::~CHotelAchieveDlgInnerRect() = default;

void CHotelAchieveDlgInnerRect::Draw(Engine::Controls::CControlsDrawContext& context)
{
    const std::vector<PlaceSDK::CPlaceObject*>* objects = LayerObjects(layer);
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    if (!objects || !queue)
        return;
    for (size_t i = 1; i < objects->size(); ++i) {
        PlaceSDK::CPlaceObject* object = (*objects)[i];
        Engine::Graphics::SprFile::CAnimSpriteInstance* sprite =
            object ? Engine::Controls::GetPlaceSpriteInstance(*object) : nullptr;
        if (!sprite)
            continue;
        const PlaceSDK::CPlaceTransform& t = object->Transform();
        // The pivot's share of the scaled size leads from the position to the corner, and floor of
        // the sum plus 0.5 rounds to a whole pixel, halves upward: position 100, size 41, scale 1
        // and pivot 0.5 give 79.5, drawn at 80.
        const float left = std::floor(t.position.x - t.size.x * t.scale.x * t.pivot.x + 0.5f);
        const float top = std::floor(t.position.y - t.size.y * t.scale.y * t.pivot.y + 0.5f);
        Engine::Graphics::CDrawCommand* command = queue->AllocCommand();
        command->Assign(sprite->GetPrototype());
        // Position and flags are set after Assign, so nothing it fills in from the prototype can
        // replace them.
        command->x = float(int32_t(left));
        command->y = float(int32_t(top));
        command->flags = kMedalDrawFlags;
        queue->CommitCommand();
    }
    queue->FlushIfPending();
}

SControlSize CHotelAchieveDlgInnerRect::GetPreferredSize(bool withMargins)
{
    const std::vector<PlaceSDK::CPlaceObject*>* objects = LayerObjects(layer);
    SControlSize size;
    if (objects && !objects->empty() && (*objects)[0]) {
        int32_t x = 0, y = 0;
        Engine::Controls::GetPlaceObjectRect(*(*objects)[0], x, y, size.width, size.height);
    }
    // The margins are added even when no object was measured, so the result is then the margins
    // alone.
    if (withMargins) {
        size.width += marginLeft + marginRight;
        size.height += marginTop + marginBottom;
    }
    return size;
}

void CHotelAchieveDlgInnerRect::UpdateAchievementIcons(CHotelAchieveDlgInnerRect* panel,
                                                       std::map<int32_t, int32_t>& counts)
{
    const std::vector<PlaceSDK::CPlaceObject*>* objects = panel ? LayerObjects(panel->layer) : nullptr;
    if (!objects)
        return;
    std::map<int32_t, int32_t> seen;
    for (size_t i = 1; i < objects->size(); ++i) {
        PlaceSDK::CPlaceObject* object = (*objects)[i];
        if (!object)
            continue;
        int32_t kind = 0;
        Engine::Controls::ReadIntProperty(*object, kMedalKindProperty, kind);
        // Counts the medals of this kind met so far. With a count of 2 and three medals of the
        // kind, shown is 0, 1 and 2, so the first two are earned and the third is not.
        int32_t& shown = seen[kind];
        const bool earned = shown < counts[kind];
        // Advances before the sprite is looked up, so a medal without a sprite still uses up one
        // of its kind's earned places.
        ++shown;
        if (Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = Engine::Controls::GetPlaceSpriteInstance(*object))
            sprite->GetPrototype().frame = earned ? kEarnedFrame : kNotEarnedFrame;
    }
}
