/*
 * Keeps one lazily created table of type records and the chained memory blocks they live in. A
 * registration asks for the record of a class descriptor, fills it and then enters its full name,
 * so lookups run through two maps, one by descriptor id and one by name. A separate list keeps
 * each type record for destruction, even after a redefinition has replaced it. Teardown at exit
 * destroys the records first and frees their memory afterwards.
 */
#include "engine/reflection/Registry.h"

#include <cstdlib>
#include <cstring>

#include "engine/reflection/Exceptions.h"
#include "engine/reflection/Type.h"

namespace Engine::Reflection {

namespace {

constexpr size_t kRecordAlignment = alignof(std::max_align_t);
// The block header is padded so that the first usable byte is aligned too.
constexpr size_t kBlockHeaderSize = (sizeof(void*) + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;

CReflectionRegistry* g_registry = nullptr;

} // namespace

CReflectionRegistry** CReflectionRegistry::GetInstanceStorage()
{
    return &g_registry;
}

CReflectionRegistry* CReflectionRegistry::GetInstance()
{
    if (g_registry)
        return g_registry;
    // Stored before the void types are made: making them reenters the registry.
    g_registry = new CReflectionRegistry();
    std::atexit(&CReflectionRegistry::DestroyInstance);

    CReflectionRegistry* registry = g_registry;
    const CClassDesc* voidDesc = Engine::GetClassDesc<void>();
    CType* voidType = registry->NewRecord<CType>(voidDesc);
    registry->m_allTypes.push_back(voidType);
    registry->m_idMap[voidDesc->id] = voidType;

    CType* voidPointer = registry->DefineType(Engine::GetClassDesc<void*>());
    voidType->SetPointerType(voidPointer);
    voidPointer->SetName(voidType->GetName());
    voidPointer->SetNamespace(voidType->GetNamespace());
    voidPointer->SetDefined(true);

    registry->m_voidType = voidType;
    return registry;
}

void CReflectionRegistry::DestroyInstance()
{
    // The pointer is cleared only after the delete, because DestroyRecord reaches the registry
    // through it to count the records off.
    delete g_registry;
    g_registry = nullptr;
}

CReflectionRegistry::CReflectionRegistry() = default;

CReflectionRegistry::~CReflectionRegistry()
{
    // Records were built by placement new, so only their destructors run here; the memory goes
    // with the blocks below, which must outlive them.
    for (CType* type : m_allTypes)
        DestroyRecord(type);
    m_allTypes.clear();
    m_voidType = nullptr;
    m_idMap.clear();
    m_nameMap.clear();
    while (m_blocks)
    {
        BlockHeader* previous = m_blocks->previous;
        ::operator delete(static_cast<void*>(m_blocks), std::align_val_t(kRecordAlignment));
        m_blocks = previous;
    }
    m_position = m_blockEnd = nullptr;
}

void CReflectionRegistry::NewBlock(size_t usable)
{
    void* memory = ::operator new(kBlockHeaderSize + usable, std::align_val_t(kRecordAlignment));
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->previous = m_blocks;
    m_blocks = block;
    // With 8-byte pointers and an alignment of 16 the header takes (8 + 15) / 16 * 16 = 16 bytes,
    // which keeps the first record aligned.
    m_position = static_cast<char*>(memory) + kBlockHeaderSize;
    m_blockEnd = m_position + usable;
}

void* CReflectionRegistry::AllocBytes(size_t size, size_t alignment)
{
    if (size > static_cast<size_t>(m_blockSize))
    {
        // Too large for a block: a block of its own, chained behind the current
        // one so that the current block keeps serving small requests.
        void* memory = ::operator new(kBlockHeaderSize + size, std::align_val_t(kRecordAlignment));
        BlockHeader* block = static_cast<BlockHeader*>(memory);
        if (m_blocks)
        {
            block->previous = m_blocks->previous;
            m_blocks->previous = block;
        }
        else
        {
            // m_position is still null here, so the next small request opens a block in front of
            // this one.
            block->previous = nullptr;
            m_blocks = block;
        }
        return static_cast<char*>(memory) + kBlockHeaderSize;
    }
    if (m_position)
    {
        // Rounds up to a multiple of the alignment: address 1001 with alignment 16 gives 1008, so
        // start lies 7 bytes on; an alignment of 1 changes nothing.
        const uintptr_t address = reinterpret_cast<uintptr_t>(m_position);
        const uintptr_t aligned = (address + alignment - 1) / alignment * alignment;
        char* start = m_position + (aligned - address);
        // Alignment can push start past the end; testing that first keeps a negative difference
        // from turning into a huge size.
        if (start <= m_blockEnd && size <= static_cast<size_t>(m_blockEnd - start))
        {
            m_position = start + size;
            return start;
        }
    }
    // The rest of the current block is abandoned.
    NewBlock(static_cast<size_t>(m_blockSize));
    // No rounding is needed: a new block begins at kRecordAlignment, and size was checked against
    // m_blockSize above.
    char* start = m_position;
    m_position += size;
    return start;
}

void* CReflectionRegistry::AllocRecord(size_t size)
{
    ++m_recordCount;
    // Counts requested record bytes only, without padding or copied strings; DestroyRecord does
    // not take them off again.
    m_byteCount += static_cast<int32_t>(size);
    return AllocBytes(size, kRecordAlignment);
}

CString CReflectionRegistry::CopyString(const CString& text)
{
    const int length = text.GetLength();
    if (length == 0)
        return CString();
    void* memory = AllocBytes(CString::ArenaBytes(length), 1);
    return CString::FromArena(memory, text.c_str(), length);
}

CType* CReflectionRegistry::FindType(const CClassDesc* desc)
{
    auto found = m_idMap.find(desc->id);
    if (found != m_idMap.end())
        return found->second;
    return CreateType(desc);
}

CType* CReflectionRegistry::CreateType(const CClassDesc* desc)
{
    CType* type = NewRecord<CType>(desc);
    m_allTypes.push_back(type);
    m_idMap[desc->id] = type;
    return type;
}

CType* CReflectionRegistry::DefineType(const CClassDesc* desc)
{
    auto found = m_idMap.find(desc->id);
    if (found == m_idMap.end())
        return CreateType(desc);
    CType* old = found->second;
    // An undefined record is returned itself, so pointers handed out by FindType before the
    // registration see the type once it is filled.
    if (!old->IsDefined())
        return old;
    // A second definition: a fresh record takes the descriptor's place; the old
    // one stays wherever it is already referenced.
    CType* fresh = NewRecord<CType>(desc);
    m_allTypes.push_back(fresh);
    fresh->SetName(old->GetName());
    fresh->SetNamespace(old->GetNamespace());
    found->second = fresh;
    return fresh;
}

void CReflectionRegistry::RegisterTypeName(CType* type)
{
    const CString fullName = type->GetFullName();
    auto found = m_nameMap.find(fullName);
    if (found != m_nameMap.end())
    {
        // Compared by id, not by record: the record of a redefinition passes, and the name keeps
        // leading to the first one.
        if (found->second->GetClassDesc()->id == type->GetClassDesc()->id)
            return;
        throw CReflectionException(FormatString("Duplicate type name found '%s'", fullName.c_str()));
    }
    m_nameMap.emplace(CopyString(fullName), type);
}

CType* CReflectionRegistry::FindTypeByName(const CString& fullName) const
{
    auto found = m_nameMap.find(fullName);
    return found == m_nameMap.end() ? nullptr : found->second;
}

CString NormalizeTypeName(const CString& name)
{
    // Each pass shortens the text by five characters, so the loop ends. "a COMMA COMMA b" becomes
    // "a, COMMA b" and then "a,, b".
    static const char kComma[] = " COMMA ";
    CString copy = name;
    // One occurrence at a time from the start: a replacement can make a new one.
    for (int at = copy.Find(kComma); at >= 0; at = copy.Find(kComma))
    {
        copy.Delete(at, static_cast<int>(sizeof kComma) - 1);
        copy.Insert(at, CString(", "));
    }
    return copy;
}

} // namespace Engine::Reflection
