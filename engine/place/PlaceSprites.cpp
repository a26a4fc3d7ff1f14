/*
 * Keeps the sprite entries of a place file in step with the file's identifier map, its reference
 * slots and the sprites of loaded containers. Serialize fills the records and the map; loading or
 * binding a container then gives entries their sprites by name, and the report lists entries still
 * in use without one. Ownership runs from library to record to entry. Destructors climb back up
 * that chain to clean the map and the slots, so the place file must outlive the records or be
 * detached from the library first.
 */
#include "engine/place/PlaceSprites.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceFile.h"
#include "engine/render2d/sprites/SprFileFormat.h"

namespace PlaceSDK {

namespace {

// Clears every slot of the place file whose item satisfies the test.
template <class TTest>
void ClearSlots(CPlaceFile* file, TTest test)
{
    if (!file)
        return;
    // Empty slots reach the test as null, so a test must cope with a null item.
    class CClear final : public IPlaceReferenceVisitor
    {
    public:
        explicit CClear(TTest& test) : m_test(test) {}
        void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator*) override
        {
            if (m_test(slot.Get()))
                slot.Clear();
        }

    private:
        TTest& m_test;
    } clear(test);
    file->EnumerateReferences(clear);
}

} // namespace

// --- References ---------------------------------------------------------------------------------

CFileChunk::~CFileChunk()
{
    CPlaceFile* file = m_owner && m_owner->GetLibrary() ? m_owner->GetLibrary()->GetPlaceFile() : nullptr;
    if (!file)
        return;
    // Several identifiers can lead to one entry after duplicate records are merged, so the whole
    // map is searched by value instead of erasing a single key.
    std::erase_if(file->SpriteReferences(), [this](const auto& entry) { return entry.second == this; });
    ClearSlots(file, [this](void* item) { return item == this; });
}

int32_t CFileChunk::Serialize(::CArchive& archive, int32_t id)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(id);
        archive.WriteString(m_name);
        // The four zeros hold fixed positions in the chunk; reading skips the same four, so
        // whatever a file had there is not kept when it is stored again.
        archive.WriteInt(0);
        archive.WriteInt(0);
        archive.WriteInt(value1);
        archive.WriteInt(value2);
        archive.WriteInt(0);
        archive.WriteInt(0);
        archive.EndChunk();
        return id;
    }
    ReadPlaceChunk(archive, kChunkId, "CFileChunk:Error");
    const int32_t storedId = archive.ReadInt();
    archive.ReadString(m_name);
    archive.ReadInt();
    archive.ReadInt();
    archive.ReadInt(value1);
    archive.ReadInt(value2);
    archive.ReadInt();
    archive.ReadInt();
    return storedId;
}

// --- Sprite-file records ----------------------------------------------------------------------

CPlaceSpriteFile::~CPlaceSpriteFile()
{
    CPlaceFile* file = m_library ? m_library->GetPlaceFile() : nullptr;
    // One sweep empties the slots of all references while they still exist. Each reference's own
    // destructor then sweeps again and also removes its map entries; it reads the library through
    // this record, so the references must be deleted here, before the members go.
    ClearSlots(file, [this](void* item) {
        return item && std::find(m_references.begin(), m_references.end(), item) != m_references.end();
    });
    for (CFileChunk* reference : m_references)
        delete reference;
    m_references.clear();
}

CFileChunk* CPlaceSpriteFile::FindReference(const Engine::CString& name) const
{
    for (CFileChunk* reference : m_references) {
        if (reference->GetName() == name)
            return reference;
    }
    return nullptr;
}

void CPlaceSpriteFile::LoadFromFile(Engine::CAbstractFile& file, Engine::CString&, bool)
{
    file.Seek(0, Engine::CAbstractFile::kSeekBegin);
    // Reading goes into a separate container, and the members change only after it succeeds, so a
    // failure halfway leaves no partly read sprites in the record.
    std::unique_ptr<SprSDK::CSprSpriteLib> container(CreateContainer());
    try {
        Engine::CArchive archive(file, false);
        Engine::Graphics::SprFile::LoadSprFile(archive, *container);
    } catch (const Engine::CException& error) {
        // The container goes with what it read; the record stays unloaded.
        throw Engine::CException(error.GetMessage());
    }
    m_loaded = std::move(container);
    m_bound = nullptr;
    BindReferences();
}

void CPlaceSpriteFile::LoadSpriteFile(const Engine::CString& path, Engine::CString& report, bool flag)
{
    // Only an owned container counts here: a record that is merely bound still opens the path, and
    // the load then replaces the binding.
    if (m_loaded)
        return;
    Engine::CFile file;
    if (!file.Open(path))
        throw CPlaceException("CPlaceSpriteFile::LoadSpriteFile() : FAILED : Can't open '%s'", path.c_str());
    LoadFromFile(file, report, flag);
}

void CPlaceSpriteFile::BindLibrary(SprSDK::CSprSpriteLib* library)
{
    m_loaded.reset();
    m_bound = library;
    // A reference whose sprite the new container lacks stays unbound.
    for (CFileChunk* reference : m_references)
        reference->SetSprite(nullptr);
    // BindReferences dereferences the container, so unbinding with null has to stop here, with
    // every reference already cleared.
    if (library)
        BindReferences();
}

void CPlaceSpriteFile::BindReferences()
{
    // Walks the sprites, not the references. If two sprites share a name, both find the same
    // reference and the later one stays bound; if two references share a name, only the first is
    // bound.
    for (SprSDK::CSprSprite* sprite : GetLoaded()->GetSprites()) {
        CFileChunk* reference = FindReference(sprite->name);
        if (!reference) {
            reference = m_library->CreateReference(this);
            m_references.push_back(reference);
        }
        reference->SetSprite(sprite);
        reference->SetName(sprite->name);
    }
}

// --- Library ------------------------------------------------------------------------------------

void CPlaceSpriteLib::LoadAll()
{
    Engine::CString report;
    for (CPlaceSpriteFile* record : m_files) {
        // Catching inside the loop confines a failure to its record. Without a sink the message is
        // dropped; exceptions of other types end the loop.
        try {
            record->Load(report);
        } catch (const Engine::CException& error) {
            if (m_sink)
                m_sink->Report(error.GetMessage());
        }
    }
    if (report.GetLength() > 0 && m_sink)
        m_sink->Report(report);
}

CPlaceSpriteLib::~CPlaceSpriteLib()
{
    RemoveAll();
}

CPlaceSpriteFile* CPlaceSpriteLib::CreateSpriteFile(const Engine::CString& name)
{
    return new CPlaceSpriteFile(this, name);
}

CFileChunk* CPlaceSpriteLib::CreateReference(CPlaceSpriteFile* record)
{
    return new CFileChunk(record);
}

// The record leaves the list before it is destroyed, so the library never lists a record that is
// being torn down.
void CPlaceSpriteLib::RemoveSpriteFile(CPlaceSpriteFile* record)
{
    std::erase(m_files, record);
    delete record;
}

void CPlaceSpriteLib::RemoveAll()
{
    // Ends only because RemoveSpriteFile shrinks the list; an override has to erase the record
    // too.
    while (!m_files.empty())
        RemoveSpriteFile(m_files.back());
}

CPlaceSpriteFile* CPlaceSpriteLib::FindSpriteFile(const Engine::CString& name) const
{
    for (CPlaceSpriteFile* record : m_files) {
        if (record->GetName() == name)
            return record;
    }
    return nullptr;
}

// Both directions use the place file, for identifiers when storing and for the map when reading,
// so SetPlaceFile must come first.
void CPlaceSpriteLib::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(static_cast<int32_t>(m_files.size()));
        for (CPlaceSpriteFile* record : m_files) {
            archive.WriteString(record->GetName());
            archive.WriteInt(static_cast<int32_t>(record->References().size()));
            for (CFileChunk* reference : record->References())
                reference->Serialize(archive, m_file->WriteId(reference));
        }
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kChunkId);
    ReadRecords(archive);
}

void CPlaceSpriteLib::ReadRecords(::CArchive& archive)
{
    std::unordered_map<int32_t, CFileChunk*>& map = m_file->SpriteReferences();
    std::unordered_set<CPlaceSpriteFile*> named;
    // A record holds at least its name's length byte and its reference count.
    const int32_t count = ReadPlaceCount(archive, 5, "sprite files");
    for (int32_t i = 0; i < count; ++i) {
        // The new record stays outside the library until it is read whole.
        CPlaceSpriteFile* record = CreateSpriteFile(Engine::CString());
        // If reading throws, this destroys the unfinished record, and its references take their
        // map entries with them.
        std::unique_ptr<CPlaceSpriteFile> owned(record);
        Engine::CString name;
        archive.ReadString(name);
        record->SetName(name);
        // A reference chunk is its header and 28 bytes at least.
        const int32_t referenceCount = ReadPlaceCount(archive, 40, "sprite references");
        for (int32_t j = 0; j < referenceCount; ++j) {
            CFileChunk* reference = CreateReference(record);
            // Listed before it is read, so the record already owns the reference if Serialize
            // throws. A repeated identifier leads to the reference read last.
            record->References().push_back(reference);
            map[reference->Serialize(archive, 0)] = reference;
        }
        CPlaceSpriteFile* existing = FindSpriteFile(name);
        if (!existing) {
            m_files.push_back(owned.release());
            named.insert(record);
            continue;
        }
        // The same sprite file twice: its identifiers lead to the first record's references.
        for (auto& [id, reference] : map) {
            // Example: the first record maps 3 to "x" and its duplicate maps 7 to "x" and 8 to
            // "y". Identifier 7 is redirected to the first record's "x"; 8 becomes null if that
            // record has no "y", and is erased below. This must happen before the duplicate is
            // destroyed at the end of the pass, since its references would otherwise remove 7 as
            // well.
            if (reference && reference->GetOwner() == record)
                reference = existing->FindReference(reference->GetName());
        }
        std::erase_if(map, [](const auto& entry) { return entry.second == nullptr; });
        named.insert(existing);
    }
    // Runs backwards because a removal shifts only the records behind the index, which have
    // already been checked.
    for (size_t i = m_files.size(); i-- > 0;) {
        if (!named.count(m_files[i]))
            RemoveSpriteFile(m_files[i]);
    }
}

// Collects the items in use once, then walks the records so that the text follows library order.
// References of records that were never loaded are unbound too, so this is meaningful only after
// loading.
Engine::CString CPlaceSpriteLib::BuildReferenceReport()
{
    class CCollect final : public IPlaceReferenceVisitor
    {
    public:
        void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator*) override
        {
            if (void* item = slot.Get())
                items.insert(item);
        }
        std::unordered_set<const void*> items;
    } collect;
    Engine::CString report;
    if (!m_file)
        return report;
    m_file->EnumerateReferences(collect);
    for (CPlaceSpriteFile* record : m_files) {
        for (CFileChunk* reference : record->References()) {
            // An unbound reference that no slot holds is harmless to the place and is left out.
            if (reference->GetSprite() || !collect.items.count(reference))
                continue;
            report += Engine::FormatString("Can't find sprite '%s', empty assigned: ", reference->GetName().c_str());
            report += m_file->DescribeReferences(reference);
            report += "\r\n";
        }
    }
    return report;
}

void CPlaceSpriteLib::CheckReferecenes()
{
    const Engine::CString report = BuildReferenceReport();
    if (report.GetLength() > 0)
        throw Engine::CException("SprSDK::CSprSpriteLib::CheckReferecenes() : FAILED : %s", report.c_str());
}

} // namespace PlaceSDK
