#ifndef OBX_DEVEL_SBML_SBMLTEXT_H
#define OBX_DEVEL_SBML_SBMLTEXT_H
// Text helpers of the SBML reader.
#include <string>
#include <string_view>
#include <vector>

#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>

constexpr const char *xhtmlNamespace = "http://www.w3.org/1999/xhtml";

inline const char *asChars(const xmlChar *text) { return reinterpret_cast<const char *>(text); }

/// Owns a text that libxml2 handed out and frees it with xmlFree. Null (an absent attribute)
/// reads as the empty text.
class XmlText {
public:
  explicit XmlText(xmlChar *text) : text(text) {}
  ~XmlText() {
    if (text != nullptr)
      xmlFree(text);
  }
  XmlText(const XmlText &) = delete;
  XmlText &operator=(const XmlText &) = delete;
  bool present() const { return text != nullptr; }
  std::string_view view() const { return text != nullptr ? std::string_view(asChars(text)) : std::string_view(); }

private:
  xmlChar *text;
};

/// The quote rule of every stored SBML text: each double quote becomes two apostrophes; every
/// other character stays.
inline std::string quoteRule(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '"')
      result += "''";
    else
      result += c;
  }
  return result;
}

/// The words of a text split at spaces only: runs of spaces separate like one, leading and
/// trailing spaces give no empty word; tabs and line breaks belong to the words.
inline std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    if (i > start)
      words.push_back(text.substr(start, i - start));
  }
  return words;
}

/// Words first to last joined with one space.
inline std::string joinWords(const std::vector<std::string_view> &words, size_t first) {
  std::string result;
  for (size_t i = first; i < words.size(); ++i) {
    if (i > first)
      result += ' ';
    result.append(words[i]);
  }
  return result;
}

#endif
