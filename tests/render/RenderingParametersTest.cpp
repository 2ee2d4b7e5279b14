// GlGraphRenderingParameters: copies are independent and refer to the same graph; the parameter
// set carries every setting but the graph.
#include <gtest/gtest.h>

#include <ombrix/render/GlGraphRenderingParameters.h>
#include <ombrix/Graph.h>

using namespace obx;

namespace {

// Every boolean is flipped from whatever its default is and every other setting gets a non-default
// value, so a setting dropped by a copy or a round trip shows up as a mismatch against a fresh
// object.
GlGraphRenderingParameters unusual(Graph *g) {
  GlGraphRenderingParameters p;
  p.setGraph(g);
  p.setViewArrow(!p.isViewArrow());
  p.setViewNodeLabel(!p.isViewNodeLabel());
  p.setViewEdgeLabel(!p.isViewEdgeLabel());
  p.setViewMetaLabel(!p.isViewMetaLabel());
  p.setElementOrdered(!p.isElementOrdered());
  p.setViewAutoScale(!p.isViewAutoScale());
  p.setIncrementalRendering(!p.isIncrementalRendering());
  p.setEdgeColorInterpolate(!p.isEdgeColorInterpolate());
  p.setEdge3D(!p.isEdge3D());
  p.setEdgeSizeInterpolate(!p.isEdgeSizeInterpolate());
  p.setDisplayEdges(!p.isDisplayEdges());
  p.setViewOrtho(!p.isViewOrtho());
  p.setFontsType(7);
  p.setLabelsBorder(9);
  // Each camera field is set so that the camera comparison in expectSameSettings covers all of
  // them.
  Camera cam;
  cam.center = Coord(1, 2, 3);
  cam.eyes = Coord(4, 5, 6);
  cam.up = Coord(0, 0, 1);
  cam.zoomFactor = 2.5;
  cam.sceneRadius = 42;
  p.setCamera(cam);
  p.setBackgroundColor(Color(1, 2, 3, 4));
  p.setLayoutName("otherLayout");
  p.setFontsPath("/fonts/");
  p.setTexturePath("/textures/");
  p.setViewport(5, 6, 700, 800);
  return p;
}

// Compares every setting except the graph; callers check the graph on its own because the
// parameter set does not carry it.
void expectSameSettings(const GlGraphRenderingParameters &a, const GlGraphRenderingParameters &b) {
  EXPECT_EQ(a.isViewArrow(), b.isViewArrow());
  EXPECT_EQ(a.isViewNodeLabel(), b.isViewNodeLabel());
  EXPECT_EQ(a.isViewEdgeLabel(), b.isViewEdgeLabel());
  EXPECT_EQ(a.isViewMetaLabel(), b.isViewMetaLabel());
  EXPECT_EQ(a.isElementOrdered(), b.isElementOrdered());
  EXPECT_EQ(a.isViewAutoScale(), b.isViewAutoScale());
  EXPECT_EQ(a.isIncrementalRendering(), b.isIncrementalRendering());
  EXPECT_EQ(a.isEdgeColorInterpolate(), b.isEdgeColorInterpolate());
  EXPECT_EQ(a.isEdge3D(), b.isEdge3D());
  EXPECT_EQ(a.isEdgeSizeInterpolate(), b.isEdgeSizeInterpolate());
  EXPECT_EQ(a.isDisplayEdges(), b.isDisplayEdges());
  EXPECT_EQ(a.isViewOrtho(), b.isViewOrtho());
  EXPECT_EQ(a.getFontsType(), b.getFontsType());
  EXPECT_EQ(a.getLabelsBorder(), b.getLabelsBorder());
  EXPECT_TRUE(a.getCamera() == b.getCamera());
  EXPECT_EQ(a.getBackgroundColor(), b.getBackgroundColor());
  EXPECT_EQ(a.getLayoutName(), b.getLayoutName());
  EXPECT_EQ(a.getFontsPath(), b.getFontsPath());
  EXPECT_EQ(a.getTexturePath(), b.getTexturePath());
  EXPECT_EQ(a.getViewport(), b.getViewport());
}

TEST(RenderingParameters, ParameterSetRoundTripCarriesEverySettingButTheGraph) {
  Graph *shown = newGraph(), *other = newGraph();
  GlGraphRenderingParameters source = unusual(shown);
  GlGraphRenderingParameters target;
  target.setGraph(other);
  // The target's graph is set first and must survive setParameters, since the source's set has no
  // "graph" entry.
  target.setParameters(source.getParameters());
  expectSameSettings(source, target);
  EXPECT_EQ(target.getGraph(), other);
  EXPECT_FALSE(source.getParameters().exist("graph"));
  // The test deletes both graphs itself after the parameters are done with them.
  delete shown;
  delete other;
}

TEST(RenderingParameters, EntriesMissingOrOfAnotherTypeLeaveTheirSettingAlone) {
  // before is copied ahead of the bad data set, so it is the reference for "unchanged".
  GlGraphRenderingParameters p = unusual(nullptr), before = p;
  DataSet data;
  // A string for a boolean, an int for a colour and an unknown key: each must be ignored rather
  // than change or reset a setting.
  data.set("viewNodeLabel", std::string("yes"));
  data.set("backgroundColor", 7);
  data.set("unknown", true);
  p.setParameters(data);
  expectSameSettings(before, p);
  // A data set with a single correctly typed entry is enough to change that one setting.
  DataSet one;
  one.set("viewNodeLabel", !before.isViewNodeLabel());
  p.setParameters(one);
  EXPECT_NE(p.isViewNodeLabel(), before.isViewNodeLabel());
}

// Checks both the copy constructor and assignment: the settings match, the graph pointer is the
// same g, and later changes to the copy's strings and colour leave the source's values as unusual
// set them.
TEST(RenderingParameters, CopyIsIndependentAndSharesTheGraph) {
  Graph *g = newGraph();
  GlGraphRenderingParameters source = unusual(g);
  GlGraphRenderingParameters copy(source);
  expectSameSettings(source, copy);
  EXPECT_EQ(copy.getGraph(), g);
  copy.setLayoutName("changed");
  copy.setFontsPath("changed");
  copy.setBackgroundColor(Color(9, 9, 9));
  EXPECT_EQ(source.getLayoutName(), "otherLayout");
  EXPECT_EQ(source.getFontsPath(), "/fonts/");
  EXPECT_EQ(source.getBackgroundColor(), Color(1, 2, 3, 4));
  GlGraphRenderingParameters assigned;
  assigned = source;
  expectSameSettings(source, assigned);
  delete g;
}

} // namespace
