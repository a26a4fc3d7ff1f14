#pragma once
// The torn letter's pieces and the rules that put them together, apart from the screen so that
// they can be played without a window.
//
// CHotelMiniGamePaperPuzzlePart is one piece: a sprite object of the letter's layer "pieces".
// It knows its home (where it lies in the letter), its position now, its rectangle and outline
// (the object's path, for the hit test) and its connection points (the object's point
// properties): spots on its seams that pair with spots on the neighbouring pieces. Letter
// coordinates are those of the place file; a piece lies displaced by position - home.
//
// CPaperBoard holds the pieces in layer order and the drag state: pointing at a piece picks it
// with every piece joined to it; dragging moves that group, kept inside the field; releasing it
// with one of its points within the attach distance of its partner on another piece moves that
// piece (and what is joined to it) into place beside the group and joins them. The letter is
// solved when every piece is joined to all its neighbours or all pieces form one group. Then
// the pieces glide home (Assemble). Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileObject.h"

class CPaperBoard;

class CHotelMiniGamePaperPuzzlePart : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePaperPuzzlePart, Engine::CReferenced)

public:
    class CConnectionPoint : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CConnectionPoint, Engine::CReferenced)

    public:
        CConnectionPoint(float px, float py) : x(px), y(py) {}
        // q becomes the partner when it lies less than 10 away; false otherwise.
        bool TryPartner(CConnectionPoint& q);
        // The live partner, or null (a partner that has gone counts as none).
        CConnectionPoint* GetPartner() const { return partner.IsAlive() ? partner.Get() : nullptr; }

        float x = 0.0f;
        float y = 0.0f;
        Engine::weak_ptr<CConnectionPoint> partner;
    };

    // Reads the object's rectangle, outline and points; a null object gives an inert piece.
    CHotelMiniGamePaperPuzzlePart(CPaperBoard* board, Engine::Graphics::PlaceFile::CPlaceFileObject* object);
    ~CHotelMiniGamePaperPuzzlePart() override;

    void AddConnectionPoint(float x, float y);
    // Rounded to the nearest integers.
    void AddConnectionPointAt(float x, float y);
    // The first own point that takes q as its partner; false when none does.
    bool FindPartnerPoint(CConnectionPoint& q);
    void AddNeighbour(CHotelMiniGamePaperPuzzlePart* piece);
    // The bit of the piece's first entry among the neighbours (false for no neighbour).
    bool IsJoinedTo(const CHotelMiniGamePaperPuzzlePart* piece) const;
    void Join(const CHotelMiniGamePaperPuzzlePart* piece);
    // Every joined bit set (true without neighbours).
    bool IsComplete() const;
    // Whether a pair of partner points of this piece and p lies within the attach distance, and
    // the move of p that brings them together (the last pair within reach).
    bool GetSnapOffset(const CHotelMiniGamePaperPuzzlePart& p, int32_t& offsetX, int32_t& offsetY) const;
    void UpdateHighlight(double step);
    // The letter point under the screen-free pointer (x, y) in field pixels is inside the piece.
    bool Hit(int32_t x, int32_t y) const;
    bool IsInert() const { return placeObject == nullptr; }

    Engine::Graphics::PlaceFile::CPlaceFileObject* placeObject = nullptr;
    Engine::Geometry::CPolygon outline;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t homeX = 0, homeY = 0;
    int32_t startX = 0, startY = 0;
    int32_t posX = 0, posY = 0;
    int32_t width = 0, height = 0;
    int32_t number = 0;
    float attachDistance = 100.0f;
    std::vector<Engine::ref_ptr<CConnectionPoint>> points;
    bool highlighted = false;
    std::vector<CHotelMiniGamePaperPuzzlePart*> neighbours;
    std::vector<bool> joined;
    float highlight = 1.0f;
    CPaperBoard* board = nullptr;
};

// The pointer of one step, in field pixels (the screen's minus the dialog's offset).
struct SPaperPointer
{
    int32_t x = 0;
    int32_t y = 0;
    bool leftDown = false;
};

class CPaperBoard
{
public:
    using CPiece = CHotelMiniGamePaperPuzzlePart;

    // The cursor kinds the board asks for.
    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;
    // A dragged group's box stays within these field bounds, and within the letter's table
    // when the screen sets it (SetTable).
    static constexpr int32_t kFieldLeft = 80;
    static constexpr int32_t kFieldTop = 60;
    static constexpr int32_t kFieldRight = 920;
    static constexpr int32_t kFieldBottom = 700;

    CPaperBoard() = default;
    CPaperBoard(const CPaperBoard&) = delete;
    CPaperBoard& operator=(const CPaperBoard&) = delete;

    // One piece per object of the layer "pieces" (which must exist), in layer order, scattered
    // about the middle of the reference screen (width x height) by up to maxShift - 1 pixels,
    // four draws of the random generator per piece; then the points are shared and the
    // neighbours linked. A maximum shift below 1 scatters nothing on that axis (logged).
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& place, float attachDistance, int32_t maxShiftX,
               int32_t maxShiftY, int32_t referenceWidth, int32_t referenceHeight, Engine::CRandom& random);
    // A piece appended as it is (its number becomes its index).
    void AddPiece(const Engine::ref_ptr<CPiece>& piece);
    // The box the pieces are drawn in (the screen clips them to it): a dragged group is kept
    // within it as well as within the field, so that no piece can be dropped where it would be
    // cut off or lie off the table. A box that does not overlap the field leaves the field alone.
    void SetTable(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t GetFieldLeft() const { return fieldLeft; }
    int32_t GetFieldTop() const { return fieldTop; }
    int32_t GetFieldRight() const { return fieldRight; }
    int32_t GetFieldBottom() const { return fieldBottom; }

    // Linking, once after all pieces exist: a point of one piece that lies on another is copied
    // to it; then each piece takes as neighbours the pieces whose points partner its own.
    void ShareConnectionPoints();
    void LinkNeighbours(CPiece& piece);
    void Link()
    {
        ShareConnectionPoints();
        for (const auto& piece : pieces)
            LinkNeighbours(*piece);
    }

    // One step of play; false once solved (or without pieces), the positions then stored as the
    // start of the glide home.
    bool UpdateDrag(double step, const SPaperPointer& pointer);
    void CollectGroup(CPiece* piece);
    bool AreConnected(const CPiece* a, const CPiece* b) const;
    void FindSnapCandidates();
    void ClearHighlights();
    void StoreStartPositions();
    // Every piece at start + (home - start) * s, rounded.
    void Assemble(float s);
    // Whether every piece lies at home.
    bool IsAtHome() const;

    int32_t GetCursorKind() const { return hover || dragging ? kCursorHand : kCursorArrow; }
    bool IsInGroup(const CPiece* piece) const;
    // The pieces from the lowest drawn to the topmost; the screen draws them in this order.
    std::vector<CPiece*> DrawOrder() const;
    // The topmost piece whose outline holds the point, or null: the one the pointer takes.
    CPiece* TopPieceAt(int32_t x, int32_t y) const;

    std::vector<Engine::ref_ptr<CPiece>> pieces;
    // ---- Drag state ----
    bool hover = false;
    Engine::weak_ptr<CPiece> hovered;
    std::vector<CPiece*> group;
    bool dragging = false;
    std::vector<std::pair<int32_t, int32_t>> groupOffsets;
    std::vector<CPiece*> candidates;
    std::vector<std::pair<int32_t, int32_t>> candidateOffsets;
    int32_t startLeft = 0, startTop = 0, startRight = 0, startBottom = 0;
    int32_t boxOffsetX = 0, boxOffsetY = 0;
    // A piece of the group last put down, until the pointer is over no piece of its group or
    // presses again: that group is not lit by hovering meanwhile.
    CPiece* putDown = nullptr;

private:
    int32_t fieldLeft = kFieldLeft, fieldTop = kFieldTop, fieldRight = kFieldRight, fieldBottom = kFieldBottom;
    // Indices into pieces, lowest drawn first; at first the layer's order. A group put down
    // goes above the groups as large as it or larger and below the smaller ones, so that loose
    // pieces always lie over the part of the letter already put together: the table is hardly
    // larger than the letter, and a piece lying wholly under that part could never be uncovered.
    std::vector<size_t> stack;

    void Restack();

    void Visit(CPiece* piece, std::vector<bool>& visited);
    bool Reach(const CPiece* x, const CPiece* b, std::vector<bool>& visited) const;
    void Press(const SPaperPointer& pointer);
    void Move(const SPaperPointer& pointer);
    void Release();
};

namespace HotelMiniGames::PaperLocal {
// The cursor kinds and the board's bounds are the board's; the names the screen reads.
inline constexpr const char* kPaperPiecesLayer = "pieces";
inline constexpr const char* kPaperBackgroundLayer = "background";
inline constexpr const char* kPaperTextLayer = "text";
} // namespace HotelMiniGames::PaperLocal
