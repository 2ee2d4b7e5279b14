#include "GMLParser.h"

#include <charconv>
#include <climits>
#include <limits>
#include <string_view>

#include <ombrix/NumberScanner.h>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// A whole decimal integer (optional sign, then digits), clamped to the int range. `wide` tells a
/// value beyond that range; `real` then holds it as a double.
bool classifyInt(const std::string &text, int &value, bool &wide, double &real) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    ++at;
  if (at == text.size())
    return false;
  for (size_t k = at; k < text.size(); ++k)
    if (!isDigit(text[k]))
      return false;
  const bool negative = text[0] == '-';
  long long v = 0;
  auto res = std::from_chars(text.data() + at, text.data() + text.size(), v);
  if (negative && res.ec == std::errc())
    v = -v;
  wide = res.ec != std::errc() || v > INT_MAX || v < INT_MIN;
  if (wide) {
    value = negative ? INT_MIN : INT_MAX;
    obx::scanDouble(text, real);
    return true;
  }
  value = static_cast<int>(v);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool classifyReal(const std::string &text, double &value) {
  if (text.empty() || isBlank(text.front()) || isBlank(text.back()))
    return false;
  return obx::scanDouble(text, value);
}

bool equalsIgnoringCase(const std::string &text, const char *word) {
  size_t k = 0;
  for (; word[k] != '\0'; ++k) {
    if (k >= text.size())
      return false;
    char c = text[k];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k])
      return false;
  }
  return k == text.size();
}

/// A byte that GML text cannot hold outside a string: NUL, the control bytes but the blanks (tab,
/// newline, vertical tab, form feed, carriage return), and DEL. Bytes from 0x80 on are text
/// (ISO 8859-1 or UTF-8).
bool isStray(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return (b < 0x20 && !(b >= '\t' && b <= '\r')) || b == 0x7f;
}

/// The words networkx ("+INF", "-INF", "INF", "NAN") and igraph ("Inf", "-Inf", "NaN") write for
/// values that are no finite number. Other spellings ("inf", "nan") stay words.
bool nonFiniteWord(const std::string &text, double &value) {
  const bool hasSign = !text.empty() && (text[0] == '+' || text[0] == '-');
  const std::string_view word = std::string_view(text).substr(hasSign ? 1 : 0);
  if (word == "INF" || word == "Inf") {
    value = text[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (!hasSign && (word == "NAN" || word == "NaN")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return false;
}

/// Two lower-case hexadecimal digits.
std::string hexByte(unsigned char byte) {
  static const char hex[] = "0123456789abcdef";
  return {hex[byte >> 4], hex[byte & 15]};
}

void appendUtf8(std::string &out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

/// The names of the ISO 8859-1 characters 160 to 255, as GML and HTML spell their references.
const char *const latin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
static_assert(sizeof(latin1Names) / sizeof(latin1Names[0]) == 96, "one name per character 160-255");

/// The character a reference names ("quot", "#233", "#xE9"), or 0 when it names none.
unsigned long referenced(std::string_view name) {
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size())
      return 0;
    // No NUL, no surrogate halves, nothing beyond Unicode.
    if (code == 0 || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
      return 0;
    return code;
  }
  static const std::pair<const char *, unsigned long> xml[] = {
      {"quot", '"'}, {"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};
  for (const auto &x : xml)
    if (name == x.first)
      return x.second;
  for (unsigned long k = 0; k < 96; ++k)
    if (name == latin1Names[k])
      return 160 + k;
  return 0;
}

} // namespace

std::string shownGMLText(const std::string &text) {
  std::string out = "\"";
  for (size_t k = 0; k < text.size() && k < 40; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      out += c == '"' || c == '\\' ? std::string(1, '\\') + static_cast<char>(c) : "\\x" + hexByte(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (text.size() > 40 ? "...\"" : "\"");
}

bool wideIntegerText(const std::string &text, double &value) {
  int clamped;
  bool wide = false;
  return classifyInt(text, clamped, wide, value) && wide;
}

void decodeGMLReferences(std::string &text) {
  size_t amp = text.find('&');
  if (amp == std::string::npos)
    return;
  std::string out(text, 0, amp);
  while (amp != std::string::npos) {
    const size_t semi = text.find(';', amp + 1);
    // Names are short: a ";" farther away ends no reference.
    const unsigned long code = semi == std::string::npos || semi - amp > 12
                                   ? 0
                                   : referenced(std::string_view(text).substr(amp + 1, semi - amp - 1));
    size_t next;
    if (code != 0) {
      appendUtf8(out, code);
      next = semi + 1;
    } else {
      out += '&'; // no reference: the "&" is kept as it stands
      next = amp + 1;
    }
    amp = text.find('&', next);
    out.append(text, next, (amp == std::string::npos ? text.size() : amp) - next);
  }
  text.swap(out);
}

GMLTokenParser::GMLTokenParser(std::istream &input) : input(input), buffer(input.rdbuf()) {}

int GMLTokenParser::get() {
  if (pending >= 0) {
    const int c = pending;
    pending = -1;
    return c;
  }
  if (buffer == nullptr || !input.good())
    return -1;
  const int c = buffer->sbumpc();
  if (c == std::char_traits<char>::eof()) {
    input.setstate(std::ios::eofbit);
    return -1;
  }
  return c;
}

GMLTokenKind GMLTokenParser::nextToken(GMLValue &value) {
  value.text.clear();
  value.quoted = false;
  bool inString = false, escaped = false, started = false;
  for (;;) {
    const int read = get();
    if (read < 0)
      break;
    const char c = static_cast<char>(read);
    const int charsBefore = charCount;
    if (c == '\n')
      charCount = 0;
    else
      ++charCount;
    if (inString) {
      if (c == '\r')
        continue;
      if (c == '"') {
        if (escaped) {
          // A quote that a blank, a "]" or the end follows closes the string, which then ends in
          // a backslash (GML strings hold any character but the quote). Any other quote after a
          // backslash was written so by the old writer, for a quote in the text.
          const int next = get();
          pending = next;
          escaped = false;
          if (!(next < 0 || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == ']')) {
            value.text.back() = '"';
            continue;
          }
        }
        decodeGMLReferences(value.text);
        return GMLString;
      }
      // Every other character, the backslash included, is kept as it stands.
      escaped = c == '\\';
      if (c == '\n')
        ++lineCount;
      value.text += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
      if (started)
        break;
      continue;
    }
    if (c == '\n') {
      if (started) {
        // Read again by the next token, so that a word at the end of a line is told at its line.
        pending = read;
        charCount = charsBefore;
        break;
      }
      ++lineCount;
      continue;
    }
    if (c == '\r')
      continue;
    if (c == '[' || c == ']') {
      if (started) {
        pending = read;
        --charCount; // counted again when read again
        break;
      }
      return c == '[' ? GMLOpen : GMLClose;
    }
    if (c == '"') {
      if (started) {
        pending = read;
        --charCount;
        break;
      }
      inString = true;
      value.quoted = true;
      started = true;
      continue;
    }
    if (isStray(c)) {
      if (started) {
        pending = read;
        --charCount;
        break;
      }
      value.text.assign(1, c);
      value.intValue = static_cast<unsigned char>(c);
      return GMLStray;
    }
    value.text += c;
    started = true;
  }
  if (!started)
    return GMLEnd;
  if (inString)
    decodeGMLReferences(value.text); // a string still open at the end: classified like a word
  value.wide = false;
  if (classifyInt(value.text, value.intValue, value.wide, value.realValue))
    return GMLInt;
  if (classifyReal(value.text, value.realValue))
    return GMLReal;
  if (equalsIgnoringCase(value.text, "true")) {
    value.boolValue = true;
    return GMLBool;
  }
  if (equalsIgnoringCase(value.text, "false")) {
    value.boolValue = false;
    return GMLBool;
  }
  return GMLString;
}

std::string GMLParser<true>::where() const {
  return " at line " + std::to_string(line()) + ", char " + std::to_string(character());
}

bool GMLParser<true>::fail(const std::string &reason) {
  failure = reason;
  return false;
}

bool GMLParser<true>::cut(const std::string &reason) {
  endedEarly = true;
  return fail(reason);
}

namespace {
std::string place(int line, int character) {
  return "line " + std::to_string(line) + ", char " + std::to_string(character);
}
} // namespace

bool GMLParser<true>::parse() {
  GMLValue key;
  GMLValue &value = current;
  auto refuse = [&]() {
    log << "Error parsing stream line :" << tokens.lineCount << " char : " << tokens.charCount << "\n";
    return false;
  };
  auto stray = [&](const GMLValue &v) {
    return fail("byte 0x" + hexByte(static_cast<unsigned char>(v.intValue)) + where() +
                ": not GML text (no such byte may stand outside a string)");
  };
  for (;;) {
    switch (tokens.nextToken(key)) {
    case GMLEnd:
      // A list still open is a file cut short.
      if (!openings.empty())
        return cut("unexpected end of file" + where() + ": the list " + shownGMLText(openings.back().key) +
                   " opened at " + place(openings.back().line, openings.back().character) + " is not closed (" +
                   std::to_string(openings.size()) + (openings.size() == 1 ? " list" : " lists") + " open)");
      return true;
    case GMLStray:
      return stray(key);
    case GMLClose:
      if (builderStack.size() <= 1) {
        // The bottom builder stands for the whole document: nothing is open to close.
        log << "unbalanced ']'" << where() << "\n";
        if (unbalancedCloses++ == 0)
          firstUnbalancedClose = where().substr(1);
        continue;
      }
      if (!builderStack.back()->close())
        return refuse();
      builderStack.pop_back();
      if (!openings.empty())
        openings.pop_back();
      continue;
    case GMLString:
      if (key.quoted)
        return fail("a quoted string where a key belongs" + where() + ": GML keys are words, not " +
                    shownGMLText(key.text));
      break;
    default:
      continue; // a number, a boolean or a "[" where a key belongs
    }
    if (builderStack.empty())
      return true;
    GMLBuilder &top = *builderStack.back();
    bool ok = true;
    switch (tokens.nextToken(value)) {
    case GMLBool:
      ok = top.addBool(key.text, value.boolValue);
      break;
    case GMLInt:
      ok = top.addInt(key.text, value.intValue);
      break;
    case GMLReal:
      ok = top.addDouble(key.text, value.realValue);
      break;
    case GMLString:
      if (!value.quoted && nonFiniteWord(value.text, value.realValue))
        ok = top.addDouble(key.text, value.realValue);
      else
        ok = top.addString(key.text, value.text);
      break;
    case GMLOpen: {
      GMLBuilder *made = nullptr;
      if (!top.addStruct(key.text, made)) {
        delete made;
        return false;
      }
      builderStack.emplace_back(made != nullptr ? made : new GMLTrue());
      openings.push_back({key.text, line(), character()});
      continue;
    }
    case GMLStray:
      return stray(value);
    case GMLEnd:
      return cut("unexpected end of file" + where() + ": the key " + shownGMLText(key.text) + " has no value");
    case GMLClose:
      continue; // dropped with its key; the list stays open
    }
    if (!ok)
      return refuse();
  }
}
