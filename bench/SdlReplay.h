#pragma once
// A frame recorded at the Direct3D 8 layer (platform/d3d8/FrameRecord.h) drawn again through
// SDL_Renderer, the reference of the game-frame benchmarks: the same clears and triangles, in the
// same order, with the same textures (uploaded once, before the frames are timed), colours,
// texture coordinates, blend factors and filters. Each draw becomes one SDL_RenderGeometry (SDL
// joins consecutive draws of one texture and blend mode into one OpenGL call at its present);
// lines and points become SDL's lines and points in the first vertex's colour.
//
// Made the same, with other means where SDL has no equivalent:
// - the stage-0 operations: the vertex colour is what the stage combines with the texture
//   (diffuse, texture factor or white, per colour and alpha), and a draw that does not read its
//   texture goes without one. Operations other than select and modulate, and a texture read for
//   only one of colour and alpha, are drawn as modulate (counted in `approximated`);
// - wrapped texture coordinates (SDL clamps): triangles whose coordinates leave 0..1 on a wrapped
//   axis are cut along the texture's repeats into pieces that each stay inside one repeat;
// - Direct3D's pixel centres lie on integer coordinates, SDL's on halves: positions move by
//   half a pixel;
// - the alpha test (SDL has none) is left out; counted in `approximated` unless blending with
//   the source alpha already hides what the test would discard;
// - one SDL texture per recorded texture and filter (SDL's filter is the texture's).
// Render targets other than the back buffer are SDL target textures.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/d3d8/FrameRecord.h"

namespace Bench {

namespace Replay {

// The layer's names (blend factors, stage operations) read as in the record's fields.
using namespace Platform;

class CSdlReplay
{
public:
    // Prepares the frame on the renderer (textures made and uploaded); IsReady says whether
    // everything could be made.
    CSdlReplay(SDL_Renderer* renderer, const Platform::D3D8FrameRecord& record) : m_renderer(renderer)
    {
        m_ready = renderer != nullptr && record.presented;
        for (const D3DSURFACE_DESC& desc : record.renderTargets) {
            SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                    int(desc.Width), int(desc.Height));
            m_ready = m_ready && target != nullptr;
            m_targets.push_back(target);
        }
        for (const Platform::D3D8RecordedStep& step : record.steps) {
            if (step.clear)
                AddClear(record.clears[step.index]);
            else
                AddDraw(record, record.draws[step.index]);
        }
    }
    ~CSdlReplay()
    {
        for (auto& entry : m_textures)
            SDL_DestroyTexture(entry.second);
        for (SDL_Texture* target : m_targets)
            if (target)
                SDL_DestroyTexture(target);
    }
    CSdlReplay(const CSdlReplay&) = delete;
    CSdlReplay& operator=(const CSdlReplay&) = delete;

    bool IsReady() const { return m_ready; }
    // Draws recorded with something SDL draws otherwise (see above).
    int Approximated() const { return m_approximated; }
    // Triangles cut along texture repeats.
    int CutTriangles() const { return m_cut; }
    size_t Draws() const { return m_steps.size(); }

    // The frame's calls, up to (not including) the present.
    void Draw() const
    {
        int bound = -1;
        for (const SStep& step : m_steps) {
            if (step.target != bound) {
                SDL_SetRenderTarget(m_renderer, step.target < 0 ? nullptr : m_targets[size_t(step.target)]);
                bound = step.target;
            }
            switch (step.kind) {
            case EKind::Clear:
                SDL_SetRenderDrawColor(m_renderer, step.color.r, step.color.g, step.color.b, step.color.a);
                if (step.rect.w < 0)
                    SDL_RenderClear(m_renderer);
                else {
                    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
                    SDL_RenderFillRect(m_renderer, &step.rect);
                }
                break;
            case EKind::Triangles:
                if (step.texture)
                    SDL_SetTextureBlendMode(step.texture, step.blend);
                else
                    SDL_SetRenderDrawBlendMode(m_renderer, step.blend);
                SDL_RenderGeometry(m_renderer, step.texture, step.vertices.data(), int(step.vertices.size()),
                                   step.indices.empty() ? nullptr : step.indices.data(), int(step.indices.size()));
                break;
            case EKind::Lines:
            case EKind::Points:
                SDL_SetRenderDrawBlendMode(m_renderer, step.blend);
                for (size_t i = 0; i < step.indices.size();) {
                    const SDL_Vertex& a = step.vertices[size_t(step.indices[i])];
                    SDL_SetRenderDrawColor(m_renderer, a.color.r, a.color.g, a.color.b, a.color.a);
                    if (step.kind == EKind::Points) {
                        SDL_RenderDrawPointF(m_renderer, a.position.x, a.position.y);
                        i += 1;
                    } else {
                        const SDL_Vertex& b = step.vertices[size_t(step.indices[i + 1])];
                        SDL_RenderDrawLineF(m_renderer, a.position.x, a.position.y, b.position.x, b.position.y);
                        i += 2;
                    }
                }
                break;
            }
        }
        if (bound >= 0)
            SDL_SetRenderTarget(m_renderer, nullptr);
    }

private:
    enum class EKind
    {
        Clear,
        Triangles,
        Lines,
        Points,
    };
    struct SStep
    {
        EKind kind = EKind::Triangles;
        int target = -1;
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Color color{};
        SDL_Rect rect{0, 0, -1, -1}; // a clear's; w < 0: the whole target
    };
    // Where the stage takes a value from: the texture, or a colour given per vertex.
    enum class ESource
    {
        Texture,
        Diffuse,
        Factor,
        White,
    };

    static SDL_Color ColorOf(D3DCOLOR c)
    {
        return SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(c >> 24)};
    }

    static SDL_BlendFactor FactorOf(DWORD factor)
    {
        switch (factor) {
        case D3DBLEND_ZERO: return SDL_BLENDFACTOR_ZERO;
        case D3DBLEND_ONE: return SDL_BLENDFACTOR_ONE;
        case D3DBLEND_SRCCOLOR: return SDL_BLENDFACTOR_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return SDL_BLENDFACTOR_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        default: return SDL_BLENDFACTOR_ONE;
        }
    }

    static SDL_BlendMode BlendOf(const Platform::D3D8RecordedDraw& draw)
    {
        if (!draw.blend)
            return SDL_BLENDMODE_NONE;
        const SDL_BlendFactor source = FactorOf(draw.sourceBlend), dest = FactorOf(draw.destBlend);
        return SDL_ComposeCustomBlendMode(source, dest, SDL_BLENDOPERATION_ADD, source, dest, SDL_BLENDOPERATION_ADD);
    }

    static ESource SourceOf(DWORD argument)
    {
        switch (argument & D3DTA_SELECTMASK) {
        case D3DTA_TEXTURE: return ESource::Texture;
        case D3DTA_TFACTOR: return ESource::Factor;
        default: return ESource::Diffuse; // stage 0's current is the diffuse colour
        }
    }

    // What one of the stage's halves (colour or alpha) reads: whether the texture, and the
    // per-vertex source it is multiplied by. False when SDL's modulate cannot do it.
    static bool Sources(DWORD op, DWORD arg1, DWORD arg2, bool& texture, ESource& vertex)
    {
        const bool plain = ((arg1 | arg2) & ~D3DTA_SELECTMASK) == 0;
        texture = false;
        vertex = ESource::White;
        auto take = [&](ESource source) {
            if (source == ESource::Texture)
                texture = true;
            else
                vertex = source;
        };
        switch (op) {
        case D3DTOP_DISABLE: vertex = ESource::Diffuse; return true;
        case D3DTOP_SELECTARG1: take(SourceOf(arg1)); return plain;
        case D3DTOP_SELECTARG2: take(SourceOf(arg2)); return plain;
        case D3DTOP_MODULATE: {
            const ESource a = SourceOf(arg1), b = SourceOf(arg2);
            take(a);
            take(b);
            // Two per-vertex sources multiplied: only one can be SDL's vertex colour.
            return plain && (a == ESource::Texture || b == ESource::Texture || a == b);
        }
        default:
            texture = true;
            vertex = ESource::Diffuse;
            return false;
        }
    }

    SDL_Texture* TextureOf(const Platform::D3D8FrameRecord& record, int index, bool linear)
    {
        const auto key = std::make_pair(index, linear);
        const auto found = m_textures.find(key);
        if (found != m_textures.end())
            return found->second;
        const Platform::D3D8RecordedTexture& source = record.textures[size_t(index)];
        SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 int(source.width), int(source.height));
        if (texture == nullptr) {
            m_ready = false;
            return nullptr;
        }
        SDL_UpdateTexture(texture, nullptr, source.pixels.data(), int(source.width * 4));
        SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        m_textures.emplace(key, texture);
        return texture;
    }

    void AddClear(const Platform::D3D8RecordedClear& clear)
    {
        auto add = [&](const D3DRECT& area) {
            const int x1 = std::max(area.x1, clear.viewport.x1), y1 = std::max(area.y1, clear.viewport.y1);
            const int x2 = std::min(area.x2, clear.viewport.x2), y2 = std::min(area.y2, clear.viewport.y2);
            if (x1 >= x2 || y1 >= y2)
                return;
            SStep step;
            step.kind = EKind::Clear;
            step.target = clear.target;
            step.color = ColorOf(clear.color);
            step.rect = SDL_Rect{x1, y1, x2 - x1, y2 - y1};
            m_steps.push_back(std::move(step));
        };
        if (clear.rects.empty())
            add(clear.viewport);
        for (const D3DRECT& rect : clear.rects)
            add(rect);
        // A clear of the whole target is SDL's clear.
        if (!m_steps.empty() && m_steps.back().kind == EKind::Clear && m_steps.back().rect.x == 0 &&
            m_steps.back().rect.y == 0 && clear.rects.size() <= 1 && clear.viewport.x1 == 0 && clear.viewport.y1 == 0)
            m_steps.back().rect.w = -1;
    }

    void AddDraw(const Platform::D3D8FrameRecord& record, const Platform::D3D8RecordedDraw& draw)
    {
        using Platform::D3D8RecordedDraw;
        SStep step;
        step.target = draw.target;
        step.blend = BlendOf(draw);
        bool colourTexture = false, alphaTexture = false;
        ESource colourVertex = ESource::White, alphaVertex = ESource::White;
        const bool hasTexture = draw.texture >= 0 || draw.renderTexture >= 0;
        bool exact = Sources(draw.colorOp, draw.colorArg1, draw.colorArg2, colourTexture, colourVertex);
        exact = Sources(draw.alphaOp, draw.alphaArg1, draw.alphaArg2, alphaTexture, alphaVertex) && exact;
        if (!hasTexture) {
            // Stage 0 without a texture samples white.
            colourTexture = alphaTexture = false;
        } else if (colourTexture != alphaTexture) {
            exact = false;
            colourTexture = alphaTexture = true;
        }
        if (draw.alphaTest && !(draw.blend && draw.sourceBlend == D3DBLEND_SRCALPHA))
            exact = false;
        if (!exact)
            ++m_approximated;
        if (colourTexture && hasTexture)
            step.texture = draw.renderTexture >= 0 ? m_targets[size_t(draw.renderTexture)]
                                                   : TextureOf(record, draw.texture, draw.linear);
        auto pick = [&](ESource source, D3DCOLOR diffuse) {
            return source == ESource::Diffuse ? diffuse : source == ESource::Factor ? draw.textureFactor : 0xFFFFFFFFu;
        };
        step.vertices.reserve(draw.vertices.size());
        for (const Platform::D3D8RecordedVertex& v : draw.vertices) {
            const D3DCOLOR colour = (pick(colourVertex, v.color) & 0x00FFFFFFu) | (pick(alphaVertex, v.color) & 0xFF000000u);
            step.vertices.push_back(SDL_Vertex{{v.x + 0.5f, v.y + 0.5f}, ColorOf(colour), {v.u, v.v}});
        }
        step.indices.assign(draw.indices.begin(), draw.indices.end());
        if (draw.kind == D3D8RecordedDraw::EKind::Lines || draw.kind == D3D8RecordedDraw::EKind::Points) {
            step.kind = draw.kind == D3D8RecordedDraw::EKind::Lines ? EKind::Lines : EKind::Points;
            m_steps.push_back(std::move(step));
            return;
        }
        if (step.texture)
            CutAtRepeats(step, draw.addressU == D3DTADDRESS_WRAP, draw.addressV == D3DTADDRESS_WRAP);
        m_steps.push_back(std::move(step));
    }

    // ---- Wrapped coordinates ----

    static SDL_Vertex Between(const SDL_Vertex& a, const SDL_Vertex& b, float t)
    {
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        auto mix8 = [t](Uint8 x, Uint8 y) { return Uint8(std::lround(float(x) + (float(y) - float(x)) * t)); };
        return SDL_Vertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                          {mix8(a.color.r, b.color.r), mix8(a.color.g, b.color.g), mix8(a.color.b, b.color.b),
                           mix8(a.color.a, b.color.a)},
                          {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
    }

    // The part of a polygon where the coordinate (0: u, 1: v) is at least (keep above) or at
    // most `edge`.
    static std::vector<SDL_Vertex> ClipAt(const std::vector<SDL_Vertex>& polygon, int axis, float edge, bool above)
    {
        std::vector<SDL_Vertex> out;
        auto inside = [&](const SDL_Vertex& p) {
            const float c = axis == 0 ? p.tex_coord.x : p.tex_coord.y;
            return above ? c >= edge : c <= edge;
        };
        for (size_t i = 0; i < polygon.size(); ++i) {
            const SDL_Vertex& a = polygon[i];
            const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina)
                out.push_back(a);
            if (ina != inb) {
                const float ca = axis == 0 ? a.tex_coord.x : a.tex_coord.y;
                const float cb = axis == 0 ? b.tex_coord.x : b.tex_coord.y;
                out.push_back(Between(a, b, (edge - ca) / (cb - ca)));
            }
        }
        return out;
    }

    void CutAtRepeats(SStep& step, bool wrapU, bool wrapV)
    {
        if (!wrapU && !wrapV)
            return;
        auto outside = [&](const SDL_Vertex& v) {
            return (wrapU && (v.tex_coord.x < 0.0f || v.tex_coord.x > 1.0f)) ||
                   (wrapV && (v.tex_coord.y < 0.0f || v.tex_coord.y > 1.0f));
        };
        bool any = false;
        for (const SDL_Vertex& v : step.vertices)
            any = any || outside(v);
        if (!any)
            return;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        for (size_t t = 0; t + 2 < step.indices.size(); t += 3) {
            const std::vector<SDL_Vertex> triangle{step.vertices[size_t(step.indices[t])],
                                                   step.vertices[size_t(step.indices[t + 1])],
                                                   step.vertices[size_t(step.indices[t + 2])]};
            float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
            for (const SDL_Vertex& v : triangle) {
                low[0] = std::min(low[0], v.tex_coord.x), high[0] = std::max(high[0], v.tex_coord.x);
                low[1] = std::min(low[1], v.tex_coord.y), high[1] = std::max(high[1], v.tex_coord.y);
            }
            const int u0 = wrapU ? int(std::floor(low[0])) : 0, u1 = wrapU ? int(std::ceil(high[0])) : 1;
            const int v0 = wrapV ? int(std::floor(low[1])) : 0, v1 = wrapV ? int(std::ceil(high[1])) : 1;
            for (int cu = u0; cu < std::max(u1, u0 + 1); ++cu)
                for (int cv = v0; cv < std::max(v1, v0 + 1); ++cv) {
                    std::vector<SDL_Vertex> piece = triangle;
                    if (wrapU) {
                        piece = ClipAt(ClipAt(piece, 0, float(cu), true), 0, float(cu + 1), false);
                    }
                    if (wrapV && piece.size() >= 3) {
                        piece = ClipAt(ClipAt(piece, 1, float(cv), true), 1, float(cv + 1), false);
                    }
                    if (piece.size() < 3)
                        continue;
                    const int first = int(vertices.size());
                    for (SDL_Vertex v : piece) {
                        if (wrapU)
                            v.tex_coord.x -= float(cu);
                        if (wrapV)
                            v.tex_coord.y -= float(cv);
                        vertices.push_back(v);
                    }
                    for (size_t k = 1; k + 1 < piece.size(); ++k)
                        indices.insert(indices.end(), {first, first + int(k), first + int(k) + 1});
                    ++m_cut;
                }
        }
        step.vertices = std::move(vertices);
        step.indices = std::move(indices);
    }

    SDL_Renderer* m_renderer;
    bool m_ready = false;
    int m_approximated = 0;
    int m_cut = 0;
    std::vector<SStep> m_steps;
    std::vector<SDL_Texture*> m_targets;
    std::map<std::pair<int, bool>, SDL_Texture*> m_textures;
};

} // namespace Replay

using Replay::CSdlReplay;

} // namespace Bench
