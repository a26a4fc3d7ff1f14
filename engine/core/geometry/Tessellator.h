#pragma once
// Polygon outlines turned into indexed triangle lists through the GLU tessellator
// (no GL context is needed), and triangle lists that pick random points evenly
// spread over their area.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/geometry/Polygon.h"

typedef struct GLUtesselator GLUtesselator;

namespace Engine {
class CRandom;

namespace Geometry {

class CTessellator
{
public:
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        // Carried along for the caller (a colour or flags).
        uint32_t value = 0;
        float u = 0.0f;
        float v = 0.0f;
    };
    static_assert(sizeof(Vertex) == 24, "tessellator vertices are 24 bytes");

    // Indices are 16-bit, so one tessellation holds at most this many vertices.
    static constexpr size_t kMaxVertices = 65536;

    CTessellator();
    ~CTessellator();
    CTessellator(const CTessellator&) = delete;
    CTessellator& operator=(const CTessellator&) = delete;

    // Tessellates one outline (non-zero winding) into the index and vertex arrays.
    // Throws Engine::CException "TessError(...) : FAILED : '%s'" on a tessellator error.
    void TessellatePolygon(const CPolygon& polygon);

    // The steps TessellatePolygon is made of, for callers that feed contours
    // themselves. Each throws the tessellator's error when GLU reports one.
    void SetWindingRule(uint32_t rule);
    void BeginPolygon();
    void BeginContour();
    // Appends a vertex and hands it to GLU (between BeginContour and EndContour).
    void AddVertex(const Vertex& vertex);
    void EndContour();
    // Runs the tessellation; the triangles land in the index array.
    void EndPolygon();

    // Removes the vertices no triangle uses.
    void Compact();
    // Frees both arrays.
    void FreeBuffers();
    // Empties both arrays but keeps their memory, for a caller that tessellates every frame.
    void ClearBuffers();

    // Every three consecutive indices form one triangle.
    const std::vector<uint16_t>& Indices() const { return m_indices; }
    const std::vector<Vertex>& Vertices() const { return m_vertices; }

private:
    static void BeginCallback(unsigned int type, void* polygonData);
    static void EndCallback(void* polygonData);
    static void ErrorCallback(unsigned int code);
    static void VertexCallback(void* vertexData, void* polygonData);
    static void CombineCallback(double coords[3], void* data[4], float weight[4], void** outData,
                                void* polygonData);

    // Appends a vertex to the array; false (and the error noted) when the 16-bit
    // index range is used up.
    bool AppendVertex(const Vertex& vertex, uint16_t& index);
    void AppendIndex(uint16_t index);
    void OnVertex(uint16_t index);
    void NoteError(const char* text);
    // Runs one GLU call with this tessellator as the one errors are reported to,
    // then throws the first error noted during it.
    template <typename Call>
    void CallGlu(Call call);
    // Starts GLU afresh (so no half-fed polygon is left behind) and throws the error.
    [[noreturn]] void Fail(const char* text);
    void CreateGluTessellator();
    void DeleteGluTessellator();

    std::vector<uint16_t> m_indices;
    std::vector<Vertex> m_vertices;
    GLUtesselator* m_tess = nullptr;

    unsigned int m_primitiveType = ~0u;
    int m_received = -1;
    int m_first = -1;

    bool m_failed = false;
    const char* m_error = nullptr;
};

// Three corners and the area (in x and y).
struct CTriangle
{
    CVector3 a;
    CVector3 b;
    CVector3 c;
    float area = 0.0f;
};
static_assert(sizeof(CTriangle) == 40, "triangle records are 40 bytes");

class CTriangleList
{
public:
    // Replaces the list with the triangles of the polygon.
    void BuildFromPolygon(const CPolygon& polygon);
    void ComputeAreas();
    void UpdateTotalArea();
    // A point spread evenly over the whole area; (0, 0, 0) for an empty list.
    CVector3 RandomPoint(CRandom& generator) const;

    std::vector<CTriangle>& Triangles() { return m_triangles; }
    const std::vector<CTriangle>& Triangles() const { return m_triangles; }
    float TotalArea() const { return m_totalArea; }

private:
    std::vector<CTriangle> m_triangles;
    float m_totalArea = 0.0f;
};

// A uniform point inside the triangle (two draws).
CVector3 RandomPointInTriangle(CRandom& generator, const CTriangle& triangle);

} // namespace Geometry
} // namespace Engine
