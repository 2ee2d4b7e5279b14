#ifndef OBX_DEVEL_RETIREDNETWORK_H
#define OBX_DEVEL_RETIREDNETWORK_H
#include <QStringList>
#include <stack>

#include <ombrix/Graph.h>
#include "StateGroup.h"

/// What a File Open or a new drawing replaces: the graphs and containers of the network shown
/// before, deleted together when this goes, once the view, the panel and the tables have let go
/// of them, with the undo records of the old network.
struct RetiredNetwork {
  obx::Graph *shownRoot = nullptr;
  obx::Graph *reference = nullptr;
  QStringList *list = nullptr;
  std::stack<StateGroup *> *states = nullptr;
  std::stack<unsigned int> *treeStack = nullptr;
  RetiredNetwork() = default;
  RetiredNetwork(const RetiredNetwork &) = delete;
  RetiredNetwork &operator=(const RetiredNetwork &) = delete;
  ~RetiredNetwork() {
    deleteStates(states);
    delete treeStack;
    delete list;
    delete reference;
    delete shownRoot;
  }
};

#endif
