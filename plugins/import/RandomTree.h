#ifndef OBX_PLUGINS_IMPORT_RANDOMTREE_H
#define OBX_PLUGINS_IMPORT_RANDOMTREE_H
// "Uniform Random Binary Tree": grows a tree from a new root, each node getting two children or
// none with an even chance, and starts again until the tree has an odd node count between
// `minsize` - 2 and `maxsize` + 2. Edges point from parent to child; nodes are made depth first
// (explicit stack). Seeds the shared generator at each run. Refuses bounds that no tree can meet,
// and gives up after MAX_ATTEMPTS attempts, the graph left as it was: bounds that a tree meets
// only with a vanishing chance (minsize = maxsize = 100000: about one attempt in twenty million)
// would otherwise keep it growing trees for ever.
//
// An attempt is grown as a list of parents, off the graph; only the tree kept (the accepted one,
// or the last one when the reporter stops the attempts) is written into the graph, which is
// emptied first. The trees, their node order and their edge order are those of growing every
// attempt in the graph itself, at a fraction of the cost. The class is reachable without the
// registry so that a test can reach the give-up in a few attempts.
#include <string>
#include <vector>

#include <ombrix/ImportModule.h>

class RandomTree : public obx::ImportModule {
public:
  /// Attempts made before giving up.
  static constexpr unsigned int MAX_ATTEMPTS = 1000000;

  explicit RandomTree(obx::ClusterContext context);

  bool import(const std::string &) override;

  /// The attempts for bounds that some tree meets, at most `attempts` of them: true with the tree
  /// kept in the graph, or false with the reason given to the reporter (no tree grew within the
  /// bounds, or the run was cancelled), the graph left as it was.
  bool grow(unsigned int minsize, unsigned int maxsize, unsigned int attempts);

private:
  /// Grows one tree into `parents`: false when it passes maxsize + 2 nodes, `parents` then holding
  /// the nodes made so far.
  bool growTree(unsigned int maxsize);

  std::vector<unsigned int> parents;        // the last grown tree (see generators::writeTree)
  std::vector<unsigned int> secondChildren; // the second children whose sub-trees are still to grow
};

#endif
