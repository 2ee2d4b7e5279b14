#ifndef OBX_EDGE_H
#define OBX_EDGE_H
#include <cstddef>
#include <functional>

namespace obx {

/// Handle of an edge: the number the graph gave it. The all-ones id means "no edge".
struct edge {
  unsigned int id;
  edge() : id(static_cast<unsigned int>(-1)) {}
  explicit edge(unsigned int j) : id(j) {}
  bool isValid() const { return id != static_cast<unsigned int>(-1); }
  bool operator==(const edge n) const { return id == n.id; }
  bool operator!=(const edge n) const { return id != n.id; }
  bool operator<(const edge n) const { return id < n.id; }
};

} // namespace obx

namespace std {
template <> struct hash<obx::edge> {
  size_t operator()(const obx::edge n) const { return n.id; }
};
template <> struct equal_to<obx::edge> {
  bool operator()(const obx::edge a, const obx::edge b) const { return a.id == b.id; }
};
template <> struct less<obx::edge> {
  bool operator()(const obx::edge a, const obx::edge b) const { return a.id < b.id; }
};
} // namespace std
#endif
