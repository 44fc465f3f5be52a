// The knight: armour sheet (the body, 16x16, feet on the bottom row) and weapon sheet (laid over
// it). Every armour puts the front fist at the same place and every weapon is gripped there, so
// any pairing reads as one knight holding his weapon.
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "GeneratorRegistry.h"
#include "PixelArt.h"

namespace {

using assettool::Canvas;
using assettool::Palette;
using assettool::PixelArt;
using assettool::Sheet;
using assettool::SheetBook;
namespace db = assettool::db32;

// The armour, weapon and review pictures all use one square cell of this size, so a weapon cell
// can be laid on an armour cell at offset (0, 0). Knight puts the six body rows at row 9, which
// fills rows 9 to 14 and leaves row 15 for the outline under the feet.
constexpr int kCell = 16;
// The front fist: 2x2 with its top left here, on every armour; weapons keep these pixels clear.
constexpr int kFistX = 11;
// Bodies start at row 9 and their H block begins on their second row at column 11, which gives
// (11, 10) as its top left. Moving the fist means editing both H rows of every body together with
// these two numbers, because Held aligns and clears by the numbers alone and does not look at the
// armour.
constexpr int kFistY = 10;

using Rows = std::initializer_list<std::string_view>;

// --- bodies, rows 9..14 (16 wide); A main, B shade, C light, T trim, L legs, F feet, H fist,
// S skin, K cape/tail/shell ---
const Rows kSuit = {
    "..BTTTTTB.......",
    "..BAACAAAAAHH...",
    "..BAACAAB..HH...",
    "...TTTTTT.......",
    "...LL..LL.......",
    "..FFF..FFF......",
};
// The hem covers the place of the legs, so there is no L here and a robed look's L colour is not
// painted. Four F pixels in the last row let the feet show under the hem.
const Rows kRobe = {
    "..BTTTTTB.......",
    "..BAACAAAAAHH...",
    "..BAACAAB..HH...",
    "..BAATAAB.......",
    ".BAAATAAAB......",
    ".BFFBBBFFB......",
};
// There is no L here either. The widest skirt row lands on row 13 of the cell and runs from column
// 0 to column 10, so its left edge touches the cell border and the outline has no column to go in
// on that side.
const Rows kDress = {
    "...BTTTB........",
    "...BACAAAAAHH...",
    "..BAACAAB..HH...",
    ".BCAAAAAAB......",
    "BCAAAAAAAAB.....",
    "...FF..FF.......",
};
// S paints the chest and the arm, A only the trousers. The looks that use this body give F, H and
// S the same colour character, so feet and fist match the skin; a look that changes just one of
// them would seem to wear shoes or a glove.
const Rows kBare = {
    "...SSSSS........",
    "..SSSSSSSSSHH...",
    "..SSSSSSS..HH...",
    "..AAAAAAA.......",
    "...AA..AA.......",
    "..FFF..FFF......",
};
// L paints everything below the chest, so it colours the tail here. There is no F, and the F
// colour of the look that uses this body has no effect.
const Rows kFin = {
    "...BTTTB........",
    "..BAACAAAAAHH...",
    "..BAACAAB..HH...",
    "...LLLLL........",
    "....LLL.........",
    "..LLLLLLL.......",
};
// This is kSuit with K added in the columns to its left, so the arm, the legs and the fist stay
// exactly where they are. The clear column between the cape and the rear leg on row 13 gives the
// outline a place to separate the two.
const Rows kCape = {
    ".KBTTTTTB.......",
    "KKBAACAAAAAHH...",
    "KKBAACAAB..HH...",
    "KKKTTTTTT.......",
    "KK.LL..LL.......",
    "K.FFF..FFF......",
};
// Unlike the cape, the shell replaces the B edge of the chest at column 2 on the two arm rows, so
// it sits tight against the body. The rest of the figure is that of kSuit.
const Rows kShell = {
    ".KBTTTTTB.......",
    "KKKAACAAAAAHH...",
    "KKKAACAAB..HH...",
    ".KKTTTTTT.......",
    "...LL..LL.......",
    "..FFF..FFF......",
};
// The looks that use this body give K the same character as A, so the tail comes out in the main
// colour of the suit.
const Rows kTail = {
    "..BTTTTTB.......",
    "..BAACAAAAAHH...",
    "..BAACAAB..HH...",
    ".KBTTTTTT.......",
    "KK.LL..LL.......",
    "K.FFF..FFF......",
};

// --- heads, from row 0 (11 wide); the face looks right, the eye E at (7, 6); R hair ---
const Rows kHelmet = {
    "...........",
    ".....r.....",
    "....rrr....",
    "...CCCCC...",
    "..CAAAAAAA.",
    ".CAAAAAAAA.",
    ".AAAAASESA.",
    ".BAAAASSSA.",
    "..BBAAAAB..",
};
// From the fourth row down this is kHelmet unchanged; only the crest differs. It has no entry in
// kLooks, since DrawKnight uses it for picture 63. The small letters of the crest are not look
// letters, so a look's colour string cannot change them.
const Rows kRoseHelmet = {
    "...........",
    "...s.s.s...",
    "..srsrsrs..",
    "...CCCCC...",
    "..CAAAAAAA.",
    ".CAAAAAAAA.",
    ".AAAAASESA.",
    ".BAAAASSSA.",
    "..BBAAAAB..",
};
// The three empty rows matter. Knight places a head by its top row, so dropping one would lift the
// face and move the eye from row 6 to row 5.
const Rows kHair = {
    "...........",
    "...........",
    "...........",
    "...RRRRR...",
    "..RRRRRRRR.",
    ".RRRRSSSRR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kThief = {
    "...........",
    "...........",
    "...........",
    "...AAAAAA..",
    "T.AAAAAAAA.",
    "TTARRSSSSR.",
    ".TRRSSSESS.",
    "..RRKKKKKK.",
    "..RRKKKKK..",
};
const Rows kFighter = {
    "...........",
    "....R.R....",
    "..R.RRRR.R.",
    "..RRRRRRRR.",
    "rrrrrrrrrr.",
    "r.RRSSSSSS.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
// The tenth row reaches the first row of the body and paints only columns 1 and 2. kDress starts
// at column 3 there, so the hair hangs beside the dress and does not cover it.
const Rows kIdol = {
    "...........",
    "..tt.tt....",
    "..ttltt....",
    "...RRRRR...",
    "..RRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    ".RR.SSSSS..",
    ".RR........",
};
const Rows kWizard = {
    "......AA...",
    ".....AAA...",
    "....AAAA...",
    "...AACAAA..",
    ".AAAAAAAAAA",
    "..RRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kDragon = {
    ".8.......8.",
    ".88.....88.",
    "..AAAAAAA..",
    ".AAAAAAAlA.",
    ".AAAAAAAAAA",
    ".AAAlSlSlS.",
    ".AAASSSESS.",
    ".BAASSSSSS.",
    "..BBBBBBB..",
};
const Rows kMitre = {
    ".....A.....",
    "....ATA....",
    "...ATTTA...",
    "...AATAA...",
    "..RAAAAAR..",
    ".RRRSSSSR..",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kCatEar = {
    "...........",
    "..R.....R..",
    "..RsR..RsR.",
    "..RRRRRRRR.",
    ".RRRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSs..",
};
// Apart from the eye, only four S pixels are left uncovered, all on row 6. No R is used, which is
// why the look can set its hair colour to '.'.
const Rows kNinja = {
    "...........",
    "...........",
    "...........",
    "...AAAAAA..",
    "..AAAAAAAA.",
    "KKAAAAAAAA.",
    ".KAAASSESS.",
    ".KAAAAAAAA.",
    "..AAAAAAA..",
};
const Rows kBald = {
    "...........",
    "...........",
    "...........",
    "...SSSSS...",
    "..SSlSSSSS.",
    ".SSSSSSSSS.",
    ".SSSSSSESS.",
    ".SSSSSSSSS.",
    "..SSSSSSS..",
};
// K draws the collar in the last three rows. kCape uses the same letter, so one colour character
// of the look paints collar and cape alike.
const Rows kVampire = {
    "...........",
    "...........",
    "...RRRRR...",
    "..RRRRRRRR.",
    ".RRRRRSRRR.",
    ".RRRSSSSSS.",
    "KRRRSSSESS.",
    "KKRRSSSSSS.",
    "KKKRSSSSSK.",
};
const Rows kKabuto = {
    ".8.......8.",
    "..8.....8..",
    "...8.8.8...",
    "...AAAAAA..",
    "..AAAAAAAA.",
    "AAAAAASSSA.",
    "AAAASSSESS.",
    "BAAASSSSSS.",
    "B.BBSSSSS..",
};
// The beard runs on into rows 9 and 10 of the cell, over the collar and the chest. It shows only
// because Knight lays the head on after the body.
const Rows kDwarf = {
    "...........",
    "m.........m",
    "mm.AAAAA.mm",
    ".mAAAAAAAm.",
    ".AAAAAAAAA.",
    ".AAASSSSSA.",
    ".AAASSSESS.",
    ".RRRRRRRRR.",
    "..RRRRRRRR.",
    "...RRRRRR..",
    "....RRRR...",
};
// Case matters here: small k is a fixed palette colour, while capital K, which paints the shell in
// kShell, comes from the look.
const Rows kKappa = {
    "...........",
    "...........",
    "...kkkkk...",
    "..RkllkkR..",
    ".RRRRRRRRR.",
    ".RSSSSSSSR.",
    ".SSSSSSESS.",
    ".SSSSSSS88.",
    "..SSSSSSS..",
};
const Rows kTiara = {
    "...........",
    "....RRR....",
    "...RR8RR...",
    "...R8l8RR..",
    "..RRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..R.SSSSS..",
};
const Rows kSpiky = {
    "...........",
    "...........",
    "RR.RRR.....",
    ".RRRRRRRR..",
    "RRRRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    "KRRRSSSSSS.",
    "KKK.SSSSSK.",
};
// The brim takes the whole of row 5, so the face sits one row lower than on most heads and the eye
// is at (7, 7).
const Rows kPithHelmet = {
    "...........",
    "...........",
    "....AAAA...",
    "...ACAAAA..",
    "..AAAAAAAA.",
    "AAAAAAAAAAA",
    ".RRRSSSSRR.",
    ".RRRSSSESS.",
    "..RRSSSSSS.",
};
// The two halves of the cap use the fixed colours r and h, and neither A nor B occurs. Changing A
// or B in the look therefore recolours the body but not the cap.
const Rows kJester = {
    "8.........8",
    "rr.......hh",
    ".rrr...hhh.",
    "..rrrrhhh..",
    "..rrrrhhhh.",
    ".RRRSSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSrr.",
    "..RRSSSSS..",
};
// The T band fills row 5, which puts the eye at (7, 7) as it is under kPithHelmet.
const Rows kSkullcap = {
    "...........",
    "...........",
    ".....8.....",
    "...AAAAA...",
    "..AACAAAA..",
    ".TTTTTTTTT.",
    ".RRRSSSSSS.",
    ".RRRSSSESS.",
    "..RRSSSSSS.",
};
// At twelve rows this is the tallest head. Rows 9 to 11 hold only the long hair in columns 0 and
// 1, and kSuit begins at column 2, so the hair falls beside the body without hiding any of it.
const Rows kTwinTail = {
    "...........",
    "...........",
    "..rr.......",
    "..rrRRRR...",
    ".RRRRRRRRR.",
    "RRRRRSSSSR.",
    "RRRRSSSESS.",
    "RRRRSSSSSS.",
    "RR.RSSSSS..",
    "RR.........",
    "RR.........",
    ".R.........",
};
// Neither E nor S occurs: the slit is five fixed pixels on row 6, so the skin colour of the look
// has no effect on this head.
const Rows kVisor = {
    "...........",
    "...........",
    "....CCC....",
    "...CAAAAA..",
    "..CAAAAAAA.",
    ".AAAAAAAAA.",
    ".AAAA11111.",
    ".BAAAAAAAA.",
    "..BBBBBBB..",
};
const Rows kDevil = {
    "...........",
    "..r.....r..",
    "..rr...rr..",
    "...RRRRRR..",
    "..RRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kLeafHair = {
    "...........",
    "......aa...",
    ".....a9....",
    "..R.RRRR.R.",
    "..RRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kMane = {
    "...........",
    "...........",
    "..R.R.R.R..",
    ".RRRRRRRRR.",
    "RRRRRRRRRR.",
    "RRRRRSSSSR.",
    "RRRRSSSESS.",
    ".RRRSSSSSS.",
    "RR.RSSSSS..",
};
const Rows kSquid = {
    ".....A.....",
    "....AAA....",
    "...AAAAB...",
    "..ABAAABB..",
    ".AAAAAAAAB.",
    ".AASSSSSSA.",
    ".AASSSSESS.",
    ".AASSSSSSS.",
    "..ASSSSSS..",
};
// S, R, K and E do not occur, so the look can leave its last three colours as '.'. If the art did
// use a letter set to '.', the figure would have holes in those places.
const Rows kRobot = {
    ".....r.....",
    ".....m.....",
    "..AAAAAAAA.",
    "..ACCAAAAA.",
    "..AAAAAAAA.",
    "..AA888888.",
    "..AA8r88r8.",
    "..AAAAAAAA.",
    "..BBBBBBBB.",
};
const Rows kMoleHood = {
    "...........",
    "...........",
    "..B.....B..",
    "..BAAAAAB..",
    ".AAAAAAAAss",
    ".AAACAAAAs.",
    ".AASSSSESS.",
    ".AASSSSSSS.",
    "..AASSSSS..",
};
// There is no E here. Two fixed pixels on row 7 stand in its place, and the hat itself is painted
// with K, so the K colour of the look is the colour of the hat.
const Rows kTricorn = {
    "...........",
    "..K.....K..",
    "..KKKKKKKK.",
    "...KKlKKK..",
    "..8KKKKKKK8",
    "..rrrrrrrr.",
    ".RRRSSSSSS.",
    ".RRRSS00SS.",
    "..RRSSSSS..",
};
const Rows kMermaidHair = {
    "...........",
    "...........",
    "...RRRRR...",
    "..RRRRRRR8.",
    ".RRRRRRRRR.",
    "RRRRSSSSSR.",
    "RRRSSSSESS.",
    "RRRRSSSSSS.",
    "RR.RSSSSS..",
    "RR.........",
    ".R.........",
};
const Rows kTopknot = {
    "...........",
    "...........",
    "...RRRRR...",
    "....RRR....",
    "..RSSSSSR..",
    ".RRSSSSSSR.",
    ".RRSSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kRamHorns = {
    "6.........6",
    "66.......66",
    ".66.....66.",
    "..6RRRRR6..",
    "..RRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
// The eye is at (7, 5), a row above its usual place. DrawKnight later sets single pixels on this
// head by cell coordinates, so moving rows here means moving those points as well.
const Rows kRoe = {
    "...........",
    "....AAAA...",
    "..AACAAAAA.",
    ".AACAAAAAAA",
    ".AAAASSSSAA",
    ".AAASSSESSA",
    ".AAASSSSSSA",
    ".AAAASSSSAA",
    ".AAAAAAAAAA",
};
const Rows kTenkan = {
    "...........",
    "...........",
    "...RRRRR...",
    "..RRRRRRRR.",
    ".RRRlllllR.",
    ".RRRSlllSS.",
    ".RRRSSlESS.",
    "RRRRSSSSSS.",
    "RR.RSSSSS..",
    "RR.........",
    "R..........",
};
const Rows kAfro = {
    "..RRRRRRR..",
    ".RRRRRRRRR.",
    "RRRRRRRRRRR",
    "RRRRRRRRRRR",
    "RRRRRRRRRRR",
    "RRRRRSSSSRR",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};
const Rows kBunny = {
    "...l..l....",
    "...ls.ls...",
    "...ls.ls...",
    "...RRRRRR..",
    "..RRRRRRRR.",
    ".RRRRSSSSR.",
    ".RRRSSSESS.",
    ".RRRSSSSSS.",
    "..RRSSSSS..",
};

// One row of the armour table. Rows is an initializer_list, so copying one into a Look copies a
// handle and not the strings. The arrays behind the named heads and bodies are static and outlive
// the table, which is what makes sharing one body between many looks work.
struct Look {
    // The number of the picture in the armour sheet. The pairing loop at the end of DrawKnight
    // looks up the numbers 0 to 36 without a null test, so 1 to 36 must stay free of gaps.
    int id;
    const char* name;
    // Painted from row 0 and on top of the body, so rows beyond the ninth overlap it.
    Rows head;
    Rows body;
    // The colours of A B C T L F H S R K, as DB32 key characters ('.' clear).
    std::string_view colours;
};

// clang-format off
const Look kLooks[] = {
    {1,  "bronze armor",   kHelmet,      kSuit,  "v36433373r"},
    {2,  "plain cloth",    kHair,        kSuit,  "uc94344733"},
    {3,  "thief robe",     kThief,       kSuit,  "cdu433373m"},
    {4,  "fighter suit",   kFighter,     kSuit,  "lmk0k37733"},
    {5,  "idol dress",     kIdol,        kDress, "tqll7t77i."},
    {6,  "magic robe",     kWizard,      kRobe,  "hfi8f377v."},
    {7,  "dragon suit",    kDragon,      kTail,  "ac98cca7.a"},
    {8,  "priest robe",    kMitre,       kRobe,  "lmk8m37766"},
    {9,  "cat ear",        kCatEar,      kSuit,  "kml5g37755"},
    {10, "ninja robe",     kNinja,       kSuit,  "gfhrgff7.r"},
    {11, "monk pants",     kBald,        kBare,  "5r8857777."},
    {12, "vampire cape",   kVampire,     kCape,  "q2tr20lk0r"},
    {13, "samurai robe",   kKabuto,      kSuit,  "r3s83337.."},
    {14, "dwarf armor",    kDwarf,       kSuit,  "mol443o75."},
    {15, "kappa suit",     kKappa,       kShell, "ac96acaacv"},
    {16, "party dress",    kTiara,       kDress, "q2t87q773."},
    {17, "black coat",     kSpiky,       kRobe,  "e0pme0e7mp"},
    {18, "treasure hat",   kPithHelmet,  kSuit,  "6v74v37733"},
    {19, "clown robe",     kJester,      kSuit,  "hfi8rrll5."},
    {20, "feng shui robe", kSkullcap,    kRobe,  "r3s833770."},
    {21, "twin tail",      kTwinTail,    kSuit,  "gfhr7377t."},
    {22, "iron armor",     kVisor,       kSuit,  "molnopo7.."},
    {23, "devil suit",     kDevil,       kTail,  "r3s0r3r70r"},
    {24, "leaf pants",     kLeafHair,    kBare,  "ac9ca77733"},
    {25, "animal pants",   kMane,        kBare,  "86l387775."},
    {26, "squid dress",    kSquid,       kDress, "lklkkml7.."},
    {27, "robot armor",    kRobot,       kSuit,  "ihkoopo..."},
    {28, "mole suit",      kMoleHood,    kSuit,  "436s33s7.."},
    {29, "pirate cloth",   kTricorn,     kSuit,  "r3s8e37730"},
    {30, "mermaid fin",    kMermaidHair, kFin,   "tql8bb77r."},
    {31, "chonmage",       kTopknot,     kRobe,  "gfil33770."},
    {32, "horn dress",     kRamHorns,    kDress, "q2tl7277l."},
    {33, "tarako",         kRoe,         kRobe,  "srt7srs7.."},
    {34, "ghost robe",     kTenkan,      kRobe,  "lklmkkkk0."},
    {35, "afro",           kAfro,        kSuit,  "5r8lr3763."},
    {36, "bunny dress",    kBunny,       kDress, "hfil7fl76."},
};
// clang-format on

PixelArt::Keys KeysFor(std::string_view colours) {
  // The position in this string ties a colour to its letter: the first character of a look colours
  // A, the fourth T, the last K. For "uc94344733" A gets 'u', B 'c', C '9' and T '4'. Reordering
  // the letters would recolour the whole table.
  static constexpr std::string_view kLetters = "ABCTLFHSRK";
  // This has to come before the loop, which indexes the colours by letter position. A shorter
  // string would be read past its end, and extra characters in a longer one would be ignored
  // without notice.
  if (colours.size() != kLetters.size()) throw std::invalid_argument("a look needs ten colours");
  PixelArt::Keys keys;
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    // A space counts as '.', so either can mark a letter as clear.
    const char c = colours[i] == ' ' ? '.' : colours[i];
    auto value = Palette::DefaultKey(c);
    // A mistyped colour stops the generator and names the character, so it cannot end up as a
    // wrong or missing pixel in the sheet.
    if (!value) throw std::invalid_argument(std::string("bad look colour '") + c + "'");
    keys[kLetters[i]] = *value;
  }
  // The eye is not among the ten letters because it takes the outline colour in every look.
  keys['E'] = db::kOutline;
  return keys;
}

// Builds one armour picture from the bottom layer up: body, head, then one outline round both. The
// same keys serve both parts, so a letter such as K has one colour across head and body.
Canvas Knight(const Look& look) {
  const PixelArt::Keys keys = KeysFor(look.colours);
  Canvas c(kCell, kCell);
  // Row 9 is the first row below a nine-row head.
  c.Blit(PixelArt::FromRows(look.body, keys), 0, 9);
  c.Blit(PixelArt::FromRows(look.head, keys), 0, 0);
  // The outline runs once, over the joined figure. Outlining the parts before joining them would
  // leave a dark seam at the neck.
  c.Outline(db::kOutline);
  return c;
}

// --- weapons: 'X' marks the 2x2 fist; the art is placed so the fist lands on the knight's ---
struct Weapon {
  // The number of the picture in the weapon sheet, also used to pair the weapon with the armour of
  // the same number. As with the looks, 1 to 36 must have no gaps.
  int id;
  // Serves as the label in the sheet, and names the culprit in the exception when the art has no
  // fist marker.
  const char* name;
  // The art can have its own size, because Held positions it by its first X and not by its corner.
  // The lists are written inside the static table, so the arrays behind them live as long as the
  // table does.
  Rows art;
};

// clang-format off
const Weapon kWeapons[] = {
    {1, "bronze sword", {
        "..7..",
        ".76..",
        ".76..",
        ".76..",
        ".76..",
        ".76..",
        ".76..",
        "4444.",
        ".3...",
        "XX...",
        "XX...",
        ".6...",
    }},
    {2, "long spear", {
        "..l..",
        ".lmm.",
        ".lmm.",
        "..m..",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        ".XX..",
        ".XX..",
        "..4..",
        "..4..",
        "..4..",
    }},
    {3, "iron hammer", {
        "lkkkmmo",
        "kmmmmmo",
        "kmmmmmo",
        ".ooooo.",
        "...4...",
        "...4...",
        "...4...",
        "...4...",
        "...4...",
        "..XX...",
        "..XX...",
        "...3...",
    }},
    {4, "rapier", {
        "..l..",
        "..k..",
        "..k..",
        "..k..",
        "..k..",
        "..k..",
        "..k..",
        "..k..",
        "88888",
        "8.3..",
        "8XX..",
        ".XX..",
        "..8..",
    }},
    {5, "kitchen knife", {
        "...l.",
        "..lk.",
        ".lkkm",
        ".lkkm",
        ".lkkm",
        ".lkkm",
        "..mmm",
        "..0..",
        "..0..",
        ".XX..",
        ".XX..",
        "..0..",
    }},
    {6, "excalibur", {
        "..l...",
        "..lk..",
        "..lk..",
        "..lk..",
        "..lk..",
        "..lk..",
        "..lk..",
        "8.lk.8",
        "888h88",
        "...8..",
        "..XX..",
        "..XX..",
        "...h..",
    }},
    {7, "buster sword", {
        "....l..",
        "...lm..",
        "...lmo.",
        "..lmmo.",
        "..lmmo.",
        "..l1mo.",
        "..lmmo.",
        "..lmmo.",
        ".oooooo",
        "...3...",
        "..XX...",
        "..XX...",
        "...3...",
    }},
    {8, "saw", {
        "..m...",
        "..mm..",
        "..mml.",
        "..mmm.",
        ".mmmml",
        ".mmmm.",
        ".mmmml",
        ".mmmm.",
        "444444",
        "4XX..4",
        "4XX..4",
        "444444",
    }},
    {9, "candy", {
        ".sssl.",
        "slllss",
        "slssls",
        "sllsls",
        "ssslls",
        ".ssss.",
        "...l..",
        "...l..",
        "...l..",
        "..XX..",
        "..XX..",
        "...l..",
    }},
    {10, "axe", {
        "...4mm.",
        "...4lmm",
        "...4lmm",
        "...4lmm",
        "...4mm.",
        "...4...",
        "...4...",
        "...4...",
        "..XX...",
        "..XX...",
        "...4...",
        "...4...",
    }},
    {11, "death scythe", {
        "qmmmmmmm..",
        "..qqmmmmm.",
        ".......2mm",
        ".......2..",
        ".......2..",
        ".......2..",
        ".......2..",
        ".......2..",
        ".......2..",
        "......XX..",
        "......XX..",
        ".......2..",
        ".......2..",
    }},
    {12, "pickel", {
        ".mm....mm.",
        "..mmmmmm..",
        "....44....",
        "....4.....",
        "....4.....",
        "....4.....",
        "....4.....",
        "....4.....",
        "...XX.....",
        "...XX.....",
        "....4.....",
    }},
    {13, "meat", {
        "..ll.",
        "..ll.",
        ".444.",
        "44r44",
        "4r444",
        "44443",
        "4r443",
        ".4433",
        "..33.",
        "..l..",
        ".XX..",
        ".XX..",
        ".ll..",
    }},
    {14, "branch", {
        "a...a.",
        ".4..4.",
        ".4.4..",
        "..44..",
        "..4...",
        "..4.9a",
        "..44a.",
        "..4...",
        "..4...",
        ".XX...",
        ".XX...",
        "..4...",
    }},
    {15, "carrot", {
        "..5..",
        "..5..",
        ".555.",
        ".565.",
        ".555.",
        ".565.",
        "55555",
        "55655",
        ".aaa.",
        ".XX..",
        ".XX..",
        "a9.a.",
    }},
    {16, "partizan", {
        "..l..",
        ".lmm.",
        ".lmm.",
        "mlmmm",
        "m.m.m",
        "..r..",
        "..4..",
        "..4..",
        "..4..",
        ".XX..",
        ".XX..",
        "..4..",
        "..4..",
    }},
    {17, "halbert", {
        "..l...",
        "..m...",
        "m.mmm.",
        "mmmllm",
        "..mllm",
        "..mmm.",
        "..4...",
        "..4...",
        "..4...",
        ".XX...",
        ".XX...",
        "..4...",
        "..4...",
    }},
    {18, "frozen fish", {
        "..g..",
        ".gk.l",
        ".1k..",
        ".gk..",
        "lgk..",
        ".gk..",
        ".gk.l",
        ".gk..",
        "..g..",
        ".XX..",
        ".XX..",
        "g..g.",
        ".gg..",
    }},
    {19, "cross", {
        "..8..",
        "..8..",
        "88888",
        "..8..",
        "..6..",
        "..6..",
        "..6..",
        "..6..",
        ".XX..",
        ".XX..",
        "..8..",
    }},
    {20, "pico hammer", {
        "rr8rr8r",
        "rr8rr8r",
        "rr8rr8r",
        "...8...",
        "...8...",
        "...8...",
        "...8...",
        "...8...",
        "..XX...",
        "..XX...",
        "...8...",
    }},
    {21, "fire rod", {
        "..8..",
        ".585.",
        "5rr85",
        "r5r5r",
        ".rrr.",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        ".XX..",
        ".XX..",
        "..4..",
        "..4..",
    }},
    {22, "aqua rod", {
        "..j..",
        ".jij.",
        "jilii",
        "jiiih",
        ".hhh.",
        "..m..",
        "..m..",
        "..m..",
        "..m..",
        "..m..",
        ".XX..",
        ".XX..",
        "..m..",
        "..m..",
    }},
    {23, "leaf rod", {
        "9.a.9",
        "a9a9a",
        ".aca.",
        "a.4.a",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        "..4..",
        ".XX..",
        ".XX..",
        "..4..",
        "..4..",
    }},
    {24, "holy rod", {
        ".888.",
        "8...8",
        "8.l.8",
        "8...8",
        ".888.",
        "..8..",
        "..6..",
        "..6..",
        "..6..",
        "..6..",
        ".XX..",
        ".XX..",
        "..6..",
        "..8..",
    }},
    {25, "bone rod", {
        ".lll.",
        "lllll",
        "l1l1l",
        ".lll.",
        ".l.l.",
        "..k..",
        "..k..",
        "..k..",
        "..k..",
        "..k..",
        ".XX..",
        ".XX..",
        "..k..",
        ".lkl.",
    }},
    {26, "stupa", {
        ".7.7.",
        "77777",
        ".777.",
        "76777",
        "77617",
        "76777",
        "77167",
        "76777",
        "77677",
        ".X7..",
        ".XX..",
        ".777.",
        ".777.",
    }},
    {27, "devil cane", {
        "r...r",
        "rr.rr",
        ".r0r.",
        ".010.",
        "..0..",
        "..0..",
        "..0..",
        "..0..",
        "..0..",
        ".XX..",
        ".XX..",
        "..0..",
        "..r..",
    }},
    {28, "card", {
        "..llll",
        ".lrlll",
        "llllrl",
        "lr1lll",
        "lllll.",
        "l1ll..",
        "lll...",
        "XX....",
        "XX....",
    }},
    {29, "leek", {
        "a...a",
        "aa.aa",
        ".aaa.",
        ".9a9.",
        "..a..",
        "..9..",
        "..l..",
        "..l..",
        "..l..",
        ".XX..",
        ".XX..",
        "..l..",
        ".klk.",
    }},
    {30, "bouquet", {
        ".r.8.",
        "rsr8t",
        ".rat.",
        "8aat.",
        ".aaa.",
        "..a..",
        ".sss.",
        ".XX..",
        ".XX..",
        ".aaa.",
    }},
    {31, "eye ball", {
        ".lll.",
        "llrll",
        "lr1rl",
        "llrll",
        ".lll.",
        "..s..",
        "..r..",
        "..s..",
        ".XX..",
        ".XX..",
        "..r..",
    }},
    {32, "ancient sword", {
        "..b..",
        ".bu..",
        ".bub.",
        "buub.",
        "bbucb",
        "bubbc",
        ".buc.",
        ".bbc.",
        "vvvvv",
        "v.3.v",
        ".XX..",
        ".XX..",
        "..v..",
    }},
    {33, "love stick", {
        "s.s.s",
        "sssss",
        "slsss",
        ".sss.",
        "..s..",
        "..t..",
        "..t..",
        "..t..",
        ".XX..",
        ".XX..",
        "..t..",
    }},
    {34, "longinus", {
        "r...r",
        "rr.rr",
        ".rrr.",
        "..r..",
        "..r..",
        "..s..",
        "..r..",
        "..s..",
        "..r..",
        "..s..",
        ".XX..",
        ".XX..",
        "..r..",
        "..s..",
        "..r..",
    }},
    {35, "maracas", {
        ".888.",
        "8r8r8",
        "88r88",
        "8r8r8",
        ".888.",
        "..4..",
        "..4..",
        "..4..",
        ".XX..",
        ".XX..",
        "..4..",
    }},
    {36, "duck", {
        "..88..",
        ".8818.",
        ".88855",
        "..88..",
        "888888",
        "8l8888",
        ".8888.",
        "...5..",
        "..XX..",
        "..XX..",
    }},
};
// clang-format on

Canvas Held(const Weapon& weapon) {
  // X is given a colour for this call only. Which one does not matter, since the 2x2 is cleared
  // before the outline is drawn.
  const Canvas art = PixelArt::FromRows(weapon.art, {{'X', db::kWhite}});
  // Find the fist marker: its top left is the first 'X' in reading order.
  int fx = -1;
  // Both coordinates count from the top left of the art, not of the cell. The value -1 in fx also
  // means that no marker has been found yet.
  int fy = -1;
  int y = 0;
  for (std::string_view row : weapon.art) {
    const auto x = row.find('X');
    // The test on fx keeps the first hit. Without it the second marker row would overwrite fy, and
    // the weapon would sit one row too high. Only this first X is needed: the stupa has an
    // ordinary pixel inside its 2x2, and that pixel is cleared with the rest.
    if (x != std::string_view::npos && fx < 0) {
      fx = static_cast<int>(x);
      fy = y;
    }
    ++y;
  }
  // Without a marker there is nothing to align to. Going on with -1 would put the weapon at a
  // wrong place, so the generator stops here.
  if (fx < 0) throw std::invalid_argument(std::string(weapon.name) + " has no fist marker");
  Canvas c(kCell, kCell);
  // Shifts the art so that its marker lands on the fist. The bronze sword has its first X at (0,
  // 9), so it is drawn at (11, 1): its tip is on row 1, the outline gets row 0, and the grip falls
  // on rows 10 and 11. A marker lower than row 10 of the art would push the top of the weapon out
  // of the cell.
  c.Blit(art, kFistX - fx, kFistY - fy);
  // Cleared before the outline, so that the ring follows the weapon and not the placeholder block
  // of the fist.
  c.FillRect(kFistX, kFistY, 2, 2, Palette::kClear);
  c.Outline(db::kOutline);
  // The armour's fist shows through: it closes round the grip.
  c.FillRect(kFistX, kFistY, 2, 2, Palette::kClear);
  if (c.At(kFistX, kFistY + 2) != Palette::kClear || c.At(kFistX + 1, kFistY + 2) != Palette::kClear ||
      c.At(kFistX, kFistY - 1) != Palette::kClear || c.At(kFistX + 1, kFistY - 1) != Palette::kClear) {
    // fine: a grip continues above or below the fist
  }
  return c;
}

// The order of the blocks matters: the table fills the armour sheet first, the touch-ups and
// copies then read finished pictures from it, and the review sheet reads both armours and weapons.
void DrawKnight(SheetBook& book) {
  // This reference is used again after the later Ensure calls, so it depends on the book keeping
  // its sheets in place while others are added.
  Sheet& armors = book.Ensure("Sprites/Unit/armor16x16", kCell, kCell, 8);
  for (const Look& look : kLooks) armors.Define(look.id, look.name) = Knight(look);
  // Prints too small for the shared body shapes: leopard spots and the roe's grains.
  for (auto [x, y] : {std::pair{3, 12}, {6, 12}, {4, 13}, {8, 13}}) armors.Find(25)->pixels.Set(x, y, db::kUmber);
  // These are cell coordinates, counted after both parts are placed: (6, 2) is the third row of
  // kRoe, and (4, 12) is the fourth row of kRobe. All seven fall on A pixels, so face and outline
  // stay whole. Spelling out std::pair on the first element lets the plain braces after it take
  // the same type.
  for (auto [x, y] : {std::pair{6, 2}, {8, 3}, {2, 6}, {4, 8}, {8, 8}, {4, 12}, {3, 13}}) {
    armors.Find(33)->pixels.Set(x, y, db::kMagenta);
  }
  // No skin shows the starting armour rather than nothing.
  armors.Define(0, "none (bronze armor)") = armors.Find(1)->pixels;
  // A copy, so it has to come after the table has drawn armour 1.
  armors.Define(62, "bronze armor, usual look") = armors.Find(1)->pixels;
  // The colours equal those of armour 1 except for the last character, K, which changes from r to
  // q. kSuit and kHelmet have no K, so that colour first shows here, on the cape.
  const Look special{63, "bronze armor, special look", kRoseHelmet, kCape, "v36433373q"};
  armors.Define(63, special.name) = Knight(special);

  Sheet& weapons = book.Ensure("Sprites/Unit/weapon16x16", kCell, kCell, 8);
  // Nothing is drawn into this picture, but the entry must exist: the pairing loop starts at 0 and
  // reads weapon 0 like the others.
  weapons.Define(0, "none");
  for (const Weapon& weapon : kWeapons) weapons.Define(weapon.id, weapon.name) = Held(weapon);

  // For review: every weapon on the starting armour, every armour with the starting sword, and
  // each armour with the weapon of the same number.
  Sheet& pairs = book.Ensure("Review/knight_pairs", kCell, kCell, 10);
  pairs.SetReviewOnly(true);
  // The upper bound is the last number in both tables and has to be raised with them. Pictures 62
  // and 63 are left out, since they have no weapon of the same number.
  for (int i = 0; i <= 36; ++i) {
    const Canvas& armor = armors.Find(i)->pixels;
    const Canvas& weapon = weapons.Find(i)->pixels;
    Canvas& a = pairs.Define(i, "bronze armor + weapon " + std::to_string(i));
    // Copies the armour into the new picture first, so that laying the weapon on it leaves the
    // armour sheet unchanged.
    a = armors.Find(1)->pixels;
    a.Blit(weapon, 0, 0);
    // The three groups take the numbers 0 to 36, 40 to 76 and 80 to 116. The step of 40 leaves
    // room up to number 39; beyond that one group would overwrite the start of the next.
    Canvas& b = pairs.Define(40 + i, "armor " + std::to_string(i) + " + bronze sword");
    b = armor;
    b.Blit(weapons.Find(1)->pixels, 0, 0);
    Canvas& c = pairs.Define(80 + i, "armor + weapon " + std::to_string(i));
    c = armor;
    // The weapon cell already has its art at the fist position, so offset (0, 0) is right for
    // every pair. Its cleared 2x2 lets the fist of the armour show.
    c.Blit(weapon, 0, 0);
  }
}

// Constructing this object at program start hands DrawKnight to the registry under the given name.
// No other code here calls the function, so the object must stay even though nothing refers to it.
// In a static library a linker may drop such an object file unless told to keep it.
const assettool::GeneratorRegistrar kKnight("unit-knight", DrawKnight);

}  // namespace
