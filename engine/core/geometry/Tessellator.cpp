/*
 * Turns polygon contours into indexed triangles with the GLU tessellator, and picks random points
 * spread evenly over the area of such triangles. Calls must nest as BeginPolygon, BeginContour,
 * AddVertex, EndContour, EndPolygon, which is the order TessellatePolygon runs. GLU answers
 * through static callbacks that receive the CTessellator as polygon data and append to its vertex
 * and index buffers. Errors are only noted during a GLU call and thrown once it has returned.
 * CTriangleList copies the finished triangles out and weights its random choice by their areas.
 */
#include "engine/core/geometry/Tessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <new>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"

namespace Engine {
namespace Geometry {

namespace {

// The tessellator whose GLU call is running on this thread; GLU's error callback
// carries no data of ours.
thread_local CTessellator* t_current = nullptr;

// Vertex data handed to GLU is the vertex index plus one, so that the null data GLU
// passes for unused combine sources never names vertex 0.
void* IndexToData(uint16_t index)
{
    // Vertex 0 travels as 1 and vertex 41 as 42; DataToIndex takes the one off again.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1);
}

bool DataToIndex(void* data, uint16_t& index)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(data);
    if (value == 0 || value > CTessellator::kMaxVertices)
        return false;
    index = static_cast<uint16_t>(value - 1);
    return true;
}

// With 32 entries stored in a capacity of 32 and one more wanted, 33 > 32 doubles the reserve to
// 64. The reserve can throw std::bad_alloc, which the callers catch because they may be running
// inside GLU.
template <typename T>
void GrowFor(std::vector<T>& array, size_t extra)
{
    // The first growth gives 32 entries; every later one doubles the capacity.
    while (array.size() + extra > array.capacity())
        array.reserve(array.capacity() == 0 ? 32 : array.capacity() * 2);
}

// m_error keeps just the pointer, so an error text has to outlive the call that notes it, as these
// constants do.
const char kTooManyVertices[] = "too many vertices for 16-bit indices";
const char kOutOfMemory[] = "out of memory";

} // namespace

CTessellator::CTessellator()
{
    CreateGluTessellator();
    // Throws directly instead of through Fail, which would try to create the tessellator a second
    // time. The destructor does not run after this, but with m_tess null there is nothing to
    // release.
    if (m_tess == nullptr)
        throw CException("TessError(...) : FAILED : '%s'", kOutOfMemory);
}

CTessellator::~CTessellator()
{
    DeleteGluTessellator();
}

void CTessellator::CreateGluTessellator()
{
    m_tess = gluNewTess();
    if (m_tess == nullptr)
        return;
    gluTessProperty(m_tess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    // Odd is the rule until SetWindingRule changes it, and it is in force again after Fail has
    // replaced the tessellator.
    gluTessProperty(m_tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // A fixed normal keeps GLU from deriving one from the vertices, so the work is always done in
    // the x, y plane.
    gluTessNormal(m_tess, 0.0, 0.0, 1.0);
    // No edge flag callback is registered, which leaves GLU free to send fans and strips besides
    // separate triangles; OnVertex unrolls them.
    gluTessCallback(m_tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&BeginCallback));
    gluTessCallback(m_tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&EndCallback));
    gluTessCallback(m_tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&ErrorCallback));
    gluTessCallback(m_tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&VertexCallback));
    gluTessCallback(m_tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&CombineCallback));
}

void CTessellator::DeleteGluTessellator()
{
    if (m_tess == nullptr)
        return;
    // Deleting in the middle of a polygon reports a missing end; nobody listens.
    CTessellator* previous = t_current;
    t_current = nullptr;
    gluDeleteTess(m_tess);
    t_current = previous;
    m_tess = nullptr;
}

// Never returns. The old GLU object may be stuck in the middle of a polygon, so it is replaced and
// the primitive state reset before the throw. Clearing m_error does not lose the message, since
// text holds its own copy of the pointer. The vertex and index buffers keep what they had.
void CTessellator::Fail(const char* text)
{
    m_failed = false;
    m_error = nullptr;
    m_primitiveType = ~0u;
    m_received = -1;
    m_first = -1;
    DeleteGluTessellator();
    CreateGluTessellator();
    throw CException("TessError(...) : FAILED : '%s'", text);
}

// Every GLU operation after construction except deletion goes through here. Throwing waits until
// GLU has returned because an exception must not cross its C frames, and t_current is put back
// first so that no stale tessellator receives later errors.
template <typename Call>
void CTessellator::CallGlu(Call call)
{
    // Null here means that Fail could not create a replacement; Fail then tries again for the next
    // call but still throws for this one.
    if (m_tess == nullptr)
        Fail(kOutOfMemory);
    m_failed = false;
    m_error = nullptr;
    CTessellator* previous = t_current;
    t_current = this;
    call(m_tess);
    t_current = previous;
    if (m_failed)
        Fail(m_error);
}

void CTessellator::NoteError(const char* text)
{
    // The first error of a call is the one reported.
    if (!m_failed)
    {
        m_failed = true;
        m_error = text;
    }
}

void CTessellator::SetWindingRule(uint32_t rule)
{
    CallGlu([rule](GLUtesselator* tess) { gluTessProperty(tess, GLU_TESS_WINDING_RULE, rule); });
}

void CTessellator::BeginPolygon()
{
    CallGlu([this](GLUtesselator* tess) { gluTessBeginPolygon(tess, this); });
}

void CTessellator::BeginContour()
{
    CallGlu([](GLUtesselator* tess) { gluTessBeginContour(tess); });
}

void CTessellator::EndContour()
{
    CallGlu([](GLUtesselator* tess) { gluTessEndContour(tess); });
}

// The triangles are complete only when this returns, as GLU may hold back its callbacks until the
// polygon ends.
void CTessellator::EndPolygon()
{
    CallGlu([](GLUtesselator* tess) { gluTessEndPolygon(tess); });
}

void CTessellator::AddVertex(const Vertex& vertex)
{
    uint16_t index = 0;
    // AppendVertex has already noted the reason in m_error, which Fail turns into the exception.
    if (!AppendVertex(vertex, index))
        Fail(m_error);
    // GLU gets z as 0 to match the fixed normal; the vertex's own z stays in m_vertices and is
    // found again by index.
    GLdouble coords[3] = {vertex.x, vertex.y, 0.0};
    CallGlu([&coords, index](GLUtesselator* tess) { gluTessVertex(tess, coords, IndexToData(index)); });
}

void CTessellator::TessellatePolygon(const CPolygon& polygon)
{
    m_indices.clear();
    m_vertices.clear();
    // Nonzero also fills regions that the outline goes round twice, which the odd rule would leave
    // as holes.
    SetWindingRule(GLU_TESS_WINDING_NONZERO);
    BeginPolygon();
    BeginContour();
    for (const CVector3& p : polygon.Points())
    {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        AddVertex(v);
    }
    EndContour();
    EndPolygon();
}

// Reports failure by a noted error and false instead of an exception, because CombineCallback
// calls it from within GLU. The limit is checked before the size is narrowed to 16 bits, and after
// GrowFor the push_back has room and does not reallocate.
bool CTessellator::AppendVertex(const Vertex& vertex, uint16_t& index)
{
    if (m_vertices.size() >= kMaxVertices)
    {
        NoteError(kTooManyVertices);
        return false;
    }
    try
    {
        GrowFor(m_vertices, 1);
    }
    catch (const std::bad_alloc&)
    {
        NoteError(kOutOfMemory);
        return false;
    }
    index = static_cast<uint16_t>(m_vertices.size());
    m_vertices.push_back(vertex);
    return true;
}

void CTessellator::AppendIndex(uint16_t index)
{
    try
    {
        GrowFor(m_indices, 1);
        m_indices.push_back(index);
    }
    catch (const std::bad_alloc&)
    {
        NoteError(kOutOfMemory);
    }
}

void CTessellator::BeginCallback(unsigned int type, void* polygonData)
{
    auto* self = static_cast<CTessellator*>(polygonData);
    self->m_primitiveType = type;
    self->m_received = 0;
    self->m_first = -1;
}

void CTessellator::EndCallback(void* polygonData)
{
    auto* self = static_cast<CTessellator*>(polygonData);
    // This value matches no case in OnVertex, so a vertex outside a primitive would add no index.
    self->m_primitiveType = ~0u;
    self->m_received = -1;
    self->m_first = -1;
}

void CTessellator::ErrorCallback(unsigned int code)
{
    if (t_current == nullptr)
        return;
    const GLubyte* text = gluErrorString(code);
    t_current->NoteError(text != nullptr ? reinterpret_cast<const char*>(text) : "unknown error");
}

void CTessellator::VertexCallback(void* vertexData, void* polygonData)
{
    auto* self = static_cast<CTessellator*>(polygonData);
    uint16_t index = 0;
    // After the first error the remaining vertices are ignored, so OnVertex does not build on a
    // list with a missing index.
    if (self->m_failed || !DataToIndex(vertexData, index))
        return;
    self->OnVertex(index);
}

void CTessellator::OnVertex(uint16_t index)
{
    const int n = m_received;
    switch (m_primitiveType)
    {
    case GL_TRIANGLES:
        AppendIndex(index);
        break;
    // After the first triangle each vertex forms one with the fan's first vertex and the one
    // before it: 5 6 7 8 becomes 5 6 7, 5 7 8.
    case GL_TRIANGLE_FAN:
        if (n < 3)
        {
            if (n == 0)
                m_first = index;
            AppendIndex(index);
        }
        else
        {
            const uint16_t last = m_indices.back();
            AppendIndex(static_cast<uint16_t>(m_first));
            AppendIndex(last);
            AppendIndex(index);
        }
        break;
    // The strip 0 1 2 3 4 5 becomes 0 1 2, 2 1 3, 2 3 4, 4 3 5. Each step reads the three indices
    // stored last, so nothing else may append to m_indices within a strip.
    case GL_TRIANGLE_STRIP:
        if (n < 3)
        {
            if (n == 0)
                m_first = index;
            AppendIndex(index);
        }
        else
        {
            // The previous triangle's corners, in the order they were stored.
            const size_t size = m_indices.size();
            const uint16_t first = m_indices[size - 3];
            const uint16_t middle = m_indices[size - 2];
            const uint16_t last = m_indices[size - 1];
            // Alternate so every triangle keeps the winding of the strip.
            if (n % 2 == 0 && n != 3)
            {
                AppendIndex(first);
                AppendIndex(last);
            }
            else
            {
                AppendIndex(last);
                AppendIndex(middle);
            }
            AppendIndex(index);
        }
        break;
    default:
        break;
    }
    ++m_received;
}

// GLU calls this where edges cross or vertices merge and a new vertex is needed. Its value field
// is taken from the first source, while u and v are blended by weight.
void CTessellator::CombineCallback(double coords[3], void* data[4], float weight[4], void** outData,
                                   void* polygonData)
{
    auto* self = static_cast<CTessellator*>(polygonData);
    // Whatever happens, GLU gets usable data back.
    *outData = data[0];
    if (self->m_failed)
        return;

    Vertex v;
    v.x = static_cast<float>(coords[0]);
    v.y = static_cast<float>(coords[1]);
    v.z = static_cast<float>(coords[2]);
    uint16_t source = 0;
    if (DataToIndex(data[0], source))
        v.value = self->m_vertices[source].value;
    float u = 0.0f;
    float tv = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!DataToIndex(data[i], source))
            continue;
        // Sources with u 0 and 4 and weights 0.25 and 0.75 give u = 3. The sources are read before
        // AppendVertex, which may move the array.
        u += weight[i] * self->m_vertices[source].u;
        tv += weight[i] * self->m_vertices[source].v;
    }
    v.u = u;
    v.v = tv;

    uint16_t index = 0;
    if (self->AppendVertex(v, index))
        *outData = IndexToData(index);
}

// Drops vertices that no index names and renumbers the rest in order. With four vertices and
// indices 0 2 3, vertex 1 goes and the indices become 0 1 2. Run it only after EndPolygon, since
// GLU holds vertex numbers while a polygon is open.
void CTessellator::Compact()
{
    const size_t count = m_vertices.size();
    std::vector<bool> used(count, false);
    for (uint16_t index : m_indices)
    {
        if (index < count)
            used[index] = true;
    }
    std::vector<uint16_t> newIndex(count, 0);
    size_t next = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!used[i])
            continue;
        // Moving in place works because next never passes i, so no vertex is overwritten before it
        // has been read.
        m_vertices[next] = m_vertices[i];
        newIndex[i] = static_cast<uint16_t>(next);
        ++next;
    }
    m_vertices.resize(next);
    for (uint16_t& index : m_indices)
        index = newIndex[index];
}

// Swapping with empty vectors gives the memory back, whereas ClearBuffers keeps the capacity for
// the next polygon.
void CTessellator::FreeBuffers()
{
    std::vector<uint16_t>().swap(m_indices);
    std::vector<Vertex>().swap(m_vertices);
}

void CTessellator::ClearBuffers()
{
    m_indices.clear();
    m_vertices.clear();
}

// ---- Triangle lists ----

namespace {

// Area in x and y only; fabs makes the winding irrelevant. (0,0) (4,0) (0,3) gives 12 / 2 = 6.
float TriangleArea(const CVector3& a, const CVector3& b, const CVector3& c)
{
    return std::fabs(a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y)) / 2.0f;
}

// Maps a draw of 0 to 0 and of 4294967295 to exactly 1, so both ends are possible.
float UnitDraw(CRandom& generator)
{
    return static_cast<float>(static_cast<double>(generator.Next()) / 4294967295.0);
}

} // namespace

void CTriangleList::BuildFromPolygon(const CPolygon& polygon)
{
    CTessellator tessellator;
    tessellator.TessellatePolygon(polygon);
    // Cleared only after tessellation has succeeded, so an exception from it leaves the old
    // triangles and total in place.
    m_triangles.clear();
    m_totalArea = 0.0f;
    const auto& indices = tessellator.Indices();
    const auto& vertices = tessellator.Vertices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const auto& v0 = vertices[indices[i]];
        const auto& v1 = vertices[indices[i + 1]];
        const auto& v2 = vertices[indices[i + 2]];
        CTriangle triangle;
        triangle.a = {v0.x, v0.y, v0.z};
        triangle.b = {v1.x, v1.y, v1.z};
        triangle.c = {v2.x, v2.y, v2.z};
        triangle.area = TriangleArea(triangle.a, triangle.b, triangle.c);
        m_triangles.push_back(triangle);
    }
    ComputeAreas();
    UpdateTotalArea();
}

void CTriangleList::ComputeAreas()
{
    for (CTriangle& t : m_triangles)
        t.area = TriangleArea(t.a, t.b, t.c);
}

void CTriangleList::UpdateTotalArea()
{
    float total = 0.0f;
    for (const CTriangle& t : m_triangles)
        total += t.area;
    m_totalArea = total;
}

// A non-empty list uses three draws, one for the triangle and two for the point, and an empty one
// uses none, which matters to sequences that must repeat. m_totalArea has to match the stored
// areas.
CVector3 CTriangleList::RandomPoint(CRandom& generator) const
{
    if (m_triangles.empty())
        return {};
    const double r = static_cast<double>(generator.Next()) / 4294967295.0;
    float b = static_cast<float>(m_totalArea * r);
    size_t chosen = 0;
    // Areas 1 and 3 with r = 0.5 give b = 2: the first triangle is passed, b drops to 1 and the
    // second is chosen. The loop stops at the last triangle, so rounding cannot run past the end.
    for (; chosen + 1 < m_triangles.size(); ++chosen)
    {
        if (m_triangles[chosen].area > b)
            break;
        b -= m_triangles[chosen].area;
    }
    return RandomPointInTriangle(generator, m_triangles[chosen]);
}

CVector3 RandomPointInTriangle(CRandom& generator, const CTriangle& triangle)
{
    float s = UnitDraw(generator);
    float t = UnitDraw(generator);
    // Points beyond the diagonal are mirrored back into the triangle, which keeps the spread even:
    // s 0.7 and t 0.6 become 0.3 and 0.4, leaving w = 0.3.
    if (s + t > 1.0f)
    {
        s = 1.0f - s;
        t = 1.0f - t;
    }
    const float w = 1.0f - s - t;
    const CVector3& A = triangle.a;
    const CVector3& B = triangle.b;
    const CVector3& C = triangle.c;
    return {s * A.x + t * B.x + w * C.x, s * A.y + t * B.y + w * C.y, s * A.z + t * B.z + w * C.z};
}

} // namespace Geometry
} // namespace Engine
