#pragma once
// CLevelSnow: the falling snow over the level's screen (see LevelSnow.cpp). It owns the snow
// area of the frame and the counts of the last draw; it reads the level's device, screen,
// files, view and rooms through the level it is made with, and changes nothing of the level.
#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/KeptSprite.h"

class CHotelLevel;

class CLevelSnow
{
public:
    static constexpr int32_t kLayers = 3;

    explicit CLevelSnow(const CHotelLevel& level) : m_level(level) {}
    CLevelSnow(const CLevelSnow&) = delete;
    CLevelSnow& operator=(const CLevelSnow&) = delete;

    // Once per frame after the world, with the camera's draw offset; nothing under the
    // software renderer.
    void Draw(const Engine::Geometry::CVector2& drawOffset);
    // The texture of the first frame of the named sprite of "spr/environment.spr" (its instance
    // made on first use); null when the file, the sprite or a live texture is missing.
    Engine::ref_ptr<Engine::Graphics::CTextureHandle> GetEnvironmentTexture(const char* spriteName) const;
    // "spr/environment.spr" of the level's files; null without it.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> FindEnvironmentFile() const;
    // GetEnvironmentTexture's answer from a file already found.
    static Engine::ref_ptr<Engine::Graphics::CTextureHandle>
    EnvironmentTextureOf(const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& file, const char* spriteName);
    // The layer's (0 .. 2) animated texture coordinates of a vertex, from its screen-relative
    // u and v, the draw offset over the screen size and the screen's aspect.
    void AnimateTexCoords(int32_t layer, Engine::Geometry::CTessellator::Vertex& vertex,
                          const Engine::Geometry::CVector2& offset, float aspect) const;
    // The snow area of the last frame (screen corners less the holes), as triangles.
    const Engine::Geometry::CTessellator* GetTessellator() const { return m_tessellator.get(); }
    // Triangles drawn by the last Draw and the batches they took (all layers).
    int32_t GetTrianglesDrawn() const { return m_trianglesDrawn; }
    int32_t GetBatchesDrawn() const { return m_batchesDrawn; }

private:
    // The area the snow covers this frame, into the tessellator.
    void BuildArea(const Engine::Geometry::CVector2& drawOffset, float width, float height);
    // FindEnvironmentFile's answer, kept while the level's set of files and the file live.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> KeptEnvironmentFile();
    // The texture of the first frame of a sprite's instance, as GetEnvironmentTexture answers.
    static Engine::ref_ptr<Engine::Graphics::CTextureHandle>
    TextureOf(Engine::Graphics::SprFile::CAnimSpriteInstance* instance);

    const CHotelLevel& m_level;
    Engine::weak_ptr<Engine::CReferenced> m_environmentSet;
    Engine::weak_ptr<Engine::Graphics::SprFile::CSprFile> m_environmentFile;
    CKeptSprite m_layerSprites[kLayers]{CKeptSprite("falling-snow-1"), CKeptSprite("falling-snow-2"),
                                        CKeptSprite("falling-snow-3")};
    std::unique_ptr<Engine::Geometry::CTessellator> m_tessellator;
    int32_t m_trianglesDrawn = 0;
    int32_t m_batchesDrawn = 0;
};
