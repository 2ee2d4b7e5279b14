// The mixed-model coordinate engine (see MixedModelDrawing.h).
#include <ombrix/MixedModelDrawing.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <ombrix/ForEach.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>

namespace obx {

namespace {

/// The entry of key, or the type's default when absent (never stored).
template <typename Map> typename Map::mapped_type read(const Map &m, const typename Map::key_type &key) {
  auto it = m.find(key);
  return it == m.end() ? typename Map::mapped_type() : it->second;
}

template <typename Map>
const typename Map::mapped_type &readRef(const Map &m, const typename Map::key_type &key) {
  static const typename Map::mapped_type none{};
  auto it = m.find(key);
  return it == m.end() ? none : it->second;
}

float trunc(float x) { return std::trunc(x); }

} // namespace

void MixedModelDrawing::clear() {
  partition.clear();
  partitionRank.clear();
  edgesIn.clear();
  edgesOut.clear();
  outLeft.clear();
  outRight.clear();
  inLeft.clear();
  inRight.clear();
  outPoints.clear();
  inPoints.clear();
  outPoint.clear();
  nodeCoords.clear();
  boxSizes.setAll(Coord(0, 0, 0));
  contour.clear();
}

bool MixedModelDrawing::setPartition(const std::vector<std::vector<node>> &parts) {
  partition.clear();
  partitionRank.clear();
  size_t count = 0;
  bool sound = !parts.empty() && parts[0].size() >= 2;
  for (unsigned k = 0; sound && k < parts.size(); ++k) {
    if (parts[k].empty())
      sound = false;
    for (node v : parts[k]) {
      if (map == nullptr || !map->hasNode(v) || !partitionRank.emplace(v, k).second) {
        sound = false;
        break;
      }
      ++count;
    }
  }
  if (!sound || map == nullptr || count != map->nbNodes()) {
    partitionRank.clear();
    return false;
  }
  partition = parts;
  return true;
}

unsigned MixedModelDrawing::rankOf(node n) const { return read(partitionRank, n); }

Coord MixedModelDrawing::coordOf(node n) const { return read(nodeCoords, n); }

edge MixedModelDrawing::existEdge(node u, node v) const {
  const edge e = map->findEdge(u, v);
  return e.isValid() ? e : map->findEdge(v, u);
}

node MixedModelDrawing::leftV(unsigned k) const {
  if (k >= partition.size() || partition[k].empty())
    return node();
  const node f = partition[k].front();
  const std::vector<edge> &in = readRef(edgesIn, f);
  return in.empty() ? node() : map->getOtherEnd(in.front(), f);
}

node MixedModelDrawing::rightV(unsigned k) const {
  if (k >= partition.size() || partition[k].empty())
    return node();
  const node l = partition[k].back();
  const std::vector<edge> &in = readRef(edgesIn, l);
  return in.empty() ? node() : map->getOtherEnd(in.back(), l);
}

MixedModelDrawing::Outcome MixedModelDrawing::assignInOutPoints(PluginProgress *progress) {
  contour.clear();
  const unsigned K = static_cast<unsigned>(partition.size());
  for (unsigned k = 0; k < K; ++k) {
    if (progress != nullptr && progress->progress(950 + static_cast<int>((40 * k) / K), 1000) != OBX_CONTINUE)
      return STOPPED;
    const std::vector<node> &part = partition[k];
    const size_t p = part.size();
    size_t clAt = contour.size(), crAt = contour.size();
    if (k >= 1) {
      std::set<node> firstNeighbours, lastNeighbours;
      node w;
      forEach(w, map->getAllNeighbours(part.front())) firstNeighbours.insert(w);
      forEach(w, map->getAllNeighbours(part.back())) lastNeighbours.insert(w);
      for (size_t i = 0; i + 1 < contour.size(); ++i)
        if (firstNeighbours.count(contour[i])) {
          clAt = i;
          break;
        }
      if (clAt == contour.size())
        return BROKEN;
      for (size_t j = contour.size() - 1; j > clAt; --j)
        if (lastNeighbours.count(contour[j])) {
          crAt = j;
          break;
        }
      if (crAt == contour.size())
        return BROKEN;
    }
    const node cl = k >= 1 ? contour[clAt] : node();
    const node cr = k >= 1 ? contour[crAt] : node();
    for (size_t i = 0; i < p; ++i) {
      const node v = part[i];
      const node before = i > 0 ? part[i - 1] : node();
      const node after = i + 1 < p ? part[i + 1] : node();
      // Split the rotation into one stretch of in-edges and one of out-edges.
      std::vector<edge> inList, outList, run;
      enum { NONE, IN, OUT } state = NONE;
      unsigned nIn = 0, nOut = 0;
      edge e;
      forEach(e, map->getIncidentEdges(v)) {
        const node w = map->getOtherEnd(e, v);
        if (w == v)
          continue;
        const unsigned r = rankOf(w);
        bool isIn;
        if (r < k)
          isIn = true;
        else if (r > k)
          isIn = false;
        else if (w == before || w == after)
          isIn = true;
        else
          continue;
        if (isIn) {
          ++nIn;
          if (state == OUT) {
            outList.insert(outList.begin(), run.begin(), run.end());
            run.clear();
          }
          state = IN;
        } else {
          ++nOut;
          if (state == IN) {
            inList.insert(inList.begin(), run.begin(), run.end());
            run.clear();
          }
          state = OUT;
        }
        run.push_back(e);
      }
      if (state == IN)
        inList.insert(inList.begin(), run.begin(), run.end());
      else if (state == OUT)
        outList.insert(outList.begin(), run.begin(), run.end());
      // Turn the in-list so that it runs from left to right.
      if (k >= 1) {
        auto at = [&](node w) {
          for (size_t j = 0; j < inList.size(); ++j)
            if (map->getOtherEnd(inList[j], v) == w)
              return j;
          return inList.size();
        };
        if (i == 0) {
          const size_t j = at(cl);
          if (j == inList.size())
            return BROKEN;
          std::rotate(inList.begin(), inList.begin() + j, inList.end());
        } else if (i + 1 == p) {
          const size_t j = at(cr);
          if (j == inList.size())
            return BROKEN;
          std::rotate(inList.begin(), inList.begin() + j + 1, inList.end());
        } else {
          size_t j = at(before);
          if (j < inList.size())
            std::rotate(inList.begin(), inList.begin() + j, inList.end());
          else if ((j = at(after)) < inList.size())
            std::rotate(inList.begin(), inList.begin() + j + 1, inList.end());
        }
      }
      // Out-point arms: a takes the smaller half, b the larger; a lone in-edge raises its side.
      const float x = (static_cast<float>(nOut) - 1.f) * 0.5f;
      const int t = static_cast<int>(trunc(x));
      const int a = std::max(t, 0);
      const int b = t + (static_cast<float>(t) != x ? 1 : 0);
      int L = a, R = b, leftLift = 0, rightLift = 0;
      const bool joinedBefore = before.isValid() && existEdge(v, before).isValid();
      const bool joinedAfter = after.isValid() && existEdge(v, after).isValid();
      if (nIn >= 2) {
        leftLift = rightLift = 1;
      } else if (nIn == 1) {
        if (i == 0 && k == 0) {
          L = b, R = a, rightLift = 1;
        } else if (i + 1 == p && k == 0) {
          leftLift = 1;
        } else if (i == 0) {
          leftLift = 1;
        } else if (i + 1 == p) {
          L = b, R = a, rightLift = 1;
        } else if (!joinedBefore) {
          L = b, R = a, rightLift = 1;
        } else if (!joinedAfter) {
          leftLift = 1;
        }
      }
      outLeft[v] = L;
      outRight[v] = R;
      if (nOut >= 1) {
        std::vector<Coord> &points = outPoints[v];
        for (int j = 0; j < L; ++j)
          points.push_back(Coord(static_cast<float>(j - L), static_cast<float>(leftLift + j), 0));
        points.push_back(Coord(0, static_cast<float>(std::max(R + rightLift - 1, L + leftLift - 1)), 0));
        for (int m = 1; m <= R; ++m)
          points.push_back(Coord(static_cast<float>(m), static_cast<float>(rightLift + R - m), 0));
      }
      // Claims: the left contour neighbour gives its rightmost free out-point, the others their
      // leftmost.
      if (k >= 1 && (i == 0 || i + 1 == p)) {
        for (edge in : inList) {
          const node w = map->getOtherEnd(in, v);
          if (rankOf(w) >= k)
            continue;
          auto free = outPoints.find(w);
          if (free == outPoints.end() || free->second.empty())
            return BROKEN;
          if (i == 0 && w == cl) {
            outPoint[in] = free->second.back();
            free->second.pop_back();
          } else {
            outPoint[in] = free->second.front();
            free->second.erase(free->second.begin());
          }
        }
      }
      // In-points: a valley under the node for four in-edges or more.
      const int q = nIn >= 3 ? static_cast<int>(nIn - 3) / 2 : 0;
      const int r = nIn >= 3 ? static_cast<int>(nIn - 2) / 2 : 0;
      inLeft[v] = q;
      inRight[v] = r;
      for (size_t j = 0; j < inList.size(); ++j) {
        Coord point(0, 0, 0);
        if (nIn >= 4) {
          const int jj = static_cast<int>(j);
          if (jj == 0)
            point = Coord(static_cast<float>(-q), 0, 0);
          else if (jj <= q)
            point = Coord(static_cast<float>(jj - q - 1), static_cast<float>(-jj), 0);
          else if (jj == q + 1)
            point = Coord(0, static_cast<float>(-r), 0);
          else if (jj <= q + 1 + r)
            point = Coord(static_cast<float>(jj - q - 1), static_cast<float>(jj - q - 1 - r - 1), 0);
          else
            point = Coord(static_cast<float>(r), 0, 0);
        }
        inPoints[inList[j]].push_back(point);
      }
      edgesIn[v] = inList;
      edgesOut[v].assign(outList.rbegin(), outList.rend());
    }
    if (k == 0) {
      contour = part;
    } else {
      contour.erase(contour.begin() + clAt + 1, contour.begin() + crAt);
      contour.insert(contour.begin() + clAt + 1, part.begin(), part.end());
    }
  }
  return DONE;
}

MixedModelDrawing::Outcome MixedModelDrawing::computeCoords(SizeProperty *sizes) {
  nodeCoords.clear();
  boxSizes.setAll(Coord(0, 0, 0));
  node n;
  forEach(n, map->getAllNodes()) {
    const Size s = sizes->getNodeValue(n);
    boxSizes.set(n.id, Coord(s.getW() + settings.boxMargin, s.getH(), 1));
  }
  if (partition.empty())
    return BROKEN;
  auto W = [&](node v) { return boxSizes.get(v.id).getX(); };
  auto H = [&](node v) { return boxSizes.get(v.id).getY(); };
  auto halfLeft = [&](node v) { return std::max(W(v) / 2, static_cast<float>(read(outLeft, v))); };
  auto halfRight = [&](node v) { return std::max(W(v) / 2, static_cast<float>(read(outRight, v))); };
  auto X = [&](node v) -> float & { return nodeCoords[v][0]; };
  // Part 0: each node's x is its distance from the one before.
  const std::vector<node> &base = partition[0];
  for (size_t i = 0; i < base.size(); ++i) {
    const float x = i == 0 ? halfLeft(base[0]) : halfLeft(base[i]) + halfRight(base[i - 1]) + settings.spacing;
    nodeCoords[base[i]] = Coord(x, 0, 0);
  }
  std::vector<node> line = base;
  std::map<node, node> anchorOf;
  for (unsigned k = 1; k < partition.size(); ++k) {
    const std::vector<node> &part = partition[k];
    const node cl = leftV(k), cr = rightV(k);
    const size_t clAt = std::find(line.begin(), line.end(), cl) - line.begin();
    if (clAt >= line.size())
      return BROKEN;
    const size_t crAt = std::find(line.begin() + clAt + 1, line.end(), cr) - line.begin();
    if (crAt >= line.size())
      return BROKEN;
    // Height of the covered stretch; offsets of its nodes made relative to cl.
    float Y = nodeCoords[cl].getY() + H(cl) / 2;
    float sum = 0;
    for (size_t j = clAt + 1; j <= crAt; ++j) {
      const node c = line[j];
      Y = std::max(Y, nodeCoords[c].getY() + H(c) / 2);
      sum += X(c);
      X(c) = sum;
    }
    float D = 0;
    for (node u : part)
      D = std::max(D, trunc(std::max(H(u) / 2, static_cast<float>(read(inRight, u)))));
    for (node u : part)
      nodeCoords[u] = Coord(0, D + Y + settings.spacing, 0);
    const std::vector<edge> &firstIn = readRef(edgesIn, part.front());
    const std::vector<edge> &lastIn = readRef(edgesIn, part.back());
    if (firstIn.empty() || lastIn.empty())
      return BROKEN;
    const float dl = trunc(read(outPoint, firstIn.front()).getX());
    const float dr = trunc(read(outPoint, lastIn.back()).getX());
    node anchor;
    if (firstIn.size() <= 2) {
      float S = 0;
      for (size_t j = 0; j < part.size(); ++j) {
        const node u = part[j];
        const float x = j == 0 ? dl + halfLeft(u) : halfLeft(u) + trunc(halfRight(part[j - 1])) + 1;
        X(u) = x;
        S += x;
      }
      X(cr) = std::max(halfRight(part.back()) - dr, X(cr) - S);
      anchor = part.front();
    } else {
      if (part.size() != 1)
        return BROKEN;
      const node v = part.front();
      const int q = read(inLeft, v);
      int count = 1;
      size_t cmAt = clAt;
      for (size_t j = clAt + 1; j <= crAt; ++j) {
        cmAt = j;
        if (existEdge(line[j], v).isValid())
          ++count;
        if (count >= q + 2)
          break;
      }
      if (count < 1 || static_cast<size_t>(count - 1) >= firstIn.size())
        return BROKEN;
      const node cm = line[cmAt];
      const float A = read(outPoint, firstIn[count - 1]).getX() + X(cm);
      X(v) = std::max(A, halfLeft(v) + dl);
      const float shift = X(v) - A;
      if (shift > 0)
        for (size_t j = cmAt; j <= crAt; ++j)
          X(line[j]) += shift;
      const float extra = settings.shiftCountsTwice && shift > 0 ? shift : 0;
      X(cr) = std::max(X(cr) + extra - X(v), halfRight(v) - dr);
      anchor = v;
    }
    const float offset = X(anchor);
    for (size_t j = clAt + 1; j < crAt; ++j) {
      X(line[j]) -= offset;
      anchorOf[line[j]] = anchor;
    }
    line.erase(line.begin() + clAt + 1, line.begin() + crAt);
    line.insert(line.begin() + clAt + 1, part.begin(), part.end());
  }
  // Absolute x: along the final contour, then down the anchors.
  std::set<node> onContour;
  float sum = 0;
  for (node c : line) {
    sum += X(c);
    X(c) = sum;
    onContour.insert(c);
  }
  for (size_t k = partition.size(); k-- > 0;)
    for (node u : partition[k]) {
      if (onContour.count(u))
        continue;
      auto a = anchorOf.find(u);
      if (a != anchorOf.end())
        X(u) += X(a->second);
    }
  return DONE;
}

std::vector<Coord> MixedModelDrawing::bends(edge e) const {
  std::vector<Coord> out;
  const node S = map->getEdgeSource(e), T = map->getEdgeTarget(e);
  const unsigned rs = rankOf(S), rt = rankOf(T);
  if (rs == rt)
    return out;
  const node upper = rs > rt ? S : T, lower = rs > rt ? T : S;
  const std::vector<Coord> &in = readRef(inPoints, e);
  const Coord inPlace = (in.empty() ? Coord(0, 0, 0) : in.front()) + coordOf(upper);
  const Coord outPlace = read(outPoint, e) + coordOf(lower);
  const Coord corner(outPlace.getX(), inPlace.getY(), 0);
  const Coord Ps = S == upper ? inPlace : outPlace;
  const Coord Pt = T == upper ? inPlace : outPlace;
  if (Ps != coordOf(S) && Ps != Pt)
    out.push_back(Ps);
  if (corner != Ps && corner != Pt)
    out.push_back(corner);
  if (Pt != coordOf(T) && Pt != Ps)
    out.push_back(Pt);
  return out;
}

} // namespace obx
