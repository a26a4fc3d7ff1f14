/*
 * Keeps the table that ties a place file's emitter identifiers to particle files and emitter
 * names, and works out how many effects an instance starts, where they appear and when its clock
 * starts over. Before a write the table is rebuilt from the emitter objects that hold an instance;
 * a read replaces it and drops the particle files the chunk does not name. The library owns its
 * particle-file entries, while instances and table entries only point at them, so removing the
 * first one unhooks those pointers beforehand.
 */
#include "engine/place/PlaceEmitters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/base/Exception.h"
#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceGeometry.h"

namespace PlaceSDK {

namespace {

constexpr int32_t kInnerChunkId = 0x1A09;
constexpr int32_t kInnerChunkVersion = 0x101;
constexpr int32_t kTableChunkId = 0xAB2;
constexpr int32_t kTableChunkVersion = 0x101;

// Passes on emitters with and without an instance, so the visitor has to test GetInstance itself.
template <class TVisit>
void ForEachEmitter(CPlaceFile* file, TVisit visit)
{
    ForEachObject(file, [&visit](CPlaceObject* object) {
        if (auto* emitter = Engine::DynamicCast<CPlaceVulkObject>(object))
            visit(emitter);
    });
}

} // namespace

Engine::CString CPlaceEmitterFile::GetEmitterName(int) const
{
    return Engine::CString();
}

// --- Instances ------------------------------------------------------------------------------------

int CPlaceEmitterInstance::EmissionCount(bool continuous, float rate, int emitted)
{
    // A one-shot emitter starts a single effect, then none while the caller's emitted count is 1
    // or more; the clock and the carry stay untouched.
    if (!continuous)
        return emitted < 1 ? 1 : 0;
    // lastTime starts at -1, so the first continuous call only sets the reference time and sees an
    // interval of zero.
    if (lastTime < 0.0f)
        lastTime = time;
    // With rate 10, carry 0.5 and 0.17 elapsed the amount is 2.2: two effects start and 0.2 is
    // carried on, so short updates do not lose their fractions.
    const float amount = (time - lastTime) * rate + carry;
    const float whole = std::floor(amount);
    carry = amount - whole;
    lastTime = time;
    // Far beyond any sensible effect count; keeps a corrupt rate from overflowing the int.
    return whole > 1.0e6f ? 1000000 : static_cast<int>(whole);
}

// --- Emitter objects' shape and restart -------------------------------------------------------

void CPlaceVulkObject::RebuildEmissionShape()
{
    Engine::Geometry::CBezierPath* mask = GetMask();
    if (useMaskShape && mask) {
        if (fillMaskShape) {
            m_polygon.clear();
            if (mask->Nodes().size() >= 3)
                mask->Flatten(m_polygon, 0.1f);
            // A mask read with infinite or undefined coordinates has no area to emit from;
            // the tessellator is not given such points.
            const bool finite = std::all_of(m_polygon.begin(), m_polygon.end(), [](const auto& p) {
                return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            });
            if (!finite)
                m_polygon.clear();
            // Random points inside the polygon are drawn over its triangles.
            m_triangles.BuildFromPolygon(Engine::Geometry::CPolygon(m_polygon));
        } else {
            mask->BuildLengthTable();
        }
        return;
    }
    // Without a mask in use the triangles of an earlier one are dropped, so that GetEmissionOffset
    // cannot draw from them.
    m_polygon.clear();
    m_triangles.Triangles().clear();
    m_triangles.UpdateTotalArea();
}

// Picks a point in the mask's unit space, at random over the triangles or along the outline at
// shapeParameter, and turns it into a world-space offset. RebuildEmissionShape has to run after a
// change of mask, since it prepares the triangles and the length table.
Engine::Geometry::CVector3 CPlaceVulkObject::GetEmissionOffset()
{
    Engine::Geometry::CBezierPath* mask = GetMask();
    if (!useMaskShape || !mask)
        return {0.0f, 0.0f, 0.0f};
    Engine::Geometry::CVector3 point;
    if (fillMaskShape) {
        // A shape without area emits from the object's position.
        if (m_triangles.Triangles().empty())
            return {0.0f, 0.0f, 0.0f};
        point = m_triangles.RandomPoint(GetFile()->GetRandom());
    } else {
        point = mask->PointAtLength(shapeParameter);
    }
    // The offset from the object's world position: the world matrix's translation (the unit
    // matrix's own translation would put it at the unit space's corner instead).
    const Engine::Geometry::CVector3 world = GetUnitToWorldMatrix(*this).TransformPoint(point);
    const Engine::Geometry::CMatrix34 position = GetWorldMatrix(*this);
    return {world.x - position.m[0][3], world.y - position.m[1][3], world.z - position.m[2][3]};
}

// Sets the instance's time back to 0 once its rule is met. With restartAfterEnd the time must
// reach restartMinAge and more than restartDelay must have passed since the last active update:
// minimum age 1, delay 2 and last activity at 5 restart it once the time exceeds 7. Otherwise the
// time alone decides, at restartPeriod.
void CPlaceVulkObject::ApplyRestartRule(bool active)
{
    if (noRestart || !m_instance)
        return;
    const float time = m_instance->time;
    if (active)
        lastActiveTime = time;
    const bool restart = restartAfterEnd ? time >= restartMinAge && time - lastActiveTime > restartDelay
                                         : time >= restartPeriod;
    if (restart) {
        m_instance->time = 0.0f;
        // Last activity is measured on the instance's own clock and goes back with it; an old
        // value would make the idle time negative and hold off the next restart.
        lastActiveTime = 0.0f;
    }
}

// --- Library --------------------------------------------------------------------------------------

CPlaceEmitterLibrary::~CPlaceEmitterLibrary()
{
    for (CPlaceEmitterFile* file : m_files)
        delete file;
}

// The caller takes over the new entry, as Serialize does by passing it to AddFile; the library
// deletes only what stands in m_files.
CPlaceEmitterFile* CPlaceEmitterLibrary::LoadParticleFile(const Engine::CString& name)
{
    return new CPlaceEmitterFile(name);
}

// The pointer leads into the map, so it holds only until the table is cleared or rebuilt.
CPlaceEmitterLibrary::CEntry* CPlaceEmitterLibrary::FindEntry(int32_t id)
{
    const auto found = m_table.find(id);
    return found == m_table.end() ? nullptr : &found->second;
}

CPlaceEmitterFile* CPlaceEmitterLibrary::FindFile(const Engine::CString& name) const
{
    for (CPlaceEmitterFile* file : m_files) {
        if (file->GetName().CompareNoCase(name) == 0)
            return file;
    }
    return nullptr;
}

void CPlaceEmitterLibrary::RebuildTable()
{
    m_table.clear();
    if (!m_file)
        return;
    ForEachEmitter(m_file, [this](CPlaceVulkObject* emitter) {
        CPlaceEmitterInstance* instance = emitter->GetInstance();
        // WriteId repeats an instance's number until the file clears its identifiers, so the table
        // has to be built after that clearing, within the same write.
        if (instance)
            m_table[m_file->WriteId(instance)] = CEntry{instance->GetFile(), instance->GetEmitterName(), false};
    });
}

void CPlaceEmitterLibrary::RemoveFirstFile()
{
    if (m_files.empty())
        return;
    CPlaceEmitterFile* first = m_files.front();
    if (m_file) {
        IPlaceObjectFactory* factory = m_file->GetFactory();
        ForEachEmitter(m_file, [first, factory](CPlaceVulkObject* emitter) {
            if (emitter->GetInstance() && emitter->GetInstance()->GetFile() == first) {
                emitter->SetInstance(nullptr);
                factory->BindEmitterCallbacks(emitter);
            }
        });
    }
    // These entries stay in the table with a null file, and VerifyEmitters passes over them.
    for (auto& [id, entry] : m_table) {
        if (entry.file == first)
            entry.file = nullptr;
    }
    m_files.erase(m_files.begin());
    delete first;
}

void CPlaceEmitterLibrary::VerifyEmitters()
{
    // Several identifiers may name one emitter of one file; the set has each pair looked up and
    // reported once.
    std::set<std::pair<CPlaceEmitterFile*, Engine::CString>> pairs;
    Engine::CString report;
    for (const auto& [id, entry] : m_table) {
        // The emplace comes last, so an unused entry does not take up its pair and hide a used one
        // that follows.
        if (!entry.used || !entry.file || !pairs.emplace(entry.file, entry.emitter).second)
            continue;
        bool found = false;
        for (int i = 0; i < entry.file->GetEmitterCount() && !found; ++i)
            found = entry.file->GetEmitterName(i) == entry.emitter;
        if (found)
            continue;
        if (report.GetLength() > 0)
            report += "\n";
        report += Engine::FormatString("Unable to find vulk emitter '%s' in '%s'", entry.emitter.c_str(),
                                       entry.file->GetName().c_str());
    }
    if (report.GetLength() > 0 && m_sink)
        m_sink->Report(report);
}

void CPlaceEmitterLibrary::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kTableChunkId, kTableChunkVersion);
        archive.WriteInt(0);
        archive.WriteInt(static_cast<int32_t>(m_table.size()));
        std::vector<CPlaceEmitterFile*> named;
        for (const auto& [id, entry] : m_table) {
            archive.WriteInt(id);
            archive.WriteString(entry.file ? entry.file->GetName() : Engine::CString());
            archive.WriteString(entry.emitter);
            if (entry.file && std::find(named.begin(), named.end(), entry.file) == named.end())
                named.push_back(entry.file);
        }
        archive.BeginChunk(kInnerChunkId, kInnerChunkVersion);
        archive.EndChunk();
        archive.WriteInt(static_cast<int32_t>(named.size()));
        for (CPlaceEmitterFile* file : named)
            archive.WriteString(file->GetName());
        archive.EndChunk();
        return;
    }

    ReadPlaceChunk(archive, kTableChunkId);
    // The table serves one read; entries of an earlier read may name files let go below.
    m_table.clear();
    archive.ReadInt();
    // The entries precede the list of files in the chunk, so they wait here by name until the
    // files are known.
    struct CPending
    {
        int32_t id;
        Engine::CString fileName;
        Engine::CString emitter;
        CPlaceEmitterFile* file = nullptr;
    };
    // An entry holds its identifier and two length bytes at least.
    const int32_t count = ReadPlaceCount(archive, 6, "emitter table entries");
    // The count has been checked against the bytes left, which bounds this allocation: 60 bytes
    // allow at most 10 entries.
    std::vector<CPending> pending(static_cast<size_t>(count));
    for (CPending& entry : pending) {
        archive.ReadInt(entry.id);
        archive.ReadString(entry.fileName);
        archive.ReadString(entry.emitter);
    }
    Engine::CArchive::CChunkHeader inner;
    archive.ReadChunkHeader(inner);
    SkipChunkBody(archive, inner);

    const int32_t fileCount = ReadPlaceCount(archive, 1, "particle files");
    std::vector<CPlaceEmitterFile*> used;
    for (int32_t i = 0; i < fileCount; ++i) {
        Engine::CString name;
        archive.ReadString(name);
        // A particle file already held is reused instead of being loaded again.
        CPlaceEmitterFile* file = FindFile(name);
        if (!file) {
            file = LoadParticleFile(name);
            AddFile(file);
        }
        used.push_back(file);
        for (CPending& entry : pending) {
            if (entry.fileName == name)
                entry.file = file;
        }
    }
    // Particle files this place file does not name are let go.
    for (size_t i = 0; i < m_files.size();) {
        // Erasing moves the next file into slot i, so i advances only when the file is kept.
        if (std::find(used.begin(), used.end(), m_files[i]) == used.end()) {
            delete m_files[i];
            m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const CPending& entry : pending) {
        if (!entry.file)
            throw Engine::CException("Unknown vulk filename '%s'", entry.fileName.c_str());
        m_table[entry.id] = CEntry{entry.file, entry.emitter, false};
    }
}

} // namespace PlaceSDK
