#pragma once
// The particle emitters of a place file: the emitter library that maps the file's emitter
// identifiers to (particle file, emitter name), the particle-file entries the engine side
// fills, and the emitter instance record an emitter object owns.
//
// Emitter table chunk 0xAB2 (version 0x101): int32 0; int32 n; n x (int32 identifier,
// string particle-file name, string emitter name); empty chunk 0x1A09; int32 m; m strings
// (the particle files named). CPlaceFile reads and writes it through this library.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Color.h"
#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"

namespace PlaceSDK {

class CPlaceFile;

// A particle file the library holds. The base holds no loaded particle file: it knows its
// name and has no emitters; the engine side answers from the loaded file.
class CPlaceEmitterFile
{
public:
    explicit CPlaceEmitterFile(const Engine::CString& name) : m_name(name) {}
    virtual ~CPlaceEmitterFile() = default;

    virtual Engine::CString GetEmitterName(int index) const;
    virtual int GetEmitterCount() const { return 0; }
    const Engine::CString& GetName() const { return m_name; }

private:
    Engine::CString m_name;
};

// Receives the warnings of the library.
class IPlaceReportSink
{
public:
    virtual void Report(const Engine::CString& text) = 0;

protected:
    ~IPlaceReportSink() = default;
};

class CPlaceEmitterInstance
{
public:
    CPlaceEmitterInstance(CPlaceEmitterFile* file, const Engine::CString& emitter) : m_file(file), m_emitter(emitter) {}
    virtual ~CPlaceEmitterInstance() = default;

    virtual void SetValue(float value) { this->value = value; }
    // The number of live particles; none in the base.
    virtual int GetCount() const { return 0; }
    // Told after the instance's state has been read.
    virtual void OnRead() {}
    virtual void OnSecondNotification() {}

    // How many effects to start in this update (continuous: by rate and carry).
    int EmissionCount(bool continuous, float rate, int emitted);

    CPlaceEmitterFile* GetFile() const { return m_file; }
    const Engine::CString& GetEmitterName() const { return m_emitter; }

    Engine::CColor tint{1.0f, 1.0f, 1.0f, 1.0f};
    void* listener = nullptr;
    bool emitting = true;
    float time = 0.0f;
    float value = 1.0f;
    float lastTime = -1.0f;
    float carry = 0.0f;

private:
    CPlaceEmitterFile* m_file;
    Engine::CString m_emitter;
};

class CPlaceEmitterLibrary
{
public:
    struct CEntry
    {
        CPlaceEmitterFile* file = nullptr;
        Engine::CString emitter;
        bool used = false;
    };

    CPlaceEmitterLibrary() = default;
    CPlaceEmitterLibrary(const CPlaceEmitterLibrary&) = delete;
    CPlaceEmitterLibrary& operator=(const CPlaceEmitterLibrary&) = delete;
    // Destroys every particle-file entry.
    virtual ~CPlaceEmitterLibrary();

    // A new entry for the named particle file; the base makes one that holds no loaded file.
    virtual CPlaceEmitterFile* LoadParticleFile(const Engine::CString& name);

    void SetFile(CPlaceFile* file) { m_file = file; }
    void SetReportSink(IPlaceReportSink* sink) { m_sink = sink; }

    // Rebuilds the table from the emitter objects that have an instance (before writing).
    void RebuildTable();
    void ClearTable() { m_table.clear(); }
    // First entry whose name equals the name without regard to case, or null.
    CPlaceEmitterFile* FindFile(const Engine::CString& name) const;
    void AddFile(CPlaceEmitterFile* file) { m_files.push_back(file); }
    // Removes the first particle-file entry: every emitter object using it loses its instance.
    void RemoveFirstFile();
    // Reports missing emitters of the used table entries to the sink, in one text.
    void VerifyEmitters();

    // Writes or reads the emitter table chunk.
    void Serialize(::CArchive& archive);

    const std::vector<CPlaceEmitterFile*>& GetFiles() const { return m_files; }
    std::map<int32_t, CEntry>& Table() { return m_table; }
    // The entry of an identifier, or null.
    CEntry* FindEntry(int32_t id);

private:
    CPlaceFile* m_file = nullptr;
    std::vector<CPlaceEmitterFile*> m_files;
    std::map<int32_t, CEntry> m_table;
    IPlaceReportSink* m_sink = nullptr;
};

} // namespace PlaceSDK
