#include <ombrix/text/TextRenderer.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace obx {

namespace {

const char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Decodes UTF-8; every byte that does not start a well-formed sequence gives U+FFFD.
std::u32string decodeUtf8(const std::string &text) {
  std::u32string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra;
    char32_t cp, minimum;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, minimum = 0x10000;
    } else {
      out.push_back(REPLACEMENT_CHARACTER);
      ++i;
      continue;
    }
    bool wellFormed = true;
    for (int k = 1; wellFormed && k <= extra; ++k) {
      if (i + k >= n) {
        wellFormed = false;
        break;
      }
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80)
        wellFormed = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (!wellFormed || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(REPLACEMENT_CHARACTER);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

} // namespace

/// The FreeType face of a renderer, with the advances it has already looked up. Everything is
/// kept in font design units and scaled at the end, so results do not depend on hinting.
struct TextRenderer::Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::unordered_map<char32_t, std::pair<FT_UInt, long>> glyphs;

  ~Font() {
    if (face != nullptr)
      FT_Done_Face(face);
    if (library != nullptr)
      FT_Done_FreeType(library);
  }

  const std::pair<FT_UInt, long> &glyph(char32_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end())
      return it->second;
    FT_UInt index = FT_Get_Char_Index(face, c);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0)
      advance = 0;
    return glyphs.emplace(c, std::make_pair(index, static_cast<long>(advance))).first->second;
  }

  long kerning(FT_UInt left, FT_UInt right) const {
    if (left == 0 || right == 0 || !FT_HAS_KERNING(face))
      return 0;
    FT_Vector delta;
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0)
      return 0;
    return delta.x;
  }

  /// Width in design units of text[from, to), continuing a line whose last glyph is previous
  /// (0 at the start of a line); previous becomes the run's last glyph.
  long runWidth(const std::u32string &text, size_t from, size_t to, FT_UInt &previous) {
    long width = 0;
    for (size_t i = from; i < to; ++i) {
      const std::pair<FT_UInt, long> &g = glyph(text[i]);
      width += kerning(previous, g.first) + g.second;
      previous = g.first;
    }
    return width;
  }
};

TextRenderer::TextRenderer() : fontSize(0), textMode(SINGLE_LINE_TEXT) {}

TextRenderer::~TextRenderer() = default;

// Measuring follows the font's outlines in every mode: the mode changes no extent.
void TextRenderer::setMode(FontMode) {}

bool TextRenderer::setContext(const std::string &fontFile, int size, unsigned char, unsigned char, unsigned char) {
  fontSize = size;
  font.reset();
  error.clear();
  if (size <= 0) {
    error = "font size must be positive, got " + std::to_string(size);
    return false;
  }
  std::unique_ptr<Font> loaded(new Font);
  if (FT_Init_FreeType(&loaded->library) != 0) {
    loaded->library = nullptr;
    error = "cannot start FreeType";
    return false;
  }
  if (FT_New_Face(loaded->library, fontFile.c_str(), 0, &loaded->face) != 0) {
    loaded->face = nullptr;
    error = "cannot read the font file \"" + fontFile + "\"";
    return false;
  }
  if (!FT_IS_SCALABLE(loaded->face) || loaded->face->units_per_EM == 0) {
    error = "the font file \"" + fontFile + "\" holds no scalable font";
    return false;
  }
  // A charmap other than Unicode would make code points meaningless.
  if (FT_Select_Charmap(loaded->face, FT_ENCODING_UNICODE) != 0) {
    error = "the font file \"" + fontFile + "\" has no Unicode character map";
    return false;
  }
  font = std::move(loaded);
  return true;
}

bool TextRenderer::hasFont() const { return font != nullptr; }

const std::string &TextRenderer::getError() const { return error; }

void TextRenderer::setString(const std::string &str, TextMode mode) {
  text = str;
  textMode = mode;
}

void TextRenderer::getBoundingBox(float maxWidth, float &height, float &width) const {
  height = 0.f;
  width = 0.f;
  if (font == nullptr || text.empty())
    return;
  const double scale = static_cast<double>(fontSize) / font->face->units_per_EM;
  const bool wrap = textMode == WRAPPED_TEXT && maxWidth > 0.f;
  const double limit = wrap ? maxWidth / scale : 0.;
  const std::u32string chars = decodeUtf8(text);

  long widest = 0;
  size_t lines = 0;
  size_t start = 0;
  while (start <= chars.size()) {
    size_t end = chars.find(U'\n', start);
    if (end == std::u32string::npos)
      end = chars.size();
    if (!wrap) {
      FT_UInt previous = 0;
      widest = std::max(widest, font->runWidth(chars, start, end, previous));
      ++lines;
    } else {
      // Greedy filling: each word (with the spaces before it) joins the line while the line
      // stays within the limit; spaces where a line is broken are dropped.
      long lineWidth = 0;
      FT_UInt previous = 0;
      bool lineEmpty = true;
      size_t i = start;
      while (i < end) {
        size_t wordStart = i;
        while (wordStart < end && chars[wordStart] == U' ')
          ++wordStart;
        size_t wordEnd = wordStart;
        while (wordEnd < end && chars[wordEnd] != U' ')
          ++wordEnd;
        FT_UInt tryPrevious = previous;
        const long extension = font->runWidth(chars, i, wordEnd, tryPrevious);
        if (lineEmpty || lineWidth + extension <= limit) {
          lineWidth += extension;
          previous = tryPrevious;
          lineEmpty = false;
        } else {
          widest = std::max(widest, lineWidth);
          ++lines;
          previous = 0;
          lineWidth = font->runWidth(chars, wordStart, wordEnd, previous);
        }
        i = wordEnd;
      }
      widest = std::max(widest, lineWidth);
      ++lines;
    }
    start = end + 1;
  }

  const FT_Face face = font->face;
  const long lineHeight = static_cast<long>(face->ascender) - face->descender;
  const long lineSpacing = face->height > 0 ? face->height : lineHeight;
  height = static_cast<float>((lineHeight + static_cast<double>(lines - 1) * lineSpacing) * scale);
  width = static_cast<float>(widest * scale);
}

} // namespace obx
