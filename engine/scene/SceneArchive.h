#pragma once
// Scene data: how animatables and references to them are written and read.
//
// Scenes are stored inside place files as a tree of animatables. An object that occurs
// several times in one scene is written once and shared again when read; the process-wide
// CSceneArchiveContext keeps the table of objects written or read since the table was last
// emptied (at the start of every scene save and load), and the table of default
// controllers by value type.
//
// Object reference:
//   string  class name   full registered name ("Engine::Scene::CLinearFloatCtrl"); "NULL"
//                        stands for no object and ends the reference
//   int32   id           the object's id
//   ...     body         only where the object occurs for the first time: the animatable
//                        chunk below, then the subclass's own chunks
//
// Animatable chunk 0xCCDD, version 0x102 (0x101 and below are read in the older form):
//   int32   flags word   bits 0 to 30 the animatable's flags; bit 31 set when the stored
//                        flag is false
//   string  class name   the full registered name again
//   int32   count n      sub-animations that follow (only those with a live controller)
//   n x     string name, object reference controller
//
// Older sub-chunk 0x12D2 inside a chunk 0xCCDD of version 0x101 or below:
//   byte    has controllers (bit 0 clear: nothing follows)
//   string  class name   a registered class whose properties the names below are
//   int32   count n
//   n x     string property name, object reference controller
//
// Malformed data (another chunk where one is expected, a class name that is not registered
// or not a scene object, a count that the bytes left cannot hold, references nested
// deeper than kMaxReferenceDepth) throws CSceneException; short reads throw the archive's
// error. A stored sub-animation name the object does not have is skipped: its controller
// is read, so that the stream stays in step, and dropped.
#include <cstdint>
#include <map>

#include "engine/place/PlaceBaseObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Animatable.h"

namespace Engine::Scene {

constexpr int32_t kAnimatableChunkId = 0xCCDD;
constexpr int32_t kAnimatableChunkVersion = 0x102;
constexpr int32_t kOldControllerChunkId = 0x12D2;
// Object references nest (a scene holds sub-scenes, which hold objects, which hold
// controllers, which hold curve lists of controllers...); real scenes stay far below this.
constexpr int kMaxReferenceDepth = 64;

class CSceneArchiveContext
{
public:
    using CObjectTable = std::map<int32_t, Engine::ref_ptr<CAnimatable>>;
    using CDefaultControllerTable = std::map<const Engine::Reflection::CType*, Engine::Reflection::CType*>;

    // The context, created on first use together with its default-controller table (whose
    // errors pass on; the context then keeps the entries made before the error).
    static CSceneArchiveContext* GetInstance();

    // An empty context; GetInstance makes the process-wide one.
    CSceneArchiveContext() = default;
    CSceneArchiveContext(const CSceneArchiveContext&) = delete;
    CSceneArchiveContext& operator=(const CSceneArchiveContext&) = delete;

    // Enters every registered class that derives from Engine::Scene::CController and
    // carries the default-controller attribute under its value type. Throws
    // Engine::CException "Duplicate default controller for type '%s'" when two classes
    // claim one value type, and the error of GetControllerValueType.
    void BuildDefaultControllerTable();
    // The default controller class for a value type, or null.
    Engine::Reflection::CType* FindDefaultController(const Engine::Reflection::CType* valueType) const;
    const CDefaultControllerTable& GetDefaultControllers() const { return m_defaultControllers; }

    // True when the object is already in the table under id. Otherwise the object is
    // entered, under id when that is free, else under the first free id from the object id
    // counter on (the object takes that id and the counter moves past it), and the answer
    // is false.
    bool RegisterObject(int32_t id, CAnimatable* object);
    // The object under id, or null.
    Engine::ref_ptr<CAnimatable> FindObject(int32_t id) const;
    // Empties the object table, releasing its references.
    void ClearObjects();
    // Takes every object of the table apart (Discard; curve lists also drop their curves),
    // then empties the table: what a reader does with a scene it abandons, since linked
    // objects keep each other alive until they are taken apart.
    void DiscardObjects();
    // Takes the objects apart as DiscardObjects does, without touching the table.
    static void DiscardAll(const CObjectTable& objects);
    const CObjectTable& GetObjects() const { return m_objects; }

    // Depth of the object references being read now (see kMaxReferenceDepth).
    int& ReadDepth() { return m_readDepth; }

private:
    CObjectTable m_objects;
    CDefaultControllerTable m_defaultControllers;
    int m_readDepth = 0;
};

// Reads one object reference. target is the place object handed to the constructor of a
// new object (null for scene items and controllers). Returns null for "NULL" and, without
// reading anything, when the archive is storing.
Engine::ref_ptr<CAnimatable> ReadObjectRef(::CArchive& archive, int version, PlaceSDK::CPlaceBaseObject* target);
// Reads one object reference that stands for a controller (null for "NULL"). An object of
// another kind in a controller's place throws CSceneException naming the reader.
Engine::ref_ptr<CController> ReadControllerRef(::CArchive& archive, int version, const char* reader);
// Writes one object reference: "NULL" for no object (null or not live), else the object's
// Serialize.
void WriteObjectRef(::CArchive& archive, int version, CAnimatable* object);

// Storing: writes the type's full name (no type throws CSceneException). Loading: reads a
// name and returns the type registered under it, or null.
Engine::Reflection::CType* SerializeTypeName(::CArchive& archive, Engine::Reflection::CType* type);

// Creates an object of a registered scene class with the boxed place-object pointer as its
// one argument. Throws CSceneException when the class is not Engine::Scene::CAnimatable or
// derived from it, or the registry cannot create it (abstract, no matching constructor).
Engine::ref_ptr<CAnimatable> CreateAnimatable(Engine::Reflection::CType* type, PlaceSDK::CPlaceBaseObject* target);

// Reads a chunk header and checks its id; another id throws CSceneException naming the
// reader (for example "CController::Serialize"). Returns the header.
Engine::CArchive::CChunkHeader ReadExpectedChunk(Engine::CArchive& archive, int32_t id, const char* reader);

// Writes an empty chunk of this id and version, or reads one, checking its id as
// ReadExpectedChunk does.
void SerializeEmptyChunk(Engine::CArchive& archive, int32_t id, int32_t version, const char* reader);

// Reads an int32 count of items of at least bytesPerItem bytes each and checks it against
// the bytes left in the archive's stream: a negative count, or one that cannot fit, throws
// CSceneException naming the reader and what is counted.
int32_t ReadSceneCount(Engine::CArchive& archive, int32_t bytesPerItem, const char* reader, const char* what);

} // namespace Engine::Scene
