// Parameter sets: order, value semantics, exact type tags and the tag check of get.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

using namespace obx;

namespace {

/// Counts its live instances, so that a test can prove every stored copy was freed exactly once.
struct Counted {
  // Each constructor, the copy one included, adds one and the destructor takes one away; the
  // defaulted assignment below leaves it alone, so `live` is the number of Counted objects
  // existing at that moment.
  static int live;
  int value;
  explicit Counted(int v = 0) : value(v) { ++live; }
  Counted(const Counted &o) : value(o.value) { ++live; }
  Counted &operator=(const Counted &o) = default;
  ~Counted() { --live; }
};
// EveryValueIsFreedExactlyOnce asserts this is back to zero at its start, so every Counted made by
// earlier tests, including copies held in sets, must be gone by then.
int Counted::live = 0;

// Returns the entry names in the order getValues yields them; the iterator comes from the heap and
// is deleted here once drained.
std::vector<std::string> names(const DataSet &ds) {
  std::vector<std::string> out;
  Iterator<std::pair<std::string, DataType *>> *it = ds.getValues();
  while (it->hasNext())
    out.push_back(it->next().first);
  delete it;
  return out;
}

} // namespace

TEST(DataSet, NewNamesJoinAtTheEndAndAReplacedNameKeepsItsPlace) {
  DataSet ds;
  int preset = 7;
  // A missing name makes get answer false without writing to its output, so the preset 7 survives.
  EXPECT_FALSE(ds.get("a", preset));
  EXPECT_EQ(preset, 7);
  ds.set("a", 1);
  ds.set("x", 2);
  ds.set("b", 3);
  ds.set("x", std::string("text")); // another type: same place, new tag
  // "x" keeps its second place even though its value changed from int to string.
  EXPECT_EQ(names(ds), (std::vector<std::string>{"a", "x", "b"}));
  EXPECT_EQ(ds.getTypeName("x"), "Ss");
  std::string s;
  ASSERT_TRUE(ds.get("x", s));
  EXPECT_EQ(s, "text");
  // Names are case-sensitive, so these make two new entries: a, x and b plus these two give five.
  ds.set("Property", 1);
  ds.set("property", 2); // names compare exactly
  EXPECT_EQ(ds.size(), 5u);
}

TEST(DataSet, TypeTagsComeFromTheFixedTable) {
  Graph *g = newGraph();
  DoubleProperty *dp = g->getLocalProperty<DoubleProperty>("d");
  DataSet nested;
  struct Row {
    const char *key;
    std::function<void(DataSet &)> store;
    const char *tag;
  };
  const std::vector<Row> rows = {
      {"bool", [](DataSet &d) { d.set("bool", true); }, "b"},
      {"int", [](DataSet &d) { d.set("int", 1); }, "i"},
      {"float", [](DataSet &d) { d.set("float", 1.5f); }, "f"},
      {"string", [](DataSet &d) { d.set("string", std::string("s")); }, "Ss"},
      {"graph", [g](DataSet &d) { d.set("graph", g); }, "PN3obx5GraphE"},
      {"double property", [dp](DataSet &d) { d.set("double property", dp); }, "PN3obx14DoublePropertyE"},
      {"set", [&nested](DataSet &d) { d.set("set", nested); }, "N3obx7DataSetE"},
      {"collection", [](DataSet &d) { d.set("collection", StringCollection("a;b;")); }, "N3obx16StringCollectionE"},
      {"nodes", [](DataSet &d) { d.set("nodes", std::vector<node>()); }, "St6vectorIN3obx4nodeESaIS1_EE"},
      {"edges", [](DataSet &d) { d.set("edges", std::vector<edge>()); }, "St6vectorIN3obx4edgeESaIS1_EE"},
      {"reactions", [](DataSet &d) { d.set("reactions", ReactionMap()); },
       "N9__gnu_cxx8hash_mapIN3obx4nodeENS_8hash_setIS2_NS_4hashIS2_EESt8equal_toIS2_ESaIS2_EEES5_S7_SaIS9_EEE"},
  };
  // A fresh set per row means getTypeName sees only the one entry just stored.
  for (const Row &row : rows) {
    DataSet ds;
    row.store(ds);
    EXPECT_EQ(ds.getTypeName(row.key), row.tag) << row.key;
  }
  // A tag can be asked of TypeTag without storing any value.
  EXPECT_EQ(TypeTag<Color>::name(), "N3obx5ColorE");
  EXPECT_EQ(TypeTag<DoubleProperty>::name(), "N3obx14DoublePropertyE");
  EXPECT_EQ(TypeTag<double>::name(), "d");
  // The sets in the loop held g and dp only as pointers and are already destroyed, so g is deleted
  // once here.
  delete g;
}

TEST(DataSet, ReadingAsAnotherTypeAnswersFalseAndLeavesTheVariable) {
  DataSet ds;
  ds.set("i", 5);
  ds.set("s", std::string("five"));
  ds.set("f", 5.0f);
  ds.set("b", true);

  double d = -1;
  EXPECT_FALSE(ds.get("i", d)); // an int is not a double
  EXPECT_FALSE(ds.get("f", d)); // nor is a float
  // Both failed reads left d at -1: there is no widening from int or float to double.
  EXPECT_EQ(d, -1);
  int i = -1;
  EXPECT_FALSE(ds.get("s", i));
  EXPECT_FALSE(ds.get("b", i));
  EXPECT_EQ(i, -1);
  std::string s = "kept";
  EXPECT_FALSE(ds.get("i", s));
  EXPECT_EQ(s, "kept");
  // Pointer outputs are checked the same way: an int entry never reads as Graph*.
  Graph *g = nullptr;
  EXPECT_FALSE(ds.get("i", g));
  EXPECT_EQ(g, nullptr);

  unsigned int u = 0; // the defined conversion: an int reads as unsigned
  // Here get accepts an int entry for an unsigned int output: 5 reads as 5u.
  ASSERT_TRUE(ds.get("i", u));
  EXPECT_EQ(u, 5u);
}

TEST(DataSet, ValueOfReadsInPlaceWithTheExactTypeOnly) {
  DataSet ds;
  ds.set("counted", Counted(3));
  ds.set("i", 5);
  // Taken after both sets, so only a copy made by valueOf could change the count.
  const int liveBefore = Counted::live;
  // valueOf hands back the address of the stored value itself, so the count stays and a second
  // call gives the same pointer.
  const Counted *stored = ds.valueOf<Counted>("counted");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->value, 3);
  EXPECT_EQ(Counted::live, liveBefore); // no copy was made
  EXPECT_EQ(ds.valueOf<Counted>("counted"), stored);
  // An absent name gives nullptr rather than failing.
  EXPECT_EQ(ds.valueOf<Counted>("absent"), nullptr);
  EXPECT_EQ(ds.valueOf<unsigned int>("i"), nullptr); // get's int-to-unsigned reading is not in-place
  // A double view of an int is refused as well, since valueOf needs the exact tag.
  EXPECT_EQ(ds.valueOf<double>("i"), nullptr);
}

TEST(DataSet, APropertyPointerReadsAsPropertyInterface) {
  Graph *g = newGraph();
  DoubleProperty *dp = g->getLocalProperty<DoubleProperty>("metric");
  LayoutProperty *lp = g->getLocalProperty<LayoutProperty>("layout");
  DataSet ds;
  ds.set("Property", dp);
  ds.set("layout", lp);
  PropertyInterface *pi = nullptr;
  // A concrete property pointer reads into a PropertyInterface* output; the comparison goes
  // through static_cast because that is the base pointer get must produce.
  ASSERT_TRUE(ds.get("Property", pi));
  EXPECT_EQ(pi, static_cast<PropertyInterface *>(dp));
  ASSERT_TRUE(ds.get("layout", pi));
  EXPECT_EQ(pi, static_cast<PropertyInterface *>(lp));
  // The call runs through the base pointer, so pi is usable as the layout property.
  EXPECT_EQ(pi->getTypename(), "layout");
  // The pointer of one kind does not read as another kind.
  LayoutProperty *wrong = nullptr;
  // Reading as the base interface works, but a DoubleProperty entry does not read as
  // LayoutProperty*.
  EXPECT_FALSE(ds.get("Property", wrong));
  EXPECT_EQ(wrong, nullptr);
  // A graph pointer is no property.
  ds.set("graph", g);
  pi = nullptr;
  EXPECT_FALSE(ds.get("graph", pi));
  delete g;
}

TEST(DataSet, CopiesAreIndependent) {
  DataSet a;
  a.set("x", 1);
  a.set("list", std::vector<node>{node(1), node(2)});
  {
    DataSet b(a);
    b.set("x", 2);
    b.set("y", 3);
    std::vector<node> list;
    ASSERT_TRUE(b.get("list", list));
    list.push_back(node(3));
    // b's read gave it its own vector; storing three nodes back into b must leave a's two
    // untouched.
    b.set("list", list);
    DataSet c;
    c = b;
    // c got its own copies from the assignment, so b's x stays 2.
    c.set("x", 4);
    int x = 0;
    ASSERT_TRUE(b.get("x", x));
    EXPECT_EQ(x, 2);
  }
  int x = 0;
  ASSERT_TRUE(a.get("x", x));
  EXPECT_EQ(x, 1);
  EXPECT_FALSE(a.exist("y"));
  std::vector<node> list;
  ASSERT_TRUE(a.get("list", list));
  EXPECT_EQ(list.size(), 2u);
  a = a; // self-assignment leaves it unchanged
  // Self-assignment keeps both the entries and their order.
  EXPECT_EQ(names(a), (std::vector<std::string>{"x", "list"}));
}

TEST(DataSet, ANestedSetIsCopiedWholeAndCanBeTheSetItself) {
  DataSet display;
  display.set("labels", true);
  display.set("size", 3);
  DataSet ds;
  ds.set("displaying", display);
  display.set("labels", false); // the stored copy does not change
  DataSet back;
  // Reading a DataSet entry copies the whole nested set out, order included.
  ASSERT_TRUE(ds.get("displaying", back));
  EXPECT_EQ(names(back), (std::vector<std::string>{"labels", "size"}));
  bool labels = false;
  ASSERT_TRUE(back.get("labels", labels));
  EXPECT_TRUE(labels);

  ds.set("self", ds); // a copy of the set as it was before the call
  EXPECT_EQ(names(ds), (std::vector<std::string>{"displaying", "self"}));
  DataSet self;
  ASSERT_TRUE(ds.get("self", self));
  // The snapshot held only "displaying", so the inner set has no "self" of its own.
  EXPECT_EQ(names(self), (std::vector<std::string>{"displaying"}));
  ds.set("self", ds); // again: replaces in place, holding the set with its former "self"
  ASSERT_TRUE(ds.get("self", self));
  EXPECT_EQ(names(self), (std::vector<std::string>{"displaying", "self"}));
}

TEST(DataSet, EveryValueIsFreedExactlyOnce) {
  ASSERT_EQ(Counted::live, 0);
  {
    DataSet a;
    // The temporary is copied into the set and then destroyed, so the count tracks stored copies
    // only.
    a.set("c", Counted(1));
    a.set("c", Counted(2)); // the replaced value is freed
    a.set("d", Counted(3));
    // c now holds 2 and d holds 3; the stored Counted(1) was freed on replacement.
    EXPECT_EQ(Counted::live, 2);
    DataSet b(a);
    // The copy constructor copies each value: two more.
    EXPECT_EQ(Counted::live, 4);
    b = a;
    // Assignment freed b's two values and copied a's two: still four.
    EXPECT_EQ(Counted::live, 4);
    b.set("c", 5); // replaced by a value of another type
    // Replacing b's Counted with an int frees it: 4 - 1 = 3.
    EXPECT_EQ(Counted::live, 3);
    Counted out;
    ASSERT_TRUE(a.get("c", out));
    EXPECT_EQ(out.value, 2);
    DataSet nested;
    nested.set("inner", a);
    // a's 2 + b's 1 + out's 1 = 4, plus the two inside the copy of a held by nested = 6.
    EXPECT_EQ(Counted::live, 6);
  }
  // Leaving the block destroyed a, b, out and nested, and with them every copy they held.
  EXPECT_EQ(Counted::live, 0);
}

TEST(DataSet, DestroyingASetLeavesTheGraphsItPointsTo) {
  Graph *g = newGraph();
  g->addNode();
  {
    DataSet ds;
    ds.set("graph", g);
    Graph *back = nullptr;
    ASSERT_TRUE(ds.get("graph", back));
    EXPECT_EQ(back, g);
  }
  // The set stored only the pointer; destroying it left g and its node in place.
  EXPECT_EQ(g->nbNodes(), 1u);
  delete g;
}

TEST(StringCollection, BuiltFromChoicesEachFollowedBySemicolon) {
  StringCollection sc("horizontal;vertical;");
  ASSERT_EQ(sc.size(), 2u);
  // The first choice is current after construction.
  EXPECT_EQ(sc.getCurrentString(), "horizontal");
  EXPECT_TRUE(sc.setCurrent(1));
  EXPECT_EQ(sc.getCurrentString(), "vertical");
  // Index 2 is out of range for two choices: false, and the current index stays 1.
  EXPECT_FALSE(sc.setCurrent(2));
  EXPECT_EQ(sc.getCurrent(), 1u);
  EXPECT_TRUE(sc.setCurrent(std::string("horizontal")));
  EXPECT_EQ(sc.getCurrent(), 0u);
  // An empty spec gives no choices and an empty current string.
  EXPECT_EQ(StringCollection("").getCurrentString(), "");
  EXPECT_EQ(StringCollection("a;b").size(), 2u); // a last choice without ";" still counts
}

TEST(Demangle, ClassNameLessNamespace) {
  EXPECT_EQ(demangleObxClassName("N3obx15DoubleAlgorithmE"), "DoubleAlgorithm");
  EXPECT_EQ(demangleObxClassName(typeid(LayoutProperty).name()), "LayoutProperty");
  EXPECT_EQ(demangleObxClassName("i"), "int");
}

TEST(PluginProgress, DefaultReporterAlwaysGoesOn) {
  PluginProgress p;
  EXPECT_EQ(OBX_CONTINUE, 0);
  EXPECT_EQ(OBX_CANCEL, 1);
  EXPECT_EQ(OBX_STOP, 2);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(p.progress(i, 4), OBX_CONTINUE);
  EXPECT_FALSE(p.isPreviewMode());
  p.stop();
  EXPECT_EQ(p.state(), OBX_STOP);
  // After stop(), state() and later progress calls both report OBX_STOP.
  EXPECT_EQ(p.progress(1, 2), OBX_STOP);
}
