#ifndef OBX_NODE_H
#define OBX_NODE_H
#include <cstddef>
#include <functional>

namespace obx {

/// Handle of a node: the number the graph gave it. The all-ones id means "no node".
struct node {
  unsigned int id;
  node() : id(static_cast<unsigned int>(-1)) {}
  explicit node(unsigned int j) : id(j) {}
  bool isValid() const { return id != static_cast<unsigned int>(-1); }
  bool operator==(const node n) const { return id == n.id; }
  bool operator!=(const node n) const { return id != n.id; }
  bool operator<(const node n) const { return id < n.id; }
};

} // namespace obx

namespace std {
template <> struct hash<obx::node> {
  size_t operator()(const obx::node n) const { return n.id; }
};
template <> struct equal_to<obx::node> {
  bool operator()(const obx::node a, const obx::node b) const { return a.id == b.id; }
};
template <> struct less<obx::node> {
  bool operator()(const obx::node a, const obx::node b) const { return a.id < b.id; }
};
} // namespace std
#endif
