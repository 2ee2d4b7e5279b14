// Observers: held notifications merged and delivered once at the outermost release, observers
// that detach or disappear while being told, and the graph observer's notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

using namespace obx;

namespace {

/// Records each update as the number of observables it carried.
struct Recorder : Observer {
  // Each entry is the size of one delivered batch. For example, a held notification from each of
  // `a` and `b` arrives as the single entry 2, not as two entries of 1.
  std::vector<size_t> updates;
  std::function<void()> onUpdate;
  // The range comes from a `std::set`, so an observable that notified several times while held
  // still counts once.
  void update(std::set<Observable *>::iterator b, std::set<Observable *>::iterator e) override {
    updates.push_back(static_cast<size_t>(std::distance(b, e)));
    // `onUpdate` runs after the batch is recorded. This lets a test attach or detach observers in
    // the middle of a delivery.
    if (onUpdate)
      onUpdate();
  }
};

/// Writes every graph notification as a line "<what> <graph name> <id>".
struct GraphLog : GraphObserver {
  std::vector<std::string> lines;
  void log(const char *what, Graph *g, unsigned int id) {
    lines.push_back(std::string(what) + " " + g->getName() + " " + std::to_string(id));
  }
  void addNode(Graph *g, const node n) override { log("addNode", g, n.id); }
  void addEdge(Graph *g, const edge e) override { log("addEdge", g, e.id); }
  void delNode(Graph *g, const node n) override { log("delNode", g, n.id); }
  void delEdge(Graph *g, const edge e) override { log("delEdge", g, e.id); }
  void reverseEdge(Graph *g, const edge e) override { log("reverseEdge", g, e.id); }
  // `destroy` carries no id, so its line is only "destroy <name>".
  void destroy(Graph *g) override { lines.push_back("destroy " + g->getName()); }
};

} // namespace

TEST(Observable, HeldNotificationsAreMergedAndDeliveredAtTheOutermostRelease) {
  struct Case {
    const char *name;
    int holds;     // nested holds around the writes
    int writesOnA; // notifications of observable a
    int writesOnB; // notifications of observable b
    std::vector<size_t> expected;
  };
  // Worked case "held once": `a` notifies 3 times and `b` twice. The held set merges these into
  // {a, b}, so one update of size 2 arrives. Without a hold, each of the 2+1 notifications is
  // delivered at once as its own update of size 1.
  const std::vector<Case> cases = {
      {"not held: one update per notification", 0, 2, 1, {1, 1, 1}},
      {"held once: one update with both", 1, 3, 2, {2}},
      {"held three deep: still one update", 3, 2, 2, {2}},
      {"held, one observable: one update", 2, 5, 0, {1}},
      {"held, nothing notified: no update", 2, 0, 0, {}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Graph *g = newGraph();
    DoubleProperty a(g), b(g);
    Recorder r;
    a.addObserver(&r);
    b.addObserver(&r);
    for (int i = 0; i < k.holds; ++i)
      Observable::holdObservers();
    for (int i = 0; i < k.writesOnA; ++i)
      a.notifyObservers();
    for (int i = 0; i < k.writesOnB; ++i)
      b.notifyObservers();
    for (int i = 0; i < k.holds; ++i) {
      // Every release except the last must leave the recorder untouched. Only the outermost
      // release may deliver.
      if (i + 1 < k.holds) {
        EXPECT_EQ(r.updates.size(), 0u) << "delivered before the outermost release";
      }
      Observable::unholdObservers();
    }
    EXPECT_EQ(r.updates, k.expected);
    // After all releases the hold count must be back to zero, so the next case starts unheld.
    EXPECT_EQ(Observable::holdCount(), 0u);
    delete g;
  }
  // The count is already zero here. A release with no matching hold must leave it at zero.
  Observable::unholdObservers(); // an extra release is harmless
  EXPECT_EQ(Observable::holdCount(), 0u);
}

TEST(Observable, AnObserverMayDetachItselfOrAnotherWhileBeingTold) {
  Graph *g = newGraph();
  node n = g->addNode();
  IntegerProperty p(g);
  Recorder first, second, third;
  // `first` removes itself and `second` removes `third`, all during one delivery. The expectations
  // below assume observers are told in the order they were added.
  first.onUpdate = [&] { p.removeObserver(&first); };
  second.onUpdate = [&] { p.removeObserver(&third); };
  p.addObserver(&first);
  p.addObserver(&second);
  p.addObserver(&third);
  p.setNodeValue(n, 1);
  EXPECT_EQ(first.updates.size(), 1u);
  EXPECT_EQ(second.updates.size(), 1u);
  EXPECT_EQ(third.updates.size(), 0u); // detached before its turn
  // On this second write only `second` is still attached. That is why the final count of observers
  // is 1.
  p.setNodeValue(n, 2);
  EXPECT_EQ(first.updates.size(), 1u);
  EXPECT_EQ(second.updates.size(), 2u);
  EXPECT_EQ(p.countObservers(), 1u);
  delete g;
}

TEST(Observable, AnObserverDetachedWhileHeldIsOwedNothing) {
  Graph *g = newGraph();
  IntegerProperty p(g);
  Recorder r, other;
  p.addObserver(&r);
  p.addObserver(&other);
  Observable::holdObservers();
  p.notifyObservers();
  // `r` is detached after it became owed an update but before the release. It must then receive
  // nothing.
  p.removeObserver(&r);
  Observable::unholdObservers();
  EXPECT_TRUE(r.updates.empty());
  EXPECT_EQ(other.updates.size(), 1u);
  delete g;
}

// An observable that notifies again while held is not listed again; these are the ways it may
// owe an observer once more within the same hold, or in the next one.
TEST(Observable, ANotificationWhileHeldReachesWhoeverIsOwedItAtTheRelease) {
  struct Case {
    const char *name;
    // Each case starts with `r` already attached to `p`. `late` is attached only if the steps
    // attach it.
    std::function<void(IntegerProperty &, Recorder &, Recorder &)> steps; // r watches p at first
    size_t expectedR, expectedLate;
  };
  const Case cases[] = {
      {"an observer added after the first notification",
       [](IntegerProperty &p, Recorder &, Recorder &late) {
         Observable::holdObservers();
         p.notifyObservers();
         p.addObserver(&late);
         p.notifyObservers();
         Observable::unholdObservers();
       },
       1, 1},
      {"an observer detached then attached again",
       [](IntegerProperty &p, Recorder &r, Recorder &) {
         Observable::holdObservers();
         p.notifyObservers();
         p.removeObserver(&r);
         p.notifyObservers();
         p.addObserver(&r);
         p.notifyObservers();
         Observable::unholdObservers();
       },
       1, 0},
      {"another observer detached meanwhile",
       [](IntegerProperty &p, Recorder &, Recorder &late) {
         p.addObserver(&late);
         Observable::holdObservers();
         p.notifyObservers();
         p.removeObserver(&late);
         p.notifyObservers();
         Observable::unholdObservers();
       },
       1, 0},
      {"two holds one after the other",
       [](IntegerProperty &p, Recorder &, Recorder &) {
         for (int round = 0; round < 2; ++round) {
           Observable::holdObservers();
           p.notifyObservers();
           p.notifyObservers();
           Observable::unholdObservers();
         }
       },
       2, 0},
      {"a hold taken and released while being told",
       [](IntegerProperty &p, Recorder &r, Recorder &) {
         // The guard lets the handler notify only once. Without it, each nested release would call
         // this handler again without end.
         bool again = true;
         r.onUpdate = [&] {
           if (!again)
             return;
           again = false;
           Observable::holdObservers();
           // This nested hold is released inside the outer delivery. So `r` gets a second update
           // there, giving the expected count of 2.
           p.notifyObservers();
           Observable::unholdObservers();
         };
         Observable::holdObservers();
         p.notifyObservers();
         Observable::unholdObservers();
         // The handler captures the local `again` by reference. Clearing it stops `r` from calling
         // into a dead frame after these steps return.
         r.onUpdate = nullptr;
       },
       2, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Graph *g = newGraph();
    IntegerProperty p(g);
    Recorder r, late;
    p.addObserver(&r);
    k.steps(p, r, late);
    EXPECT_EQ(r.updates.size(), k.expectedR);
    EXPECT_EQ(late.updates.size(), k.expectedLate);
    EXPECT_EQ(Observable::holdCount(), 0u);
    delete g;
  }
}

TEST(Observable, WhicheverGoesFirstTheOtherIsLeftWithNoDanglingLink) {
  Graph *g = newGraph();
  node n = g->addNode();
  IntegerProperty p(g);
  {
    Recorder shortLived;
    p.addObserver(&shortLived);
    Observable::holdObservers();
    // `shortLived` becomes owed an update and is then destroyed at the closing brace while still
    // held.
    p.setNodeValue(n, 1); // owed an update at the release
  }
  // A count of zero afterwards shows the observer's destruction also removed it from `p`.
  Observable::unholdObservers(); // the destroyed observer is not told
  EXPECT_EQ(p.countObservers(), 0u);
  p.setNodeValue(n, 2);

  Recorder r;
  {
    IntegerProperty shortProperty(g);
    // This property dies while `r` still watches it. `r` must then be able to attach to `p` and
    // get exactly one update.
    shortProperty.addObserver(&r);
  }
  p.addObserver(&r);
  p.setNodeValue(n, 3);
  EXPECT_EQ(r.updates.size(), 1u);

  GraphLog log;
  {
    Graph *sg = newSubGraph(g, "gone");
    sg->addGraphObserver(&log);
    // `log` should end with only "destroy gone". Removing the sub-graph produces no node or edge
    // notification.
    g->removeSubGraph(sg);
  }
  {
    GraphLog shortLog;
    // `shortLog` is destroyed while attached, so `g` is left with no graph observers.
    g->addGraphObserver(&shortLog);
  }
  EXPECT_EQ(g->countGraphObservers(), 0u);
  g->addNode(); // nobody left to tell
  delete g;
  EXPECT_EQ(log.lines, (std::vector<std::string>{"destroy gone"}));
}

TEST(GraphObserver, ToldOfEveryChangeOfEachGraphInOrder) {
  Graph *g = newGraph();
  g->setAttribute("name", std::string("root"));
  Graph *sg = newSubGraph(g, "sub");
  GraphLog log;
  g->addGraphObserver(&log);
  sg->addGraphObserver(&log);
  node a = sg->addNode();
  node b = g->addNode();
  // This gives `sub` its node 1 and tells only `sub`. The "addNode root 1" line comes from the
  // addition to `g` just above.
  sg->addExistingNode(b);
  edge e = sg->addEdge(a, b);
  sg->reverseEdge(e);
  // Deleting `a` from the root first removes edge `e` and then `a` in `sub`, and then the same in
  // the root. That order gives the four deletion lines.
  g->delNode(a);
  g->removeGraphObserver(&log);
  g->addNode(); // no longer watched
  // The root observer was removed, so only `sub`'s deletion of `b` is logged.
  sg->delNode(b);
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "addNode root 0", "addNode sub 0", // the root first, then down
                           "addNode root 1", "addNode sub 1",
                           "addEdge root 0", "addEdge sub 0",
                           "reverseEdge root 0", "reverseEdge sub 0",
                           "delEdge sub 0", "delNode sub 0", // the deepest first, edges before their node
                           "delEdge root 0", "delNode root 0",
                           "delNode sub 1",
                       }));
  delete g;
  // Deleting `g` also destroys `sub`. `sub` is still watched, so its destroy line comes last; the
  // root's destroy is not logged because `log` left `g` earlier.
  EXPECT_EQ(log.lines.back(), "destroy sub");
}

TEST(GraphObserver, AnObserverMayDetachItselfWhileBeingTold) {
  Graph *g = newGraph();
  struct Once : GraphObserver {
    int told = 0;
    void addNode(Graph *graph, const node) override {
      ++told;
      // `once` removes itself during its first `addNode`. `log`, attached after it, must still
      // receive both additions.
      graph->removeGraphObserver(this);
    }
  } once;
  GraphLog log;
  g->addGraphObserver(&once);
  g->addGraphObserver(&log);
  g->addNode();
  g->addNode();
  EXPECT_EQ(once.told, 1);
  EXPECT_EQ(log.lines.size(), 2u);
  // `silent` overrides nothing, so the base class's handlers receive the node, the loop edge and
  // the deletion.
  struct NoOverride : GraphObserver {} silent; // every notification ignored
  g->addGraphObserver(&silent);
  node n = g->addNode();
  g->addEdge(n, n);
  delete g;
}
