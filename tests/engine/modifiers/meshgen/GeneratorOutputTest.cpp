// The generator's results pinned down to the byte: for a few outlines and step lists, a hash
// of the returned vertices (all 24 bytes of each), the indices and what was printed must stay
// what the generator gave when these cases were written. Speed work on the store (tables kept
// from call to call, shortcuts in the editing operations) must not change a single bit; a
// change of the algorithm that is meant to change results updates the pins on purpose.
//
// The working memory a thread keeps from one call to the next must not leak into the next
// result either: every case gives the same bytes when run again, after other outlines and
// after a call that failed half-way through its load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MeshFixtures.h"
#include "engine/modifiers/meshgen/MeshGen.h"

using namespace Engine::MeshGen;
using namespace MeshGenTest;

namespace {

struct CPinnedCase
{
    const char* name;
    CInputMesh mesh;
    int refinements;
    int optimizations;
    // What the generator returned when the case was written.
    int32_t vertexCount;
    int32_t indexCount;
    uint64_t hash;
};

// FNV-1a, 64 bits.
class CHash
{
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            m_value ^= bytes[i];
            m_value *= 1099511628211ull;
        }
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

struct CResult
{
    int32_t vertexCount = -1;
    int32_t indexCount = -1;
    uint64_t hash = 0;
    std::string error;
};

CResult Generate(const CInputMesh& mesh, int refinements, int optimizations)
{
    std::vector<std::unique_ptr<CMeshGenStep>> owned;
    for (int r = 0; r < refinements; ++r)
    {
        owned.push_back(std::make_unique<CCentroidStep>());
        owned.push_back(std::make_unique<CRefineStep>());
    }
    for (int o = 0; o < optimizations; ++o)
    {
        owned.push_back(std::make_unique<CDelaunayStep>());
        owned.push_back(std::make_unique<CSmoothStep>());
    }
    std::vector<CMeshGenStep*> steps;
    for (const auto& step : owned)
        steps.push_back(step.get());

    CResult result;
    CMeshGenVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    const std::string printed = CaptureOutput([&]() {
        try
        {
            glmesh2(mesh.VertexCount(), mesh.IndexCount(), steps, mesh.vertices.data(), mesh.indices.data(), vertices,
                    result.vertexCount, indices, result.indexCount);
        }
        catch (const CMeshGenException& e)
        {
            result.error = e.what();
        }
    });
    CHash hash;
    hash.Add(vertices, sizeof(CMeshGenVertex) * static_cast<size_t>(vertices ? result.vertexCount : 0));
    hash.Add(indices, sizeof(uint16_t) * static_cast<size_t>(indices ? result.indexCount : 0));
    hash.Add(printed.data(), printed.size());
    result.hash = hash.Value();
    delete[] vertices;
    delete[] indices;
    return result;
}

// A closed curve of `count` points at radii from a small linear congruential generator (the
// test's own, so that the outline is the same with every standard library).
Outline JaggedOutline(int count, uint32_t seed)
{
    Outline outline;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double r = 10.0 + 20.0 * static_cast<double>(state >> 8) / 16777216.0;
        const double a = 2.0 * 3.141592653589793 * i / count;
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return outline;
}

// Two triangles over one directed edge: the load stops with an error after it has started
// filling its tables.
CInputMesh SameEdgeTwice()
{
    return MakeMesh({{0, 0}, {1, 0}, {0.5, 1}, {0.5, 2}, {2, 2}, {3, 3}},
                    {0, 1, 2, 3, 4, 5, 4, 5, 3, 0, 1, 3});
}

std::vector<CPinnedCase> PinnedCases()
{
    Outline closed = RegularPolygon(12, 20.0);
    closed.push_back(closed.front());
    return {
        // The benchmark's outline with the modifier's default steps, and with a refinement.
        {"WavyDefaultSteps", TessellateOutline(WavyOutline(1000, 400.0, 23, 0.12)), 0, 2, 1000, 2994,
         0x7c7b6fa8f80d7f23ull},
        {"WavyRefined", TessellateOutline(WavyOutline(1000, 400.0, 23, 0.12)), 1, 2, 2298, 10170,
         0x13db3ec911989c3full},
        {"Star", TessellateOutline(Star(7, 30.0, 8.0)), 1, 2, 72, 258,
         0x51109d9296db24c2ull},
        {"Jagged", TessellateOutline(JaggedOutline(60, 7)), 2, 3, 940, 4224,
         0xf4cb908f152aad24ull},
        // Straight stretches: boundary vertices that slide, z and colours that are dropped.
        {"Grid", MakeGrid(6, 4, 30.0, 20.0), 1, 3, 103, 492,
         0x5bbe3ed1a58f4e82ull},
        // A closing point given again: merged at load.
        {"ClosingPointRepeated", TessellateOutline(closed), 1, 1, 27, 108,
         0x1f78706f872522deull},
    };
}

} // namespace

TEST(GeneratorOutputTest, ResultsAreThePinnedBytes)
{
    for (const CPinnedCase& c : PinnedCases())
    {
        SCOPED_TRACE(c.name);
        const CResult result = Generate(c.mesh, c.refinements, c.optimizations);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.vertexCount, c.vertexCount);
        EXPECT_EQ(result.indexCount, c.indexCount);
        EXPECT_EQ(result.hash, c.hash) << std::hex << "0x" << result.hash;
    }
}

TEST(GeneratorOutputTest, TheSameCallAgainGivesTheSameBytes)
{
    const std::vector<CPinnedCase> cases = PinnedCases();
    std::vector<CResult> first;
    for (const CPinnedCase& c : cases)
        first.push_back(Generate(c.mesh, c.refinements, c.optimizations));

    // Each case twice in a row, then all of them again in reverse order after a load that
    // failed half-way: whatever the thread kept from earlier calls shows in no result.
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const CResult again = Generate(cases[i].mesh, cases[i].refinements, cases[i].optimizations);
        EXPECT_EQ(again.hash, first[i].hash);
        EXPECT_EQ(again.vertexCount, first[i].vertexCount);
    }
    const CResult failed = Generate(SameEdgeTwice(), 0, 1);
    EXPECT_NE(failed.error, "") << "the input repeats a directed edge";
    for (size_t i = cases.size(); i-- > 0;)
    {
        SCOPED_TRACE(cases[i].name);
        const CResult again = Generate(cases[i].mesh, cases[i].refinements, cases[i].optimizations);
        EXPECT_EQ(again.hash, first[i].hash);
        EXPECT_EQ(again.indexCount, first[i].indexCount);
    }
}
