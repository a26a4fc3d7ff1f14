// The level's A* path finder beside the Boost Graph Library's astar_search on the same grids,
// the same eight neighbours, the same costs (1 straight, 2 diagonal) and the same estimate (the
// Manhattan distance), both measured in the same run:
// - AStar.hotel: the demo hotel's grid (426 x 425 cells), rasterised from the generated level
//   file: the cells whose centre lies in an outline of "Rooms" are open, those in an outline of
//   "Block" or "ObjectBlock" blocked, as the level's filled outlines are;
// - AStar.maze: a 1024 x 1024 maze with corridors one cell wide (a depth-first maze carved by
//   a seeded generator).
// Each case has a fixed list of 64 queries between free cells that the finder solves within
// its 5,000 expansions; an iteration solves the whole list. The finder's side files each
// request and steps the finder until it ends (slices of 101 expansions, then the path built
// and smoothed); the reference runs astar_search on an adjacency list of the free cells made
// once, stopping at the goal. Items are paths found, so the ratio compares paths per second.
// AStar.giveup/orvanta times one search that gives up after its 5,000 expansions (a fixed step
// of the game is 100 ms).
// Each case prints the finder's rate as a ratio of the reference's at the end.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "app/startup/StartupRegistration.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitMover.h"
#include "tools/demogame/Level.h"
#include "tools/placedata/PlaceSamples.h"

namespace {

using Engine::Geometry::CVector2;

struct SGrid
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> blocked;
    bool IsBlocked(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height || blocked[size_t(y) * size_t(width) + size_t(x)] != 0;
    }
};

struct SQuery
{
    CVector2 start;
    CVector2 end;
};

// ---- The grids ----

SGrid HotelGrid()
{
    App::RunStartupRegistration();
    Tools::CPlaceDocument document;
    document.Read(DemoGame::HotelLevelPlace());
    // The level's grid geometry: origin (-16, -2792), 426 x 425 cells of 32 x 16 pixels.
    const float ox = -16.0f, oy = -2792.0f;
    SGrid grid;
    grid.width = 426;
    grid.height = 425;
    std::vector<uint8_t> open(size_t(grid.width) * size_t(grid.height), 0);
    grid.blocked.assign(open.size(), 0);
    auto fill = [&](PlaceSDK::CPlaceObject* object, std::vector<uint8_t>& cells) {
        if (object->GetKind() != PlaceSDK::kPlaceSpline)
            return;
        Engine::Geometry::CPolygon outline;
        for (const auto& node : static_cast<PlaceSDK::CPlaceSplineObject*>(object)->GetPath().Nodes())
            outline.Points().push_back({node.point.x, node.point.y, 0.0f});
        for (int32_t y = 0; y < grid.height; ++y)
            for (int32_t x = 0; x < grid.width; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const float wx = 16.0f * cx - 16.0f * cy + 0.5f * ox - oy;
                const float wy = 8.0f * cx + 8.0f * cy + 0.25f * ox + 0.5f * oy;
                if (outline.Contains(float(int32_t(wx)), float(int32_t(wy))))
                    cells[size_t(y) * size_t(grid.width) + size_t(x)] = 1;
            }
    };
    for (PlaceSDK::CPlaceLayer* layer : document.File().GetLayers()) {
        const std::string name = layer->GetName().c_str();
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
            if (name == "Rooms")
                fill(object, open);
            else if (name == "Block" || name == "ObjectBlock")
                fill(object, grid.blocked);
        }
    }
    for (size_t i = 0; i < open.size(); ++i)
        if (!open[i])
            grid.blocked[i] = 1;
    return grid;
}

SGrid MazeGrid()
{
    SGrid grid;
    grid.width = grid.height = 1024;
    grid.blocked.assign(size_t(grid.width) * size_t(grid.height), 1);
    std::mt19937 random(51);
    // Rooms of the maze at odd coordinates, carved depth first.
    const int32_t rooms = 511;
    std::vector<uint8_t> visited(size_t(rooms) * size_t(rooms), 0);
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    visited[0] = 1;
    grid.blocked[size_t(1) * 1024 + 1] = 0;
    const int32_t dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        int32_t options[4], count = 0;
        for (int i = 0; i < 4; ++i) {
            const int32_t nx = x + dx[i], ny = y + dy[i];
            if (nx >= 0 && ny >= 0 && nx < rooms && ny < rooms && !visited[size_t(ny) * rooms + size_t(nx)])
                options[count++] = i;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int i = options[random() % uint32_t(count)];
        const int32_t nx = x + dx[i], ny = y + dy[i];
        visited[size_t(ny) * rooms + size_t(nx)] = 1;
        grid.blocked[size_t(2 * y + 1 + dy[i]) * 1024 + size_t(2 * x + 1 + dx[i])] = 0;
        grid.blocked[size_t(2 * ny + 1) * 1024 + size_t(2 * nx + 1)] = 0;
        stack.push_back({nx, ny});
    }
    return grid;
}

void Load(CAStarPathFinder& finder, const SGrid& grid)
{
    finder.Create(grid.width, grid.height);
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x)
            if (grid.IsBlocked(x, y))
                finder.GetBlockMask().SetBlocked(x, y);
}

// One request served to its end; true when found.
bool Solve(CAStarPathFinder& finder, CUnitMover& mover, const SQuery& query)
{
    mover.points.clear();
    if (!finder.RequestPath(query.start.x, query.start.y, query.end.x, query.end.y, &mover.points, &mover))
        return false;
    while (mover.pending)
        finder.Update(Engine::ref_ptr<HotelObjects::CHotelUnit>());
    return !mover.failed;
}

// 64 queries between free cells a walk of 40 to 400 cells apart that the finder solves.
std::vector<SQuery> Queries(const SGrid& grid, uint32_t seed)
{
    CAStarPathFinder finder;
    Load(finder, grid);
    CUnitMover mover;
    std::mt19937 random(seed);
    std::vector<std::pair<int32_t, int32_t>> free;
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x)
            if (!grid.IsBlocked(x, y))
                free.push_back({x, y});
    std::vector<SQuery> queries;
    std::vector<int32_t> distance(grid.blocked.size());
    while (queries.size() < 64) {
        const auto [sx, sy] = free[random() % free.size()];
        std::fill(distance.begin(), distance.end(), -1);
        std::deque<std::pair<int32_t, int32_t>> queue{{sx, sy}};
        distance[size_t(sy) * size_t(grid.width) + size_t(sx)] = 0;
        std::vector<std::pair<int32_t, int32_t>> candidates;
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            const int32_t d = distance[size_t(y) * size_t(grid.width) + size_t(x)];
            if (d >= 40)
                candidates.push_back({x, y});
            if (d >= 400)
                continue;
            for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                for (int32_t nx = x - 1; nx <= x + 1; ++nx)
                    if (!grid.IsBlocked(nx, ny) && distance[size_t(ny) * size_t(grid.width) + size_t(nx)] < 0) {
                        distance[size_t(ny) * size_t(grid.width) + size_t(nx)] = d + 1;
                        queue.push_back({nx, ny});
                    }
        }
        if (candidates.empty())
            continue;
        const auto [ex, ey] = candidates[random() % candidates.size()];
        const SQuery query{{float(sx) + 0.5f, float(sy) + 0.5f}, {float(ex) + 0.5f, float(ey) + 0.5f}};
        if (Solve(finder, mover, query))
            queries.push_back(query);
    }
    return queries;
}

// ---- The reference ----

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int32_t>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct SReference
{
    // Made in place and never copied.
    std::unique_ptr<Graph> graph;
    std::vector<int32_t> vertexOfCell;
    std::vector<std::pair<int32_t, int32_t>> cellOfVertex;
};

SReference MakeReference(const SGrid& grid)
{
    SReference reference;
    reference.vertexOfCell.assign(grid.blocked.size(), -1);
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x)
            if (!grid.IsBlocked(x, y)) {
                reference.vertexOfCell[size_t(y) * size_t(grid.width) + size_t(x)] =
                    int32_t(reference.cellOfVertex.size());
                reference.cellOfVertex.push_back({x, y});
            }
    reference.graph = std::make_unique<Graph>(reference.cellOfVertex.size());
    const int32_t dx[8] = {1, 0, -1, 0, 1, 1, -1, -1}, dy[8] = {0, 1, 0, -1, 1, -1, -1, 1};
    for (size_t v = 0; v < reference.cellOfVertex.size(); ++v) {
        const auto [x, y] = reference.cellOfVertex[v];
        for (int i = 0; i < 8; ++i)
            if (!grid.IsBlocked(x + dx[i], y + dy[i]))
                boost::add_edge(Vertex(v),
                                Vertex(reference.vertexOfCell[size_t(y + dy[i]) * size_t(grid.width) + size_t(x + dx[i])]),
                                std::abs(dx[i]) + std::abs(dy[i]), *reference.graph);
    }
    return reference;
}

struct SFoundGoal
{
};

class CManhattan : public boost::astar_heuristic<Graph, int32_t>
{
public:
    CManhattan(const SReference& reference, std::pair<int32_t, int32_t> goal) : m_reference(&reference), m_goal(goal) {}
    int32_t operator()(Vertex v) const
    {
        const auto [x, y] = m_reference->cellOfVertex[v];
        return std::abs(x - m_goal.first) + std::abs(y - m_goal.second);
    }

private:
    const SReference* m_reference;
    std::pair<int32_t, int32_t> m_goal;
};

class CGoalVisitor : public boost::default_astar_visitor
{
public:
    explicit CGoalVisitor(Vertex goal) : m_goal(goal) {}
    void examine_vertex(Vertex v, const Graph&) const
    {
        if (v == m_goal)
            throw SFoundGoal();
    }

private:
    Vertex m_goal;
};

struct SCase
{
    SGrid grid;
    std::vector<SQuery> queries;
    SReference reference;
};

SCase& Case(const std::string& name)
{
    static SCase hotel, maze;
    SCase& chosen = name == "AStar.hotel" ? hotel : maze;
    if (chosen.queries.empty()) {
        chosen.grid = name == "AStar.hotel" ? HotelGrid() : MazeGrid();
        chosen.queries = Queries(chosen.grid, name == "AStar.hotel" ? 7u : 11u);
        chosen.reference = MakeReference(chosen.grid);
    }
    return chosen;
}

void Finder(benchmark::State& state, std::string name)
{
    SCase& test = Case(name);
    CAStarPathFinder finder;
    Load(finder, test.grid);
    CUnitMover mover;
    size_t found = 0;
    for (auto _ : state)
        for (const SQuery& query : test.queries)
            found += Solve(finder, mover, query) ? 1 : 0;
    if (found != state.iterations() * test.queries.size())
        state.SkipWithError("a query was not solved");
    state.SetItemsProcessed(int64_t(found));
}

void Reference(benchmark::State& state, std::string name)
{
    SCase& test = Case(name);
    const SReference& reference = test.reference;
    const size_t vertices = reference.cellOfVertex.size();
    std::vector<Vertex> predecessors(vertices);
    std::vector<int32_t> distances(vertices);
    size_t found = 0;
    for (auto _ : state)
        for (const SQuery& query : test.queries) {
            const int32_t sx = int32_t(query.start.x), sy = int32_t(query.start.y);
            const int32_t ex = int32_t(query.end.x), ey = int32_t(query.end.y);
            const Vertex start = Vertex(reference.vertexOfCell[size_t(sy) * size_t(test.grid.width) + size_t(sx)]);
            const Vertex goal = Vertex(reference.vertexOfCell[size_t(ey) * size_t(test.grid.width) + size_t(ex)]);
            try {
                boost::astar_search(*reference.graph, start, CManhattan(reference, {ex, ey}),
                                    boost::predecessor_map(boost::make_iterator_property_map(
                                                               predecessors.begin(),
                                                               boost::get(boost::vertex_index, *reference.graph)))
                                        .distance_map(boost::make_iterator_property_map(
                                            distances.begin(), boost::get(boost::vertex_index, *reference.graph)))
                                        .visitor(CGoalVisitor(goal)));
            } catch (const SFoundGoal&) {
                // The path, as the finder's side builds one.
                size_t length = 0;
                for (Vertex v = goal; v != start && length <= vertices; v = predecessors[v])
                    ++length;
                found += length <= vertices ? 1 : 0;
            }
        }
    if (found != state.iterations() * test.queries.size())
        state.SkipWithError("a query was not solved");
    state.SetItemsProcessed(int64_t(found));
}

// One search that gives up after its 5,000 expansions: a wall with a gap far away.
void GiveUp(benchmark::State& state)
{
    SGrid grid;
    grid.width = grid.height = 300;
    grid.blocked.assign(size_t(300) * 300, 0);
    for (int32_t y = 1; y < 300; ++y)
        grid.blocked[size_t(y) * 300 + 150] = 1;
    CAStarPathFinder finder;
    Load(finder, grid);
    CUnitMover mover;
    const SQuery query{{148.5f, 150.5f}, {152.5f, 150.5f}};
    for (auto _ : state)
        if (Solve(finder, mover, query))
            state.SkipWithError("the search did not give up");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The give-ups write two log lines each; the log is not open here.
    CLog::Get().SetDisabled(true);
    for (const char* name : {"AStar.hotel", "AStar.maze"}) {
        benchmark::RegisterBenchmark((std::string(name) + "/orvanta").c_str(), &Finder, std::string(name))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(), &Reference, std::string(name))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("AStar.giveup/orvanta", &GiveUp)->Unit(benchmark::kMicrosecond);
    Bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"AStar.hotel", "AStar.maze"})
        reporter.PrintRatio(name, "orvanta", "paths");
    benchmark::Shutdown();
    return 0;
}
