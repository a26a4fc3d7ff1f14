#pragma once
// A sprite drawn every frame, found by name once per file: CKeptSprite keeps the sprite's
// instance (the sprite's own, which lives as long as its file) with a weak reference to the
// file it was found in, and looks the name up again only for another file, after the kept one
// is gone, or once the file has more sprites (a sprite appended under the name is the one the
// name finds from then on). The weak reference keeps the file's memory, so a file made later
// at the same address is never taken for the kept one.
#include <cstddef>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/render2d/sprites/SprFile.h"

class CKeptSprite
{
public:
    // The name must outlive the keeper (a constant).
    explicit CKeptSprite(const char* name) : m_name(name) {}

    // The named sprite's instance in the file (null without a file); throws as the file's
    // lookup does, and keeps nothing then.
    Engine::Graphics::CAnimSpriteInstance* Get(Engine::Graphics::SprFile::CSprFile* file)
    {
        if (!file)
            return nullptr;
        const size_t sprites = file->GetLibrary().GetSprites().size();
        if (m_file.Get() != file || !m_file.IsAlive() || m_sprites != sprites) {
            m_instance = file->GetAnimSpriteInstance(Engine::CString(m_name));
            m_file = file;
            m_sprites = sprites;
        }
        return m_instance;
    }

private:
    const char* m_name;
    size_t m_sprites = 0;
    Engine::weak_ptr<Engine::Graphics::SprFile::CSprFile> m_file;
    Engine::Graphics::CAnimSpriteInstance* m_instance = nullptr;
};
