/*
 * Ties the sprite references of a place file to loaded sprite files and manages the sprite
 * instances they own. Resolving gets a file for each record and binds it, which connects the
 * references to sprites and then gives them instances. Teardown runs the other way: instances
 * return to their file's pool before the record lets the file go. Each record holds a counted
 * reference to its file, which keeps that pool alive in between.
 */
#include "engine/placefile/PlaceSpriteFileRef.h"

namespace Engine::Graphics::PlaceFile {

// --- References ---------------------------------------------------------------------------------

CPlaceSpriteRef::CPlaceSpriteRef(CPlaceSpriteFileRef* owner) : PlaceSDK::CFileChunk(owner) {}

CPlaceSpriteRef::~CPlaceSpriteRef()
{
    FreeInstance();
}

SprFile::CAnimSprite* CPlaceSpriteRef::GetAnimSprite() const
{
    // Only an engine record binds references to a loaded file's sprites.
    return dynamic_cast<SprFile::CAnimSprite*>(GetSprite());
}

void CPlaceSpriteRef::UpdateInstance()
{
    SprFile::CAnimSprite* sprite = GetAnimSprite();
    if (!sprite) {
        FreeInstance();
        return;
    }
    // An existing instance is kept, so binding the same file again does not take a second one from
    // the pool.
    if (!m_instance)
        m_instance = SprFile::CAnimSprite::CreateInstance(sprite->GetFile(), sprite);
}

void CPlaceSpriteRef::FreeInstance()
{
    if (!m_instance)
        return;
    // The instance came from the pool of the file its sprite belongs to.
    auto* file = static_cast<SprFile::CSprFile*>(m_instance->GetSpriteFile());
    SprFile::CAnimSpriteInstance* instance = m_instance;
    // Cleared before the instance is handed back, so a second call finds nothing to free.
    m_instance = nullptr;
    if (file)
        file->FreeInstance(instance);
    else
        instance->~CAnimSpriteInstance();
}

// --- Records ------------------------------------------------------------------------------------

CPlaceSpriteFileRef::~CPlaceSpriteFileRef()
{
    Unbind();
}

void CPlaceSpriteFileRef::Bind(const ref_ptr<SprFile::CSprFile>& file)
{
    // The file must not be null, as its library is read below without a check. Changing files
    // unbinds first, so the old instances return to the old file's pool.
    if (m_file.Get() != file.Get()) {
        Unbind();
        m_file = file;
    }
    if (GetLoaded() != &file->GetLibrary())
        BindLibrary(&file->GetLibrary());
    // This has to follow the library binding, since UpdateInstance takes the sprite that the
    // binding sets.
    for (PlaceSDK::CFileChunk* reference : References())
        static_cast<CPlaceSpriteRef*>(reference)->UpdateInstance();
}

ref_ptr<SprFile::CSprFile> CPlaceSpriteFileRef::Unbind()
{
    // The instances go back to the file's pool while the file is still held.
    for (PlaceSDK::CFileChunk* reference : References())
        static_cast<CPlaceSpriteRef*>(reference)->FreeInstance();
    if (m_file)
        BindLibrary(nullptr);
    // This second reference keeps the file alive after the member is reset, so the caller can
    // still release it through its owner.
    ref_ptr<SprFile::CSprFile> file = m_file;
    m_file.Reset();
    return file;
}

// --- Library ------------------------------------------------------------------------------------

PlaceSDK::CPlaceSpriteFile* CPlaceSpriteFileLib::CreateSpriteFile(const CString& name)
{
    // Making records and references of the engine kinds here is what makes the unchecked casts in
    // Bind, Unbind and ResolveSpriteFiles valid.
    return new CPlaceSpriteFileRef(this, name);
}

PlaceSDK::CFileChunk* CPlaceSpriteFileLib::CreateReference(PlaceSDK::CPlaceSpriteFile* record)
{
    return new CPlaceSpriteRef(static_cast<CPlaceSpriteFileRef*>(record));
}

void ResolveSpriteFiles(CPlaceSpriteFileLib& sprites, SprFile::CSprFileLocalManager& owner, bool deferTextures)
{
    for (PlaceSDK::CPlaceSpriteFile* base : sprites.GetSpriteFiles()) {
        auto* record = static_cast<CPlaceSpriteFileRef*>(base);
        ref_ptr<SprFile::CSprFile> file(record->GetSprFile());
        if (!file)
            file = owner.GetSprFile(record->GetName(), deferTextures);
        // Records that already held a file are bound again too, so references that still lack an
        // instance receive one.
        record->Bind(file);
    }
}

void ReleaseSpriteFile(CPlaceSpriteFileLib& sprites, SprFile::CSprFileLocalManager& owner,
                       CPlaceSpriteFileRef* record)
{
    // Unbinding comes first so that no instance is in use when the owner releases the file. The
    // record goes last, because removing it from the library deletes it.
    ref_ptr<SprFile::CSprFile> file = record->Unbind();
    if (file)
        owner.ReleaseSprFile(file.Get());
    sprites.RemoveSpriteFile(record);
}

} // namespace Engine::Graphics::PlaceFile
