#ifndef RETIREDNETWORK_H
#define RETIREDNETWORK_H
#include <QStringList>
#include <stack>

#include <ombrix/Graph.h>

class StateGroup;

/// What a File Open or a new drawing replaces: the graphs and containers of the network shown
/// before, deleted together when this goes, once the view, the panel and the tables have let go
/// of them. Undo records of the old network refer to its graphs: only their containers are
/// released.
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
    delete states;
    delete treeStack;
    delete list;
    delete reference;
    delete shownRoot;
  }
};

#endif
