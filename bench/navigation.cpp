// Working in the drawn network of the main window: selection, neighbourhoods, the pathways table,
// Find, and opening a meta-node in place and closing it again. Each model is opened through the
// window's dialog seam and drawn ("no particular pathway") once, untimed, in a shown window of
// 1024 x 768; every case then times one user action from its event to the view's redraw request
// (the view's draw only schedules a repaint; the repaint runs untimed between iterations).
//
//   Select/<model>/plain, /meta   select mode: a left press (untimed) and release on an ordinary
//                                 node, or on the meta-node of most nested nodes, of the top level;
//   Neighbours/<model>            neighbourhood mode: press and release on the ordinary node of
//                                 highest degree in the network, shown in the level holding it;
//   PathwayRow/<model>            a click on the pathways table's row "Transport, Inner Membrane"
//                                 (another row current before it, as after a person's earlier
//                                 click; the largest pathway where a model has no such row);
//   Find/<model>                  the Find dialog's "&Find" clicked with 100 identifiers typed
//                                 (the selection cleared, untimed, before each click);
//   Ungroup/<model>, Regroup/<model>  the strip's open button with the top level's meta-node of
//                                 most nested nodes selected, and the group button closing it
//                                 again; each iteration does both, timing one, then times the
//                                 relabelling of the tree of meta-levels that both end with
//                                 (labels_ms), which the rows "ungroup-only" and "regroup-only"
//                                 of the table leave out;
//   Labels/<model>                that relabelling alone, on the drawn tree.
// Counters: median_ms, nodes_walked (the nodes of every level of the drawing, at any depth: what
// the selection walks visit; the top level's for a select click, whose picking walks it),
// root_edges (at the start: every opening walks them), root_edges_added_per_cycle (edges an
// opening adds to the root and its closing leaves there), the picked node's degree, the nodes
// selected afterwards, the meta-node's inner nodes and edges and its degree, us_per_1k_nodes or
// us_per_1k_edges (the median time over what the action walks). The table at the end gives each
// action's median time, its ratio to the goal on iJO1366 (50 ms for the clicks and Find, 100 ms
// for ungroup and regroup) and its growth between models beside the growth of what it walks.
// Runs under Xvfb (bench/run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "FindMotifForm.h"
#include "MainWindowModels.h"
#include "Skarel.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/OmbrixLib.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

using bench::ModelChooser;
using bench::modelPath;
const auto &models = bench::windowModels;
std::string shortName(const std::string &file) {
  const std::string first = file.substr(0, file.find('_'));
  return first == "ecoli" ? "textbook" : first;
}
const char *const transportRow = "Transport, Inner Membrane";

GraphProperty *metaGraphsOf(Graph *g) { return dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph")); }
Graph *innerOf(Graph *g, node n) {
  GraphProperty *m = metaGraphsOf(g);
  return m != nullptr ? m->getNodeValue(n) : nullptr;
}

/// Every level of the drawing under top (top first), each once.
std::vector<Graph *> levelsOf(Graph *top) {
  std::vector<Graph *> levels{top};
  std::unordered_set<Graph *> seen{top};
  for (size_t i = 0; i < levels.size(); ++i) {
    node n;
    forEach(n, levels[i]->getAllNodes()) if (Graph *s = innerOf(levels[i], n); s != nullptr && seen.insert(s).second)
        levels.push_back(s);
  }
  return levels;
}

/// The ordinary nodes nested under n at any depth (n itself when ordinary).
unsigned nestedOrdinary(Graph *g, node n) {
  Graph *s = innerOf(g, n);
  if (s == nullptr)
    return 1;
  unsigned count = 0;
  for (Graph *level : levelsOf(s)) {
    node m;
    forEach(m, level->getAllNodes()) count += innerOf(level, m) == nullptr;
  }
  return count;
}

/// A model opened and drawn in its own shown window, kept for every case on it.
struct Drawn {
  std::unique_ptr<Skarel> window;
  Graph *network = nullptr;
  unsigned nodesWalked = 0, topNodes = 0;
  bool ok = false;
};

std::map<std::string, std::unique_ptr<Drawn>> drawnModels;

Drawn &drawn(const std::string &file) {
  auto &slot = drawnModels[file];
  if (slot)
    return *slot;
  slot = std::make_unique<Drawn>();
  Drawn &d = *slot;
  d.window = std::make_unique<Skarel>();
  Skarel &w = *d.window;
  w.setUserDialogs(std::make_unique<ModelChooser>(modelPath(file)));
  w.resize(1024, 768);
  w.show();
  (void)QTest::qWaitForWindowExposed(&w);
  w.fileOpen();
  QApplication::processEvents();
  w.view(QString());
  QApplication::processEvents();
  if (w.quotient == nullptr)
    return d;
  d.network = w.quotient->getRootGraph();
  d.topNodes = w.quotient->nbNodes();
  for (Graph *level : levelsOf(w.quotient))
    d.nodesWalked += level->nbNodes();
  d.ok = true;
  return d;
}

void releaseDrawn() {
  for (auto &[file, d] : drawnModels) {
    if (!d->window)
      continue;
    Graph *root = d->window->quotient != nullptr ? d->window->quotient->getRootGraph() : nullptr;
    Graph *reference = d->window->inputGraph;
    d->window.reset();
    delete root;
    delete reference;
  }
  drawnModels.clear();
}

/// The selection that g sees, or null (none made here: a level may have its own or see an
/// ancestor's).
BooleanProperty *selectionOf(Graph *g) { return dynamic_cast<BooleanProperty *>(g->getProperty("viewSelection")); }

/// How many nodes are selected in the levels of the drawing under top, each counted once.
double selectedCount(Graph *top) {
  std::unordered_set<node> selected;
  for (Graph *level : levelsOf(top))
    if (BooleanProperty *selection = selectionOf(level)) {
      node n;
      forEach(n, level->getAllNodes()) if (selection->getNodeValue(n)) selected.insert(n);
    }
  return double(selected.size());
}

/// Shows g in the main view, centred (as going inside a meta-node does).
void showLevel(Skarel &w, Graph *g) {
  w.graph = g;
  GlGraphRenderingParameters parameters = w.viewGraphWidget->getRenderingParameters();
  parameters.setGraph(g);
  w.viewGraphWidget->setRenderingParameters(parameters);
  w.viewGraphWidget->centerScene();
  w.viewGraphWidget->draw();
  QApplication::processEvents();
}

QPoint centreOf(Skarel &w, node n) {
  const Coord p = w.viewGraphWidget->worldToWidget(w.graph->getProperty<LayoutProperty>("viewLayout")->getNodeValue(n));
  return QPoint(int(p[0] + 0.5f), int(p[1] + 0.5f));
}

bool picks(Skarel &w, node n) {
  const QPoint at = centreOf(w, n);
  ElementType type = NODE;
  node picked;
  edge e;
  return QRect(QPoint(0, 0), w.viewGraphWidget->size()).contains(at) &&
         w.viewGraphWidget->doSelect(at.x(), at.y(), type, picked, e) && type == NODE && picked == n;
}

/// Brings n under its own centre in the view: centred on it, zoomed in until a click there picks
/// it. False when no zoom does.
bool bringUnderPointer(Skarel &w, node n) {
  if (picks(w, n))
    return true;
  for (int step = 0; step < 40; ++step) {
    const QPoint at = centreOf(w, n);
    w.viewGraphWidget->centerOn(at.x(), at.y());
    if (picks(w, n))
      return true;
    const QPoint middle = centreOf(w, n);
    w.viewGraphWidget->zoomAt(1.6, middle.x(), middle.y());
  }
  return picks(w, n);
}

void press(QWidget *widget, QPoint at) { QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at); }
void release(QWidget *widget, QPoint at) { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at); }

double secondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

/// One time per iteration, in seconds.
using Laps = std::vector<double>;

/// Adds the time since begin to seconds and gives it as the iteration's time.
void lap(benchmark::State &state, Laps &seconds, std::chrono::steady_clock::time_point begin) {
  const double t = secondsSince(begin);
  seconds.push_back(t);
  state.SetIterationTime(t);
}

double medianOf(Laps laps) {
  if (laps.empty())
    return 0;
  std::sort(laps.begin(), laps.end());
  const size_t half = laps.size() / 2;
  return laps.size() % 2 == 1 ? laps[half] : (laps[half - 1] + laps[half]) / 2;
}

/// "<action>/<model>" -> mean milliseconds and what the action walked.
struct Row {
  double ms = -1, walked = 0;
};
std::map<std::string, Row> rows;

void record(benchmark::State &state, const std::string &action, const std::string &file, const Laps &seconds,
            double walked, const char *per) {
  const double ms = 1000 * medianOf(seconds);
  rows[action + "/" + shortName(file)] = Row{ms, walked};
  state.counters["median_ms"] = ms;
  state.counters[per] = walked > 0 ? 1000 * ms / (walked / 1000) : 0;
}

/// Records an action that selects: the nodes selected afterwards, and its time over the nodes of
/// every level, which the selection walks.
void recordSelecting(benchmark::State &state, const std::string &action, const std::string &file, const Laps &seconds,
                     const Drawn &d, double selected) {
  state.counters["selected"] = selected;
  state.counters["nodes_walked"] = d.nodesWalked;
  record(state, action, file, seconds, d.nodesWalked, "us_per_1k_nodes");
}

// --- Selection, neighbourhood, pathways table, Find -----------------------------------------

/// Press and release on a node of the level shown, in the mode `enter` sets; only the release timed.
template <class Choose>
void clickInMode(benchmark::State &state, Drawn &d, void (Skarel::*enter)(), Choose choose, Laps &seconds) {
  Skarel &w = *d.window;
  node n = choose();
  if (!n.isValid() || !bringUnderPointer(w, n)) {
    state.SkipWithError("no node to click");
    return;
  }
  (w.*enter)();
  const QPoint at = centreOf(w, n);
  for (auto _ : state) {
    press(w.viewGraphWidget, at);
    const auto begin = std::chrono::steady_clock::now();
    release(w.viewGraphWidget, at);
    lap(state, seconds, begin);
    QApplication::processEvents(); // the repaint
  }
}

void Select(benchmark::State &state, Drawn &d, const std::string &file, bool metaNode) {
  Skarel &w = *d.window;
  showLevel(w, w.quotient);
  node picked;
  auto choose = [&]() {
    node best;
    unsigned bestCount = 0;
    node n;
    forEach(n, w.quotient->getAllNodes()) {
      const bool meta = innerOf(w.quotient, n) != nullptr;
      if (meta != metaNode)
        continue;
      if (!metaNode) {
        if (picks(w, n))
          return picked = n;
        if (!best.isValid())
          best = n;
        continue;
      }
      const unsigned count = nestedOrdinary(w.quotient, n);
      if (count > bestCount)
        best = n, bestCount = count;
    }
    return picked = best;
  };
  Laps seconds;
  clickInMode(state, d, &Skarel::selectNode, choose, seconds);
  if (picked.isValid() && (selectionOf(w.quotient) == nullptr || !selectionOf(w.quotient)->getNodeValue(picked)))
    state.SkipWithError("the click did not select the node");
  w.unselect();
  state.counters["nodes_walked"] = w.quotient->nbNodes(); // the picking walks the shown level
  record(state, metaNode ? "select-meta" : "select", file, seconds, w.quotient->nbNodes(), "us_per_1k_nodes");
}

void Neighbours(benchmark::State &state, Drawn &d, const std::string &file) {
  Skarel &w = *d.window;
  // The ordinary node of highest degree in the network, and the level of the drawing holding it.
  node h;
  unsigned degree = 0;
  node n;
  forEach(n, d.network->getAllNodes()) if (innerOf(d.network, n) == nullptr && d.network->inOutDegree(n) > degree)
      h = n,
      degree = d.network->inOutDegree(n);
  Graph *holder = nullptr;
  for (Graph *level : levelsOf(w.quotient))
    if (level->hasNode(h))
      holder = level;
  if (holder == nullptr) {
    state.SkipWithError("the node of highest degree is not drawn");
    return;
  }
  showLevel(w, holder);
  Laps seconds;
  clickInMode(
      state, d, &Skarel::neighborSelection, [&]() { return h; }, seconds);
  const double found = selectedCount(w.quotient);
  if (selectionOf(holder) == nullptr || !selectionOf(holder)->getNodeValue(h))
    state.SkipWithError("the click did not select the node");
  w.unselect();
  showLevel(w, w.quotient);
  std::string id = d.network->getProperty<StringProperty>("id")->getNodeValue(h);
  state.SetLabel(id);
  state.counters["degree"] = degree;
  recordSelecting(state, "neighbours", file, seconds, d, found);
}

void PathwayRow(benchmark::State &state, Drawn &d, const std::string &file) {
  Skarel &w = *d.window;
  showLevel(w, w.quotient);
  QTableWidget *table = w.pathwaysTable;
  int row = -1, largestRow = -1;
  unsigned largest = 0;
  for (int r = 0; r < table->rowCount(); ++r) {
    QTableWidgetItem *item = table->item(r, 0);
    if (item == nullptr)
      continue;
    if (item->text() == transportRow)
      row = r;
    Graph *p;
    forEach(p, w.inputGraph->getDirectSubGraphs()) if (p->getName() == item->text().toStdString() &&
                                                       p->nbNodes() > largest) largest = p->nbNodes(),
                                                                               largestRow = r;
  }
  if (row < 0)
    row = largestRow;
  if (row < 0) {
    state.SkipWithError("no pathway row");
    return;
  }
  QTableWidgetItem *item = table->item(row, 0);
  const std::string pathway = item->text().toStdString();
  const int other = row > 0 ? row - 1 : row + 1;
  Laps seconds;
  for (auto _ : state) {
    table->blockSignals(true);
    table->setCurrentCell(other, 0);
    table->blockSignals(false);
    table->scrollToItem(item);
    QApplication::processEvents();
    const QPoint at = table->visualItemRect(item).center();
    const auto begin = std::chrono::steady_clock::now();
    press(table->viewport(), at);
    release(table->viewport(), at);
    lap(state, seconds, begin);
    QApplication::processEvents();
  }
  const double found = selectedCount(w.quotient);
  if (w.pathwayslineEdit->text().toStdString() != pathway)
    state.SkipWithError("the click did not reach the pathway");
  w.unselect();
  state.SetLabel(pathway);
  recordSelecting(state, "pathway-row", file, seconds, d, found);
}

void Find(benchmark::State &state, Drawn &d, const std::string &file) {
  Skarel &w = *d.window;
  showLevel(w, w.quotient);
  // 100 identifiers spread over the network's ordinary nodes (fewer on a smaller network).
  std::vector<std::string> ids;
  StringProperty *idOf = d.network->getProperty<StringProperty>("id");
  node n;
  forEach(n, d.network->getAllNodes()) if (innerOf(d.network, n) == nullptr && !idOf->getNodeValue(n).empty())
      ids.push_back(idOf->getNodeValue(n));
  const size_t step = std::max<size_t>(1, ids.size() / 100);
  QStringList wanted;
  for (size_t i = 0; i < ids.size() && wanted.size() < 100; i += step)
    wanted << QString::fromStdString(ids[i]);
  w.findOccurence();
  FindMotifForm *dialog = w.findMotif;
  if (dialog == nullptr) {
    state.SkipWithError("no Find dialog");
    return;
  }
  (void)QTest::qWaitForWindowExposed(dialog);
  dialog->lineEdit1->setText(wanted.join(","));
  const QPoint at = dialog->findmotifButton->rect().center();
  Laps seconds;
  for (auto _ : state) {
    w.unselect();
    QApplication::processEvents();
    const auto begin = std::chrono::steady_clock::now();
    QTest::mouseClick(dialog->findmotifButton, Qt::LeftButton, Qt::NoModifier, at);
    lap(state, seconds, begin);
    QApplication::processEvents();
  }
  const double found = selectedCount(w.quotient);
  w.unselect();
  dialog->close();
  state.counters["identifiers"] = wanted.size();
  recordSelecting(state, "find", file, seconds, d, found);
}

// --- Ungroup and regroup --------------------------------------------------------------------

/// The top level's meta-node of most nested nodes, selected alone.
node selectLargestMetaNode(Skarel &w) {
  node best;
  unsigned bestCount = 0;
  node n;
  forEach(n, w.quotient->getAllNodes()) {
    if (innerOf(w.quotient, n) == nullptr)
      continue;
    const unsigned count = nestedOrdinary(w.quotient, n);
    if (count > bestCount)
      best = n, bestCount = count;
  }
  w.unselect();
  if (best.isValid())
    w.quotient->getProperty<BooleanProperty>("viewSelection")->setNodeValue(best, true);
  return best;
}

void Group(benchmark::State &state, Drawn &d, const std::string &file, bool timeRegroup) {
  Skarel &w = *d.window;
  showLevel(w, w.quotient);
  const unsigned edgesBefore = d.network->nbEdges();
  unsigned inner = 0, innerEdges = 0, metaDegree = 0;
  Laps seconds, labels;
  for (auto _ : state) {
    const node m = selectLargestMetaNode(w);
    Graph *inside = innerOf(w.quotient, m);
    if (inside == nullptr) {
      state.SkipWithError("no meta-node");
      break;
    }
    inner = inside->nbNodes();
    innerEdges = inside->nbEdges();
    metaDegree = w.quotient->inOutDegree(m);
    const size_t records = w.stackOfStates->size();
    auto begin = std::chrono::steady_clock::now();
    w.openClusterButton->click();
    const double opening = secondsSince(begin);
    QApplication::processEvents();
    if (w.stackOfStates->size() != records + 1 || w.quotient->hasNode(m)) {
      state.SkipWithError("the meta-node was not opened");
      break;
    }
    begin = std::chrono::steady_clock::now();
    w.groupClusterButton->click();
    const double closing = secondsSince(begin);
    QApplication::processEvents();
    if (w.stackOfStates->size() != records || !w.quotient->hasNode(m)) {
      state.SkipWithError("the meta-node was not closed");
      break;
    }
    const double t = timeRegroup ? closing : opening;
    seconds.push_back(t);
    state.SetIterationTime(t);
    // The relabelling that both end with, on the same tree, apart.
    begin = std::chrono::steady_clock::now();
    w.initDist();
    labels.push_back(secondsSince(begin));
  }
  w.unselect();
  state.counters["inner_nodes"] = inner;
  state.counters["inner_edges"] = innerEdges;
  state.counters["meta_degree"] = metaDegree;
  state.counters["root_edges"] = edgesBefore;
  // Edges an opening adds to the root and its closing leaves there, per cycle.
  state.counters["root_edges_added_per_cycle"] =
      double(d.network->nbEdges() - edgesBefore) / double(state.iterations());
  const char *action = timeRegroup ? "regroup" : "ungroup";
  record(state, action, file, seconds, edgesBefore, "us_per_1k_edges");
  state.counters["labels_ms"] = 1000 * medianOf(labels);
  rows[std::string(action) + "-only/" + shortName(file)] =
      Row{1000 * (medianOf(seconds) - medianOf(labels)), double(edgesBefore)};
}

void Labels(benchmark::State &state, Drawn &d, const std::string &file) {
  Laps seconds;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    d.window->initDist();
    lap(state, seconds, begin);
  }
  state.counters["tree_nodes"] = d.window->hierarchy != nullptr ? d.window->hierarchy->nbNodes() : 0;
  record(state, "labels", file, seconds, d.nodesWalked, "us_per_1k_nodes");
}

void printTable() {
  std::printf("\nActions in the drawn network: median ms from event to redraw request, ratio to the goal on "
              "iJO1366, and growth textbook -> iMM904 -> iJO1366 of the time beside that of what it walks\n");
  std::printf("%-12s %9s %9s %9s %8s %16s %16s\n", "action", "textbook", "iMM904", "iJO1366", "x_goal", "time_growth",
              "walked_growth");
  const std::pair<const char *, double> actions[] = {
      {"select", 50},   {"select-meta", 50}, {"neighbours", 50},    {"pathway-row", 50},   {"find", 50},
      {"ungroup", 100}, {"regroup", 100},    {"ungroup-only", 100}, {"regroup-only", 100}, {"labels", 100}};
  for (const auto &[action, goal] : actions) {
    Row r[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
      auto it = rows.find(std::string(action) + "/" + shortName(models[i]));
      if (it != rows.end())
        r[i] = it->second, any = true;
    }
    if (!any)
      continue;
    auto ms = [](const Row &x) -> std::string {
      if (x.ms < 0)
        return "-";
      char t[32];
      std::snprintf(t, sizeof t, "%.3f", x.ms);
      return t;
    };
    auto growth = [](double a, double b, double c) -> std::string {
      if (a <= 0 || b <= 0 || c <= 0)
        return "-";
      char t[48];
      std::snprintf(t, sizeof t, "%.1f / %.1f", b / a, c / b);
      return t;
    };
    char ratio[32] = "-";
    if (r[2].ms >= 0)
      std::snprintf(ratio, sizeof ratio, "%.3f", r[2].ms / goal);
    std::printf("%-12s %9s %9s %9s %8s %16s %16s\n", action, ms(r[0]).c_str(), ms(r[1]).c_str(), ms(r[2]).c_str(),
                ratio, growth(r[0].ms, r[1].ms, r[2].ms).c_str(),
                growth(r[0].walked, r[1].walked, r[2].walked).c_str());
  }
  for (const char *file : models)
    if (auto it = drawnModels.find(file); it != drawnModels.end() && it->second->ok)
      std::printf("%-10s nodes at every level %u, top level %u, root edges %u\n", shortName(file).c_str(),
                  it->second->nodesWalked, it->second->topNodes, it->second->network->nbEdges());
}

} // namespace

int main(int argc, char **argv) {
  return bench::windowBenchmarkMain(
      argc, argv,
      [] {
        for (const char *file : models) {
          const std::string m = shortName(file), f = file;
          // Fixed rounds: every round repaints the view (untimed), which takes long on a large model.
          // Every case runs on the model drawn for it, and is skipped when nothing was drawn.
          auto add = [&](const std::string &name, auto run, int rounds) {
            benchmark::RegisterBenchmark(name.c_str(),
                                         [f, run](benchmark::State &s) {
                                           Drawn &d = drawn(f);
                                           if (!d.ok)
                                             s.SkipWithError("nothing drawn");
                                           else
                                             run(s, d);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(rounds);
          };
          add(
              "Select/" + m + "/plain", [f](benchmark::State &s, Drawn &d) { Select(s, d, f, false); }, 30);
          add(
              "Select/" + m + "/meta", [f](benchmark::State &s, Drawn &d) { Select(s, d, f, true); }, 30);
          add(
              "Neighbours/" + m, [f](benchmark::State &s, Drawn &d) { Neighbours(s, d, f); }, 30);
          add(
              "PathwayRow/" + m, [f](benchmark::State &s, Drawn &d) { PathwayRow(s, d, f); }, 30);
          add(
              "Find/" + m, [f](benchmark::State &s, Drawn &d) { Find(s, d, f); }, 30);
          add(
              "Ungroup/" + m, [f](benchmark::State &s, Drawn &d) { Group(s, d, f, false); }, 10);
          add(
              "Regroup/" + m, [f](benchmark::State &s, Drawn &d) { Group(s, d, f, true); }, 10);
          add(
              "Labels/" + m, [f](benchmark::State &s, Drawn &d) { Labels(s, d, f); }, 30);
        }
      },
      [] {
        printTable();
        releaseDrawn();
      });
}
