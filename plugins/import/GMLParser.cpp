#include "GMLParser.h"

#include <charconv>
#include <climits>
#include <string_view>

#include <ombrix/NumberScanner.h>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// A whole decimal integer (optional sign, then digits), clamped to the int range.
bool classifyInt(const std::string &text, int &value) {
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
  if (res.ec != std::errc() || v > static_cast<long long>(INT_MAX) + 1) {
    value = negative ? INT_MIN : INT_MAX;
    return true;
  }
  if (negative)
    v = -v;
  value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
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

} // namespace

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
  bool inString = false, escaped = false, started = false;
  for (;;) {
    const int read = get();
    if (read < 0)
      break;
    const char c = static_cast<char>(read);
    if (c == '\n')
      charCount = 0;
    else
      ++charCount;
    if (inString) {
      if (c == '\r')
        continue;
      if (c == '"') {
        if (escaped) {
          value.text += c;
          escaped = false;
          continue;
        }
        return GMLString;
      }
      if (c == '\\') {
        if (escaped)
          value.text += c;
        escaped = !escaped;
        continue;
      }
      if (c == '\n') {
        ++lineCount;
        value.text += c;
        continue;
      }
      value.text += c;
      escaped = false;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (started)
        break;
      continue;
    }
    if (c == '\n') {
      ++lineCount;
      if (started)
        break;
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
      started = true;
      continue;
    }
    value.text += c;
    started = true;
  }
  if (!started)
    return GMLEnd;
  if (classifyInt(value.text, value.intValue))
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

bool GMLParser<true>::parse() {
  GMLValue key, value;
  auto refuse = [&]() {
    log << "Error parsing stream line :" << tokens.lineCount << " char : " << tokens.charCount << "\n";
    return false;
  };
  for (;;) {
    switch (tokens.nextToken(key)) {
    case GMLEnd:
      return true;
    case GMLClose:
      if (builderStack.size() <= 1) {
        // The bottom builder stands for the whole document: nothing is open to close.
        log << "unbalanced ']'" << where() << "\n";
        continue;
      }
      if (!builderStack.back()->close())
        return refuse();
      builderStack.pop_back();
      continue;
    case GMLString:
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
      ok = top.addString(key.text, value.text);
      break;
    case GMLOpen: {
      GMLBuilder *made = nullptr;
      if (!top.addStruct(key.text, made)) {
        delete made;
        return false;
      }
      builderStack.emplace_back(made != nullptr ? made : new GMLTrue());
      continue;
    }
    case GMLEnd:
      return true;
    case GMLClose:
      continue; // dropped with its key; the list stays open
    }
    if (!ok)
      return refuse();
  }
}
