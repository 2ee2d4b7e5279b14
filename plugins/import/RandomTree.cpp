#include "RandomTree.h"

#include <algorithm>
#include <cstdint>

#include <ombrix/Graph.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace randomTree {
constexpr ParameterDescriptor<int, unsigned int> minSize{
    "minsize", "100",
    generators::intHelp("This parameter defines the minimal amount of node used to build the randomized tree.")};
constexpr ParameterDescriptor<int, unsigned int> maxSize{
    "maxsize", "1000",
    generators::intHelp("This parameter defines the maximal amount of node used to build the randomized tree.")};
} // namespace randomTree

std::string quotedBounds(unsigned int minsize, unsigned int maxsize) {
  return generators::quoted(randomTree::minSize.name, minsize) + ", " +
         generators::quoted(randomTree::maxSize.name, maxsize);
}
} // namespace

RandomTree::RandomTree(ClusterContext context) : ImportModule(context) {
  declare(randomTree::minSize);
  declare(randomTree::maxSize);
}

bool RandomTree::import(const std::string &) {
  seedRandomFromClock();
  const unsigned int minsize = parameter(dataSet, randomTree::minSize);
  const unsigned int maxsize = parameter(dataSet, randomTree::maxSize);
  if (!generators::checkSignedRange(*this, randomTree::minSize.name, minsize) ||
      !generators::checkSignedRange(*this, randomTree::maxSize.name, maxsize))
    return false;
  // An accepted tree has an odd count in [max(1, minsize - 2), maxsize + 2].
  const std::uint64_t lowest = std::max<std::uint64_t>(1, minsize >= 2 ? minsize - 2 : 0);
  const std::uint64_t highest = static_cast<std::uint64_t>(maxsize) + 2;
  const std::uint64_t firstOdd = lowest | 1;
  if (firstOdd > highest)
    return generators::refuse(*this, quotedBounds(minsize, maxsize),
                              "no binary tree has an odd node count within the bounds");
  // An attempt may grow to maxsize + 4 nodes before it is given up: its parents, its second
  // children still to grow (one for every two nodes at most), and the nodes made when it is kept.
  const std::uint64_t largest = highest + 2;
  if (!generators::checkFits(*this, randomTree::maxSize.name, maxsize,
                             {largest, largest - 1,
                              largest * (sizeof(unsigned int) + sizeof(node)) + largest / 2.0L * sizeof(unsigned int)}))
    return false;
  return grow(minsize, maxsize, MAX_ATTEMPTS);
}

bool RandomTree::grow(unsigned int minsize, unsigned int maxsize, unsigned int attempts) {
  bool grown = false; // whether some attempt was made
  for (unsigned int attempt = 0;; ++attempt) {
    if (pluginProgress->progress(attempt % 100, 100) != OBX_CONTINUE)
      break;
    if (attempt == attempts)
      return generators::refuse(*this, quotedBounds(minsize, maxsize),
                                "no binary tree within the bounds grew in " + std::to_string(attempts) + " attempts");
    grown = true;
    if (growTree(maxsize) && (minsize < 2 || parents.size() + 1 >= minsize - 2))
      break;
  }
  return generators::keepLastTree(*this, grown, parents);
}

bool RandomTree::growTree(unsigned int maxsize) {
  // The first child's sub-tree is grown before the second child's, as a recursive growth would.
  parents.clear();
  secondChildren.clear();
  unsigned int current = 0; // the root
  for (;;) {
    if (parents.size() + 1 > static_cast<std::uint64_t>(maxsize) + 2)
      return false;
    if (randomDraw() <= 0x3fff) { // a leaf: go on with the latest second child still to grow
      if (secondChildren.empty())
        return true;
      current = secondChildren.back();
      secondChildren.pop_back();
      continue;
    }
    const unsigned int first = static_cast<unsigned int>(parents.size()) + 1;
    parents.push_back(current);
    parents.push_back(current);
    secondChildren.push_back(first + 1);
    current = first;
  }
}

IMPORTPLUGINOFGROUP(RandomTree, "Uniform Random Binary Tree", "", "16/02/2001", "0", "1", "0", "Graphs")
