#include "NcaLabel.h"

namespace {

/// The entry that starts at pos (up to the next delimiter or the end); pos moves past the
/// delimiter, or to npos when the entry was the last one.
std::string nextEntry(const std::string &label, const std::string &delimiter, std::string::size_type &pos) {
  const std::string::size_type end = delimiter.empty() ? std::string::npos : label.find(delimiter, pos);
  std::string entry = label.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  pos = end == std::string::npos ? std::string::npos : end + delimiter.size();
  return entry;
}

/// Whether the leading decimal number of a is smaller than that of b (no digits: zero).
bool numberLess(const std::string &a, const std::string &b) {
  auto digits = [](const std::string &s) {
    std::string::size_type first = 0;
    while (first < s.size() && s[first] == '0')
      ++first;
    std::string::size_type last = first;
    while (last < s.size() && s[last] >= '0' && s[last] <= '9')
      ++last;
    return s.substr(first, last - first);
  };
  const std::string da = digits(a), db = digits(b);
  if (da.size() != db.size())
    return da.size() < db.size();
  return da < db;
}

} // namespace

std::string ncaOfLabels(const std::string &la, const std::string &lb, const std::string &delimiter) {
  if (la.empty() || lb.empty())
    return std::string();
  if (la == lb)
    return la;
  std::string prefix;
  bool heavy = true;
  std::string::size_type pa = 0, pb = 0;
  while (pa != std::string::npos && pb != std::string::npos) {
    const std::string ea = nextEntry(la, delimiter, pa);
    const std::string eb = nextEntry(lb, delimiter, pb);
    if (ea != eb) {
      if (!heavy)
        return prefix;
      return prefix + (prefix.empty() ? "" : delimiter) + (numberLess(ea, eb) ? ea : eb);
    }
    if (!prefix.empty())
      prefix += delimiter;
    prefix += ea;
    heavy = !heavy;
  }
  return prefix;
}
