#ifndef OBX_TEXT_TEXTRENDERER_H
#define OBX_TEXT_TEXTRENDERER_H
#include <memory>
#include <string>

namespace obx {

/// How glyphs are turned into pixels when text is drawn. Measuring gives the same extents in
/// every mode: they all follow the font's outlines.
enum FontMode { BITMAP_FONT = 0, PIXMAP_FONT = 1, OUTLINE_FONT = 2, POLYGON_FONT = 3, EXTRUDE_FONT = 4, TEXTURE_FONT = 5 };

/// How a text is broken into lines. Both modes start a new line at each '\n'; WRAPPED_TEXT also
/// breaks at spaces so that no line runs past the width given to the bounding-box query (a word
/// wider than that width keeps a line of its own).
enum TextMode { SINGLE_LINE_TEXT = 0, WRAPPED_TEXT = 1 };

/// Measures text set in a TrueType or OpenType font read with FreeType.
///
/// Units: the font size is the em size in the units of the view (node sizes), so a size of 12
/// measures as a 12-pixel font. Extents follow the font's design metrics (no hinting): a line is
/// as high as the font's ascender minus its descender, lines follow one another at the font's
/// line spacing, and a line is as wide as the sum of its glyph advances and pair kernings. Texts
/// are UTF-8; an invalid byte counts as U+FFFD.
///
/// A renderer without a usable font (none set yet, or a file that cannot be read as a font)
/// measures every text as 0 x 0.
class TextRenderer {
public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer &) = delete;
  TextRenderer &operator=(const TextRenderer &) = delete;

  /// The mode changes no extent: measuring follows the font's outlines in every mode.
  void setMode(FontMode mode);
  /// Loads the font file at the given size (greater than 0); the colour is for drawing, which
  /// this class does not do.
  /// Answers whether the font could be loaded; when it could not, the renderer has no font
  /// and the reason is in getError().
  bool setContext(const std::string &fontFile, int size, unsigned char red, unsigned char green,
                  unsigned char blue);
  bool hasFont() const;
  /// Why the last setContext failed, or an empty text.
  const std::string &getError() const;

  /// The text measured by getBoundingBox, and how it is broken into lines.
  void setString(const std::string &text, TextMode mode);

  /// Extents of the text set last: height first, then width, in view units. maxWidth is the
  /// widest a line may grow in WRAPPED_TEXT mode (values of 0 or less mean no limit).
  void getBoundingBox(float maxWidth, float &height, float &width) const;

private:
  struct Font;
  std::unique_ptr<Font> font;
  int fontSize;
  std::string text;
  TextMode textMode;
  std::string error;
};

} // namespace obx
#endif
