#pragma once
// The sprite references of a place file. A place file does not embed its sprites: it lists,
// per sprite file, the sprites it uses by name, and sprite objects and modifiers refer to
// such an entry (a CFileChunk) by identifier.
//
// Sprite references chunk 0x9090 (version 0x1002):
//   int32 record count; per record: string sprite-file name, int32 reference count, then per
//   reference chunk 0x2020 (version 0x101): int32 identifier, string sprite name, int32 0,
//   int32 0, int32 value 1, int32 value 2, int32 0, int32 0.
//
// The library (CPlaceSpriteLib) holds the records of one place file; the engine side derives
// from it. Records with the same sprite-file name are merged; records the chunk does not
// name are dropped after reading.
//
// Loading a record reads its sprite file (opened by name through the engine's file manager,
// which never leaves the data folders) into a sprite container and binds the references to
// the container's sprites by name.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "engine/render2d/sprites/SprSpriteLib.h"

namespace PlaceSDK {

class CPlaceFile;
class CPlaceSpriteFile;
class CPlaceSpriteLib;

// One sprite reference: a sprite name in a sprite file.
class CFileChunk
{
public:
    static constexpr int32_t kChunkId = 0x2020;
    static constexpr int32_t kChunkVersion = 0x101;

    explicit CFileChunk(CPlaceSpriteFile* owner) : m_owner(owner) {}
    CFileChunk(const CFileChunk&) = delete;
    CFileChunk& operator=(const CFileChunk&) = delete;
    // Removes the map entries that point at it and clears every slot of the place file that
    // holds it.
    virtual ~CFileChunk();

    // Writes or reads the 0x2020 chunk; reading returns the stored identifier.
    int32_t Serialize(::CArchive& archive, int32_t id);

    CPlaceSpriteFile* GetOwner() const { return m_owner; }
    const Engine::CString& GetName() const { return m_name; }
    void SetName(const Engine::CString& name) { m_name = name; }
    // The bound sprite of the loaded sprite file (not owned), or null.
    SprSDK::CSprSprite* GetSprite() const { return m_sprite; }
    void SetSprite(SprSDK::CSprSprite* sprite) { m_sprite = sprite; }

    int32_t value1 = -1;
    int32_t value2 = -1;

private:
    Engine::CString m_name;
    SprSDK::CSprSprite* m_sprite = nullptr;
    CPlaceSpriteFile* m_owner;
};

// One sprite file a place file uses, with its references.
class CPlaceSpriteFile
{
public:
    CPlaceSpriteFile(CPlaceSpriteLib* library, const Engine::CString& name) : m_name(name), m_library(library) {}
    CPlaceSpriteFile(const CPlaceSpriteFile&) = delete;
    CPlaceSpriteFile& operator=(const CPlaceSpriteFile&) = delete;
    // Clears every slot of the place file that holds one of its references, then destroys
    // the references.
    virtual ~CPlaceSpriteFile();

    const Engine::CString& GetName() const { return m_name; }
    void SetName(const Engine::CString& name) { m_name = name; }
    CPlaceSpriteLib* GetLibrary() const { return m_library; }
    std::vector<CFileChunk*>& References() { return m_references; }
    // The first reference of that name (exact), or null.
    CFileChunk* FindReference(const Engine::CString& name) const;
    // True once a sprite file has been loaded into the record (or bound to it).
    bool IsLoaded() const { return GetLoaded() != nullptr; }
    SprSDK::CSprSpriteLib* GetLoaded() const { return m_loaded ? m_loaded.get() : m_bound; }

    // Rewinds the open file and reads it into a new container; the references are then bound.
    // A reader error destroys the container, leaves the record unloaded and throws the same
    // text again as Engine::CException. `report` and `flag` are for derived records.
    virtual void LoadFromFile(Engine::CAbstractFile& file, Engine::CString& report, bool flag);
    // Nothing when loaded; otherwise opens the path through the file manager and loads it.
    // A path that cannot be opened throws PlaceSDK::CPlaceException
    // "CPlaceSpriteFile::LoadSpriteFile() : FAILED : Can't open '%s'".
    virtual void LoadSpriteFile(const Engine::CString& path, Engine::CString& report, bool flag);
    // Loads the sprite file of the record's own name.
    virtual void Load(Engine::CString& report) { LoadSpriteFile(m_name, report, false); }
    // An empty sprite container.
    virtual SprSDK::CSprSpriteLib* CreateContainer() { return new SprSDK::CSprSpriteLib(); }

protected:
    // Binds the record to a sprite container that someone else owns (the engine's loaded
    // sprite file) and its references to the container's sprites; null unbinds it.
    void BindLibrary(SprSDK::CSprSpriteLib* library);

private:
    // Points every reference at the container's sprite of its name; sprites no reference
    // names get references of their own.
    void BindReferences();

    std::unique_ptr<SprSDK::CSprSpriteLib> m_loaded;
    SprSDK::CSprSpriteLib* m_bound = nullptr;
    Engine::CString m_name;
    CPlaceSpriteLib* m_library;
    std::vector<CFileChunk*> m_references;
};

// Receives the reports of the sprite library.
class IPlaceSpriteErrorSink
{
public:
    virtual void Report(const Engine::CString& text) = 0;

protected:
    ~IPlaceSpriteErrorSink() = default;
};

class CPlaceSpriteLib
{
public:
    static constexpr int32_t kChunkId = 0x9090;
    static constexpr int32_t kChunkVersion = 0x1002;

    CPlaceSpriteLib() = default;
    CPlaceSpriteLib(const CPlaceSpriteLib&) = delete;
    CPlaceSpriteLib& operator=(const CPlaceSpriteLib&) = delete;
    // Removes every record, from the last.
    virtual ~CPlaceSpriteLib();

    virtual CPlaceSpriteFile* CreateSpriteFile(const Engine::CString& name);
    virtual CFileChunk* CreateReference(CPlaceSpriteFile* record);
    // Erases the record from the library and destroys it.
    virtual void RemoveSpriteFile(CPlaceSpriteFile* record);
    // Appends a record made by CreateSpriteFile; the library owns it from then on.
    void AddSpriteFile(CPlaceSpriteFile* record) { m_files.push_back(record); }
    // Removes every record, from the last to the first.
    void RemoveAll();
    // Loads every record's sprite file in order; an engine exception of one record goes to the
    // error sink and the loop goes on; a non-empty shared report goes to the sink at the end.
    virtual void LoadAll();

    void SetPlaceFile(CPlaceFile* file) { m_file = file; }
    CPlaceFile* GetPlaceFile() const { return m_file; }
    void SetErrorSink(IPlaceSpriteErrorSink* sink) { m_sink = sink; }
    const std::vector<CPlaceSpriteFile*>& GetSpriteFiles() const { return m_files; }
    // The record of that name (exact), or null.
    CPlaceSpriteFile* FindSpriteFile(const Engine::CString& name) const;

    // Writes or reads the sprite references chunk.
    void Serialize(::CArchive& archive);

    // The report of referenced sprites that no sprite file supplies; throws
    // "SprSDK::CSprSpriteLib::CheckReferecenes() : FAILED : %s" when it is not empty.
    void CheckReferecenes();
    // The report itself (empty when every referenced sprite is bound).
    Engine::CString BuildReferenceReport();

protected:
    IPlaceSpriteErrorSink* GetErrorSink() const { return m_sink; }

private:
    void ReadRecords(::CArchive& archive);

    IPlaceSpriteErrorSink* m_sink = nullptr;
    std::vector<CPlaceSpriteFile*> m_files;
    CPlaceFile* m_file = nullptr;
};

} // namespace PlaceSDK
