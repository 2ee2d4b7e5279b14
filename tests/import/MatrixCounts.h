#ifndef OBX_TESTS_IMPORT_MATRIXCOUNTS_H
#define OBX_TESTS_IMPORT_MATRIXCOUNTS_H
// What an adjacency matrix text must give, counted byte by byte apart from the reader: one node
// per row and column met, one edge per entry off the diagonal other than "#".
#include <algorithm>
#include <cstddef>
#include <string>

namespace dravontest {

struct MatrixCounts {
  size_t nodes = 0, edges = 0;
};

inline MatrixCounts countMatrix(const std::string &text) {
  MatrixCounts counts;
  size_t row = 0, column = 0;
  std::string word;
  auto endWord = [&] {
    if (word.empty())
      return;
    counts.nodes = std::max(counts.nodes, std::max(row, column) + 1);
    if (row != column && word != "#")
      ++counts.edges;
    ++column;
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      endWord();
      if (c == '\n') {
        ++row;
        column = 0;
      }
    } else {
      word += c;
    }
  }
  endWord();
  return counts;
}

} // namespace dravontest
#endif
