/*
 * Parses a sheet's text in one pass, line by line, and stops at the first error. Each line loses
 * its comment and outer blanks, then goes either to the directive branches or, while a cell still
 * lacks rows, to the pixel reader. The sheet, size and columns lines may come in any order but
 * must precede the first cell or copy, which is when the Sheet object is built. Key lines change a
 * lookup table that rows read as they arrive, so a key affects only the rows below it.
 */
#include "SheetParser.h"

#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace assettool {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A '#' at the start or after blank space starts a comment; '#' is never a pixel key.
std::string_view StripComment(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  }
  return s;
}

// The views point into `s`, so a word's offset in its line can be worked out from its data
// pointer.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Takes the whole word or nothing: 12x fails on the leftover x, and a number too large for int
// fails through ec. A minus sign is accepted, so the range is checked later.
std::optional<int> ToInt(std::string_view s) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// Holds the state of one parse. mRowsLeft is the switch: above zero, the next non-blank line is
// pixels for mCell; at zero, it is a directive. Good for a single Run, which moves the sheet out.
class Reader {
 public:
  Reader(std::string_view text, const std::string& source) : mText(text), mSource(source) {
    for (int c = 0; c < 128; ++c) {
      if (auto v = Palette::DefaultKey(static_cast<char>(c))) mKeys[static_cast<std::size_t>(c)] = *v;
    }
  }

  Sheet Run() {
    std::size_t pos = 0;
    while (pos <= mText.size()) {
      std::size_t end = mText.find('\n', pos);
      if (end == std::string_view::npos) end = mText.size();
      ++mLine;
      // The comment goes first so that blanks left in front of it are trimmed as well; a pixel row
      // must come out at exactly the cell width.
      Handle(Trim(StripComment(mText.substr(pos, end - pos))));
      pos = end + 1;
    }
    if (mRowsLeft > 0) Fail("cell " + std::to_string(mCellIndex) + " ends after " +
                            std::to_string(mHeight - mRowsLeft) + " of " + std::to_string(mHeight) +
                            " rows");
    RequireHeader("the file");
    return std::move(*mSheet);
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw SheetError(mSource + ":" + std::to_string(mLine) + ": " + message);
  }

  // Builds the sheet on first use and keeps it on later calls. Zero width or columns means not yet
  // given, since those lines refuse values below 1; height is set together with width.
  void RequireHeader(const char* what) {
    if (mPath.empty()) Fail(std::string(what) + " needs a 'sheet' line first");
    if (mWidth == 0) Fail(std::string(what) + " needs a 'size' line first");
    if (mColumns == 0) Fail(std::string(what) + " needs a 'columns' line first");
    if (!mSheet) {
      try {
        mSheet = std::make_unique<Sheet>(mPath, mWidth, mHeight, mColumns);
      } catch (const std::invalid_argument& e) {
        Fail(e.what());
      }
    }
  }

  void Handle(std::string_view line) {
    if (mRowsLeft > 0) {
      if (line.empty()) return;
      Row(line);
      return;
    }
    if (line.empty()) return;
    const auto words = Words(line);
    const std::string_view word = words[0];
    if (word == "sheet") {
      if (words.size() != 2) Fail("usage: sheet PATH");
      if (!mPath.empty()) Fail("a second 'sheet' line; one sheet per file");
      mPath = std::string(words[1]);
      if (!Sheet::IsSafePath(mPath)) Fail("sheet path '" + mPath + "' must be relative, made of letters, digits, _ - /");
    } else if (word == "size") {
      if (words.size() != 3) Fail("usage: size WIDTH HEIGHT");
      if (mSheet || mWidth != 0) Fail("'size' given twice or after the first cell");
      auto w = ToInt(words[1]);
      auto h = ToInt(words[2]);
      if (!w || !h || *w < 1 || *h < 1 || *w > Sheet::kMaxCellSize || *h > Sheet::kMaxCellSize) {
        Fail("cell size must be two numbers in 1.." + std::to_string(Sheet::kMaxCellSize));
      }
      mWidth = *w;
      mHeight = *h;
    } else if (word == "columns") {
      if (words.size() != 2) Fail("usage: columns N");
      if (mSheet || mColumns != 0) Fail("'columns' given twice or after the first cell");
      auto n = ToInt(words[1]);
      if (!n || *n < 1 || *n > Sheet::kMaxCells) Fail("columns must be a number in 1.." + std::to_string(Sheet::kMaxCells));
      mColumns = *n;
    } else if (word == "key") {
      Key(words);
    } else if (word == "cell") {
      if (words.size() < 2) Fail("usage: cell INDEX [LABEL]");
      RequireHeader("'cell'");
      auto index = ToInt(words[1]);
      if (!index) Fail("cell index '" + std::string(words[1]) + "' is not a number");
      std::string label;
      if (words.size() > 2) {
        // Cuts the label from the line itself instead of joining words, so the spacing inside it
        // survives.
        label = std::string(Trim(line.substr(static_cast<std::size_t>(words[2].data() - line.data()))));
      }
      try {
        mCell = &mSheet->Define(*index, label);
      } catch (const std::invalid_argument& e) {
        Fail(e.what());
      }
      mCellIndex = *index;
      // From here the next mHeight non-blank lines are pixels, even one that begins with a
      // directive word.
      mRowsLeft = mHeight;
    } else if (word == "copy") {
      Copy(words);
    } else {
      Fail("unknown line '" + std::string(word) + "' (expected sheet, size, columns, key, cell or copy)");
    }
  }

  void Key(const std::vector<std::string_view>& words) {
    if (words.size() != 3 || words[1].size() != 1) Fail("usage: key CHAR RRGGBB (or key CHAR none)");
    const char c = words[1][0];
    if (c == '#' || static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) {
      Fail("key character must be a visible ASCII character other than '#'");
    }
    if (words[2] == "none") {
      mKeys[static_cast<unsigned char>(c)] = Palette::kClear;
      return;
    }
    auto rgb = Palette::ParseHex(words[2]);
    if (!rgb) Fail("colour '" + std::string(words[2]) + "' is not six hex digits");
    auto index = Palette::Find(*rgb);
    if (!index) Fail("colour " + std::string(words[2]) + " is not in the DB32 palette");
    mKeys[static_cast<unsigned char>(c)] = *index;
  }

  void Row(std::string_view line) {
    if (static_cast<int>(line.size()) != mWidth) {
      Fail("row of cell " + std::to_string(mCellIndex) + " has " + std::to_string(line.size()) +
           " characters, expected " + std::to_string(mWidth));
    }
    // With a height of 16 and 5 rows left, 11 are done and this is row 11.
    const int y = mHeight - mRowsLeft;
    for (int x = 0; x < mWidth; ++x) {
      const char c = line[static_cast<std::size_t>(x)];
      const int value = mKeys[static_cast<unsigned char>(c)];
      if (value < 0) Fail(std::string("unknown pixel character '") + c + "' in cell " + std::to_string(mCellIndex));
      mCell->Set(x, y, static_cast<std::uint8_t>(value));
    }
    --mRowsLeft;
  }

  void Copy(const std::vector<std::string_view>& words) {
    if (words.size() < 4 || words.size() > 5 || words[2] != "from") Fail("usage: copy DST from SRC [flipx|flipy|flipxy|none]");
    RequireHeader("'copy'");
    auto dst = ToInt(words[1]);
    auto src = ToInt(words[3]);
    if (!dst || !src) Fail("copy needs two cell numbers");
    const std::string_view mode = words.size() == 5 ? words[4] : std::string_view("none");
    const SheetCell* from = mSheet->Find(*src);
    if (!from) Fail("copy from cell " + std::to_string(*src) + ", which is not defined above");
    // A copy, so flipping leaves the source cell as it was.
    Canvas pixels = from->pixels;
    if (mode == "flipx") {
      pixels = pixels.FlippedX();
    } else if (mode == "flipy") {
      pixels = pixels.FlippedY();
    } else if (mode == "flipxy") {
      pixels = pixels.FlippedX().FlippedY();
    } else if (mode != "none") {
      Fail("unknown copy mode '" + std::string(mode) + "' (flipx, flipy, flipxy or none)");
    }
    // A flipx copy of a cell labelled walk becomes walk (flipx); a plain copy keeps the label.
    std::string label = from->label + (mode == "none" ? "" : " (" + std::string(mode) + ")");
    try {
      mSheet->Define(*dst, std::move(label)) = std::move(pixels);
    } catch (const std::invalid_argument& e) {
      Fail(e.what());
    }
  }

  std::string_view mText;
  // A reference: the caller's string must outlive the Reader, which holds because Parse uses it
  // within one expression.
  const std::string& mSource;
  int mLine = 0;
  // Palette index by character code, int rather than uint8_t so that -1 can mark an unknown key.
  std::array<int, 256> mKeys = [] {
    std::array<int, 256> a{};
    a.fill(-1);
    return a;
  }();
  std::string mPath;
  int mWidth = 0;
  int mHeight = 0;
  int mColumns = 0;
  std::unique_ptr<Sheet> mSheet;
  // Points into mSheet's cell map; used only while mRowsLeft is above zero.
  Canvas* mCell = nullptr;
  int mCellIndex = 0;
  int mRowsLeft = 0;
};

}  // namespace

Sheet SheetParser::Parse(std::string_view text, const std::string& sourceName) {
  return Reader(text, sourceName).Run();
}

}  // namespace assettool
