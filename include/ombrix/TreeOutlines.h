#ifndef OBX_TREEOUTLINES_H
#define OBX_TREEOUTLINES_H
// The per-level outlines of a tidy tree drawing: each placed subtree keeps, level by level, its
// leftmost and rightmost x, so that a sibling subtree is moved right just enough to clear it on
// every level both cover. An outline is a singly linked list of pieces from the subtree's top
// level down; the x of a piece is left/right plus the sum of `shift` over the list from its head
// to the piece itself, so a whole tail moves by changing one shift. The tree layout and the
// metabolic drawing's inner hierarchies share it, and must give the same drawings.
#include <algorithm>
#include <vector>

namespace obx {

struct TreeOutlinePiece {
  double left;
  double right;
  double shift;
  long long levels;
  int next; // -1 ends the list
};

/// Pieces kept in PieceTable (a vector of TreeOutlinePiece, of any allocator); spent pieces are
/// reused.
template <typename PieceTable = std::vector<TreeOutlinePiece>> class TreeOutlines {
public:
  /// spacing: the least gap between two subtrees on a level.
  explicit TreeOutlines(double spacing) : spacing(spacing) {}

  void clear() {
    pieces.clear();
    freePieces = -1;
  }
  void reserve(size_t count) { pieces.reserve(count); }

  /// A new head piece over `levels` levels in front of the list next (-1: none).
  int newPiece(double left, double right, long long levels, int next) {
    const TreeOutlinePiece piece = {left, right, 0, levels, next};
    if (freePieces != -1) {
      const int p = freePieces;
      freePieces = pieces[p].next;
      pieces[p] = piece;
      return p;
    }
    pieces.push_back(piece);
    return static_cast<int>(pieces.size()) - 1;
  }

  /// Puts a piece with the left and right of the head piece in front of it.
  int repeatHead(int head, long long levels) {
    const double shift = pieces[head].shift;
    return newPiece(pieces[head].left + shift, pieces[head].right + shift, levels, head);
  }

  /// The outline of a leaf of width w, centred on 0.
  int leaf(double w) { return newPiece(-w / 2, w / 2, 1, -1); }

  /// Places a child's outline right of the merged outline of its elder siblings (merged is -1
  /// before the first child, and becomes the merged outline of all of them): answers the x of the
  /// child's top middle, relative to the first child's outline.
  double addSibling(int &merged, int childOutline) {
    double x = middle(childOutline);
    if (merged == -1) {
      merged = childOutline;
      return x;
    }
    const double shift = decal(merged, childOutline);
    x += shift;
    merged = merge(merged, childOutline, shift);
    return x;
  }

  /// Puts a parent of width w on top of its children's merged outline, centred over it: answers
  /// the parent's outline; at gets the parent's x on the children's scale.
  int addParent(int merged, double w, double &at) {
    at = middle(merged);
    return newPiece(at - w / 2, at + w / 2, 1, merged);
  }

  /// The middle of the outline's top level.
  double middle(int head) const {
    const TreeOutlinePiece &top = pieces[head];
    return ((top.left + top.shift) + (top.right + top.shift)) / 2;
  }

  /// The least shift to the right that keeps outline right spacing clear of left on every level
  /// both cover.
  double decal(int left, int right) const {
    int a = left, b = right;
    double shiftA = pieces[a].shift, shiftB = pieces[b].shift;
    long long restA = pieces[a].levels, restB = pieces[b].levels;
    double result = (pieces[a].right + shiftA) - (pieces[b].left + shiftB) + spacing;
    while (a != -1 && b != -1) {
      const double candidate = (pieces[a].right + shiftA) - (pieces[b].left + shiftB) + spacing;
      if (candidate > result)
        result = candidate;
      const long long k = std::min(restA, restB);
      restA -= k;
      restB -= k;
      if (restA == 0 && (a = pieces[a].next) != -1) {
        shiftA += pieces[a].shift;
        restA = pieces[a].levels;
      }
      if (restB == 0 && (b = pieces[b].next) != -1) {
        shiftB += pieces[b].shift;
        restB = pieces[b].levels;
      }
    }
    return result;
  }

  /// Merges outline right, shifted by shift, into left; answers the head of the result. The
  /// pieces of right are used up.
  int merge(int left, int right, double shift) {
    int head = left;
    int a = left, last = -1;
    double shiftA = pieces[a].shift, shiftLast = 0;
    int b = right;
    double shiftB = pieces[b].shift;
    long long usedB = 0;
    while (a != -1 && b != -1) {
      const long long k = std::min(pieces[a].levels, pieces[b].levels - usedB);
      const double mergedRight = pieces[b].right + shiftB + shift;
      if (k == pieces[a].levels) {
        pieces[a].right = mergedRight - shiftA;
        last = a;
        shiftLast = shiftA;
        a = pieces[a].next;
        if (a != -1)
          shiftA += pieces[a].shift;
      } else {
        // The merged piece covers the first k levels of a; it takes a's shift so that both keep
        // their x.
        const int m = newPiece(pieces[a].left, mergedRight - shiftA, k, a);
        pieces[m].shift = pieces[a].shift;
        pieces[a].shift = 0;
        pieces[a].levels -= k;
        if (last == -1)
          head = m;
        else
          pieces[last].next = m;
        last = m;
        shiftLast = shiftA;
      }
      usedB += k;
      if (usedB == pieces[b].levels) {
        const int next = pieces[b].next;
        pieces[b].next = freePieces;
        freePieces = b;
        b = next;
        if (b != -1)
          shiftB += pieces[b].shift;
        usedB = 0;
      }
    }
    if (b != -1) {
      // right is deeper: its rest hangs below, moved by the shift through one link.
      pieces[b].levels -= usedB;
      pieces[b].shift = shiftB + shift - shiftLast;
      pieces[last].next = b;
    }
    return head;
  }

private:
  double spacing;
  PieceTable pieces;
  int freePieces = -1;
};

} // namespace obx

#endif
