// The monster sheet (13x13): every picture the monsters' animations name, at their base picture
// plus pose. Parts are drawn as fill art; code places them on the ground, raises them out of mud
// and holes, and adds the 1-px outline, so every pose of a kind lines up.
#include <array>
#include <initializer_list>
#include <utility>
#include <string>
#include <string_view>

#include "GeneratorRegistry.h"
#include "PixelArt.h"

namespace {

using assettool::Canvas;
using assettool::Palette;
using assettool::PixelArt;
using assettool::Sheet;
using assettool::SheetBook;
namespace db = assettool::db32;

// Art that is 11 wide leaves one free column on each side, and fill that ends on kGround leaves
// row 12; that margin is where the outline goes. Art of 12 rows starts at row 0 and so has no
// outline above it.
constexpr int kCell = 13;
// Picture positions are counted up from this row, so poses of different heights share one floor.
constexpr int kGround = 11;  // lowest row of fill; the outline takes row 12

// `art` bottom-centred with its lowest row on `kGround` + sink, then shifted by dx; nothing below
// `clipBelow` survives (a monster sunk into the ground).
Canvas Place(const Canvas& art, int sink = 0, int dx = 0, int clipBelow = kGround) {
  Canvas out(kCell, kCell);
  // Integer division centres odd widths exactly: 9 wide starts at column 2, 11 wide at column 1,
  // 13 wide at column 0. An even width would sit half a pixel to the left.
  const int x = (kCell - art.Width()) / 2 + dx;
  // Art of 8 rows with no sink starts at row 4 and ends at row 11. A positive sink pushes it down
  // by that many rows, a negative one lifts it off the ground.
  const int y = kGround + 1 - art.Height() + sink;
  out.Blit(art, x, y);
  // The rectangle starts under the clip row and is larger than what remains of the cell, so it
  // counts on FillRect to stop at the edge. It runs after the blit because its task is to cut away
  // the part that has been sunk.
  out.FillRect(0, clipBelow + 1, kCell, kCell, Palette::kClear);
  return out;
}

// Takes its canvas by value, so the art passed in stays without an outline and can be reused for
// another pose. It belongs after Place: bare art often fills its own canvas to the edge and has no
// margin for the ring.
Canvas Outlined(Canvas c) {
  c.Outline(db::kOutline);
  return c;
}

// Overlays: particles and spines drawn after the outline so they read as sticking out.
struct Dot {
  // Cell coordinates, not art coordinates. Art that is 11 wide and 10 high is moved by one column
  // and two rows when placed, so its pixel (5, 0) is the dot (6, 2).
  int x;
  int y;
  std::uint8_t colour;
};
// Dots are set in list order straight onto the picture, so they replace whatever is there, outline
// included, and get no ring of their own when drawn after it.
void Dots(Canvas& c, std::initializer_list<Dot> dots) {
  for (const auto& d : dots) c.Set(d.x, d.y, d.colour);
}

// A copy of the art with some colours swapped (the hit flashes).
Canvas Recoloured(Canvas c, std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> swaps) {
  // The swaps run one after the other on the same canvas. A later pair also catches pixels that an
  // earlier one has just produced, so a list should not use a colour as a target and then as a
  // source.
  for (const auto& [from, to] : swaps) c.Replace(from, to);
  return c;
}

// Uses the default palette letters only. The list needs to live just for this call, because the
// result is a finished canvas.
Canvas Rows(std::initializer_list<std::string_view> rows) { return PixelArt::FromRows(rows); }

// Most pictures go through the same steps: art, then Place, then Outlined, then Dots. Hit pictures
// recolour the bare art before that, so a swap of the outline colour changes eyes or other dark
// fill while the ring added later stays dark. The number of a picture is the base of its kind plus
// the pose, so renumbering one breaks whatever names it.
void DrawMonsters(SheetBook& book) {
  Sheet& sheet = book.Ensure("Sprites/Unit/monster13x13", kCell, kCell, 16);
  // Copies the canvas into the sheet, so the locals of a block may end right after the call.
  auto put = [&](int index, const char* label, const Canvas& c) { sheet.Define(index, label) = c; };

  // --- slime, 2..5: size and colour tell its hit points ---
  const Canvas slime1 = Rows({
      "...999...",
      "..99aaa..",
      ".9laaaaa.",
      ".9aaaaaa.",
      "aa1aaa1aa",
      "aa1aaa1aa",
      "aaaaaaaaa",
      ".ccccccc.",
  });
  // The three sizes have 8, 10 and 12 rows. Since Place lines up their bottom rows, the slimes
  // grow upwards from the same floor.
  const Canvas slime2 = Rows({
      "....jjj....",
      "..jjbbbbb..",
      ".jllbbbbbb.",
      ".jlbbbbbbb.",
      "jbbbbbbbbbb",
      "bb1bbbb1bbb",
      "bb1bbbb1bbb",
      "bbbbbbbbbbb",
      "bbbbbbbbbbb",
      ".ggggggggg.",
  });
  const Canvas slime3 = Rows({
      "...8.8.8...",
      "...88888...",
      "...iiiii...",
      "..ikkihhh..",
      ".iklhhhhhh.",
      ".ikhhhhhhhh",
      "ihhhhhhhhhh",
      "hh1hhhhh1hh",
      "hh1hhhhh1hh",
      "hhhhh1hhhhh",
      "ffhhhhhhhff",
      ".fffffffff.",
  });
  put(2, "slime 1 hp", Outlined(Place(slime1)));
  put(3, "slime 2 hp", Outlined(Place(slime2)));
  {
    // At 12 rows the crown begins on row 0, so its points have no outline above them.
    Canvas big = Outlined(Place(slime3));
    put(4, "slime 3 hp (crowned)", big);
  }
  {
    // The drops are scattered by hand in cell coordinates, so this picture does not use Place. The
    // puddle goes in at row 9 and its three rows end on kGround.
    Canvas burst(kCell, kCell);
    const Canvas drop = Rows({".j.", "jkj", ".j."});
    burst.Blit(drop, 0, 3);
    burst.Blit(drop, 10, 2);
    burst.Blit(drop, 5, 0);
    burst.Blit(drop, 2, 8);
    burst.Blit(drop, 8, 8);
    burst.Blit(Rows({"..jj..", ".jkkj.", "jjjjjj"}), 3, 9);
    // One outline after all the blits, so that drops touching the puddle join it in one shape.
    burst.Outline(db::kOutline);
    Dots(burst, {{6, 5, db::kWhite}, {4, 6, db::kSky}, {8, 5, db::kSky}});
    put(5, "slime bursting", burst);
  }

  // --- unknown killer, 6: a shadow with a question mark ---
  put(6, "unknown (shadow)", Outlined(Place(Rows({
                                 "...fffff...",
                                 "..fffffff..",
                                 ".fffllllff.",
                                 ".ffllfflff.",
                                 ".fffffflff.",
                                 ".fffffllff.",
                                 ".ffffllfff.",
                                 ".fffffffff.",
                                 ".ffffllfff.",
                                 "fffffllffff",
                                 "fffffffffff",
                                 "f.fff.fff.f",
                             }))));

  // --- magma, 7..8: bubbling lava under a dark crust line ---
  const Canvas magma0 = Rows({
      "...........",
      "......8....",
      ".....858...",
      "3rr3rr553r3",
      "55555r55555",
      "55885555855",
      "58885555555",
      "55555588555",
      "55555888555",
      "88555555585",
      "55555555555",
  });
  // The crust line is the fourth row in both frames, so only the bubbles move. The empty first row
  // does no harm: Place counts from the bottom, whereas an empty last row would lift the picture.
  const Canvas magma1 = Rows({
      "...........",
      "..8........",
      ".858.......",
      "3r553rr3rr3",
      "5r555555555",
      "55555558855",
      "55885558885",
      "58885555555",
      "55555555885",
      "55555885555",
      "55558855555",
  });
  put(7, "magma 0", Outlined(Place(magma0)));
  put(8, "magma 1", Outlined(Place(magma1)));

  // --- needles, 9..14: retracted to fully out; the side and ceiling needles are this turned ---
  for (int pose = 0; pose <= 5; ++pose) {
    // The number of needle rows above the plate in each pose. The longest, 9, reaches from row 9
    // up to row 1 and leaves row 0 for the outline.
    static constexpr std::array<int, 6> kOut = {0, 2, 4, 6, 8, 9};
    Canvas c(kCell, kCell);
    const int out = kOut[static_cast<std::size_t>(pose)];
    // The plate takes rows 10 and 11, so the needles start on row 9.
    const int plateTop = kGround - 1;
    // With three pixels at the base the cones cover columns 1 to 3, 5 to 7 and 9 to 11. Columns 4
    // and 8 stay free between them for the outline.
    for (int cx : {2, 6, 10}) {
      // A cone: one pixel at the tip, three at the base once it is out far enough.
      for (int dy = 0; dy < out; ++dy) {
        const int y = plateTop - 1 - dy;
        // Counted from the tip, so the hot colours travel up with it. With out at 4, row 6 is
        // yellow, row 7 orange, row 8 red and row 9 ice; with out at 2 only yellow and orange fit.
        const int fromTip = out - 1 - dy;
        // Hot tips on steel shafts: the part that hurts is the warm part.
        c.Set(cx, y, fromTip == 0 ? db::kYellow : fromTip == 1 ? db::kOrange : fromTip == 2 ? db::kRed : db::kIce);
        // Widens the two lowest rows from pose 3 on. In poses 1 and 2 the needle stays a single
        // column.
        if (dy < 2 && out >= 5) {
          c.Set(cx - 1, y, db::kSteel);
          c.Set(cx + 1, y, db::kIron);
        }
      }
    }
    c.FillRect(0, plateTop, 13, 1, db::kGrey);
    c.FillRect(0, plateTop + 1, 13, 1, db::kStone);
    for (int cx : {2, 6, 10}) {
      // Drawn after the plate, which would otherwise cover it. A retracted needle leaves a dark
      // hole through both plate rows; in the other poses the root glows orange in the upper row.
      c.Set(cx, plateTop, out == 0 ? db::kSlate : db::kOrange);
      if (out == 0) c.Set(cx, plateTop + 1, db::kSlate);
    }
    c.Outline(db::kOutline);
    const std::string label = "needle " + std::to_string(pose) + (pose == 0 ? " retracted" : pose == 1 ? " warning" : pose == 5 ? " fully out" : "");
    // Calls Define directly because this label is a string put together in the loop, while put
    // takes a plain character pointer.
    sheet.Define(9 + pose, label) = c;
  }

  // --- ghost, 15..16 ---
  const Canvas ghost = Rows({
      "...lllll...",
      "..lllllkk..",
      ".llllllllk.",
      ".l11ll11lk.",
      ".l11ll11lk.",
      ".lllllllkk.",
      ".llll11lkk.",
      ".lllllllkk.",
      ".llllllkkm.",
      ".lklllkkkm.",
      "lk.lkk.kkm.",
      "l...k...m..",
  });
  put(15, "ghost", Outlined(Place(ghost)));
  {
    // Dark fill turns to steel and white to ice while the art has no outline yet. The dots below
    // then set new dark marks at cell positions on rows 4 and 5.
    Canvas hurt = Recoloured(ghost, {{db::kOutline, db::kSteel}, {db::kWhite, db::kIce}});
    Canvas c = Outlined(Place(hurt));
    Dots(c, {{3, 4, db::kOutline}, {5, 5, db::kOutline}, {3, 5, db::kOutline}, {5, 4, db::kOutline},
              {7, 4, db::kOutline}, {9, 5, db::kOutline}, {7, 5, db::kOutline}, {9, 4, db::kOutline}});
    put(16, "ghost hit", c);
  }

  // --- coin, 17 ---
  put(17, "coin", Outlined(Place(Rows({
                      "..88888..",
                      ".8lll886.",
                      "8l886688v",
                      "8l868868v",
                      "8l868668v",
                      "8l868868v",
                      "88886688v",
                      ".8888886.",
                      "..6vvv6..",
                  }))));

  // --- moler, 19..24: underground to fully out; the horn is the danger ---
  const Canvas mole = Rows({
      ".....5.....",
      "....585....",
      "...48884...",
      "..4444444..",
      ".444444444.",
      ".41l444l14.",
      ".444sss444.",
      "44444s44444",
      "77444444477",
      "47744444774",
  });
  // Three rows, which is exactly what the clip in the loop below removes from the mole.
  const Canvas mound = Rows({
      "...33333...",
      ".334433433.",
      "34433443343",
  });
  for (int pose = 0; pose <= 4; ++pose) {
    // The mole is 10 rows high, so it starts at row 2 plus the sink. A sink of 10 puts it wholly
    // below the ground and only the mound is left.
    static constexpr std::array<int, 5> kSink = {10, 5, 3, 1, 0};
    // Up to pose 3 everything under row 8 is cut, because the mound takes rows 9 to 11. With sinks
    // 5, 3 and 1 that leaves 2, 4 and 6 rows of the mole in sight; in the last pose nothing is
    // cut.
    Canvas c = Place(mole, kSink[static_cast<std::size_t>(pose)], 0, pose == 4 ? kGround : kGround - 3);
    // The mound is already placed in a full cell, hence the offset of 0. It goes in before the
    // outline, so mole and mound share one ring.
    if (pose < 4) c.Blit(Place(mound), 0, 0);
    static constexpr std::array<const char*, 5> kLabels = {"moler underground", "moler warning (horn peeks)",
                                                           "moler rising", "moler almost out", "moler out"};
    put(19 + pose, kLabels[static_cast<std::size_t>(pose)], Outlined(c));
  }
  {
    // White is taken out of the fill first, so the five dots below are the only white in the
    // picture.
    Canvas hurt = Recoloured(mole, {{db::kWhite, db::kBrown}});
    Canvas c = Outlined(Place(hurt));
    Dots(c, {{2, 5, db::kWhite}, {3, 6, db::kWhite}, {8, 5, db::kWhite}, {9, 6, db::kWhite}, {6, 1, db::kWhite}});
    put(24, "moler hit", c);
  }

  // --- mush, 25..29: spores puff out of the cap ---
  const Canvas mush = Rows({
      "...ttttt...",
      ".ttlttlttt.",
      "tttttttttlt",
      "tltttqttttt",
      "qqtqqqqqtqq",
      ".qqqqqqqqq.",
      "...77777...",
      "...71717...",
      "...77777...",
      "..6777776..",
  });
  // The body is placed the same way in each pose. It starts at row 2, so the outline is on row 1,
  // and row 0 with the outer columns is left for the spores that spread further from pose to pose.
  for (int pose = 0; pose <= 3; ++pose) {
    Canvas c = Outlined(Place(mush));
    if (pose == 1) Dots(c, {{5, 0, db::kYellow}, {7, 0, db::kYellow}, {6, 1, db::kOrange}});
    if (pose == 2) {
      Dots(c, {{3, 0, db::kYellow}, {6, 0, db::kOrange}, {9, 0, db::kYellow}, {1, 2, db::kOrange},
                {11, 2, db::kOrange}, {0, 4, db::kYellow}, {12, 4, db::kYellow}});
    }
    if (pose == 3) {
      Dots(c, {{1, 0, db::kYellow}, {4, 0, db::kOrange}, {8, 0, db::kOrange}, {11, 0, db::kYellow},
                {0, 2, db::kOrange}, {12, 2, db::kOrange}, {0, 6, db::kYellow}, {12, 6, db::kYellow},
                {1, 8, db::kOrange}, {11, 8, db::kOrange}, {0, 10, db::kYellow}, {12, 10, db::kYellow},
                {6, 0, db::kYellow}});
    }
    static constexpr std::array<const char*, 4> kLabels = {"mush", "mush spores 1", "mush spores 2", "mush spores 3"};
    put(25 + pose, kLabels[static_cast<std::size_t>(pose)], c);
  }
  {
    Canvas hurt = Recoloured(mush, {{db::kMagenta, db::kPink}});
    Canvas c = Outlined(Place(hurt));
    Dots(c, {{5, 9, db::kWhite}, {7, 9, db::kWhite}});
    put(29, "mush hit", c);
  }

  // --- mud eye, 30..35: sunk in its puddle to risen; the red eye is the danger ---
  const Canvas mudeye = Rows({
      "....vvv....",
      "...v444v...",
      "..v4llll4..",
      ".v4llrrll4.",
      ".4llr11rl4.",
      "v4llr11rl4v",
      "44lllrrll44",
      "444llllll44",
      "4v4444444v4",
      "v44v44v4v44",
  });
  // As wide as the cell, so it reaches both borders and is blitted at column 0 without Place.
  const Canvas puddle = Rows({
      "..vvvvvvvv...",
      "vv44v44v444vv",
  });
  for (int pose = 0; pose <= 4; ++pose) {
    // The eye has 10 rows and starts at row 2 plus the sink. Cut off under row 9, it shows 4, 5
    // and 7 rows for the sinks 4, 3 and 1. A sink of 9 puts its first row at 11, below the cut, so
    // nothing of it remains.
    static constexpr std::array<int, 5> kSink = {9, 4, 3, 1, 0};
    Canvas c = Place(mudeye, kSink[static_cast<std::size_t>(pose)], 0, pose == 4 ? kGround : kGround - 2);
    if (pose < 4) c.Blit(puddle, 0, kGround - 1);
    // Unlike other dots these are set before the outline, so they count as fill and get a ring.
    // They are all that stands above the puddle in this pose.
    if (pose == 0) Dots(c, {{6, 9, db::kBrown}, {5, 8, db::kOchre}});
    static constexpr std::array<const char*, 5> kLabels = {"mud eye sunk", "mud eye warning (peeks)",
                                                           "mud eye rising", "mud eye almost up", "mud eye risen"};
    put(30 + pose, kLabels[static_cast<std::size_t>(pose)], Outlined(c));
  }
  {
    // Red and the outline colour both become pink, which wipes the pupil out. The five dots then
    // draw an X centred on (6, 7).
    Canvas hurt = Recoloured(mudeye, {{db::kRed, db::kPink}, {db::kOutline, db::kPink}});
    Canvas c = Outlined(Place(hurt));
    Dots(c, {{5, 6, db::kOutline}, {6, 7, db::kOutline}, {7, 6, db::kOutline}, {5, 8, db::kOutline}, {7, 8, db::kOutline}});
    put(35, "mud eye hit", c);
  }

  // --- bat, 38..40: wing beats ---
  const Canvas batUp = Rows({
      "q.........q",
      "qq.......qq",
      "q2q.q.q.q2q",
      "q22qqqqq22q",
      ".q2q8q8q2q.",
      "..qqqqqqq..",
      "...qlqlq...",
      "....q.q....",
  });
  // Both wing positions have 8 rows and the full 11 columns, so the two frames fill the same box
  // and the bat does not jump between beats.
  const Canvas batDown = Rows({
      "...q...q...",
      "...qqqqq...",
      "..qq8q8qq..",
      ".q2qqqqq2q.",
      "q22qlqlq22q",
      "q2q.q.q.q2q",
      "qq.......qq",
      "q.........q",
  });
  put(38, "bat wings up", Outlined(Place(batUp)));
  put(39, "bat wings down", Outlined(Place(batDown)));
  {
    Canvas hurt = Recoloured(batUp, {{db::kYellow, db::kWhite}, {db::kPurple, db::kMagenta}});
    put(40, "bat hit", Outlined(Place(hurt)));
  }

  // --- cactus, 41..43: spines out is the attack ---
  const Canvas cactus = Rows({
      "....sts....",
      "....t8t....",
      "...9aaaa...",
      ".a.9aaaa.a.",
      "9a.9aaaa.aa",
      "9a.91a1a.aa",
      "9aa9aaaaaaa",
      ".aa9asaaaa.",
      "...9aaaa...",
      "...9aaaa...",
      "..ccccccc..",
  });
  {
    // The three cactus pictures use the same art in the same place. Only the dots and, for the
    // hit, one colour differ, so the body stays still while the spines come and go.
    Canvas c = Outlined(Place(cactus));
    Dots(c, {{2, 6, db::kIce}, {10, 5, db::kIce}, {3, 9, db::kIce}, {9, 9, db::kIce}});
    put(41, "cactus", c);
  }
  {
    // The spines are set after the outline because many of them lie on it or in the margin outside
    // it; drawn earlier, they would be ringed and look thick.
    Canvas c = Outlined(Place(cactus));
    // Long hot spines in every direction: the silhouette turns spiky.
    Dots(c, {{0, 2, db::kYellow}, {1, 3, db::kOrange}, {12, 2, db::kYellow}, {11, 3, db::kOrange},
              {0, 9, db::kYellow}, {1, 9, db::kOrange}, {12, 9, db::kYellow}, {11, 9, db::kOrange},
              {2, 1, db::kYellow}, {10, 1, db::kYellow}, {3, 2, db::kOrange}, {9, 2, db::kOrange},
              {1, 6, db::kRed}, {0, 6, db::kYellow}, {12, 5, db::kYellow}, {11, 6, db::kRed},
              {2, 11, db::kYellow}, {10, 11, db::kYellow}, {6, 0, db::kRed}, {3, 6, db::kYellow}});
    put(42, "cactus spines out", c);
  }
  {
    Canvas hurt = Recoloured(cactus, {{db::kGreen, db::kMoss}});
    Canvas c = Outlined(Place(hurt));
    Dots(c, {{4, 6, db::kWhite}, {6, 6, db::kWhite}});
    put(43, "cactus hit", c);
  }

  // --- gloom, 44..46: pose 1 is its usual look, pose 0 the darkness that swallows ---
  const Canvas gloom = Rows({
      "....fff....",
      "..fffqfff..",
      ".ffqqqqqff.",
      ".fqqqqqqqf.",
      "ffqjjqjjqff",
      "fqqqqqqqqqf",
      "fqqqq1qqqqf",
      "ffqqqqqqqff",
      ".ffqqqqqff.",
      "f.ff.f.ff.f",
  });
  const Canvas gloomOpen = Rows({
      "f...fff...f",
      "ff.fffff.ff",
      ".ffqqqqqff.",
      "ffq88q88qff",
      "fqqqqqqqqqf",
      "fqrrrrrrrqf",
      "fqrllrllrqf",
      "fqrrrrrrrqf",
      "fqrrlrlrrqf",
      "ffqqqqqqqff",
      "f.ff.f.ff.f",
  });
  // The attack comes first in the numbering, before the usual look. It is one row taller, and the
  // extra row is at the top.
  put(44, "gloom engulfing (attack)", Outlined(Place(gloomOpen)));
  put(45, "gloom", Outlined(Place(gloom)));
  {
    Canvas hurt = Recoloured(gloom, {{db::kCyan, db::kWhite}, {db::kPurple, db::kMagenta}});
    put(46, "gloom hit", Outlined(Place(hurt)));
  }

  // --- flame, 47..49 ---
  const Canvas flame = Rows({
      ".....8.....",
      "....585....",
      "...5885.5..",
      "..58888585.",
      ".5881l1885.",
      ".5881l1885.",
      ".58888888r.",
      ".r5888885r.",
      "..r55555r..",
      "...rrrrr...",
  });
  // The last six rows match those of the other flame, so only the tips move when the two
  // alternate.
  const Canvas flameTall = Rows({
      "....8......",
      "....85.....",
      "...585..5..",
      "...5885.5..",
      "..5888858..",
      ".5881l1885.",
      ".5881l1885.",
      ".58888888r.",
      ".r5888885r.",
      "..r55555r..",
      "...rrrrr...",
  });
  put(47, "flame", Outlined(Place(flame)));
  put(48, "flame flicker", Outlined(Place(flameTall)));
  {
    // None of the four target colours is a source further down the list, so the order of these
    // swaps makes no difference.
    Canvas hurt = Recoloured(flame, {{db::kYellow, db::kWhite}, {db::kOrange, db::kPink}, {db::kRed, db::kMagenta}, {db::kOutline, db::kPink}});
    put(49, "flame hit", Outlined(Place(hurt)));
  }

  // --- plant / man eater, 50..53: a leafy sprout that opens into jaws ---
  put(50, "plant / man eater rest", Outlined(Place(Rows({
                                        "..a.....a..",
                                        ".a9a...a9a.",
                                        ".a99a.a99a.",
                                        "..a99a99a..",
                                        "...a9a9a...",
                                        "....aca....",
                                        ".....c.....",
                                        "..a..c..a..",
                                        "..9a.c.a9..",
                                        "...ccccc...",
                                    }))));
  put(51, "man eater warning (bud)", Outlined(Place(Rows({
                                         "....rrr....",
                                         "...rsssr...",
                                         "..rssssrr..",
                                         "..rllllll..",
                                         "..rrrrrrr..",
                                         "...rrrrr...",
                                         ".a...c...a.",
                                         "a9a..c..a9a",
                                         ".a9a.c.a9a.",
                                         "..acccccca.",
                                     }))));
  put(52, "man eater opening", Outlined(Place(Rows({
                                   "...rrrrr...",
                                   "..rrsrrrr..",
                                   ".rrrrrrsrr.",
                                   ".lrlrrrrrr.",
                                   "....rrrrrr.",
                                   ".lrlrrrrrr.",
                                   "..rrrrsrr..",
                                   ".....c.....",
                                   ".a9..c.a9a.",
                                   "a9a..cca9a.",
                               }))));
  // The stem and leaf rows are those of the opening picture. The gap between the rows of teeth
  // grows from one row there to three here, which makes this picture one row taller.
  put(53, "man eater bite", Outlined(Place(Rows({
                                "..rrrrrr...",
                                ".rrsrrrrr..",
                                "rrrrrrrsrr.",
                                "lrlrlrrrrr.",
                                ".....rrrrr.",
                                "......rrrr.",
                                ".....rrrrr.",
                                "lrlrlrrrrr.",
                                "rrrrrrsrr..",
                                ".a9..c.a9a.",
                                "a9a..cca9a.",
                            }))));

  // --- drill slime, 57..64: sinks, drills up out of its puddle, lands ---
  const Canvas drillSlime = Rows({
      ".....m.....",
      "....mkm....",
      "....omo....",
      "...ttttt...",
      "..tlttttt..",
      ".tlttttttt.",
      ".t1ttt1ttt.",
      "tt1ttt1tttt",
      "ttttttttttt",
      ".qqqqqqqqq.",
  });
  const Canvas drillSquash = Rows({
      ".....m.....",
      "....omo....",
      "..ttttttt..",
      ".tlttttttt.",
      "tt1ttt1tttt",
      "ttttttttttt",
      ".qqqqqqqqq.",
  });
  const Canvas drillPuddle = Rows({
      "...qtttq...",
      ".qtttttttq.",
  });
  const Canvas drill = Rows({
      ".....8.....",
      ".....8.....",
      "....585....",
      "....858....",
      "...r5585...",
      "...858r5...",
      "..5r5585r..",
      "..858r5585.",
      ".5585r5585.",
  });
  put(57, "drill slime", Outlined(Place(drillSlime)));
  // The same squashed art serves for sinking here and for landing in picture 63. At 7 rows it
  // starts at row 5 and not at row 2 like the resting slime.
  put(58, "drill slime sinking", Outlined(Place(drillSquash)));
  for (int pose = 2; pose <= 5; ++pose) {
    // The row counts at the end of this line include the two puddle rows. The drill has 9 rows and
    // starts at row 3 plus the sink; cut off under row 9, it shows 2, 4, 6 and 7 rows above the
    // puddle.
    static constexpr std::array<int, 4> kSink = {5, 3, 1, 0};  // drill tip out 4, 6, 8, 9 rows
    Canvas c = Place(drill, kSink[static_cast<std::size_t>(pose - 2)], 0, kGround - 2);
    c.FillRect(0, kGround - 1, kCell, 2, Palette::kClear);
    c.Blit(Place(drillPuddle), 0, 0);
    static constexpr std::array<const char*, 4> kLabels = {"drill slime sunk (warning: drill tip)",
                                                           "drill rising", "drill high", "drill fully out"};
    // The loop runs from 2 to 5 because 57 and 58 are already drawn, so both tables are read at
    // pose minus 2 while the picture number uses the pose itself.
    put(57 + pose, kLabels[static_cast<std::size_t>(pose - 2)], Outlined(c));
  }
  put(63, "drill slime landing", Outlined(Place(drillSquash, 0, 0)));
  {
    Canvas hurt = Recoloured(drillSlime, {{db::kOutline, db::kWhite}, {db::kMagenta, db::kPink}});
    put(64, "drill slime hit", Outlined(Place(hurt)));
  }

  // --- jelly, 76..81: calm, jump, needles out, tensing (the warning) ---
  const Canvas jellyCalm = Rows({
      "...iiiii...",
      "..ikkiiii..",
      ".iklkiiiii.",
      ".ikiiiiiii.",
      ".i1iii1iii.",
      ".iiiiiiiii.",
      "..jjjjjjj..",
      "..j.j.j.j..",
      ".j.j..j.j..",
      ".j..j.j..j.",
  });
  const Canvas jellyJump = Rows({
      "..iiiiiii..",
      ".iklkiiiii.",
      "iikiiiiiiii",
      "ii1iiii1iii",
      "iiiiiiiiiii",
      ".jjjjjjjjj.",
      "j.j.j.j.j.j",
  });
  const Canvas jellyTense = Rows({
      "....sss....",
      "...sllsss..",
      "..sslsssss.",
      "..s1sss1ss.",
      "..s11s11ss.",
      "..sssssss..",
      "..jjjjjjj..",
      "...jjjjj...",
      "...j.j.j...",
  });
  const Canvas jellySpikes = Rows({
      "...rrrrr...",
      "..rsllsrr..",
      ".rsslssssr.",
      ".rs1sss1sr.",
      ".rs11s11sr.",
      ".rrsssssrr.",
      "..jjjjjjj..",
      "...jjjjj...",
  });
  put(76, "jelly calm", Outlined(Place(jellyCalm)));
  put(77, "jelly jump", Outlined(Place(jellyJump)));
  {
    // Lifted by one row. The 8 rows then end on row 10 and the outline on row 11, which leaves row
    // 12 free for the needle that points down.
    Canvas c = Outlined(Place(jellySpikes, -1));
    // Needles in every direction.
    Dots(c, {{6, 0, db::kYellow}, {6, 1, db::kOrange}, {0, 3, db::kYellow}, {1, 3, db::kOrange},
              {12, 3, db::kYellow}, {11, 3, db::kOrange}, {0, 7, db::kYellow}, {1, 7, db::kOrange},
              {12, 7, db::kYellow}, {11, 7, db::kOrange}, {2, 1, db::kYellow}, {10, 1, db::kYellow},
              {1, 11, db::kYellow}, {11, 11, db::kYellow}, {2, 10, db::kOrange}, {10, 10, db::kOrange},
              {6, 12, db::kYellow}});
    put(78, "jelly needles out", c);
  }
  {
    Canvas c = Outlined(Place(jellyTense));
    Dots(c, {{1, 4, db::kYellow}, {11, 4, db::kYellow}, {6, 1, db::kYellow}});
    put(79, "jelly tensing (warning)", c);
  }
  {
    // The two hit pictures start from different art, the calm shape and the tense one, so each
    // follows on from its own pose.
    Canvas hurt = Recoloured(jellyCalm, {{db::kSky, db::kIce}, {db::kOutline, db::kWhite}});
    put(80, "jelly hit (needles turn)", Outlined(Place(hurt)));
    Canvas hurt2 = Recoloured(jellyTense, {{db::kPink, db::kIce}, {db::kOutline, db::kWhite}});
    put(81, "jelly hit", Outlined(Place(hurt2)));
  }

  // --- mimic, 95..100: a treasure chest that opens into a mouth ---
  const Canvas lid = Rows({
      "..4444444..",
      ".446666644.",
      "44444444444",
      "v4444844444",
  });
  const Canvas base = Rows({
      "66666866666",
      "44448884444",
      "44444844444",
      "v444444444v",
      "vvvvvvvvvvv",
  });
  for (int pose = 0; pose <= 4; ++pose) {
    // How far the lid rises, which is also the height of the mouth in rows.
    static constexpr std::array<int, 5> kLift = {0, 1, 2, 3, 5};
    const int lift = kLift[static_cast<std::size_t>(pose)];
    Canvas c(kCell, kCell);
    // The chest has 5 rows, so its top edge is row 7.
    const int baseTop = kGround - base.Height() + 1;
    c.Blit(base, 1, baseTop);
    if (lift > 0) {
      // The dark mouth between lid and chest, teeth on both jaws, a tongue when wide open.
      c.FillRect(1, baseTop - lift, 11, lift, db::kRed);
      // Upper teeth take the odd columns and lower teeth the even ones. With a lift of 1 both fall
      // on the same row and fill it side by side, so no red shows yet.
      for (int x = 1; x < 12; x += 2) {
        c.Set(x, baseTop - lift, db::kWhite);
        c.Set(x + 1, baseTop - 1, db::kWhite);
      }
      // A lift of 3 is the least that leaves a row between the teeth: the upper ones are on row 4,
      // the lower ones on row 6, and the tongue goes on row 5.
      if (lift >= 3) c.FillRect(4, baseTop - 2, 4, 1, db::kPink);
    }
    // A copy, because the eyes belong to the bite alone and the lid is used again for the hit
    // picture.
    Canvas l = lid;
    if (pose == 4) {
      l.Set(3, 2, db::kYellow);
      l.Set(7, 2, db::kYellow);
    }
    // The lid starts at row 3 minus the lift. For the bite that is -2, so its two upper rows fall
    // outside the cell and the row with the eyes becomes row 0.
    c.Blit(l, 1, baseTop - lift - lid.Height());
    static constexpr std::array<const char*, 5> kLabels = {"mimic disguised (chest)", "mimic opening 1",
                                                           "mimic opening 2", "mimic opening 3", "mimic bite"};
    put(95 + pose, kLabels[static_cast<std::size_t>(pose)], Outlined(c));
  }
  {
    Canvas c(kCell, kCell);
    Canvas b = Recoloured(base, {{db::kBrown, db::kUmber}});
    Canvas l = Recoloured(lid, {{db::kBrown, db::kUmber}});
    const int baseTop = kGround - base.Height() + 1;
    c.Blit(b, 1, baseTop);
    c.FillRect(1, baseTop - 1, 11, 1, db::kOutline);
    // The lid is turned upside down and sits on rows 2 to 5, one row above the chest. The dark
    // line drawn just before fills the gap on row 6.
    c.Blit(l.FlippedY(), 1, baseTop - 1 - lid.Height());
    c = Outlined(c);
    Dots(c, {{4, 4, db::kWhite}, {8, 4, db::kWhite}});
    put(100, "mimic hit", c);
  }

  // --- copter, 114..118: rotor beats; a bent rotor once hit ---
  const Canvas copterBody = Rows({
      ".....o.....",
      "...hhhhh...",
      "..hjjhhhh..",
      ".hjllhhhhhh",
      ".hjr1hhhhgh",
      ".hhjjhhhg..",
      "..hhhhhg...",
      "..m....m...",
      ".mmmmmmmm..",
  });
  // All four rotors are 11 wide with the light hub pixel at column 5, above the mast. They can be
  // swapped at the same offset and the hub does not move.
  const Canvas rotorWide = Rows({"mmmmmlmmmmm"});
  const Canvas rotorNarrow = Rows({"...mmlmm..."});
  const Canvas rotorBentWide = Rows({"...mmlmmmmm"});
  const Canvas rotorBentNarrow = Rows({"....mlm...."});
  // Builds the four flying pictures from the same body. The damage is put on a copy, so the order
  // of the calls does not matter.
  auto copter = [&](const Canvas& rotor, bool damaged) {
    Canvas body = copterBody;
    if (damaged) {
      // These positions are in the art of the body, before it is placed. The debris dots further
      // down are cell positions.
      body.Set(6, 2, db::kOutline);
      body.Set(7, 3, db::kOutline);
      body.Set(6, 4, db::kOutline);
      // Cleared before the outline, so the ring also closes round the missing piece.
      body.Set(10, 3, Palette::kClear);  // the tail is knocked off
    }
    Canvas c(kCell, kCell);
    // The body has 9 rows and starts at row 3. That puts the rotor on row 2 and its outline on row
    // 1.
    const int top = kGround + 1 - body.Height();
    c.Blit(body, 1, top);
    c.Blit(rotor, 1, top - 1);
    c = Outlined(c);
    if (damaged) Dots(c, {{10, 0, db::kGrey}, {11, 1, db::kStone}, {9, 0, db::kStone}});
    return c;
  };
  put(114, "copter rotor 1", copter(rotorWide, false));
  put(115, "copter rotor 2", copter(rotorNarrow, false));
  put(116, "copter damaged rotor 1", copter(rotorBentWide, true));
  put(117, "copter damaged rotor 2", copter(rotorBentNarrow, true));
  {
    Canvas body = Recoloured(copterBody, {{db::kRed, db::kWhite}, {db::kBlue, db::kSteel}});
    Canvas c(kCell, kCell);
    c.Blit(body, 1, kGround + 1 - body.Height());
    // Lands on row 2, the same as the whole rotors, and starts at column 2 because it is only 9
    // wide.
    c.Blit(Rows({"mm.l...mm"}), 2, kGround - body.Height());
    put(118, "copter broken", Outlined(c));
  }
}

// As in the knight's generator, constructing this object registers the function at program start,
// and the name given here is the one the registry knows it by. DrawMonsters is local to this
// source file, so other code can reach it only through that entry.
const assettool::GeneratorRegistrar kMonsters("unit-monsters", DrawMonsters);

}  // namespace
