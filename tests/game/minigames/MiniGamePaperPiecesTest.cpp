// The torn letter's rules without a window: pieces read from place files loaded on the Direct3D 8
// null device (the demo hotel's generated letters, and small boards of square pieces written with
// the generator's builder), their seam points shared and paired, dragging, snapping and joining
// step by step, the solved tests and the glide home; the text's page counts and turns; the
// receivers' and sender's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/minigames/MiniGamePaper.h"
#include "game/minigames/MiniGamePaperPieces.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGamePaper.h"
#include "tools/demogame/PlaceBuilder.h"

namespace {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using PlaceFileTest::MessageOf;
using CPiece = CHotelMiniGamePaperPuzzlePart;

constexpr double kStep = 0.1;

// A square piece for the small boards: its centre, its side, and its seam points in board pixels.
struct SSquare
{
    float left, top, side;
    std::vector<std::pair<float, float>> points;
};

class PaperPieces : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGamePaperFiles, {"spr/minigame-paper", "place/MiniGame-Paper"}); }
    void TearDown() override
    {
        m_board.reset();
        m_file.Reset();
        CPuzzleBoardFixture::TearDown();
    }

    // A place file of square pieces (layer "pieces") saved under the name and built into a new
    // board with every piece at home (no scatter is drawn: the pieces are moved by the test).
    void LoadSquares(const std::string& name, const std::vector<SSquare>& squares, float attach = 30.0f)
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("background");
        PlaceSDK::CPlaceLayer* layer = place.Layer("pieces");
        for (size_t i = 0; i < squares.size(); ++i) {
            const SSquare& s = squares[i];
            PlaceSDK::CPlaceSpriteObject* object = place.Sprite(layer, "p" + std::to_string(i),
                                                                "spr/minigame-paper-1.spr", "paper-piece-0", 0, 0, 0,
                                                                s.side, s.side);
            object->Transform().pivot = {0.5f, 0.5f, 0.0f};
            object->Transform().position = {s.left + s.side / 2, s.top + s.side / 2, 0.0f};
            Engine::Geometry::CBezierPath* mask = object->CreateMask();
            for (auto [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
                Engine::Geometry::CBezierNode node;
                node.point = node.inHandle = node.outHandle = {u, v, 0.0f};
                mask->Nodes().push_back(node);
            }
            mask->SetClosed(true);
            for (size_t k = 0; k < s.points.size(); ++k)
                place.WorldControlPoint(object, ("Seam" + std::to_string(k)).c_str(), s.points[k].first,
                                        s.points[k].second);
        }
        m_folder.SaveBytes("place/" + name + ".place", place.Bytes());
        Build(("place/" + name + ".place").c_str(), attach, 1, 1);
        for (const auto& piece : m_board->pieces) {
            piece->posX = piece->homeX;
            piece->posY = piece->homeY;
        }
    }
    void Build(const char* name, float attach, int32_t maxX, int32_t maxY, uint32_t seed = 7)
    {
        m_file = m_screen->LoadPlaceFile(name, false);
        ASSERT_TRUE(m_file);
        m_board = std::make_unique<CPaperBoard>();
        Engine::CRandom random(seed);
        m_board->Build(*m_file, attach, maxX, maxY, 1024, 768, random);
    }

    CPiece& Piece(size_t i) { return *m_board->pieces.at(i); }
    // One step with the pointer at (x, y), the button held or not; the board's answer.
    bool StepAt(int32_t x, int32_t y, bool down)
    {
        SPaperPointer pointer;
        pointer.x = x;
        pointer.y = y;
        pointer.leftDown = down;
        return m_board->UpdateDrag(kStep, pointer);
    }
    // Presses at (x, y), moves in steps to (x + dx, y + dy) and releases there.
    void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        StepAt(x, y, false);
        StepAt(x, y, true);
        for (int i = 1; i <= 4; ++i)
            StepAt(x + dx * i / 4, y + dy * i / 4, true);
        StepAt(x + dx, y + dy, false);
    }
    // A point of the piece on the board that no piece drawn over it covers (nearest its centre).
    bool GrabPoint(size_t index, int32_t& x, int32_t& y)
    {
        const CPiece& p = Piece(index);
        int32_t best = -1;
        for (int32_t gy = p.posY - p.height / 2; gy < p.posY + p.height / 2; gy += 6)
            for (int32_t gx = p.posX - p.width / 2; gx < p.posX + p.width / 2; gx += 6) {
                if (m_board->TopPieceAt(gx, gy) != &p)
                    continue;
                const int32_t d = std::abs(gx - p.posX) + std::abs(gy - p.posY);
                if (best < 0 || d < best) {
                    best = d;
                    x = gx, y = gy;
                }
            }
        return best >= 0;
    }
    // The piece dragged (with its group) to where it lies in the letter.
    void DragHome(size_t index)
    {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(GrabPoint(index, x, y)) << "piece " << index << " lies under others";
        Drag(x, y, Piece(index).homeX - Piece(index).posX, Piece(index).homeY - Piece(index).posY);
    }
    // Drags pieces home, each time the first one away from home that can be taken (pieces at home
    // then lie under the rest), until all are home.
    void DragAllHome()
    {
        for (size_t round = 0; round < 2 * m_board->pieces.size() && !m_board->IsAtHome(); ++round) {
            bool moved = false;
            for (size_t i = 0; i < m_board->pieces.size() && !moved; ++i) {
                int32_t x = 0, y = 0;
                if ((Piece(i).posX != Piece(i).homeX || Piece(i).posY != Piece(i).homeY) && GrabPoint(i, x, y)) {
                    DragHome(i);
                    moved = true;
                }
            }
            std::string where;
            for (const auto& piece : m_board->pieces)
                where += " " + std::to_string(piece->number) + ":" + std::to_string(piece->posX - piece->homeX) + "," +
                         std::to_string(piece->posY - piece->homeY);
            ASSERT_TRUE(moved) << "every piece away from home lies under others:" << where;
        }
        ASSERT_TRUE(m_board->IsAtHome());
    }

    SprTest::CDataFolder& Folder() { return m_folder; }

    ref_ptr<CPlaceFile> m_file;
    std::unique_ptr<CPaperBoard> m_board;
};

// ---- The generated letters ----

TEST_F(PaperPieces, EveryGeneratedLetterLinksEachPieceToItsGridNeighboursOnly)
{
    for (const DemoGame::SPaperLetter& letter : DemoGame::PaperLetters()) {
        SCOPED_TRACE("letter " + std::to_string(letter.variant));
        Build(("place/MiniGame-Paper-Variant-" + std::to_string(letter.variant) + ".place").c_str(), 30.0f, 1, 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(m_board->pieces.size(), size_t(letter.columns * letter.rows));
        for (size_t i = 0; i < m_board->pieces.size(); ++i) {
            const CPiece& p = Piece(i);
            // A scatter maximum of 1 leaves every piece at the middle of the reference screen.
            EXPECT_EQ(p.posX, 512);
            EXPECT_EQ(p.posY, 384);
            EXPECT_FALSE(p.outline.Points().empty());
            const int c = int(i) % letter.columns, r = int(i) / letter.columns;
            std::vector<CPiece*> expected;
            for (auto [dc, dr] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
                const int nc = c + dc, nr = r + dr;
                if (nc >= 0 && nc < letter.columns && nr >= 0 && nr < letter.rows)
                    expected.push_back(m_board->pieces[size_t(nr * letter.columns + nc)].Get());
            }
            std::vector<CPiece*> got = p.neighbours;
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(got, expected) << "piece " << i;
            EXPECT_FALSE(p.IsComplete());
        }
    }
}

TEST_F(PaperPieces, TheScatterStaysWithinTheMaximumAndAMaximumBelowOneScattersNothing)
{
    struct SCase
    {
        int32_t maxX, maxY;
    };
    for (const SCase c : {SCase{260, 170}, SCase{1, 1}, SCase{0, 0}, SCase{-5, 40}}) {
        SCOPED_TRACE(std::to_string(c.maxX) + " x " + std::to_string(c.maxY));
        Build("place/MiniGame-Paper-Variant-11.place", 30.0f, c.maxX, c.maxY);
        ASSERT_FALSE(HasFatalFailure());
        bool spread = false;
        for (const auto& piece : m_board->pieces) {
            const int32_t dx = piece->posX - 512, dy = piece->posY - 384;
            EXPECT_LE(std::abs(dx), std::max(c.maxX, 1) - 1);
            EXPECT_LE(std::abs(dy), std::max(c.maxY, 1) - 1);
            spread = spread || dx != 0 || dy != 0;
        }
        EXPECT_EQ(spread, c.maxX > 1 || c.maxY > 1);
    }
}

TEST_F(PaperPieces, ScatteredLetterIsSolvedByDraggingEachPieceHomeAndGlidesHome)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build("place/MiniGame-Paper-Variant-11.place", 30.0f, 260, 170, seed);
        ASSERT_FALSE(HasFatalFailure());
        DragAllHome();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(StepAt(0, 0, false));
    }
    Build("place/MiniGame-Paper-Variant-11.place", 30.0f, 260, 170);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_board->pieces.size(), 9u);
    ASSERT_TRUE(StepAt(0, 0, false)) << "solved before a drag";
    EXPECT_FALSE(m_board->IsAtHome());
    DragAllHome();
    ASSERT_FALSE(HasFatalFailure());
    // Every piece is joined to all its neighbours: the next step finds the letter solved and
    // keeps where the pieces lie as the start of the glide.
    EXPECT_FALSE(StepAt(0, 0, false));
    for (const auto& piece : m_board->pieces) {
        EXPECT_TRUE(piece->IsComplete());
        EXPECT_EQ(piece->startX, piece->posX);
    }
    EXPECT_TRUE(m_board->IsAtHome());
}

TEST_F(PaperPieces, APieceDroppedNearItsNeighbourSnapsIntoPlaceBesideIt)
{
    Build("place/MiniGame-Paper-Variant-1.place", 30.0f, 1, 1);
    ASSERT_FALSE(HasFatalFailure());
    // Piece 0 at home; piece 1 (its right neighbour) dropped 12 pixels off, not at home.
    for (const auto& piece : m_board->pieces)
        piece->posX = piece->homeX + 300 * piece->number, piece->posY = piece->homeY;
    Piece(0).posX = Piece(0).homeX - 100;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(GrabPoint(1, x, y));
    // Piece 1's place beside piece 0 as it lies now, missed by (12, -9).
    Drag(x, y, Piece(0).posX - Piece(0).homeX + Piece(1).homeX - Piece(1).posX + 12,
         Piece(0).posY - Piece(0).homeY + Piece(1).homeY - Piece(1).posY - 9);
    // The dragged piece stays where it was released; the other one moves beside it.
    EXPECT_TRUE(Piece(0).IsJoinedTo(&Piece(1)));
    EXPECT_TRUE(Piece(1).IsJoinedTo(&Piece(0)));
    EXPECT_EQ(Piece(0).posX - Piece(0).homeX, Piece(1).posX - Piece(1).homeX);
    EXPECT_EQ(Piece(0).posY - Piece(0).homeY, Piece(1).posY - Piece(1).homeY);
    EXPECT_FALSE(Piece(0).IsJoinedTo(&Piece(2)));
    // The two now move together.
    ASSERT_TRUE(GrabPoint(0, x, y));
    const int32_t before1 = Piece(1).posX;
    Drag(x, y, -40, 0);
    EXPECT_EQ(Piece(1).posX, before1 - 40);
}

// ---- Small boards of square pieces ----

TEST_F(PaperPieces, SeamPointsAreCopiedOntoPiecesUnderThemWithAHalfOpenRectangle)
{
    // Two squares side by side: a point 3 px inside the right one is shared; a point on the
    // right edge of the right square is not (the rectangle excludes its right and bottom edges).
    LoadSquares("share", {{100, 100, 100, {{203, 150}, {300, 120}}}, {200, 100, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Piece(1).points.size(), 1u);
    EXPECT_EQ(Piece(1).points[0]->x, 203.0f);
    EXPECT_EQ(Piece(1).points[0]->y, 150.0f);
    EXPECT_EQ(Piece(0).neighbours, std::vector<CPiece*>{&Piece(1)});
    EXPECT_EQ(Piece(1).neighbours, std::vector<CPiece*>{&Piece(0)});
}

TEST_F(PaperPieces, PointsPairWhenCloserThanTen)
{
    ref_ptr<CPiece::CConnectionPoint> a(new CPiece::CConnectionPoint(0.0f, 0.0f));
    ref_ptr<CPiece::CConnectionPoint> near(new CPiece::CConnectionPoint(9.9f, 0.0f));
    ref_ptr<CPiece::CConnectionPoint> far(new CPiece::CConnectionPoint(6.0f, 8.0f));
    EXPECT_FALSE(a->TryPartner(*far)) << "10.0 apart";
    EXPECT_EQ(a->GetPartner(), nullptr);
    EXPECT_TRUE(a->TryPartner(*near));
    EXPECT_EQ(a->GetPartner(), near.Get());
    // A partner that has gone counts as none.
    near.Reset();
    EXPECT_EQ(a->GetPartner(), nullptr);
}

TEST_F(PaperPieces, AReleaseExactlyAtTheAttachDistanceDoesNotSnap)
{
    LoadSquares("reach", {{100, 100, 100, {{203, 150}}}, {200, 100, 100, {}}}, 30.0f);
    ASSERT_FALSE(HasFatalFailure());
    // Piece 1 moved 30 to the right of its place: the partner points lie exactly 30 apart.
    Piece(1).posX += 30 + 200;
    Drag(Piece(1).posX, Piece(1).posY, -200, 0);
    EXPECT_FALSE(Piece(1).IsJoinedTo(&Piece(0)));
    EXPECT_EQ(Piece(1).posX, Piece(1).homeX + 30);
    // 29 apart snaps: piece 0 (not dragged) jumps beside piece 1.
    Drag(Piece(1).posX, Piece(1).posY, -1, 0);
    EXPECT_TRUE(Piece(1).IsJoinedTo(&Piece(0)));
    EXPECT_EQ(Piece(0).posX - Piece(0).homeX, 29);
}

TEST_F(PaperPieces, ADraggedGroupStaysInsideTheFieldOnBothSides)
{
    // A group 120 wide dragged far to the left stops with its box at x = 80.
    LoadSquares("edge", {{400, 300, 60, {{463, 330}}}, {460, 300, 60, {{703, 630}}}, {700, 600, 60, {}}});
    ASSERT_FALSE(HasFatalFailure());
    Piece(0).Join(&Piece(1));
    Piece(1).Join(&Piece(0));
    StepAt(430, 330, false);
    StepAt(430, 330, true);
    StepAt(-500, 330, true);
    EXPECT_EQ(Piece(0).posX - 30, CPaperBoard::kFieldLeft);
    EXPECT_EQ(Piece(1).posX - Piece(0).posX, 60);
    EXPECT_EQ(m_board->GetCursorKind(), CPaperBoard::kCursorHand);
    StepAt(2000, 2000, true);
    EXPECT_EQ(Piece(1).posX + 30, CPaperBoard::kFieldRight);
    EXPECT_EQ(Piece(1).posY + 30, CPaperBoard::kFieldBottom);
    StepAt(2000, 2000, false);
    EXPECT_FALSE(m_board->dragging);

    // A group wider than the field gets both corrections in one step: the box's left edge is
    // pushed right by what the right edge is pulled back.
    LoadSquares("wide", {{50, 300, 450, {{503, 330}}}, {500, 300, 450, {{10, 10}}}, {0, 0, 20, {}}});
    ASSERT_FALSE(HasFatalFailure());
    Piece(0).Join(&Piece(1));
    Piece(1).Join(&Piece(0));
    StepAt(275, 330, false);
    StepAt(275, 330, true);
    StepAt(285, 330, true);
    // Box 50..950 moved by 10: left 60 (+20), right 960 (-40): 10 + 20 - 40 = -10.
    EXPECT_EQ(Piece(0).posX, 275 - 10);
}

TEST_F(PaperPieces, ReleasingNearAJoinedPieceMovesItsWholeGroup)
{
    // A row of three: 0 | 1 | 2. Pieces 1 and 2 are joined and lie 20 lower; piece 0 is dragged
    // a little and released: 1 and 2 jump up beside it together.
    LoadSquares("groups", {{100, 100, 100, {{203, 150}}}, {200, 100, 100, {{303, 150}}}, {300, 100, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    Piece(1).Join(&Piece(2));
    Piece(2).Join(&Piece(1));
    Piece(1).posY += 20;
    Piece(2).posY += 20;
    Drag(150, 150, 5, 0);
    EXPECT_EQ(Piece(0).posX, Piece(0).homeX + 5);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(Piece(i).posX, Piece(i).homeX + 5) << i;
        EXPECT_EQ(Piece(i).posY, Piece(i).homeY) << i;
    }
    EXPECT_TRUE(Piece(0).IsJoinedTo(&Piece(1)));
    EXPECT_FALSE(StepAt(0, 0, false)) << "one group of all pieces";
}

TEST_F(PaperPieces, AGroupOfAllPiecesSolvesEvenWithADuplicateNeighbourNeverJoined)
{
    // Two points of piece 0 lie on piece 1: piece 0 holds two copies' partners, piece 1 lists
    // piece 0 twice; only the first entry is ever joined.
    LoadSquares("twice", {{100, 100, 100, {{203, 120}, {203, 180}}}, {200, 100, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Piece(1).neighbours.size(), 2u);
    Piece(1).posX += 15;
    Drag(Piece(1).posX, Piece(1).posY, -3, 0);
    EXPECT_TRUE(Piece(1).IsJoinedTo(&Piece(0)));
    EXPECT_FALSE(Piece(1).IsComplete()) << "its second entry stays clear";
    // While the button is held nothing is judged; the next step without a drag solves.
    EXPECT_FALSE(StepAt(0, 0, false));
}

TEST_F(PaperPieces, TheHoveredPieceIsTheLastUnderThePointerInsideItsOutline)
{
    // A third piece far away pairs with the first, so that the board is not solved.
    LoadSquares("stack", {{100, 100, 100, {{603, 650}}}, {150, 100, 100, {}}, {600, 600, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    StepAt(175, 150, false);
    EXPECT_EQ(m_board->hovered.Get(), &Piece(1)) << "the later piece lies on top";
    EXPECT_TRUE(Piece(1).highlighted);
    EXPECT_FALSE(Piece(0).highlighted);
    StepAt(120, 150, false);
    EXPECT_EQ(m_board->hovered.Get(), &Piece(0));
    StepAt(260, 150, false);
    EXPECT_FALSE(m_board->hover);
    EXPECT_EQ(m_board->GetCursorKind(), CPaperBoard::kCursorArrow);
    // A piece moved: the hit follows it.
    Piece(0).posX += 400;
    StepAt(120 + 400, 150, false);
    EXPECT_EQ(m_board->hovered.Get(), &Piece(0));
}

TEST_F(PaperPieces, ALoosePieceUnderTheJoinedPartOfTheLetterComesOverItAndCanBeTaken)
{
    // 0 belongs below 1, 1 left of 2. Piece 0 lies wholly under piece 1, piece 2 a little to the
    // right. The table is hardly larger than the letter: once 1 and 2 are joined, no move of
    // that pair can uncover piece 0, so the pointer must find it over them.
    LoadSquares("buried", {{100, 200, 100, {{150, 197}}}, {100, 100, 100, {{203, 150}}}, {200, 100, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    m_board->SetTable(90, 90, 330, 330);
    Piece(0).posY -= 100;
    Piece(2).posX += 20;
    ASSERT_EQ(m_board->TopPieceAt(150, 150), &Piece(1)) << "at first the layer's order";
    Drag(150, 150, 5, 0);
    ASSERT_TRUE(Piece(1).IsJoinedTo(&Piece(2)));
    ASSERT_FALSE(Piece(0).IsJoinedTo(&Piece(1)));
    EXPECT_EQ(m_board->DrawOrder().back(), &Piece(0)) << "the loose piece is drawn over the pair";
    StepAt(150, 150, false);
    EXPECT_EQ(m_board->hovered.Get(), &Piece(0));
    // Taken from there it goes home beside the pair, which stays where it was: solved.
    Drag(150, 150, 5, 100);
    EXPECT_EQ(Piece(1).posX, Piece(1).homeX + 5);
    EXPECT_TRUE(Piece(0).IsJoinedTo(&Piece(1)));
    EXPECT_FALSE(StepAt(0, 0, false));
}

TEST_F(PaperPieces, ALoosePiecePutDownOnAnotherLiesOverIt)
{
    // Two loose pieces that do not pair with each other (each pairs with a third far away);
    // the first, lower in the layer, is put down on the second and is drawn and taken on top.
    LoadSquares("onto", {{100, 100, 100, {{603, 650}}}, {300, 100, 100, {{610, 650}}}, {600, 600, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    Piece(2).posX += 200;
    Piece(2).posY -= 400;
    Drag(150, 150, 210, 10);
    ASSERT_FALSE(Piece(0).IsJoinedTo(&Piece(2)));
    EXPECT_EQ(m_board->TopPieceAt(350, 150), &Piece(0));
    EXPECT_EQ(m_board->DrawOrder().back(), &Piece(0));
    // Taken again, the one under it stays where it lies.
    Drag(350, 150, 0, 200);
    EXPECT_EQ(m_board->TopPieceAt(350, 150), &Piece(1));
}

TEST_F(PaperPieces, HighlightFallsWhileHoveredAndRisesBack)
{
    LoadSquares("glow", {{100, 100, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    // A board of one piece without neighbours is complete and solved.
    EXPECT_FALSE(StepAt(150, 150, false));
    CPiece& p = Piece(0);
    p.highlighted = true;
    p.UpdateHighlight(0.1);
    EXPECT_NEAR(p.highlight, 0.6f, 1e-5f);
    p.UpdateHighlight(1.0);
    EXPECT_EQ(p.highlight, 0.0f);
    p.highlighted = false;
    p.UpdateHighlight(0.125);
    EXPECT_NEAR(p.highlight, 0.5f, 1e-5f);
}

TEST_F(PaperPieces, TheGlideEasesFromTheStoredStartToHome)
{
    LoadSquares("glide", {{100, 100, 100, {}}, {300, 100, 100, {}}});
    ASSERT_FALSE(HasFatalFailure());
    Piece(0).posX += 101;
    Piece(1).posY -= 40;
    m_board->StoreStartPositions();
    m_board->Assemble(0.5f);
    EXPECT_EQ(Piece(0).posX, Piece(0).homeX + 51) << "50.5 rounds up";
    EXPECT_EQ(Piece(1).posY, Piece(1).homeY - 20);
    EXPECT_FALSE(m_board->IsAtHome());
    m_board->Assemble(1.0f);
    EXPECT_TRUE(m_board->IsAtHome());
}

TEST_F(PaperPieces, ALetterWithoutItsPiecesLayerIsRefusedNamingIt)
{
    DemoGame::CPlaceBuilder place(1024, 768);
    place.Layer("background");
    place.Layer("text");
    m_folder.SaveBytes("place/nopieces.place", place.Bytes());
    m_file = m_screen->LoadPlaceFile("place/nopieces.place", false);
    ASSERT_TRUE(m_file);
    CPaperBoard board;
    Engine::CRandom random(1);
    const std::string message = MessageOf([&] { board.Build(*m_file, 30.0f, 10, 10, 1024, 768, random); });
    EXPECT_NE(message.find("Can't find layer 'pieces'"), std::string::npos) << message;
    EXPECT_TRUE(board.pieces.empty());
    // An empty layer gives a board without pieces, which the drag step finds solved at once.
    place.Layer("pieces");
    m_folder.SaveBytes("place/empty.place", place.Bytes());
    Build("place/empty.place", 30.0f, 10, 10);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_board->pieces.empty());
    EXPECT_FALSE(StepAt(0, 0, true));
}

// ---- Texts and people ----

TEST(PaperTexts, PagesAreWholeLinesAndMayOverflowByHalfALine)
{
    struct SCase
    {
        int32_t textHeight, boxHeight, step, pages, pageHeight;
    };
    const SCase cases[] = {
        {110, 100, 20, 1, 100}, {111, 100, 20, 2, 100}, {0, 100, 20, 0, 100},  {20, 100, 20, 1, 100},
        {300, 110, 20, 3, 100}, {230, 100, 20, 3, 100}, {50, 100, 0, 1, 100},  {50, 0, 20, 2, 20},
        {5, 0, 1, 5, 1},        {5, 0, 0, 5, 1},        {-3, 100, 20, 0, 100},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.textHeight) + " in " + std::to_string(c.boxHeight) + " step " +
                     std::to_string(c.step));
        int32_t pageHeight = -1;
        EXPECT_EQ(CHotelMiniGamePaper::CPaperText::CountPages(c.textHeight, c.boxHeight, c.step, pageHeight), c.pages);
        EXPECT_EQ(pageHeight, c.pageHeight);
    }
}

TEST(PaperTexts, BlocksTurnTogetherEachWithinItsOwnPages)
{
    std::vector<ref_ptr<CHotelMiniGamePaper::CPaperText>> texts;
    for (int32_t count : {3, 1, 2}) {
        ref_ptr<CHotelMiniGamePaper::CPaperText> text(new CHotelMiniGamePaper::CPaperText(nullptr));
        text->pageCount = count;
        texts.push_back(text);
    }
    auto pages = [&] { return std::vector<int32_t>{texts[0]->page, texts[1]->page, texts[2]->page}; };
    CHotelMiniGamePaper::TurnPages(texts, -1);
    EXPECT_EQ(pages(), (std::vector<int32_t>{0, 0, 0})) << "nothing before the first page";
    CHotelMiniGamePaper::TurnPages(texts, 1);
    EXPECT_EQ(pages(), (std::vector<int32_t>{1, 0, 1}));
    CHotelMiniGamePaper::TurnPages(texts, 1);
    CHotelMiniGamePaper::TurnPages(texts, 1);
    EXPECT_EQ(pages(), (std::vector<int32_t>{2, 0, 1})) << "each stops at its last page";
    CHotelMiniGamePaper::TurnPages(texts, -1);
    EXPECT_EQ(pages(), (std::vector<int32_t>{1, 0, 0}));
}

TEST(PaperPeople, ReceiversAreNumbersJoinedBySingleCommas)
{
    const char* key = "MINIGAME_PAPER_VARIANT_5_RECEIVERS";
    EXPECT_EQ(CHotelMiniGamePaper::ParseReceivers("4", key), std::vector<int32_t>{4});
    EXPECT_EQ(CHotelMiniGamePaper::ParseReceivers("2,7", key), (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(CHotelMiniGamePaper::ParseReceivers("-3,12", key), (std::vector<int32_t>{-3, 12}));
    const std::string error = "Can't parse receivers string 'MINIGAME_PAPER_VARIANT_5_RECEIVERS'";
    for (const char* bad : {"1, 2", "1;2", "1,", "", ",1", "x", "99999999999"})
        EXPECT_EQ(MessageOf([&] { CHotelMiniGamePaper::ParseReceivers(bad, key); }), error) << "'" << bad << "'";
    EXPECT_EQ(CHotelMiniGamePaper::ParseSender("12 and the rest", "S"), 12);
    EXPECT_EQ(MessageOf([] { CHotelMiniGamePaper::ParseSender("none", "S"); }), "Can't parse receivers string 'S'");
}

} // namespace
