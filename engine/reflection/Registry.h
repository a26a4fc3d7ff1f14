#pragma once
// Engine::Reflection::CReflectionRegistry: the one registry of every type the
// engine and the game name at run time, found by class descriptor or by full
// name. It owns the type records and hands out the memory of every registration
// record (types, member records, comparators, calculators, formatters, parsers,
// attributes) from an arena of its own, freed only when the registry goes at
// exit.
//
// Arena: blocks of kBlockSize usable bytes, chained newest first. Records are
// aligned for any type (alignof(std::max_align_t)); strings copied by
// CopyString are packed byte after byte. A request larger than a block gets a
// block of its own.
//
// Not safe for concurrent use: registration runs at start-up on one thread and
// every later use is on the main thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"

namespace Engine::Reflection {

class CType;

class CReflectionRegistry
{
public:
    static constexpr int32_t kBlockSize = 32764;

    // The registry, created on first use; its destruction is registered to run
    // at exit at that moment.
    static CReflectionRegistry* GetInstance();
    // The process-wide storage that holds the registry pointer (null before the
    // first use). Scene code reaches it through the application reference.
    static CReflectionRegistry** GetInstanceStorage();

    CReflectionRegistry(const CReflectionRegistry&) = delete;
    CReflectionRegistry& operator=(const CReflectionRegistry&) = delete;

    // size bytes of arena memory for a record, aligned for any type; counted.
    void* AllocRecord(size_t size);
    // Constructs a record of class R in the arena.
    template <class R, class... Args>
    R* NewRecord(Args&&... args)
    {
        return ::new (AllocRecord(sizeof(R))) R(std::forward<Args>(args)...);
    }
    // Destroys an arena record in place (its memory stays in the arena) and
    // counts it off the registry's records.
    template <class R>
    static void DestroyRecord(R* record)
    {
        if (!record)
            return;
        record->~R();
        if (CReflectionRegistry* registry = *GetInstanceStorage())
            --registry->m_recordCount;
    }

    // An equal string whose characters live in the arena (the empty text gives
    // the shared empty string). Not counted as a record.
    CString CopyString(const CString& text);

    // The type of a descriptor, made empty when there is none. Never null.
    CType* FindType(const CClassDesc* desc);
    // Makes an empty type for the descriptor and enters it in the id map.
    CType* CreateType(const CClassDesc* desc);
    // The record that a registration is to fill: the existing one when it is
    // not defined yet; for a defined one a fresh record carrying the old name
    // and namespace, which replaces it in the id map.
    CType* DefineType(const CClassDesc* desc);
    // Enters the type's full name in the name map. Throws CReflectionException
    // "Duplicate type name found '%s'" when the name belongs to another
    // descriptor; the same type twice is harmless.
    void RegisterTypeName(CType* type);
    // The type registered under exactly this full name, or null. Never creates.
    CType* FindTypeByName(const CString& fullName) const;

    // The type table: every type record under its descriptor id, in id order, the empty
    // records of types named before their registration included (IsDefined tells them).
    const std::map<int32_t, CType*>& GetTypeTable() const { return m_idMap; }

    // The type of Engine::GetClassDesc<void>(): the type of every empty value.
    CType* GetVoidType() const { return m_voidType; }

    int32_t GetRecordCount() const { return m_recordCount; }
    int32_t GetByteCount() const { return m_byteCount; }

private:
    CReflectionRegistry();
    ~CReflectionRegistry();
    static void DestroyInstance();

    void* AllocBytes(size_t size, size_t alignment);
    void NewBlock(size_t usable);

    struct BlockHeader
    {
        BlockHeader* previous;
    };

    int32_t m_recordCount = 0;
    int32_t m_byteCount = 0;
    BlockHeader* m_blocks = nullptr;
    char* m_position = nullptr;
    char* m_blockEnd = nullptr;
    int32_t m_blockSize = kBlockSize;
    std::map<int32_t, CType*> m_idMap;
    CType* m_voidType = nullptr;
    std::map<CString, CType*> m_nameMap;
    // Every type record ever made, including those DefineType replaced in the
    // id map (they stay referenced by names and links and go at exit too).
    std::vector<CType*> m_allTypes;
};

// Returns the registered name with every " COMMA " replaced by ", ".
CString NormalizeTypeName(const CString& name);

} // namespace Engine::Reflection
