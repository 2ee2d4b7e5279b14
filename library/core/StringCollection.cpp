/*
 * Splits text on ';' into an ordered list of strings with one selected index. For example, "a;;b"
 * gives "a", "", "b"; a trailing ';' adds no empty string, and empty text gives an empty list.
 */
#include <ombrix/StringCollection.h>

namespace obx {

StringCollection::StringCollection(const std::string &param) : current(0) {
  std::string::size_type start = 0;
  while (start < param.size()) {
    std::string::size_type end = param.find(';', start);
    if (end == std::string::npos) {
      _data.push_back(param.substr(start));
      break;
    }
    _data.push_back(param.substr(start, end - start));
    start = end + 1;
  }
}

bool StringCollection::setCurrent(unsigned int i) {
  if (i >= _data.size())
    return false;
  current = i;
  return true;
}

bool StringCollection::setCurrent(const std::string &s) {
  for (unsigned int i = 0; i < _data.size(); ++i)
    if (_data[i] == s) {
      current = i;
      return true;
    }
  return false;
}

// Returns an empty string when the list is empty.
std::string StringCollection::getCurrentString() const {
  return current < _data.size() ? _data[current] : std::string();
}

} // namespace obx
