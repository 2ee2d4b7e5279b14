#include <gtest/gtest.h>

#include <ombrix/ombrix.h>

using namespace obx;

TEST(GraphSmoke, BuildsAndIterates) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  EXPECT_EQ(g->nbNodes(), 2u);
  EXPECT_EQ(g->getEdgeSource(e), a);
  DoubleProperty *d = g->getProperty<DoubleProperty>("m");
  d->setNodeValue(a, 3.5);
  EXPECT_EQ(d->getNodeValue(a), 3.5);
  node n;
  int count = 0;
  forEach(n, g->getAllNodes()) ++count;
  EXPECT_EQ(count, 2);
  delete g;
}
