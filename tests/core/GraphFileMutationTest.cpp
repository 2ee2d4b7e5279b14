// Deterministic mutation test of loadGraph: seeded from saved files (two written now, one kept in
// the test data since format version 1), mutated by a fixed random sequence. Whatever the bytes,
// loadGraph answers a graph or a message naming a line, never a crash or a sanitizer report; and a
// graph it answers saves and reloads to the same shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <unistd.h>
#include <zlib.h>

#include <ombrix/GraphFile.h>

#include "GraphFileCompare.h"

using namespace obx;

namespace {
std::string gunzip(const std::string &path) {
  gzFile f = gzopen(path.c_str(), "rb");
  std::string out;
  char buf[65536];
  int n;
  while (f && (n = gzread(f, buf, sizeof(buf))) > 0)
    out.append(buf, n);
  if (f)
    gzclose(f);
  return out;
}

std::string readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty())
    lines.push_back(cur);
  return lines;
}

std::string joinLines(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &l : lines)
    out += l + "\n";
  return out;
}

/// One mutation of the text, chosen by the generator.
std::string mutate(const std::string &text, std::mt19937 &rng) {
  static const char *numbers[] = {"0", "1", "2", "4294967295", "4294967296", "2147483647", "-1", "99999999999999999999",
                                  "1e308", "nan", "inf", "", "@", "-", "\\", "65536"};
  std::vector<std::string> lines = splitLines(text);
  if (lines.empty())
    return text;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  switch (pick(8)) {
  case 0: { // one byte changed
    std::string t = text;
    t[pick(t.size())] = static_cast<char>(pick(256));
    return t;
  }
  case 1: // a line removed
    lines.erase(lines.begin() + pick(lines.size()));
    return joinLines(lines);
  case 2: { // a line repeated
    size_t i = pick(lines.size());
    lines.insert(lines.begin() + i, lines[i]);
    return joinLines(lines);
  }
  case 3: { // a number replaced by an extreme one
    size_t i = pick(lines.size());
    std::string &l = lines[i];
    std::vector<size_t> starts;
    for (size_t k = 0; k < l.size(); ++k)
      if (isdigit(static_cast<unsigned char>(l[k])) && (k == 0 || !isdigit(static_cast<unsigned char>(l[k - 1]))))
        starts.push_back(k);
    if (starts.empty())
      return joinLines(lines);
    size_t s = starts[pick(starts.size())], e = s;
    while (e < l.size() && isdigit(static_cast<unsigned char>(l[e])))
      ++e;
    l.replace(s, e - s, numbers[pick(sizeof(numbers) / sizeof(numbers[0]))]);
    return joinLines(lines);
  }
  case 4: // cut short
    return text.substr(0, pick(text.size()));
  case 5: // two lines swapped
    std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
    return joinLines(lines);
  case 6: { // a line of another record kind
    static const char *junk[] = {"end", "graphs 3", "graph 1 0 1 1", "property 0 graph viewMetaGraph", "nodevalues 9",
                                 "attributes 0 2", "edgeorders 1", "0 0 0 0", "nodedefault", "@0 0 0"};
    lines.insert(lines.begin() + pick(lines.size()), junk[pick(sizeof(junk) / sizeof(junk[0]))]);
    return joinLines(lines);
  }
  default: { // a blank removed or added inside a line
    size_t i = pick(lines.size());
    std::string &l = lines[i];
    size_t p = l.empty() ? 0 : pick(l.size());
    if (!l.empty() && l[p] == ' ')
      l.erase(p, 1);
    else
      l.insert(p, " ");
    return joinLines(lines);
  }
  }
}

struct GraphDeleter {
  void operator()(Graph *g) const { delete g; }
};
typedef std::unique_ptr<Graph, GraphDeleter> GraphPtr;

/// Loads the bytes; a graph must save and reload to the same hierarchy, a refusal must name a line.
void check(const std::string &bytes, const std::string &dir, unsigned &loaded, unsigned &refused) {
  const std::string in = dir + "/in", again = dir + "/again.obx.gz";
  writeBytes(in, bytes);
  std::string error;
  GraphPtr g(loadGraph(in, &error));
  if (!g) {
    ++refused;
    ASSERT_NE(error.find(": line "), std::string::npos) << error;
    return;
  }
  ++loaded;
  ASSERT_TRUE(saveGraph(g.get(), again, &error, SaveMode::Scratch)) << error;
  GraphPtr back(loadGraph(again, &error));
  ASSERT_NE(back, nullptr) << error;
  filecheck::expectSameHierarchy(g.get(), back.get());
}
} // namespace

TEST(GraphFileMutation, MutatedFilesNeverBreakTheReader) {
  char tmpl[] = "/tmp/obx-mutation-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  GraphPtr rich(filecheck::richGraph());
  ASSERT_TRUE(saveGraph(rich.get(), dir + "/seed.obx.gz"));
  GraphPtr awkward(filecheck::awkwardGraph());
  ASSERT_TRUE(saveGraph(awkward.get(), dir + "/awkward.obx.gz"));
  std::vector<std::string> seeds = {gunzip(dir + "/seed.obx.gz"), gunzip(dir + "/awkward.obx.gz")};
  const std::string kept = std::string(OBX_TEST_DATA) + "/graphfile/rich-v1.obx.gz";
  std::string keptText = gunzip(kept);
  ASSERT_FALSE(keptText.empty()) << "missing seed " << kept;
  seeds.push_back(keptText);

  std::mt19937 rng(20240611);
  unsigned loaded = 0, refused = 0;
  for (const std::string &seed : seeds) {
    for (unsigned i = 0; i < 700 && !HasFatalFailure(); ++i) {
      std::string text = seed;
      unsigned stacked = 1 + rng() % 3;
      for (unsigned k = 0; k < stacked; ++k)
        text = mutate(text, rng);
      check(text, dir, loaded, refused);
    }
  }
  // The compressed form too: damaged gzip data must be refused, never half-read.
  const std::string gz = readBytes(dir + "/seed.obx.gz");
  for (unsigned i = 0; i < 200 && !HasFatalFailure(); ++i) {
    std::string bytes = gz;
    bytes[10 + rng() % (bytes.size() - 10)] ^= static_cast<char>(1 + rng() % 255);
    check(bytes, dir, loaded, refused);
  }
  // Both outcomes must occur, or the mutations test nothing.
  EXPECT_GT(loaded, 20u);
  EXPECT_GT(refused, 500u);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(GraphFileMutation, KeptVersionOneFileStillReads) {
  // The file kept in the test data was written by format version 1: later readers must read it.
  std::string error;
  GraphPtr g(loadGraph(std::string(OBX_TEST_DATA) + "/graphfile/rich-v1.obx.gz", &error));
  ASSERT_NE(g, nullptr) << error;
  GraphPtr now(filecheck::richGraph());
  filecheck::expectSameHierarchy(now.get(), g.get());
}
