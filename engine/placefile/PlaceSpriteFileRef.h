#pragma once
// The sprite references of a place file on the engine side. A place file names its sprite
// files; resolving them acquires each file through the place file's own sprite-file owner,
// binds the record's references to the file's sprites and gives each bound reference its
// own sprite instance, which it keeps until it or its record goes.
#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/place/PlaceSprites.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"

namespace Engine::Graphics::PlaceFile {

class CPlaceSpriteFileRef;

// One sprite reference with the resolved sprite's instance.
class CPlaceSpriteRef : public PlaceSDK::CFileChunk
{
public:
    explicit CPlaceSpriteRef(CPlaceSpriteFileRef* owner);
    // Returns the instance to its sprite file's pool.
    ~CPlaceSpriteRef() override;

    // The bound sprite as a sprite of a loaded file, or null.
    SprFile::CAnimSprite* GetAnimSprite() const;
    SprFile::CAnimSpriteInstance* GetInstance() const { return m_instance; }
    // Makes the instance when the reference has a sprite and no instance; frees it when the
    // reference has no sprite.
    void UpdateInstance();
    void FreeInstance();

private:
    SprFile::CAnimSpriteInstance* m_instance = nullptr;
};

// One sprite file of a place file with the loaded file it is bound to.
class CPlaceSpriteFileRef : public PlaceSDK::CPlaceSpriteFile
{
public:
    CPlaceSpriteFileRef(PlaceSDK::CPlaceSpriteLib* library, const CString& name)
        : PlaceSDK::CPlaceSpriteFile(library, name)
    {
    }
    // Frees the references' instances, then lets the loaded file go.
    ~CPlaceSpriteFileRef() override;

    // Loads the sprite file of its own name.
    void Load(CString& report) override { LoadSpriteFile(GetName(), report, true); }

    // The loaded file (null until resolved).
    SprFile::CSprFile* GetSprFile() const { return m_file.Get(); }
    // Holds the file, binds the references to its sprites and gives them instances.
    void Bind(const ref_ptr<SprFile::CSprFile>& file);
    // Frees the instances and unbinds the references; returns the file it held.
    ref_ptr<SprFile::CSprFile> Unbind();

private:
    ref_ptr<SprFile::CSprFile> m_file;
};

// The sprite references of an engine place file: records and references of the engine kinds.
class CPlaceSpriteFileLib : public PlaceSDK::CPlaceSpriteLib
{
public:
    PlaceSDK::CPlaceSpriteFile* CreateSpriteFile(const CString& name) override;
    PlaceSDK::CFileChunk* CreateReference(PlaceSDK::CPlaceSpriteFile* record) override;
};

// Resolves every sprite-file record of the library through the owner: a record that holds a
// file keeps it, the others acquire theirs (an unreadable file throws and ends the load);
// references are bound by sprite name and get instances.
void ResolveSpriteFiles(CPlaceSpriteFileLib& sprites, SprFile::CSprFileLocalManager& owner, bool deferTextures);
// Releases the record's file through the owner, then takes the record out of the library
// and deletes it.
void ReleaseSpriteFile(CPlaceSpriteFileLib& sprites, SprFile::CSprFileLocalManager& owner,
                       CPlaceSpriteFileRef* record);

} // namespace Engine::Graphics::PlaceFile
