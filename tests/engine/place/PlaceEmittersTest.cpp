// The emitter table, the verification of the emitters a file uses, and the per-object rules
// of emitter updates.
#include <limits>

#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/core/io/PlaceException.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Tools::CPlaceDocument;

namespace {

// A particle file that knows its emitters.
class CKnownFile : public CPlaceEmitterFile
{
public:
    CKnownFile(const CString& name, std::vector<std::string> emitters)
        : CPlaceEmitterFile(name), m_emitters(std::move(emitters))
    {
    }
    // The index is not checked, so callers must stay within 0 to GetEmitterCount() - 1.
    CString GetEmitterName(int index) const override { return CString(m_emitters[size_t(index)].c_str()); }
    int GetEmitterCount() const override { return static_cast<int>(m_emitters.size()); }

private:
    std::vector<std::string> m_emitters;
};

// Keeps each call as its own string, so a test can tell one report of several lines from several
// reports.
class CReportSink : public IPlaceReportSink
{
public:
    void Report(const CString& text) override { reports.emplace_back(text.c_str()); }
    std::vector<std::string> reports;
};

void ReadTable(CPlaceEmitterLibrary& library, const std::vector<uint8_t>& bytes)
{
    // The stream works on a private copy, declared first so that it outlives both the stream and
    // the archive reading from it.
    std::vector<uint8_t> copy(bytes);
    Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(stream, false);
    library.Serialize(archive);
}

// Builds the bytes of an emitter table: the entries with their id, file and emitter, an empty
// nested chunk, then the list of files. The two lists are independent arguments, so a test can
// make an entry name a file that the list lacks.
std::vector<uint8_t> Table(const std::vector<std::tuple<int32_t, std::string, std::string>>& entries,
                           const std::vector<std::string>& files)
{
    return CBytes()
        .Chunk(0xAB2, 0x101,
               [&](CBytes& c) {
                   c.Int(0).Int(static_cast<int32_t>(entries.size()));
                   for (const auto& [id, file, emitter] : entries)
                       c.Int(id).String(file).String(emitter);
                   c.Chunk(0x1A09, 0x101, [](CBytes&) {});
                   c.Int(static_cast<int32_t>(files.size()));
                   for (const std::string& file : files)
                       c.String(file);
               })
        .Get();
}

} // namespace

TEST(PlaceEmitters, TheTableNamesParticleFilesAndEmitters)
{
    CPlaceDocument document;
    CPlaceEmitterLibrary& library = document.Emitters();
    // Loaded before the read and absent from the table's list, so the read has to drop it.
    library.AddFile(new CPlaceEmitterFile(CString("vulk/stale.vulk")));
    ReadTable(library, Table({{5, "vulk/a.vulk", "smoke"}, {6, "vulk/b.vulk", "fire"}}, {"vulk/a.vulk", "vulk/b.vulk"}));
    // Files found without regard to case; the file the table does not name is let go.
    ASSERT_EQ(library.GetFiles().size(), 2u);
    CPlaceEmitterFile* a = library.GetFiles()[0];
    EXPECT_EQ(library.FindFile(CString("vulk/A.VULK")), a);
    EXPECT_EQ(library.FindFile(CString("vulk/stale.vulk")), nullptr);
    EXPECT_EQ(library.FindEntry(6)->file, library.GetFiles()[1]);
    // A file named in another case is the loaded one, but an entry needs the exact name.
    EXPECT_EQ(MessageOf<Engine::CException>([&] {
                  ReadTable(library, Table({{5, "vulk/a.vulk", "smoke"}}, {"VULK/A.vulk"}));
              }),
              "Unknown vulk filename 'vulk/a.vulk'");
    // The failed read has already applied its file list: b is gone, while a is still the same
    // object although the list spelled it VULK/A.vulk.
    ASSERT_EQ(library.GetFiles().size(), 1u);
    EXPECT_EQ(library.GetFiles().front(), a);
    // A good read after the failed one replaces the entries, so 5 is there again and 6 from the
    // first table is gone.
    ReadTable(library, Table({{5, "vulk/a.vulk", "smoke"}}, {"vulk/a.vulk"}));
    ASSERT_NE(library.FindEntry(5), nullptr);
    EXPECT_EQ(std::string(library.FindEntry(5)->emitter.c_str()), "smoke");
    EXPECT_EQ(library.FindEntry(6), nullptr);
}

TEST(PlaceEmitters, VerificationReportsEachMissingEmitterOnce)
{
    CPlaceDocument document;
    CPlaceEmitterLibrary& library = document.Emitters();
    auto* file = new CKnownFile(CString("fx.vulk"), {"smoke", "fire"});
    library.AddFile(file);
    // Entry 1 exists in the file. Entries 2 and 3 share the missing rain and give one line. Entry
    // 4 is missing too, but its flag is false and it is passed over. Entry 5 fails because emitter
    // names are compared with case, unlike the names of loaded files.
    library.Table()[1] = {file, CString("smoke"), true};
    library.Table()[2] = {file, CString("rain"), true};
    library.Table()[3] = {file, CString("rain"), true};
    library.Table()[4] = {file, CString("snow"), false};
    library.Table()[5] = {file, CString("Fire"), true};
    CReportSink sink;
    library.SetReportSink(&sink);
    library.VerifyEmitters();
    // All missing emitters of one verification arrive in a single report, joined by newlines in
    // the order of the table's keys.
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0], "Unable to find vulk emitter 'rain' in 'fx.vulk'\n"
                               "Unable to find vulk emitter 'Fire' in 'fx.vulk'");
    // With 1 and 4 left there is nothing to report, and the sink must not be called with an empty
    // text: the count stays at 1.
    library.Table().erase(2);
    library.Table().erase(3);
    library.Table().erase(5);
    library.VerifyEmitters();
    EXPECT_EQ(sink.reports.size(), 1u);
}

TEST(PlaceEmitters, RemovingAParticleFileTakesItsInstances)
{
    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(CString("l"));
    auto* a = static_cast<CPlaceVulkObject*>(document.File().AddObject(layer, kPlaceEmitter, CString("a")));
    auto* b = static_cast<CPlaceVulkObject*>(document.File().AddObject(layer, kPlaceEmitter, CString("b")));
    // Each call also adds its particle file to the library, so first.vulk stands at the front and
    // is the one removed.
    document.AddEmitterInstance(*a, "first.vulk", "x");
    document.AddEmitterInstance(*b, "second.vulk", "y");
    document.Emitters().RemoveFirstFile();
    // The object itself survives and must no longer point to the instance that went with its file.
    EXPECT_EQ(a->GetInstance(), nullptr);
    ASSERT_NE(b->GetInstance(), nullptr);
    ASSERT_EQ(document.Emitters().GetFiles().size(), 1u);
    EXPECT_EQ(std::string(document.Emitters().GetFiles()[0]->GetName().c_str()), "second.vulk");
}

TEST(PlaceEmitters, TheRestartRule)
{
    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(CString("l"));
    auto* emitter = static_cast<CPlaceVulkObject*>(document.File().AddObject(layer, kPlaceEmitter, CString("e")));
    CPlaceEmitterInstance* instance = document.AddEmitterInstance(*emitter, "fx.vulk", "x");

    // Restart after end: more than the delay since the effect was last active.
    instance->time = 1.0f;
    // An active call does not restart here; it marks 1.0 as the last active time, from which the
    // next two calls measure the delay.
    emitter->ApplyRestartRule(true);
    EXPECT_EQ(instance->time, 1.0f);
    // 0.15 after the last activity is still within the default delay, and 0.25, tried next, is
    // beyond it.
    instance->time = 1.15f;
    emitter->ApplyRestartRule(false);
    EXPECT_EQ(instance->time, 1.15f);
    instance->time = 1.25f;
    emitter->ApplyRestartRule(false);
    EXPECT_EQ(instance->time, 0.0f);
    // The mark has to go back to 0 along with the time. Left at 1.0, it would lie ahead of the
    // restarted clock and hold back the next restart.
    EXPECT_EQ(emitter->lastActiveTime, 0.0f);

    // Without it: at the restart period, active or not.
    emitter->restartAfterEnd = false;
    // 3.0 has reached the default restart period, so the effect starts over even though it is
    // reported as active.
    instance->time = 3.0f;
    emitter->ApplyRestartRule(true);
    EXPECT_EQ(instance->time, 0.0f);
    // The no-restart flag stops everything.
    emitter->noRestart = true;
    // A time of 5.0 is past the 3.0 that restarted the effect just above, so only the flag can
    // explain that it stays.
    instance->time = 5.0f;
    emitter->ApplyRestartRule(false);
    EXPECT_EQ(instance->time, 5.0f);
}

TEST(PlaceEmitters, EmissionCountsAndShape)
{
    // Counting emissions works without a particle file, so a null one will do.
    CPlaceEmitterInstance instance(nullptr, CString("x"));
    // The first continuous call emits the integer part of the carry only.
    instance.time = 2.0f;
    // At a rate of 10, a time of 2.0 would be worth 20 emissions. The 0 shows that time before the
    // first call is not counted.
    EXPECT_EQ(instance.EmissionCount(true, 10.0f, 0), 0);
    instance.time = 2.25f;
    // 0.25 elapsed at a rate of 10 makes 2.5: 2 are emitted and 0.5 is carried over.
    EXPECT_EQ(instance.EmissionCount(true, 10.0f, 0), 2);
    EXPECT_NEAR(instance.carry, 0.5f, 1e-5f);
    instance.time = 2.5f;
    // Another 2.5 plus the carried 0.5 makes exactly 3, which leaves no carry.
    EXPECT_EQ(instance.EmissionCount(true, 10.0f, 0), 3);
    EXPECT_EQ(instance.carry, 0.0f);
    // Without continuous emission the rate plays no part: one is emitted while the last argument
    // is 0, and none once it is 1.
    EXPECT_EQ(instance.EmissionCount(false, 10.0f, 0), 1);
    EXPECT_EQ(instance.EmissionCount(false, 10.0f, 1), 0);

    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(CString("l"));
    auto* emitter = static_cast<CPlaceVulkObject*>(document.File().AddObject(layer, kPlaceEmitter, CString("e")));
    // Without a mask shape the offset is 0.
    auto offset = emitter->GetEmissionOffset();
    EXPECT_EQ(offset.x, 0.0f);
    // With a square mask filled: points inside the square, mapped by size and pivot.
    emitter->useMaskShape = true;
    emitter->Transform().size = {100.0f, 50.0f, 0.0f};
    // The far position shows that offsets are relative to the object: the ranges below lie around
    // 0, not around 1000.
    emitter->Transform().position = {1000.0f, 0.0f, 0.0f};
    Engine::Geometry::CBezierPath* mask = emitter->CreateMask();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
        Engine::Geometry::CBezierNode node;
        // Handles that coincide with their point make the edges straight. The nodes use a unit
        // square, which the size of 100 by 50 stretches to -50..50 and -25..25 around the pivot.
        node.point = node.inHandle = node.outHandle = {x, y, 0.0f};
        mask->Nodes().push_back(node);
    }
    mask->SetClosed(true);
    // The emission polygon is rebuilt here, so a change to the mask or its flags needs a Refresh
    // before it is tested.
    emitter->Refresh();
    EXPECT_FALSE(emitter->GetEmissionPolygon().empty());
    // Offsets may differ from call to call, so several are checked, with a small margin for
    // rounding.
    for (int i = 0; i < 20; ++i) {
        offset = emitter->GetEmissionOffset();
        EXPECT_GE(offset.x, -50.001f);
        EXPECT_LE(offset.x, 50.001f);
        EXPECT_GE(offset.y, -25.001f);
        EXPECT_LE(offset.y, 25.001f);
    }
    // A mask with an undefined coordinate gives no shape to emit from.
    mask->Nodes()[1].point.x = std::numeric_limits<float>::quiet_NaN();
    emitter->Refresh();
    EXPECT_TRUE(emitter->GetEmissionPolygon().empty());
    offset = emitter->GetEmissionOffset();
    EXPECT_EQ(offset.x, 0.0f);
    // The outline case below needs a valid mask again.
    mask->Nodes()[1].point.x = 1.0f;
    emitter->Refresh();

    // Along the outline: the shape parameter is a length on the mask.
    emitter->fillMaskShape = false;
    emitter->Refresh();
    // Length 0 is the start of the outline, the node at (0, 0). It maps to (0 - 0.5) * 100 = -50
    // and (0 - 0.5) * 50 = -25.
    emitter->shapeParameter = 0.0f;
    offset = emitter->GetEmissionOffset();
    EXPECT_NEAR(offset.x, -50.0f, 1e-3f);
    EXPECT_NEAR(offset.y, -25.0f, 1e-3f);
}
