// Interface pictures: buttons with icons, 9-slice board frames, title bars, the score ring and its
// sparkle, small icons (coin, ghost marker, shop items), the new-item rays, the ad-guard block and
// plain cells for flashes and the curtain. Cell lists are in assets/README.md.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "../Canvas.h"
#include "../GeneratorRegistry.h"
#include "../Palette.h"
#include "../Sheet.h"
#include "../SheetBook.h"

namespace assettool {
namespace {

using namespace db32;

// Draws a hand-made grid in the default keys ('.' clear) with its top left at (x, y).
void Grid(Canvas& c, int x, int y, std::initializer_list<const char*> rows) {
  // Rows run downward from y, and a character's position in its string becomes its offset from x,
  // so callers place a picture just by moving its top left.
  int yy = y;
  std::size_t width = 0;
  for (const char* row : rows) {
    const std::string r = row;
    // The first row sets the width that the rows after it must match. The check comes before any
    // pixel of the row is written, but rows above a bad one are already on the canvas when the
    // exception leaves.
    if (width == 0) width = r.size();
    if (r.size() != width) throw std::logic_error("ragged icon row: " + r);
    for (std::size_t i = 0; i < r.size(); ++i) {
      const auto key = Palette::DefaultKey(r[i]);
      if (!key) throw std::logic_error(std::string("unknown key in icon: ") + r[i]);
      // Clear keys write nothing, so a grid can be laid over finished pixels: the padlock in Slots
      // and the shield in AdGuardBlock keep the face behind them wherever their rows have dots.
      if (*key != Palette::kClear) c.Set(x + static_cast<int>(i), yy, *key);
    }
    ++yy;
  }
}

// Both radii count as inside. Callers pass pixel centres (x + 0.5), which keeps a ring around a
// whole-number centre symmetrical.
bool InRing(double px, double py, double cx, double cy, double r0, double r1) {
  const double d = std::hypot(px - cx, py - cy);
  return d >= r0 && d <= r1;
}

// ---- buttons (24x24) ------------------------------------------------------------------------

// The shared button body: a rounded slab lit from the top left with a 1-px shadow below.
void ButtonBase(Canvas& c, std::uint8_t body, std::uint8_t light, std::uint8_t dark) {
  // Painted from the back to the front, each slab covering most of the one before. The shadow
  // fills 1 to 22 and the outline 0 to 21, so of the shadow just column 22 and row 22 stay in
  // sight; the face then takes 1 to 20. Row and column 23 stay empty, which the pressed picture in
  // Buttons relies on.
  c.FillRect(1, 1, 22, 22, kBlack);                      // shadow, one pixel down and right
  c.FillRect(0, 0, 22, 22, kOutline);
  c.FillRect(1, 1, 20, 20, body);
  c.FillRect(1, 1, 20, 1, light);
  c.FillRect(1, 1, 1, 20, light);
  // The dark edges start at 2, so the lit row and column keep their far ends at (1, 20) and (20,
  // 1).
  c.FillRect(2, 20, 19, 1, dark);
  c.FillRect(20, 2, 1, 19, dark);
  for (int p : {0, 21}) {                                // rounded corners
    c.Set(p, 0, Palette::kClear);
    c.Set(p, 21, Palette::kClear);
  }
  // The shadow's two ends and its outer corner are cut as well, so that it follows the rounded
  // slab instead of showing a square edge.
  c.Set(22, 1, Palette::kClear);
  c.Set(1, 22, Palette::kClear);
  c.Set(22, 22, Palette::kClear);
}

// Icons are drawn in a 14x14 box at (4, 4) and get the dark outline.
Canvas IconBox() { return Canvas(14, 14); }
// The icon comes in by value, so the outline goes on a private copy. It has to be added before the
// blit, while the icon's shape still stands alone against clear pixels. At (4, 4) the 14-pixel box
// covers 4 to 17 and leaves three pixels of the button's face (1 to 20) free on all sides.
void PlaceIcon(Canvas& button, Canvas icon) {
  icon.Outline(kOutline);
  button.Blit(icon, 4, 4);
}

Canvas IconShop() {
  Canvas c = IconBox();
  Grid(c, 1, 0, {
      "....4444....",
      "...4....4...",
      "...4....4...",
      ".6666666666.",
      "666666666666",
      "666668866666",
      "666688886666",
      "666688666666",
      "666668886666",
      "666666686666",
      "666688886666",
      "666668866666",
      ".4444444444.",
  });
  return c;
}

Canvas IconGear() {
  Canvas c = IconBox();
  // Twelve by twelve at (1, 1) leaves a one-pixel margin in the 14x14 box, which is the room the
  // outline from PlaceIcon needs. The dots in the middle are a real hole where the button's face
  // shows.
  Grid(c, 1, 1, {
      ".....kk.....",
      "..k.kkkk.k..",
      ".kkkkllkkkk.",
      "..kkllllkk..",
      ".kkll..llkk.",
      "kkkl....kkkk",
      "kkkl....kkkk",
      ".kkkk..kkkk.",
      "..kkkkkkkk..",
      ".kkkkkkkkkk.",
      "..k.kkkk.k..",
      ".....kk.....",
  });
  return c;
}

Canvas IconRetry() {
  Canvas c = IconBox();
  // A ring with a gap at the top right and an arrowhead closing it clockwise.
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 14; ++x) {
      // The y difference is turned round because canvas rows grow downward, so positive angles lie
      // above the centre. The gap spans 0.1 to 1.25 radians, roughly 6 to 72 degrees. Pixel (10,
      // 3) is 4.95 from (7, 7), inside the ring, but its angle is atan2(3, 4) = 0.64, so it is
      // left out.
      const double a = std::atan2(6.5 - (y + 0.5), (x + 0.5) - 6.5);  // 0 right, pi/2 up
      if (InRing(x + 0.5, y + 0.5, 7, 7, 3.3, 5.6) && !(a > 0.1 && a < 1.25)) c.Set(x, y, kWhite);
    }
  }
  // Drawn after the ring so that the arrowhead lies on top of it. It points right, which is the
  // clockwise direction at the top of a circle.
  Grid(c, 7, 0, {
      "l....",
      "lll..",
      "lllll",
      "lll..",
      "l....",
  });
  return c;
}

Canvas IconCrown() {
  Canvas c = IconBox();
  Grid(c, 1, 2, {
      "8....88....8",
      "88...88...88",
      "888.8888.888",
      "888888888888",
      "888888888888",
      "8r88s88s88r8",
      "888888888888",
      "666666666666",
      "666666666666",
  });
  return c;
}

Canvas IconShare() {
  Canvas c = IconBox();
  // Two parallel lines one pixel apart make each arm of the fork thick enough to survive the
  // outline. The discs come last to cover the line ends.
  c.Line(3, 7, 10, 3, kIce);
  c.Line(3, 6, 10, 2, kIce);
  c.Line(3, 7, 10, 11, kIce);
  c.Line(3, 8, 10, 12, kIce);
  c.FillCircle(3, 7, 2, kWhite);
  c.FillCircle(10, 2, 2, kWhite);
  c.FillCircle(10, 11, 2, kWhite);
  return c;
}

Canvas IconGhost() {
  Canvas c = IconBox();
  Grid(c, 1, 1, {
      "....kkkk....",
      "..kkkkkkkk..",
      ".kkkkkkkkkk.",
      ".kk11kk11kk.",
      "kkk11kk11kkk",
      "kkkkkkkkkkkk",
      "kkkkk11kkkkk",
      "kkkkkkkkkkkk",
      "kkkkkkkkkkkk",
      "kkkkkkkkkkkk",
      "kkk.kkkk.kkk",
      "kk...kk...kk",
  });
  return c;
}

Canvas IconCross(std::uint8_t ink) {
  Canvas c = IconBox();
  // Two strokes of 2x2 blocks, one running down to the right and one down to the left. They meet
  // at i = 4, where both put their block at (6, 6).
  for (int i = 0; i < 10; ++i) {
    c.FillRect(2 + i, 2 + i, 2, 2, ink);
    c.FillRect(10 - i, 2 + i, 2, 2, ink);
  }
  return c;
}

Canvas IconCheck() {
  Canvas c = IconBox();
  Grid(c, 1, 2, {
      "..........99",
      ".........999",
      "........999.",
      ".......999..",
      "99....999...",
      "999..999....",
      ".999999.....",
      "..9999......",
      "...99.......",
  });
  return c;
}

Canvas IconCoins() {
  Canvas c = IconBox();
  // Built from the bottom up at y 8, 5 and 2. A coin is four rows high but the step is three, so
  // the bottom row of the upper coin hides the top row of the one beneath and the pile looks
  // solid.
  for (int k = 0; k < 3; ++k) {
    Grid(c, 2, 8 - k * 3, {
        ".88888888.",
        "8666666668",
        "6888888886",
        ".66666666.",
    });
  }
  Grid(c, 11, 0, {
      ".l.",
      "lll",
      ".l.",
  });
  return c;
}

Canvas IconSend() {
  Canvas c = IconBox();
  Grid(c, 1, 0, {
      ".....ll.....",
      "....llll....",
      "...llllll...",
      "..llllllll..",
      ".....ll.....",
      ".....ll.....",
      ".....ll.....",
      "kk...ll...kk",
      "kk........kk",
      "kk........kk",
      "kkkkkkkkkkkk",
      "kkkkkkkkkkkk",
  });
  return c;
}

Canvas IconPlay() {
  Canvas c = IconBox();
  // A triangle pointing right, made of columns centred on y 7. Integer division gives the half
  // heights 6, 5, 4, 4, 3, 2, 2, 1, 0: the first column runs from y 1 to 12, the eighth is two
  // pixels high at y 6, and the ninth has no height.
  for (int x = 0; x < 9; ++x) {
    const int half = (9 - x) * 6 / 9;
    c.FillRect(3 + x, 7 - half, 1, 2 * half, kWhite);
  }
  return c;
}

Canvas IconStar() {
  Canvas c = IconBox();
  // This grid is as wide as the box itself, so the tips of the side arms touch its edges and there
  // is no spare column beside them as there is for the 12-wide icons.
  Grid(c, 0, 0, {
      "......88......",
      "......88......",
      ".....8888.....",
      ".....8888.....",
      "88888888888888",
      ".888888888888.",
      "..8888888888..",
      "...88888888...",
      "...88888888...",
      "..8888..8888..",
      "..888....888..",
      ".88........88.",
  });
  return c;
}

Canvas IconNote() {
  Canvas c = IconBox();
  Grid(c, 2, 0, {
      "....lll...",
      "....llll..",
      "....ll.ll.",
      "....ll..l.",
      "....ll....",
      "....ll....",
      "....ll....",
      ".lllll....",
      "llllll....",
      "lllll.....",
      ".lll......",
  });
  return c;
}

Canvas IconBack() {
  Canvas c = IconBox();
  Grid(c, 1, 1, {
      ".....l......",
      "....ll......",
      "...lllllll..",
      "..llllllll..",
      "...lllllll..",
      "....ll...ll.",
      ".....l...ll.",
      ".........ll.",
      "........ll..",
      "......lll...",
  });
  return c;
}

void Buttons(Sheet& s) {
  // The icon is a plain function pointer, so the two crosses use lambdas without captures to fix
  // their ink. A null pointer means a button with a bare face.
  struct Button {
    const char* label;
    Canvas (*icon)();
  };
  // The order here is the cell numbering: entry i is the raised button and 16 + i the pressed one,
  // so "shop" is 1 and 17, "music" 15 and 31. The table holds exactly 16 entries; a seventeenth
  // would land on cell 16, the pressed "plain", so growing it means moving that offset too.
  const Button buttons[] = {
      {"plain", nullptr},          {"shop", IconShop},     {"option", IconGear},   {"retry", IconRetry},
      {"ranking", IconCrown},      {"share", IconShare},   {"ghost", IconGhost},
      {"close", [] { return IconCross(kWhite); }},         {"yes", IconCheck},
      {"no", [] { return IconCross(kPink); }},             {"buy", IconCoins},     {"send", IconSend},
      {"video", IconPlay},         {"review", IconStar},   {"back", IconBack},     {"music", IconNote},
  };
  int i = 0;
  for (const Button& b : buttons) {
    Canvas& c = s.Define(i, b.label);
    ButtonBase(c, kIndigo, kBlue, kOutline);
    if (b.icon != nullptr) PlaceIcon(c, b.icon());
    // The same button pressed: one pixel lower, darker face, no shadow.
    Canvas& p = s.Define(16 + i, std::string(b.label) + " pressed");
    // Drawn on a scratch canvas first, because ButtonBase and PlaceIcon work at fixed coordinates
    // and the result still has to be shifted and filtered.
    Canvas body(24, 24);
    ButtonBase(body, kIndigo, kOutline, kBlue);  // the bevel turned over: lit from inside
    if (b.icon != nullptr) PlaceIcon(body, b.icon());
    // The copy moves everything by (1, 1), so the slab at 0 to 21 lands on 1 to 22, the square the
    // raised button's shadow starts from. Rows stop at 22 to keep y + 1 inside the cell; columns
    // need no such limit because column 23 of the scratch picture is clear.
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 24; ++x) {
        // Drop the shadow pixels of the raised button: the pressed one sits on the ground.
        if (body.At(x, y) != Palette::kClear && body.At(x, y) != kBlack) p.Set(x + 1, y + 1, body.At(x, y));
      }
    }
    ++i;
  }
}

// ---- 9-slice frames (8x8 cells, 9 per style) -------------------------------------------------

struct FrameStyle {
  // Goes in front of the part's name to label a cell, as in "row top left".
  const char* name;
  std::uint8_t border;
  std::uint8_t fill;   // kClear: an open frame
  std::uint8_t bevel;  // inner line under the top border; kClear for none
};

// A 24x24 picture of the whole frame, cut into 3x3 cells. Edge cells are uniform along their
// length, so the engine may stretch them freely.
Canvas FramePicture(const FrameStyle& st) {
  // The shadow covers 1 to 23 and the border 0 to 22, which leaves the shadow in sight along
  // column 23 and row 23. Those fall in the right and bottom cells once the picture is cut.
  Canvas c(24, 24);
  c.FillRect(1, 1, 23, 23, kBlack);  // 1-px shadow
  c.FillRect(0, 0, 23, 23, st.border);
  if (st.fill != Palette::kClear) {
    c.FillRect(1, 1, 21, 21, st.fill);
    if (st.bevel != Palette::kClear) c.FillRect(1, 1, 21, 1, st.bevel);
  } else {
    // An open frame keeps its shadow only under the border.
    Canvas open(24, 24);
    // An open frame is put together pixel by pixel on a fresh canvas, since the slabs above have
    // already filled the middle. Here the top and left borders also throw a shadow inward: (5, 0)
    // is border, (5, 1) shadow, (5, 5) stays clear, and (5, 22) and (5, 23) are border and shadow
    // again.
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const bool border = (x == 0 || y == 0 || x == 22 || y == 22) && x < 23 && y < 23;
        const bool shadow = (x == 23 || y == 23 || x == 1 || y == 1) && x > 0 && y > 0 && !border;
        const bool shadowIn = shadow && (x == 23 || y == 23 || ((x == 1 || y == 1) && x < 22 && y < 22));
        if (border) open.Set(x, y, st.border);
        else if (shadowIn) open.Set(x, y, kBlack);
      }
    }
    c = open;
  }
  c.Set(0, 0, Palette::kClear);
  c.Set(22, 0, Palette::kClear);
  c.Set(0, 22, Palette::kClear);
  c.Set(23, 0, Palette::kClear);
  c.Set(0, 23, Palette::kClear);
  // On a filled frame the bottom right corner is rounded by giving it the shadow's colour instead
  // of clearing it, because the shadow lies right behind it. An open frame keeps its border colour
  // there.
  if (st.fill != Palette::kClear) c.Set(22, 22, kBlack);
  return c;
}

void Frames(Sheet& s) {
  // Position in this table decides the cell numbers: style n owns cells 9n to 9n + 8. Insert a
  // style in the middle and all later ones move; add new ones at the end.
  const FrameStyle styles[] = {
      {"board", kSteel, kOutline, kPlum},
      {"row", kGrey, kPlum, kUmber},
      {"title bar", kSkin, kRed, kPink},
      {"button", kIce, kIndigo, kBlue},
      {"selection", kYellow, Palette::kClear, Palette::kClear},
      {"gold board", kYellow, kUmber, kBrown},
  };
  const char* parts[9] = {"top left", "top", "top right", "left", "centre", "right", "bottom left", "bottom", "bottom right"};
  int base = 0;
  for (const FrameStyle& st : styles) {
    const Canvas pic = FramePicture(st);
    for (int part = 0; part < 9; ++part) {
      Canvas& cell = s.Define(base + part, std::string(st.name) + " " + parts[part]);
      // Parts count across and then down. Part 5, "right", is column 2 of row 1, so it is cut from
      // (16, 8); in the selection style, which starts at 36, it becomes cell 41.
      const int ox = (part % 3) * 8;
      const int oy = (part / 3) * 8;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const std::uint8_t v = pic.At(ox + x, oy + y);
          // The centre of the selection style has no pixels to copy, yet its cell has been defined
          // by now, which keeps the count at nine per style.
          if (v != Palette::kClear) cell.Set(x, y, v);
        }
      }
    }
    base += 9;
  }
}

// Whole title bars, 64x12: a banner with a light edge and a darker fold at each end.
void TitleBars(Sheet& s) {
  // Per bar: the face, the light line along its top, and the dark tone shared by the bottom line
  // and the stitches.
  const std::uint8_t fills[3][3] = {{kRed, kPink, kUmber}, {kNavy, kSky, kIndigo}, {kOchre, kYellow, kMud}};
  const char* names[3] = {"title bar red", "title bar blue", "title bar gold"};
  for (int i = 0; i < 3; ++i) {
    Canvas& c = s.Define(i, names[i]);
    c.FillRect(1, 1, 63, 11, kBlack);
    c.FillRect(0, 0, 63, 11, kOutline);
    c.FillRect(1, 1, 61, 9, fills[i][0]);
    c.FillRect(1, 1, 61, 1, fills[i][1]);
    c.FillRect(1, 9, 61, 1, fills[i][2]);
    // Columns 3 and 59 are equally far from the two ends of the banner, which spans 0 to 62;
    // column 63 belongs to the shadow.
    for (int x : {3, 59}) c.FillRect(x, 2, 1, 7, fills[i][2]);  // stitched ends
    c.Set(0, 0, Palette::kClear);
    c.Set(62, 0, Palette::kClear);
    c.Set(0, 10, Palette::kClear);
  }
}

// ---- score ring and sparkle -----------------------------------------------------------------

void Ring(Sheet& s) {
  // All three references are used after the last Define, so this relies on the sheet leaving
  // existing cells in place while new ones are added. Slots does the same with its first cell.
  Canvas& ring = s.Define(0, "score ring fill");
  Canvas& track = s.Define(1, "score ring track");
  Canvas& glow = s.Define(2, "score ring full");
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // One test serves all three pictures, so they cover exactly the same pixels and the fill can
      // be laid over the track. With the centre at 24 and a radius of 23, the outermost row and
      // column on all sides stay clear.
      if (InRing(px, py, 24, 24, 18.5, 23)) {
        const double d = std::hypot(px - 24, py - 24);
        track.Set(x, y, d < 19.5 || d > 22 ? kOutline : kPlum);
        const bool lit = (px - 24) + (py - 24) < 0;  // the top-left half catches the light
        // The bands from outside in are a rim beyond 22, the face, and a rim below 19.5. The
        // highlight is a thin arc between 21 and 22: pixel (8, 8) lies 21.9 from the centre on the
        // lit side and turns white, while its opposite (39, 39), just as far out, stays yellow.
        ring.Set(x, y, d > 22 ? kOchre : d < 19.5 ? kOrange : (lit && d > 21 ? kWhite : kYellow));
        glow.Set(x, y, d > 22 || d < 19.5 ? kYellow : kWhite);
      }
    }
  }
}

void Sparkle(Sheet& s) {
  const int arms[4] = {1, 3, 5, 7};
  for (int f = 0; f < 4; ++f) {
    Canvas& c = s.Define(f, "sparkle " + std::to_string(f));
    const int a = arms[f];
    // The arms are two pixels thick and meet around the point (8, 8), so a reach of 7 fills 1 to
    // 14 and leaves a clear pixel at both ends of the 16-pixel cell.
    c.FillRect(8 - a, 7, 2 * a, 2, f < 3 ? kYellow : kSkin);
    c.FillRect(7, 8 - a, 2, 2 * a, f < 3 ? kYellow : kSkin);
    if (a > 2) c.FillRect(6, 6, 4, 4, kYellow);
    c.FillRect(7, 7, 2, 2, kWhite);
    if (f == 3) {
      // The - 1 and + 1 terms make up for the even cell size, whose middle falls between two
      // pixels. They put the four sparks at (4, 4), (4, 11), (11, 11) and (11, 4), mirrored about
      // the centre.
      for (int d : {-4, 4}) {
        c.Set(8 + d - (d > 0 ? 1 : 0), 8 + d - (d > 0 ? 1 : 0), kYellow);
        c.Set(8 + d - (d > 0 ? 1 : 0), 7 - d + (d > 0 ? 1 : 0), kYellow);
      }
    }
  }
}

// ---- small icons (12x12) -----------------------------------------------------------------------

void Icons(Sheet& s) {
  // Coin, spinning in four frames (face, three-quarter, edge, three-quarter).
  const char* coin[4][12] = {
      {"...1111.....", "..188881....", ".18866681...", "1886666881..", "1868888681..", "1868668681..",
       "1868888681..", "1886666881..", ".18866681...", "..188881....", "...1111.....", "............"},
      {"....111.....", "...18881....", "..1886681...", "..1868681...", "..1868681...", "..1868681...",
       "..1868681...", "..1868681...", "..1886681...", "...18881....", "....111.....", "............"},
      {".....1......", "....181.....", "....161.....", "....161.....", "....161.....", "....161.....",
       "....161.....", "....161.....", "....161.....", "....181.....", ".....1......", "............"},
      {"....111.....", "...18881....", "..1866881...", "..1868681...", "..1868681...", "..1868681...",
       "..1868681...", "..1868681...", "..1866881...", "...18881....", "....111.....", "............"},
  };
  // The coin fills cells 0 to 3, and the icons after it use fixed numbers 4 to 8, so another coin
  // frame would mean renumbering them.
  for (int f = 0; f < 4; ++f) {
    Canvas& c = s.Define(f, "coin " + std::to_string(f));
    Canvas face(12, 12);
    for (int y = 0; y < 12; ++y) {
      // These rows bypass Grid and its checks: each must be 12 characters long, as the loop
      // indexes that far, and a key the palette doesn't know is passed over like a clear one.
      const std::string row = coin[f][y];
      for (int x = 0; x < 12; ++x) {
        const auto k = Palette::DefaultKey(row[static_cast<std::size_t>(x)]);
        if (k && *k != Palette::kClear) face.Set(x, y, *k);
      }
    }
    c.Blit(face, 0, 0);
  }
  // The ghost marker: a pale wisp where the ghost run stood; cool, so it never reads as danger.
  Grid(s.Define(4, "ghost marker"), 1, 0, {
      "...1111...",
      "..1kkkk1..",
      ".1kkkkkk1.",
      ".1k11k11k1",
      ".1k11k11k1",
      "1kkkkkkkk1",
      "1kkkkkkkk1",
      "1kkkkkkkk1",
      "1kkkkkkkk1",
      "1kk1kkk1k1",
      "1k1.1k1.11",
      ".1...1....",
  });
  // Shop items: magma guard (steel block over lava), ad guard (shield), run music (note).
  Grid(s.Define(5, "magma guard icon"), 0, 0, {
      "111111111111",
      "1kkkkkkkkkk1",
      "1kmmmmmmmmn1",
      "1km1mmmm1mn1",
      "1kmmmmmmmmn1",
      "1kmmmmmmmmn1",
      "1km1mmmm1mn1",
      "1nnnnnnnnnn1",
      "111111111111",
      "185855855851",
      "155555555551",
      "111111111111",
  });
  Grid(s.Define(6, "ad guard icon"), 0, 0, {
      "111111111111",
      "1hhhhhhhhhh1",
      "1hiiiiiiiif1",
      "1hillilllif1",
      "1hlilliilif1",
      "1hlllliilif1",
      "1hlilliilif1",
      "1hlililllif1",
      ".1hiiiiiif1.",
      "..1hiiiif1..",
      "...1hiif1...",
      "....1111....",
  });
  Grid(s.Define(7, "music icon"), 0, 0, {
      ".....111....",
      ".....1j11...",
      ".....1jj11..",
      ".....1j1j1..",
      ".....1j1.1..",
      ".....1j1....",
      "..1111j1....",
      ".1jjjjj1....",
      ".1jjjjj1....",
      ".1jjjj1.....",
      "..1111......",
      "............",
  });
  Grid(s.Define(8, "new mark"), 0, 0, {
      "....1111....",
      "...1rrrr1...",
      "..1rrllrr1..",
      ".1rrrllrrr1.",
      ".1rrrllrrr1.",
      ".1rrrllrrr1.",
      ".1rrrrrrrr1.",
      ".1rrrllrrr1.",
      "..1rrllrr1..",
      "...1rrrr1...",
      "....1111....",
      "............",
  });
}

// ---- rays, ad-guard block, plain cells -------------------------------------------------------

void Rays(Sheet& s) {
  for (int v = 0; v < 2; ++v) {
    Canvas& c = s.Define(v, v == 0 ? "rays 12" : "rays 16");
    const int count = v == 0 ? 12 : 16;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
        const double d = std::hypot(dx, dy);
        if (d < 5 || d > 31.5) continue;
        // Turns the angle into a count of ray periods. Taking off the floor leaves the place
        // within one period from 0 to 1, also for the negative angles above the centre. With 12
        // rays, pixel (52, 32) gives about 0.05 and is lit; (52, 31) gives -0.05, which becomes
        // 0.95 and falls in the gap.
        double a = std::atan2(dy, dx) / (2 * std::numbers::pi) * count;
        a -= std::floor(a);
        // A ray takes up 0.42 of its period. Its two edges are 0.08 wide each, around a brighter
        // core, and beyond a distance of 24 the whole ray drops to one duller colour so it fades
        // outward.
        if (a < 0.42) c.Set(x, y, d > 24 ? kTan : (a < 0.08 || a > 0.34 ? kSkin : kYellow));
      }
    }
  }
}

void AdGuardBlock(Sheet& s) {
  Canvas& c = s.Define(0, "ad guard block");
  // Layered like ButtonBase but a pixel larger, with the face at 1 to 21 and the corners left
  // square.
  c.FillRect(1, 1, 23, 23, kBlack);
  c.FillRect(0, 0, 23, 23, kOutline);
  c.FillRect(1, 1, 21, 21, kNavy);
  c.FillRect(1, 1, 21, 1, kSky);
  c.FillRect(1, 1, 1, 21, kSky);
  c.FillRect(2, 21, 20, 1, kIndigo);
  c.FillRect(21, 2, 1, 20, kIndigo);
  // A shield on the face; the count is printed over it.
  Grid(c, 5, 4, {
      "fffffffffffff",
      "fhhhhhhhhhhhf",
      "fh.........hf",
      "fh.........hf",
      "fh.........hf",
      "fh.........hf",
      "fh.........hf",
      ".fh.......hf.",
      "..fh.....hf..",
      "...fh...hf...",
      "....fhhhf....",
      ".....fff.....",
  });
  // Rivets three pixels in from the sides of the block, which spans 0 to 22.
  for (int p : {3, 19}) {
    c.Set(p, 3, kIce);
    c.Set(p, 19, kIce);
  }
}

// The option board's selection frame: fits around a 25x25 pattern icon with a pixel to spare.
void SelectFrame(Sheet& s) {
  Canvas& c = s.Define(0, "pattern selection");
  c.Rect(0, 0, 29, 29, kOutline);
  c.Rect(1, 1, 27, 27, kYellow);
  c.Rect(2, 2, 25, 25, kOutline);
  // The two passes together reach the four corners of the yellow ring; some are written twice,
  // which does no harm.
  for (int p : {1, 27}) {  // brighter corners, so the frame glints
    c.Set(p, 1, kWhite);
    c.Set(1, p, kWhite);
    c.Set(27, p, kWhite);
  }
  c.Set(0, 0, Palette::kClear);
  c.Set(28, 0, Palette::kClear);
  c.Set(0, 28, Palette::kClear);
  c.Set(28, 28, Palette::kClear);
}

// Shop slots for a 16x16 skin: the slot, the frame of the worn one, and a slot not yet owned.
void Slots(Sheet& s) {
  Canvas& slot = s.Define(0, "skin slot");
  slot.FillRect(1, 1, 23, 23, kBlack);
  slot.FillRect(0, 0, 23, 23, kGrey);
  slot.FillRect(1, 1, 21, 21, kOutline);
  // Dark along the top and left, the reverse of a button's light, so the slot looks sunk in.
  slot.FillRect(1, 1, 21, 1, kBlack);
  slot.FillRect(1, 1, 1, 21, kBlack);

  // Two nested rings with nothing inside, the same 23 pixels across as the slot, so the frame can
  // lie over a slot and leave the skin in view.
  Canvas& worn = s.Define(1, "worn frame");
  worn.Rect(0, 0, 23, 23, kYellow);
  worn.Rect(1, 1, 21, 21, kOchre);
  for (int p : {0, 22}) {
    worn.Set(p, 0, kWhite);
    worn.Set(0, p, kWhite);
    worn.Set(22, p, kWhite);
  }

  Canvas& locked = s.Define(2, "locked slot");
  // Copies the finished slot, so the drawing of cell 0 has to stay ahead of this.
  locked.Blit(slot, 0, 0);
  Grid(locked, 8, 6, {
      ".nnnn.",
      "n....n",
      "n....n",
      "mmmmmm",
      "mmm1mm",
      "mmm1mm",
      "mmmmmm",
  });
}

void Plain(Sheet& s) {
  s.Define(0, "white (flash, tinted)").Fill(kWhite);
  s.Define(1, "black (curtain)").Fill(kBlack);
  // The same two colours as the fill and the bevel of the "board" frame; change them together.
  s.Define(2, "board dark").Fill(kOutline);
  s.Define(3, "board plum").Fill(kPlum);
}

// The cell sizes given here must agree with the coordinates written into each drawing function.
// The last number is not a cell count: the title bars pass 1 and define three cells, the frames
// pass 9 and define 54.
void BuildInterface(SheetBook& book) {
  Buttons(book.Ensure("Sprites/Ui/button24x24", 24, 24, 16));
  Frames(book.Ensure("Sprites/Ui/frame8x8", 8, 8, 9));
  TitleBars(book.Ensure("Sprites/Ui/titlebar64x12", 64, 12, 1));
  Ring(book.Ensure("Sprites/Ui/ring48x48", 48, 48, 3));
  Sparkle(book.Ensure("Sprites/Ui/sparkle16x16", 16, 16, 4));
  Icons(book.Ensure("Sprites/Ui/icon12x12", 12, 12, 9));
  Rays(book.Ensure("Sprites/Ui/rays64x64", 64, 64, 2));
  AdGuardBlock(book.Ensure("Sprites/Ui/adguard24x24", 24, 24, 1));
  Plain(book.Ensure("Sprites/Ui/plain8x8", 8, 8, 4));
  SelectFrame(book.Ensure("Sprites/Ui/select29x29", 29, 29, 1));
  Slots(book.Ensure("Sprites/Ui/slot24x24", 24, 24, 3));
}

// Constructing this object is what hands BuildInterface to the registry; nothing else in the file
// calls it.
const GeneratorRegistrar kInterface("interface", BuildInterface);

}  // namespace
}  // namespace assettool
