// The level's roof parts (CLevelRoofParts): made from the scene's roof layer at load, stepped
// with the world, and the textures of the roof pictures that nobody sees any more let go once
// a roof has faded; the level asks the game part for the loading pass that makes that happen.
//
// A roof picture is marked not needed, then needed again while its roof part shows or keeps
// its picture. Roof pictures share the atlas pages of their sprite file with other pictures:
// a page that any other picture of the file uses keeps the needed flag it had, so hiding a
// roof never takes a texture from something else on screen.
#include <map>
#include <set>

#include "engine/placefile/PlaceFileObject.h"
#include "engine/placefile/PlaceSpriteFileRef.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/core/base/Exception.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelLayers.h"
#include "game/level/LevelRoofParts.h"
#include "game/level/StableSort.h"
#include "game/shell/HotelPart.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/RoofPart.h"

using Engine::Graphics::SprFile::CAnimSprite;
using Engine::Graphics::SprFile::CSprBitmap;

namespace {

// The loaded sprite of a roof part's main picture, or null.
CAnimSprite* RoofSprite(const HotelObjects::CHotelRoofPart& roof)
{
    const CHotelPlaceObject& link = roof.GetMainLink();
    if (!link.GetObject() || link.GetObject()->GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    const auto* object = static_cast<const PlaceSDK::CPlaceSpriteObject*>(link.GetObject()->GetObject());
    const auto* reference = dynamic_cast<const Engine::Graphics::PlaceFile::CPlaceSpriteRef*>(object->GetSprite());
    return reference ? reference->GetAnimSprite() : nullptr;
}

template <class F>
void ForEachRoofBitmap(const SprSDK::CSprSprite& sprite, F&& visit)
{
    for (const SprSDK::CSprFrame& frame : sprite.frames)
        for (const SprSDK::CSprFramePiece& piece : frame.pieces)
            if (piece.bitmap)
                visit(static_cast<CSprBitmap*>(piece.bitmap));
}

} // namespace

void CLevelRoofParts::Load(Engine::Graphics::PlaceFile::CPlaceFileLayer* layer)
{
    for (Engine::Graphics::PlaceFile::CPlaceFileObject* placeObject : HotelLevel::LayerObjects(layer)) {
        if (placeObject->GetKind() == PlaceSDK::kPlaceGroup)
            continue;
        Engine::ref_ptr<HotelObjects::CHotelRoofPart> roof(new HotelObjects::CHotelRoofPart);
        const auto* sprite = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(placeObject->GetObject());
        if (placeObject->GetKind() != PlaceSDK::kPlaceSprite || !sprite || !sprite->GetSprite())
            throw Engine::CException(HotelLevel::kRoofPartWithoutSprite, placeObject->GetName().c_str());
        roof->Init(&m_level, placeObject);
        roof->UpdateAnchorPoints();
        m_parts.push_back(roof);
    }
    HotelLevel::StableMergeSort(m_parts, [](const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& a,
                                const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& b) {
        return a->sortDepth < b->sortDepth;
    });
}

void CLevelRoofParts::Unload()
{
    for (const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_parts)
        roof->Shutdown();
    m_parts.clear();
}

HotelObjects::CHotelRoofPart* CLevelRoofParts::Find(int32_t id) const
{
    for (const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_parts)
        if (roof->id == id)
            return roof.Get();
    return nullptr;
}

void CLevelRoofParts::Step(double dt, double t)
{
    for (const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_parts)
        roof->Update(dt, t);
}

void CLevelRoofParts::RefreshSprites()
{
    std::map<CSprBitmap*, bool> before;
    std::set<const SprSDK::CSprSprite*> hidden;
    std::set<Engine::Graphics::SprFile::CSprFile*> files;
    for (const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_parts)
        if (CAnimSprite* sprite = RoofSprite(*roof)) {
            ForEachRoofBitmap(*sprite, [&before](CSprBitmap* bitmap) { before.emplace(bitmap, bitmap->needed); });
            files.insert(sprite->GetFile());
            sprite->SetBitmapsNeeded(false);
        }
    for (const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_parts) {
        CAnimSprite* sprite = RoofSprite(*roof);
        if (!sprite)
            continue;
        if (roof->IsVisible() || roof->dontUnloadSprite)
            sprite->SetBitmapsNeeded(true);
        else
            hidden.insert(sprite);
    }
    // Pages that other pictures of the same files use keep their flag; a page shared with a
    // roof that still shows is needed already.
    for (Engine::Graphics::SprFile::CSprFile* file : files) {
        if (!file)
            continue;
        for (const SprSDK::CSprSprite* sprite : file->GetLibrary().GetSprites()) {
            if (!sprite || hidden.count(sprite))
                continue;
            bool isRoof = false;
            for (const Engine::ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_parts)
                isRoof = isRoof || RoofSprite(*roof) == sprite;
            if (isRoof)
                continue;
            ForEachRoofBitmap(*sprite, [&before](CSprBitmap* bitmap) {
                const auto found = before.find(bitmap);
                if (found != before.end())
                    bitmap->needed = found->second;
            });
        }
    }
}

void CHotelLevel::RequestLoadingPass()
{
    if (!m_partManager || !m_partManager->GetGamePart())
        return;
    CHotelPart& part = *m_partManager->GetGamePart();
    part.loadingRequested = true;
    // Without the progress display: the part manager repaints once and keeps the time out of
    // the game clock.
    part.quietLoading = true;
}
