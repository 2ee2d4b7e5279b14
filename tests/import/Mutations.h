#ifndef OBX_TESTS_IMPORT_MUTATIONS_H
#define OBX_TESTS_IMPORT_MUTATIONS_H
// The deterministic mutation tests of the readers: the kept files of a folder, mutated by a fixed
// random sequence, each mutant handed to the reader's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

namespace mutations {

/// The files of the folder (not of its sub-folders), each read whole.
inline std::vector<std::string> filesIn(const std::string &folder) {
  std::vector<std::string> texts;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    texts.push_back(s.str());
  }
  return texts;
}

/// A stretch of t at a random place repeated, its length drawn below maxLength (t not empty).
inline std::string stretchRepeated(std::string t, std::mt19937 &rng, size_t maxLength) {
  const size_t at = std::uniform_int_distribution<size_t>(0, t.size() - 1)(rng);
  return t.insert(at, t.substr(at, std::uniform_int_distribution<size_t>(0, maxLength - 1)(rng)));
}

/// Two stretches of t at random places swapped, their length drawn below maxLength (t not empty).
inline std::string stretchesSwapped(std::string t, std::mt19937 &rng, size_t maxLength) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const size_t a = pick(t.size()), b = pick(t.size());
  const size_t n = std::min<size_t>(pick(maxLength), std::min(t.size() - a, t.size() - b));
  std::string sa = t.substr(a, n), sb = t.substr(b, n);
  t.replace(a, n, sb);
  t.replace(b, n, sa);
  return t;
}

/// The text changed once: bytes changed, cut short, one of the pieces inserted ("NUL" inserts a
/// zero byte), a stretch removed, repeated, or two stretches swapped. An empty text becomes a piece.
template <size_t N> std::string mutated(const std::string &text, std::mt19937 &rng, const char *const (&pieces)[N]) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  if (text.empty())
    return pieces[pick(N)];
  std::string t = text;
  switch (pick(6)) {
  case 0: // bytes changed
    for (size_t k = 1 + pick(4); k > 0; --k)
      t[pick(t.size())] = static_cast<char>(pick(256));
    return t;
  case 1: // cut short
    return t.substr(0, pick(t.size()));
  case 2: { // a piece inserted
    std::string piece = pieces[pick(N)];
    if (piece == "NUL")
      piece.assign(1, '\0');
    return t.insert(pick(t.size()), piece);
  }
  case 3: { // a stretch removed
    const size_t at = pick(t.size());
    return t.erase(at, pick(40));
  }
  case 4:
    return stretchRepeated(t, rng, 200);
  default:
    return stretchesSwapped(t, rng, 30);
  }
}

/// Rounds of mutants from one generator seeded with seed: round r mutates seed file r modulo their
/// count 1 + r % mutationsMax times with mutate(text, rng) and hands the mutant to check. Stops at
/// the first fatal failure.
template <class Mutate, class Check>
void forEachMutant(const std::vector<std::string> &files, unsigned seed, int rounds, int mutationsMax, Mutate mutate,
                   Check check) {
  ASSERT_FALSE(files.empty());
  std::mt19937 rng(seed);
  for (int round = 0; round < rounds; ++round) {
    std::string text = files[round % files.size()];
    for (int k = 1 + round % mutationsMax; k > 0; --k)
      text = mutate(text, rng);
    check(text);
    if (::testing::Test::HasFatalFailure())
      return;
  }
}

/// Whether every edge of g joins two nodes of g.
inline bool edgesJoinNodes(const obx::Graph *g) {
  obx::edge e;
  forEach(e, g->getAllEdges()) {
    if (!g->hasNode(g->getEdgeSource(e)) || !g->hasNode(g->getEdgeTarget(e)))
      return false;
  }
  return true;
}

} // namespace mutations

#endif
