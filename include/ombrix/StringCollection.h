#ifndef OBX_STRINGCOLLECTION_H
#define OBX_STRINGCOLLECTION_H
#include <string>
#include <vector>

namespace obx {

/// A list of choices with a current one. Built from "a;b;c;" (every choice followed by ";"),
/// the first choice being current.
class StringCollection {
public:
  StringCollection() : current(0) {}
  explicit StringCollection(const std::string &param);
  explicit StringCollection(const std::vector<std::string> &choices) : _data(choices), current(0) {}

  const std::string &at(unsigned int i) const { return _data.at(i); }
  unsigned int size() const { return static_cast<unsigned int>(_data.size()); }
  bool empty() const { return _data.empty(); }
  void push_back(const std::string &s) { _data.push_back(s); }
  /// Makes the choice at index i current; false (nothing changed) when out of range.
  bool setCurrent(unsigned int i);
  /// Makes the choice equal to s current; false (nothing changed) when there is none.
  bool setCurrent(const std::string &s);
  unsigned int getCurrent() const { return current; }
  /// The current choice, or an empty text when there is none.
  std::string getCurrentString() const;

private:
  std::vector<std::string> _data;
  unsigned int current;
};

} // namespace obx
#endif
