// The reading engine of the GML import: a tokenizer that cuts GML text into tokens, and a parser
// that hands each key and value pair to the builder on top of a stack of builders (one builder per
// open list). The engine knows nothing of graphs; what a key means is the builders' business.
//
// Tokens: "[" and "]" stand alone; a double quote opens a string that keeps every byte up to the
// next quote, backslashes included, and decodes the references "&name;" (quot, amp, apos, lt, gt
// and the ISO 8859-1 names), "&#N;" and "&#xN;" into UTF-8; an "&" that starts no reference stays.
// Old files wrote a quote inside a string as backslash and quote: such a pair is a quote unless a
// blank, a "]" or the end follows it, which makes it a backslash that ends the string. Space, tab
// and newline separate words; a carriage return is dropped wherever it stands. A word is an
// integer when it is a whole decimal integer (clamped to the 32-bit range, `wide` telling a value
// beyond it), else a real when the strict number scanner reads it whole (no hex, inf or nan), else
// a boolean when it is "true" or "false" in any case, else a string. A quoted string is always a
// string, except one left open at the end of the input, which is classified like a word. Vertical
// tab and form feed separate words like a space. A byte that GML text cannot hold outside a string
// (NUL, the other control bytes, DEL) is a token of its own, `GMLStray`, that ends the word before
// it.
//
// The parser is tolerant of what loses nothing: a token in key position that is not a string is
// skipped, a "]" in key position closes the innermost list (a "]" that would close the bottom list
// is reported and dropped), a "]" in value position is dropped with its key. It refuses what is
// not GML or is cut: a stray byte, a quoted string where a key belongs (keys are words), and the
// end of the input inside a list or between a key and its value. In value position the words that
// networkx and igraph write for infinities and NaN ("+INF", "-INF", "NAN", "Inf", "-Inf", "NaN")
// are reals. Memory is linear in the input: the builder stack holds one builder per open list, and
// nothing is sized from a number read.
#ifndef OBX_PLUGINS_IMPORT_GMLPARSER_H
#define OBX_PLUGINS_IMPORT_GMLPARSER_H
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace obx {
class Graph;
}

/// `GMLStray`: a byte that GML text cannot hold outside a string, in `intValue` (0 to 255).
enum GMLTokenKind { GMLBool, GMLEnd, GMLString, GMLInt, GMLReal, GMLOpen, GMLClose, GMLStray };

/// The value of one token: its characters in `text` and, for a number or a boolean, the value in
/// the member matching the kind.
struct GMLValue {
  std::string text;
  int intValue = 0;
  double realValue = 0;
  bool boolValue = false;
  /// An integer beyond the int range: `intValue` is clamped, `realValue` holds it, `text` its digits.
  bool wide = false;
  /// The token began with a double quote.
  bool quoted = false;
};

/// A text for a one-line message: quoted, control bytes escaped, cut after 40 bytes.
std::string shownGMLText(const std::string &text);

/// Whether text is a whole decimal integer beyond the 32-bit range (networkx writes such integers
/// as quoted strings), and its value.
bool wideIntegerText(const std::string &text, double &value);

/// Replaces the references of GML text ("&quot;", "&#233;", "&#xE9;", "&eacute;") by the characters
/// they name, in UTF-8; an "&" that starts no reference is kept.
void decodeGMLReferences(std::string &text);

class GMLTokenParser {
public:
  explicit GMLTokenParser(std::istream &input);
  /// The next token of the input.
  GMLTokenKind nextToken(GMLValue &value);

  /// Newlines read so far (from 0), and characters read since the last newline.
  int lineCount = 0;
  int charCount = 0;

private:
  int get();

  std::istream &input;
  std::streambuf *buffer;
  int pending = -1; // a character put back, read again next
};

/// One open list. Each operation answers true to read on, false to end the parse.
class GMLBuilder {
public:
  virtual ~GMLBuilder() {}
  virtual bool addBool(const std::string &key, bool value) = 0;
  virtual bool addInt(const std::string &key, int value) = 0;
  virtual bool addDouble(const std::string &key, double value) = 0;
  virtual bool addString(const std::string &key, const std::string &value) = 0;
  /// Makes the builder of the list that the key opens; the parser owns it.
  virtual bool addStruct(const std::string &key, GMLBuilder *&newBuilder) = 0;
  virtual bool close() = 0;
};

/// Accepts and ignores everything; a list below it is read and dropped.
class GMLTrue : public GMLBuilder {
public:
  bool addBool(const std::string &, bool) override { return true; }
  bool addInt(const std::string &, int) override { return true; }
  bool addDouble(const std::string &, double) override { return true; }
  bool addString(const std::string &, const std::string &) override { return true; }
  bool addStruct(const std::string &, GMLBuilder *&newBuilder) override {
    newBuilder = new GMLTrue();
    return true;
  }
  bool close() override { return true; }
};

template <bool tolerant> class GMLParser;

/// The tolerant parser. The caller fills `builderStack` (bottom first); the parser owns what it
/// holds and deletes the builders of lists that close. Builders of lists the input left open stay
/// on the stack, unclosed, for the caller to delete (the stack's owners do).
template <> class GMLParser<true> {
public:
  GMLParser(std::istream &input, std::ostream &log) : log(log), tokens(input) {}
  /// Reads the whole input: true when it ended after a whole document, false when a builder
  /// refused or the text is no GML (the reason and its place then in `failure`).
  bool parse();

  /// Where the tokenizer stands: a 1-based line and the character within it, for messages.
  int line() const { return tokens.lineCount + 1; }
  int character() const { return tokens.charCount; }
  /// " at line L, char C" for the token just read.
  std::string where() const;
  /// The value being handed to a builder (its text, and for an integer whether it is wide).
  const GMLValue &value() const { return current; }

  std::vector<std::unique_ptr<GMLBuilder>> builderStack;
  /// Why the parse stopped before the end of a whole document: empty when it did not, or when a
  /// builder refused.
  std::string failure;
  /// The failure is the end of the input inside a list or after a key.
  bool endedEarly = false;
  /// The "]" dropped because nothing was open, and the place of the first.
  unsigned long unbalancedCloses = 0;
  std::string firstUnbalancedClose;

private:
  bool fail(const std::string &reason);
  bool cut(const std::string &reason); // a failure at the end of the input

  /// A list the parser opened: its key and where its "[" stands.
  struct Opening {
    std::string key;
    int line, character;
  };

  std::ostream &log;
  GMLTokenParser tokens;
  GMLValue current;
  std::vector<Opening> openings;
};

/// Reads GML text into the graph (nodes, edges and their values, as the GML import does); messages
/// go to log, one line each with their line and character. False with the reason and its place in
/// error when the text is no GML document (no "graph", "node" or "edge" list, a stray byte, a
/// quoted key), is cut (a list left open, a key without its value), the input stream fails before
/// its end or memory runs out; the graph is then left as it was given. True otherwise, with error
/// telling, one line per kind, what was left out or ignored: how many and the first with its place
/// (empty when nothing was).
bool readGMLGraph(std::istream &input, obx::Graph *graph, std::ostream &log, std::string &error);

#endif
