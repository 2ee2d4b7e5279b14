// "SquareBorderTex" (id 101): a node of a rooted tree drawn as a flat square inside a frame whose
// width and grey shading follow the node's level, so that the nested rectangles of a tree map show
// their nesting. The frame is evaluateBorderSize(level, node rectangle, 0) wide (at most 45 % of
// each side); it is shaded with a 256 x 1 grey gradient, dark at both ends and light in the
// middle, that runs once over all the tree's levels: each level owns a band of it in proportion
// to evaluateBorderSize(level), from its outer edge (the band's start) to its inner edge (the
// band's end). Inside the frame the node shows its colour or its texture. A graph that is not a
// rooted tree (a cycle, two roots, no node) is drawn as plain squares.
//
// What depends only on the tree (the tree test, the root, the levels, the band starts, the
// texture) is computed once per graph, in time linear in its nodes, and kept until a node or an
// edge is added to or removed from the graph, or the graph is destroyed; the glyph observes each
// graph it has drawn. A frame then costs hash look-ups and two sums per node, whatever the depth.
// Observer calls may come while another context is current, so they only queue the textures they
// drop; the next draw (and the glyph's destructor, which the view calls with its context current)
// deletes them.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "GlyphTools.h"
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>
#include <ombrix/Graph.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/ObservableGraph.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {
/// The root of a graph that is not a tree.
const node NOTATREE;
} // namespace

class SquareBorderTex : public Glyph, public GraphObserver {
public:
  struct TreeCache {
    bool isTree = false;
    node root = NOTATREE;
    /// Number of levels (a lone root gives 1).
    int height = 0;
    /// Level of every node reached from the root (the root 1); 0 for any other node.
    MutableContainer<int> levels;
    /// levelStart[L]: evaluateBorderSize(1) + ... + evaluateBorderSize(L - 1), summed in floats in
    /// that order, for L = 1 .. height + 1 (so levelStart[height + 1] is total).
    std::vector<float> levelStart;
    GLuint texture = 0;
    float quadCoef = 0, linCoef = 0, total = 0;

    TreeCache() { levels.setAll(0); }
  };

  explicit SquareBorderTex(GlyphContext *context) : Glyph(context), currentGraph(nullptr) {}

  ~SquareBorderTex() override {
    deleteStaleTextures();
    for (auto &entry : treeCaches) {
      deleteTexture(entry.second.texture);
      entry.first->removeGraphObserver(this);
    }
    treeCaches.clear();
  }

  void draw(node n) override {
    deleteStaleTextures();
    currentGraph = view->getGraph();
    float border = 0;
    const TreeCache *cache = nullptr;
    if (currentGraph != nullptr) {
      auto it = treeCaches.find(currentGraph);
      if (it == treeCaches.end()) {
        initializeNewGraph(currentGraph, n);
        it = treeCaches.find(currentGraph);
      }
      cache = &it->second;
      if (cache->isTree)
        border = evaluateBorderSize(cache->levels.get(n.id), RectangleArea(nodeSize(n)), 0);
    }
    drawSquare(n, border, cache);
  }

  /// The square rule.
  Coord getAnchor(const Coord &vector) const override { return glyphtools::squareAnchor(vector); }

  void addNode(Graph *g, const node) override { unInitializeNewGraph(g); }
  void addEdge(Graph *g, const edge) override { unInitializeNewGraph(g); }
  void delNode(Graph *g, const node) override { unInitializeNewGraph(g); }
  void delEdge(Graph *g, const edge) override { unInitializeNewGraph(g); }
  void destroy(Graph *g) override { unInitializeNewGraph(g); }

  /// Makes g's entry (n is the node being drawn) and observes g; for a tree, the root, the levels
  /// and the gradient texture. Answers whether g is a tree.
  bool initializeNewGraph(Graph *g, node n) {
    TreeCache &c = treeCaches[g];
    c.isTree = TreeTest::isTree(g);
    g->addGraphObserver(this);
    if (c.isTree) {
      // Up from the drawn node (any node when it is not one of g's: a meta-node's inside).
      node r = g->hasNode(n) ? n : g->getAnyNode();
      while (g->inDegree(r) != 0)
        r = g->getInNeighbour(r, 1);
      c.root = r;
      c.height = attributeNodeLevel(g, r, 1, c.levels);
      generateTexture(g);
    } else {
      c.root = NOTATREE;
      c.levels.setAll(0);
    }
    return c.isTree;
  }

  /// Sets the level of every node below n (n at depth, each child one more) and answers the
  /// height of n's subtree (a leaf counts 1). Iterative: trees may be as deep as they are large.
  /// A node already given a level is not entered again.
  int attributeNodeLevel(Graph *g, node n, int depth, MutableContainer<int> &levels) {
    int deepest = depth;
    std::vector<std::pair<node, int>> pending{{n, depth}};
    levels.set(n.id, depth);
    while (!pending.empty()) {
      std::pair<node, int> top = pending.back();
      pending.pop_back();
      deepest = std::max(deepest, top.second);
      node child;
      forEach (child, g->getOutNeighbours(top.first)) {
        if (levels.get(child.id) != 0)
          continue;
        levels.set(child.id, top.second + 1);
        pending.emplace_back(child, top.second + 1);
      }
    }
    return deepest - depth + 1;
  }

  /// The band starts and the gradient of g's tree: texel i (of 256) is the grey
  /// floor(1020 s (1 - s)) with s = i / 256, 0 at both ends and 255 in the middle.
  void generateTexture(Graph *g) {
    TreeCache &c = treeCaches[g];
    c.levelStart.assign(size_t(c.height) + 2, 0.0f);
    float total = 0;
    for (int i = 1; i <= c.height; ++i) {
      c.levelStart[size_t(i)] = total;
      total += evaluateBorderSize(i);
    }
    c.levelStart[size_t(c.height) + 1] = total;
    c.total = total;
    c.linCoef = 1020 / total;
    c.quadCoef = -(1020 / total) / total;

    // Each grey a 32-bit integer read with its bytes swapped: g reaches OpenGL as g * 2^24, about
    // g / 256 of full intensity.
    std::vector<GLuint> texels(256 * 3);
    for (int i = 0; i < 256; ++i) {
      double s = i / 256.0;
      GLuint grey = GLuint(1020.0 * s * (1.0 - s));
      texels[size_t(i) * 3] = texels[size_t(i) * 3 + 1] = texels[size_t(i) * 3 + 2] = grey;
    }
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &c.texture);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // The swapping must not outlive this upload: it would garble every later one in the context.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 256, 1, 0, GL_RGB, GL_UNSIGNED_INT, texels.data());
    glPopClientAttrib();
    setTextureParameters();
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  /// The frame of the given width (in the node's units, at most 45 % of each side) shaded with
  /// the node's band of the gradient, then the inside in the node's colour or texture.
  void drawSquare(node n, float border, const TreeCache *cache) {
    Size size = nodeSize(n);
    float bx = border > 0 && size[0] > 0 ? border / size[0] : 0.0f;
    float by = border > 0 && size[1] > 0 ? border / size[1] : 0.0f;
    bx = std::min(bx, 0.45f);
    by = std::min(by, 0.45f);
    const GLfloat A[3] = {-0.5f, 0.5f, 0}, B[3] = {0.5f, 0.5f, 0}, C[3] = {-0.5f, -0.5f, 0}, D[3] = {0.5f, -0.5f, 0};
    const GLfloat a[3] = {-0.5f + bx, 0.5f - by, 0}, b[3] = {0.5f - bx, 0.5f - by, 0},
                  c[3] = {-0.5f + bx, -0.5f + by, 0}, d[3] = {0.5f - bx, -0.5f + by, 0};

    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    // A frame of no width (not a tree, an empty rectangle) has nothing to show.
    if ((bx > 0 || by > 0) && cache != nullptr && cache->texture != 0 && cache->total > 0) {
      glBindTexture(GL_TEXTURE_2D, cache->texture);
      setTextureParameters();
      int level = cache->levels.get(n.id);
      float t = 0, v = evaluateBorderSize(level);
      if (level >= 1 && size_t(level) < cache->levelStart.size())
        t = cache->levelStart[size_t(level)];
      float s0 = t / cache->total, s1 = (t + v) / cache->total;
      glBegin(GL_TRIANGLE_STRIP);
      glNormal3f(0.0f, 0.0f, 1.0f);
      const GLfloat *strip[10] = {A, a, B, b, D, d, C, c, A, a};
      for (int i = 0; i < 10; ++i) {
        // The middle of the one row: at its edge (t = 0) GL_CLAMP with linear filtering mixes in
        // half the black border colour, and the frame would reach only half its brightness.
        glTexCoord2f(i % 2 == 0 ? s0 : s1, 0.5f);
        glVertex3fv(strip[i]);
      }
      glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glyphtools::setNodeMaterial(view, n, 0);
    glBegin(GL_POLYGON);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2fv(c);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2fv(d);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2fv(b);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2fv(a);
    glEnd();
    glEnable(GL_CULL_FACE);
  }

  /// Drops g's entry, queuing its texture for the next draw, and stops observing g.
  void unInitializeNewGraph(Graph *g) {
    auto it = treeCaches.find(g);
    if (it != treeCaches.end()) {
      if (it->second.texture != 0)
        staleTextures.push_back(it->second.texture);
      treeCaches.erase(it);
    }
    g->removeGraphObserver(this);
  }

  std::unordered_map<Graph *, TreeCache> treeCaches;
  Graph *currentGraph;

private:
  /// The node's size as the view draws it (absolute), the unit size when the view has none. Read
  /// through the view: painting never makes a property on the graph.
  Size nodeSize(node n) {
    SizeProperty *sizes = view->getNodeSizeProperty();
    Size s = sizes != nullptr ? sizes->getNodeValue(n) : Size(1, 1, 1);
    return Size(std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2]));
  }

  static void setTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  }

  static void deleteTexture(GLuint texture) {
    if (texture != 0 && glIsTexture(texture))
      glDeleteTextures(1, &texture);
  }

  void deleteStaleTextures() {
    for (GLuint texture : staleTextures)
      deleteTexture(texture);
    staleTextures.clear();
  }

  /// Textures of dropped entries, deleted when the view's context is sure to be current.
  std::vector<GLuint> staleTextures;
};

GLYPHPLUGIN(SquareBorderTex, "SquareBorderTex", "Dravon", "09/07/2004", "Textured square22", "1", "1", 101)
