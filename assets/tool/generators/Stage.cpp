// The tower's own pictures: floor blocks, the back wall, the floor's end wall and far step,
// the magma guard blocks and the magma.
//
// Everything here is darker and lower in contrast than the units, except the magma, which must
// read as the one bright danger on the dark stone. Tiles repeat every 12 pixels across; tiles
// that are stretched to 12 x n + 1 (guards, magma) carry their edge in column 0 so the extra
// column closes the row.
#include <cstdint>
#include <string>

#include "../Canvas.h"
#include "../GeneratorRegistry.h"
#include "../Sheet.h"
#include "../SheetBook.h"

namespace assettool {
namespace {

using namespace db32;

// A small deterministic hash for speckles: same picture on every build.
unsigned Noise(int x, int y, unsigned salt) {
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// One dressed stone: lit top and left, shaded bottom and right, mortar on the far edges.
void Stone(Canvas& c, int x0, int y0, int w, int h, std::uint8_t hi, std::uint8_t body, std::uint8_t lo,
           unsigned salt) {
  c.FillRect(x0, y0, w, h, body);
  c.FillRect(x0, y0, w - 1, 1, hi);
  c.FillRect(x0, y0, 1, h - 1, hi);
  c.FillRect(x0 + 1, y0 + h - 2, w - 2, 1, lo);
  c.FillRect(x0 + w - 2, y0 + 1, 1, h - 2, lo);
  c.FillRect(x0, y0 + h - 1, w, 1, kOutline);
  c.FillRect(x0 + w - 1, y0, 1, h, kOutline);
  for (int y = y0 + 2; y < y0 + h - 2; ++y) {
    for (int x = x0 + 2; x < x0 + w - 2; ++x) {
      const unsigned n = Noise(x, y, salt) % 41;
      if (n == 0) c.Set(x, y, hi);
      if (n == 1) c.Set(x, y, lo);
    }
  }
}

void FloorBlocks(Sheet& s) {
  Stone(s.Define(0, "floor stone"), 0, 0, 12, 12, kIron, kStone, kSlate, 1);

  Canvas& cracked = s.Define(1, "floor stone cracked");
  Stone(cracked, 0, 0, 12, 12, kIron, kStone, kSlate, 2);
  cracked.Line(3, 1, 5, 4, kSlate);
  cracked.Line(5, 4, 4, 7, kSlate);
  cracked.Set(6, 5, kSlate);
  cracked.Set(4, 1, kIron);

  Canvas& mossy = s.Define(2, "floor stone mossy");
  Stone(mossy, 0, 0, 12, 12, kIron, kStone, kSlate, 3);
  for (int x = 0; x < 11; ++x) {
    if (Noise(x, 0, 7) % 3 != 0) mossy.Set(x, 0, kOlive);
    if (Noise(x, 1, 7) % 4 == 0) mossy.Set(x, 1, kOlive);
  }
  mossy.Set(2, 0, kMoss);
  mossy.Set(7, 0, kMoss);

  // The floor's far step, under the side needle: banded with dark iron so it stands apart.
  Canvas& step = s.Define(3, "far step");
  Stone(step, 0, 0, 12, 12, kGrey, kIron, kStone, 4);
  step.FillRect(0, 4, 11, 1, kOutline);
  step.FillRect(0, 5, 11, 1, kSlate);
  step.Set(2, 2, kOutline);
  step.Set(8, 2, kOutline);
  step.Set(2, 8, kOutline);
  step.Set(8, 8, kOutline);

  // Magma guard: riveted steel, cool so it reads as protection. Edge in column 0 (see top).
  for (int v = 0; v < 2; ++v) {
    Canvas& g = s.Define(4 + v, v == 0 ? "magma guard" : "magma guard top");
    g.FillRect(0, 0, 12, 12, kGrey);
    g.FillRect(1, 1, 11, 1, kSteel);
    g.FillRect(1, 1, 1, 10, kSteel);
    g.FillRect(2, 10, 10, 1, kIron);
    g.FillRect(11, 2, 1, 9, kIron);
    g.FillRect(0, 0, 12, 1, kOutline);
    g.FillRect(0, 11, 12, 1, kOutline);
    g.FillRect(0, 0, 1, 12, kOutline);
    for (int p : {3, 8}) {
      g.Set(p, 3, kStone);
      g.Set(p, 8, kStone);
      g.Set(p - 1, 2, kSteel);
      g.Set(p - 1, 7, kSteel);
    }
    if (v == 1) {
      // The top block wears a warning band across its middle.
      for (int x = 1; x < 12; ++x) {
        for (int y = 5; y < 7; ++y) g.Set(x, y, ((x + y) / 2) % 2 == 0 ? kYellow : kOutline);
      }
    }
  }

  // The tower's back wall, in the dark behind the floors.
  // Warm and dark, so the grey floors stand on it and the magma's glow belongs to it.
  const std::uint8_t walls[2][2] = {{kPlum, kUmber}, {kOutline, kPlum}};
  for (int v = 0; v < 2; ++v) {
    Canvas& wall = s.Define(6 + v, v == 0 ? "back wall" : "back wall in shadow");
    wall.Fill(walls[v][0]);
    wall.FillRect(0, 5, 12, 1, kOutline);
    wall.FillRect(0, 11, 12, 1, v == 0 ? kOutline : kBlack);
    wall.FillRect(5, 0, 1, 5, v == 0 ? kOutline : kBlack);
    wall.FillRect(11, 6, 1, 5, v == 0 ? kOutline : kBlack);
    if (v == 1) wall.FillRect(0, 5, 12, 1, kBlack);
    wall.FillRect(0, 0, 5, 1, walls[v][1]);
    wall.FillRect(6, 0, 5, 1, walls[v][1]);
    wall.FillRect(0, 6, 11, 1, walls[v][1]);
  }

  s.Define(8, "tower dark").Fill(kOutline);
}

// The end wall of a floor: a column of big blocks from floor to ceiling.
void EndWall(Sheet& s) {
  for (int v = 0; v < 2; ++v) {
    Canvas& c = s.Define(v, v == 0 ? "end wall" : "end wall lit");
    const std::uint8_t hi = v == 0 ? kIron : kGrey;
    Stone(c, 0, 0, 12, 8, hi, kStone, kSlate, 10u + static_cast<unsigned>(v));
    Stone(c, 0, 8, 12, 8, hi, kStone, kSlate, 20u + static_cast<unsigned>(v));
    Stone(c, 0, 16, 12, 8, hi, kStone, kSlate, 30u + static_cast<unsigned>(v));
  }
}

// Magma, 12 x 24, tiling across. Frames 0-3 the surface (dark crust on top, yellow just below,
// orange and red in the deep); frames 4-7 the body below it. The crust drifts 3 px a frame and
// the bubbles rise, so the four frames loop.
void Magma(Sheet& s) {
  // Height of the crust per column: a gentle swell.
  constexpr int kWave[12] = {1, 1, 0, 0, 0, 1, 2, 2, 1, 1, 0, 1};
  for (int f = 0; f < 4; ++f) {
    for (int part = 0; part < 2; ++part) {
      const bool surface = part == 0;
      Canvas& c = s.Define(f + part * 4, std::string(surface ? "magma surface " : "magma body ") + std::to_string(f));
      for (int x = 0; x < 12; ++x) {
        const int wx = (x + 3 * f) % 12;
        const int top = surface ? kWave[wx] : -8;
        for (int y = 0; y < 24; ++y) {
          const int d = y - top;  // depth below the crust
          if (d < 0) continue;
          std::uint8_t col = kOrange;
          if (d == 0) {
            col = (wx % 4 == 3) ? kYellow : (wx % 3 == 0 ? kUmber : kRed);
          } else if (d == 1) {
            col = kYellow;
          } else if (d == 2) {
            col = (wx % 2 == 0) ? kYellow : kOrange;
          } else if (d < 12) {
            col = kOrange;
          } else if (d < 18) {
            col = (Noise(wx, y, 5) % 3 == 0) ? kRed : kOrange;
          } else {
            col = (Noise(wx, y, 6) % 4 == 0) ? kOrange : kRed;
          }
          c.Set(x, y, col);
        }
      }
      // Rising bubbles: bright dots that climb 3 px a frame, on a 12-frame-free loop.
      for (int b = 0; b < 3; ++b) {
        const int bx = (2 + b * 4 + f) % 12;
        const int by = 20 - ((b * 7 + f * 5) % 16);
        if (by > (surface ? 3 : 0)) {
          c.Set(bx, by, kYellow);
          if (by + 1 < 24) c.Set(bx, by + 1, kTan);
        }
      }
    }
  }
}

void BuildStage(SheetBook& book) {
  FloorBlocks(book.Ensure("Sprites/Stage/block12x12", 12, 12, 8));
  EndWall(book.Ensure("Sprites/Stage/wall12x24", 12, 24, 2));
  Magma(book.Ensure("Sprites/Stage/magma12x24", 12, 24, 4));
}

const GeneratorRegistrar kStage("stage", BuildStage);

}  // namespace
}  // namespace assettool
