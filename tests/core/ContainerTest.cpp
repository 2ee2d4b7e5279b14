// MutableContainer: the two forms and the switch between them, findAll, and a model check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

#include "IteratorTools.h"

namespace obx {
// Reads (and, for one test, corrupts) the container's private state.
template <typename T> class MutableContainerInspector {
public:
  using C = MutableContainer<T>;
  static bool dense(const C &c) { return c.state == C::VECT; }
  static unsigned int minIndex(const C &c) { return c.minIndex; }
  static unsigned int maxIndex(const C &c) {
    c.settle(); // inline appends leave the range's end behind
    return c.maxIndex;
  }
  static unsigned int count(const C &c) { return c.numberOfNonDefaultValues(); }
  static double ratio(const C &c) { return c.ratio; }
  static double switchRatio(const C &c) { return c.switchRatio; }
  static bool unsure(const C &c) { return c.unsure; }
  static bool writesPlainly(const C &c) { return c.plainBelow != 0; }
  // The structural invariants: exactly one store, the dense store covers the range, the sparse
  // store holds no default, the count matches the stored non-default values.
  static ::testing::AssertionResult invariantsHold(const C &c, bool (*same)(const T &, const T &)) {
    c.settle();
    unsigned int nonDefault = 0;
    if (c.state == C::VECT) {
      if (c.hData != nullptr)
        return ::testing::AssertionFailure() << "dense form with a sparse store";
      const size_t expectedSlots = c.minIndex == static_cast<unsigned int>(-1) ? 0 : c.maxIndex - c.minIndex + 1;
      if (c.dense.size() != expectedSlots)
        return ::testing::AssertionFailure() << "array of " << c.dense.size() << " slots for the range " << c.minIndex
                                             << ".." << c.maxIndex;
      for (const T &v : c.dense)
        nonDefault += !same(v, c.defaultValue);
    } else if (c.state == C::HASH) {
      if (c.hData == nullptr || c.dense.size() != 0 || c.dense.roomAfter() != 0 || c.unsure)
        return ::testing::AssertionFailure() << "sparse form without its map alone";
      for (const auto &entry : *c.hData) {
        if (same(entry.second, c.defaultValue))
          return ::testing::AssertionFailure() << "the map holds the default at " << entry.first;
        ++nonDefault;
      }
    } else {
      return ::testing::AssertionFailure() << "state " << c.state;
    }
    if (c.plainBelow != 0 &&
        (c.state != C::VECT || c.plainBelow > c.dense.size() || (!c.unsure && nonDefault != c.dense.size())))
      return ::testing::AssertionFailure() << "plain writes allowed below " << c.plainBelow << " over a range of "
                                           << c.dense.size() << " slots holding " << nonDefault << " values";
    if (c.holedBelow != 0 && (c.state != C::VECT || c.unsure || c.holedBelow > c.dense.size() ||
                              c.elementInserted < c.keepDenseFrom))
      return ::testing::AssertionFailure() << "counted inline writes below " << c.holedBelow << " over a range of "
                                           << c.dense.size() << " slots, count " << c.elementInserted
                                           << (c.unsure ? " (a bound)" : "") << ", least " << c.keepDenseFrom;
    if (c.unsure && c.elementInserted < c.keepDenseFrom)
      return ::testing::AssertionFailure() << "count bound " << c.elementInserted << " below " << c.keepDenseFrom;
    if (c.unsure && c.elementInserted > nonDefault)
      return ::testing::AssertionFailure() << "count bound " << c.elementInserted << " above " << nonDefault << " values";
    if (!c.unsure && nonDefault != c.elementInserted)
      return ::testing::AssertionFailure() << "count " << c.elementInserted << " for " << nonDefault << " values";
    return ::testing::AssertionSuccess();
  }
  // For the "serious bug" test only.
  static void setState(C &c, unsigned int state) { c.state = static_cast<typename C::State>(state); }
};
} // namespace obx

using namespace obx;

namespace {

const unsigned int NONE = 4294967295u;

template <typename T> using Inspect = MutableContainerInspector<T>;

template <typename T> bool sameValue(const T &a, const T &b) { return a == b; }
template <> bool sameValue<double>(const double &a, const double &b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}


TEST(MutableContainer, RatioUsesTheRealSizes) {
  MutableContainer<bool> b;
  MutableContainer<int> i;
  MutableContainer<double> d;
  const double p = sizeof(void *);
  EXPECT_DOUBLE_EQ(Inspect<bool>::ratio(b), 1 / (3 * p + 1));
  EXPECT_DOUBLE_EQ(Inspect<int>::ratio(i), 4 / (3 * p + 4));
  EXPECT_DOUBLE_EQ(Inspect<double>::ratio(d), 8 / (3 * p + 8));
  // bool switches exactly where the memory-neutral ratio says (findAll's hash order rests on it);
  // the other types switch at a sixteenth of it.
  EXPECT_EQ(Inspect<bool>::switchRatio(b), Inspect<bool>::ratio(b));
  EXPECT_DOUBLE_EQ(Inspect<int>::switchRatio(i), Inspect<int>::ratio(i) / 16);
  EXPECT_DOUBLE_EQ(Inspect<double>::switchRatio(d), Inspect<double>::ratio(d) / 16);
}

TEST(MutableContainer, NewContainerAnswersTheTypesDefault) {
  MutableContainer<bool> b;
  MutableContainer<double> d;
  MutableContainer<node> n;
  for (unsigned int i : {0u, 7u, 4294967294u, NONE}) {
    EXPECT_FALSE(b.get(i));
    EXPECT_EQ(d.get(i), 0.0);
    EXPECT_FALSE(n.get(i).isValid());
  }
  EXPECT_TRUE(Inspect<bool>::dense(b));
  EXPECT_EQ(Inspect<bool>::minIndex(b), NONE);
  EXPECT_EQ(Inspect<bool>::maxIndex(b), NONE);
  b.setAll(true);
  for (unsigned int i : {0u, 7u, 4294967294u})
    EXPECT_TRUE(b.get(i));
}

// A sequence of operations with the form, range and count expected after each. The switching
// points come from the container's own switching ratio, so the table holds for any pointer size.
template <typename T> void checkTransitions(const T value) {
  MutableContainer<T> c;
  const T def = T();
  const double ratio = Inspect<T>::switchRatio(c);
  // Far enough that one value in 0..far is below the density threshold, and beyond the ten
  // indices that never switch.
  const unsigned int far = std::max(20u, static_cast<unsigned int>(std::ceil(4 / ratio)));
  struct Step {
    const char *what;
    unsigned int index;
    bool setDefault;
    bool dense;
    unsigned int min, max, count;
  };
  const std::vector<Step> steps = {
      {"first value", 7, false, true, 7, 7, 1},
      {"removal keeps the range", 7, true, true, 7, 7, 0},
      {"value again", 0, false, true, 0, 7, 1},
      {"ten indices never switch", 9, false, true, 0, 9, 2},
      {"removal inside the range", 9, true, true, 0, 9, 1},
      {"default outside the range changes nothing", 50, true, true, 0, 9, 1},
      {"the all-ones index is ignored", NONE, false, true, 0, 9, 1},
      {"a sparse value turns it sparse first", far, false, false, 0, far, 2},
      {"removal at the top keeps maxIndex", far, true, false, 0, far, 1},
      {"the all-ones index is ignored while sparse", NONE, false, false, 0, far, 1},
      {"value back at the top", far, false, false, 0, far, 2},
  };
  for (const Step &s : steps) {
    c.set(s.index, s.setDefault ? def : value);
    EXPECT_EQ(Inspect<T>::dense(c), s.dense) << s.what;
    EXPECT_EQ(Inspect<T>::minIndex(c), s.min) << s.what;
    EXPECT_EQ(Inspect<T>::maxIndex(c), s.max) << s.what;
    EXPECT_EQ(Inspect<T>::count(c), s.count) << s.what;
    EXPECT_TRUE(Inspect<T>::invariantsHold(c, sameValue<T>)) << s.what;
    EXPECT_TRUE(sameValue<T>(c.get(NONE), def)) << s.what;
  }
  // Filling 1, 2, 3, ...: the sparse form holds while the count before a set is at most 1.5 times
  // the threshold count of the range 0..far, and turns dense with the next value.
  const double limit = (far + 1.0) * ratio;
  for (unsigned int i = 1; Inspect<T>::count(c) < far + 1; ++i) {
    const unsigned int before = Inspect<T>::count(c);
    c.set(i, value);
    EXPECT_EQ(Inspect<T>::dense(c), before > 1.5 * limit) << "setting index " << i << " with " << before << " values";
    if (Inspect<T>::dense(c)) {
      EXPECT_EQ(Inspect<T>::minIndex(c), 0u);
      EXPECT_EQ(Inspect<T>::maxIndex(c), far);
      for (unsigned int k = 0; k <= far + 3; ++k)
        EXPECT_TRUE(sameValue<T>(c.get(k), k <= i || k == far ? value : def)) << k;
      break;
    }
  }
  EXPECT_TRUE(Inspect<T>::dense(c));
  EXPECT_TRUE(Inspect<T>::invariantsHold(c, sameValue<T>));
  c.setAll(value);
  EXPECT_TRUE(Inspect<T>::dense(c));
  EXPECT_EQ(Inspect<T>::minIndex(c), NONE);
  EXPECT_EQ(Inspect<T>::maxIndex(c), NONE);
  EXPECT_EQ(Inspect<T>::count(c), 0u);
  EXPECT_TRUE(sameValue<T>(c.get(far), value));
}

TEST(MutableContainer, TransitionsBool) { checkTransitions<bool>(true); }
TEST(MutableContainer, TransitionsInt) { checkTransitions<int>(-3); }
TEST(MutableContainer, TransitionsDouble) { checkTransitions<double>(2.5); }
TEST(MutableContainer, TransitionsDoubleNaNIsAValue) {
  checkTransitions<double>(std::numeric_limits<double>::quiet_NaN());
}

// Writes one past the end of the dense range, copied or moved in, switch exactly where the rule
// says: the value count before the write below ratio x the grown range's size, once the range
// spans more than ten indices. Only index 0 and the last index written hold values here.
template <typename T, bool move> void checkAppendsFollowTheRule(const T value) {
  MutableContainer<T> c;
  const T def = T();
  const double ratio = Inspect<T>::switchRatio(c);
  c.set(0, value);
  for (unsigned int i = 1; Inspect<T>::dense(c); ++i) {
    ASSERT_LT(i, 1000u) << "never switched";
    const unsigned int before = Inspect<T>::count(c);
    const bool switches = i >= 10 && double(before) < ratio * (double(i) + 1.0);
    T copy = value;
    if (move)
      c.set(i, std::move(copy));
    else
      c.set(i, copy);
    EXPECT_EQ(Inspect<T>::dense(c), !switches) << "index " << i;
    EXPECT_TRUE(sameValue<T>(c.get(i), value)) << i;
    if (i > 1 && Inspect<T>::dense(c))
      c.set(i - 1, def);
  }
  EXPECT_EQ(Inspect<T>::count(c), 3u);
  EXPECT_TRUE(Inspect<T>::invariantsHold(c, sameValue<T>));
}

TEST(MutableContainer, AppendsFollowTheSwitchingRule) {
  checkAppendsFollowTheRule<double, false>(2.5);
  checkAppendsFollowTheRule<double, true>(2.5);
  checkAppendsFollowTheRule<std::string, true>(std::string(40, 'x'));
}

// A value read by reference from the container and written back into it (at its own index or
// another) stays valid through every reorganisation that write makes: a switch to either form,
// a dense store that grows, a sparse table that grows. Texts too long for the string's own
// buffer make a read of a freed slot a reported use-after-free.
TEST(MutableContainer, AValueReadFromItSurvivesTheWriteThatReorganisesIt) {
  using C = MutableContainer<std::string>;
  using I = Inspect<std::string>;
  auto text = [](unsigned int i) { return std::string(40, 'v') + std::to_string(i); };
  auto expectValues = [](const C &c, const std::map<unsigned int, std::string> &model, const char *label) {
    EXPECT_EQ(I::count(c), model.size()) << label;
    for (const auto &entry : model)
      EXPECT_EQ(c.get(entry.first), entry.second) << label << ", index " << entry.first;
    EXPECT_TRUE(I::invariantsHold(c, sameValue<std::string>)) << label;
  };
  {
    // Sparse over 0..1000 with a count past the sparse bound: the next write that is not a plain
    // table update, here one of a stored value onto itself, makes it dense.
    C c;
    std::map<unsigned int, std::string> model;
    for (unsigned int i : {0u, 1000u})
      c.set(i, model[i] = text(i));
    for (unsigned int i = 1; double(I::count(c)) <= I::switchRatio(c) * 1001 * 1.5; ++i)
      c.set(i, model[i] = text(i));
    ASSERT_FALSE(I::dense(c));
    c.set(1, c.get(1));
    EXPECT_TRUE(I::dense(c));
    expectValues(c, model, "sparse to dense");
  }
  {
    // Dense over 0..1000 with too few values left after removals: a value written onto itself
    // makes it sparse.
    C c;
    std::map<unsigned int, std::string> model;
    for (unsigned int i = 0; i <= 1000; ++i)
      c.set(i, text(i));
    for (unsigned int i = 10; i < 1000; ++i)
      c.set(i, std::string());
    for (unsigned int i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 1000u})
      model[i] = text(i);
    ASSERT_TRUE(I::dense(c));
    c.set(5, c.get(5));
    EXPECT_FALSE(I::dense(c));
    expectValues(c, model, "dense to sparse");
  }
  {
    // One value copied past the end of a dense range, again and again: the store moves.
    C c;
    std::map<unsigned int, std::string> model;
    for (unsigned int i = 0; i < 8; ++i)
      c.set(i, model[i] = text(i));
    for (unsigned int i = 8; i < 200; ++i) {
      c.set(i, c.get(3));
      model[i] = model[3];
    }
    EXPECT_TRUE(I::dense(c));
    expectValues(c, model, "dense store growing");
  }
  {
    // One value copied to new indices of a sparse range: the table grows several times.
    C c;
    std::map<unsigned int, std::string> model;
    for (unsigned int i : {0u, 1000000u})
      c.set(i, model[i] = text(i));
    for (unsigned int i = 1; i < 200; ++i) {
      c.set(7 * i, c.get(0));
      model[7 * i] = model[0];
    }
    EXPECT_FALSE(I::dense(c));
    expectValues(c, model, "sparse table growing");
  }
  {
    // The default taken from one of the values about to be dropped.
    C c;
    for (unsigned int i = 0; i < 100; ++i)
      c.set(i, text(i));
    c.setAll(c.get(42));
    EXPECT_EQ(c.get(7), text(42));
    EXPECT_EQ(I::count(c), 0u);
  }
}

// Room reserved ahead changes nothing that can be read: values, range, count and form stay, in
// both forms, and writes inside and outside the reserved span land where they should.
TEST(MutableContainer, ReserveChangesNoValueRangeOrForm) {
  MutableContainer<std::string> c;
  c.reserve(100, 199);
  EXPECT_EQ(Inspect<std::string>::minIndex(c), NONE);
  EXPECT_EQ(Inspect<std::string>::count(c), 0u);
  for (unsigned int i = 150; i < 200; ++i)
    c.set(i, std::to_string(i) + " a label longer than a short string");
  c.reserve(50, 260);
  c.reserve(7, 3); // an empty span: nothing
  EXPECT_EQ(Inspect<std::string>::minIndex(c), 150u);
  EXPECT_EQ(Inspect<std::string>::maxIndex(c), 199u);
  for (unsigned int i = 149; i >= 100; --i)
    c.set(i, std::to_string(i));
  c.set(210, "beyond"); // past the range, with a hole before it
  EXPECT_TRUE(Inspect<std::string>::dense(c));
  EXPECT_TRUE(Inspect<std::string>::invariantsHold(c, sameValue<std::string>));
  EXPECT_EQ(c.get(100), "100");
  EXPECT_EQ(c.get(199), "199 a label longer than a short string");
  EXPECT_EQ(c.get(210), "beyond");
  EXPECT_EQ(c.get(205), "");

  MutableContainer<int> sparse;
  sparse.set(0, 1);
  sparse.set(100000, 2);
  ASSERT_FALSE(Inspect<int>::dense(sparse));
  sparse.reserve(0, 100000);
  EXPECT_FALSE(Inspect<int>::dense(sparse));
  EXPECT_EQ(Inspect<int>::count(sparse), 2u);
  EXPECT_EQ(sparse.get(100000), 2);
}

TEST(MutableContainer, DenseRangeAtTheTopOfTheIndexSpace) {
  MutableContainer<int> c;
  for (unsigned int i = 4294967290u; i <= 4294967294u; ++i)
    c.set(i, 1);
  EXPECT_TRUE(Inspect<int>::dense(c));
  EXPECT_EQ(Inspect<int>::maxIndex(c), 4294967294u);
  c.set(0, 2); // turns sparse: the conversion walks up to the last index and stops there
  EXPECT_FALSE(Inspect<int>::dense(c));
  EXPECT_EQ(Inspect<int>::count(c), 6u);
  EXPECT_EQ(c.get(4294967294u), 1);
  EXPECT_EQ(c.get(0), 2);
  EXPECT_EQ(c.get(NONE), 0);
}

TEST(MutableContainer, FindAllInBothForms) {
  MutableContainer<bool> c;
  for (unsigned int i : {5u, 2u, 9u})
    c.set(i, true);
  ASSERT_TRUE(Inspect<bool>::dense(c));
  EXPECT_EQ(drain(c.findAll(true)), (std::vector<unsigned int>{2, 5, 9}));

  c.set(100000, true);
  ASSERT_FALSE(Inspect<bool>::dense(c));
  std::vector<unsigned int> sparse = drain(c.findAll(true));
  std::sort(sparse.begin(), sparse.end());
  EXPECT_EQ(sparse, (std::vector<unsigned int>{2, 5, 9, 100000}));

  MutableContainer<bool> empty;
  EXPECT_TRUE(drain(empty.findAll(true)).empty());

  // Another value type, with holes that hold the default.
  MutableContainer<int> ints;
  ints.set(3, 1);
  ints.set(4, 2);
  ints.set(6, 1);
  EXPECT_EQ(drain(ints.findAll(1)), (std::vector<unsigned int>{3, 6}));
}

// findAll in the sparse form of a bool container lists the indices in the order a standard hash
// map fed the same insertions and removals yields them: callers that take the first listed index
// (the constrained ordering of the metabolic drawing) depend on that order.
TEST(MutableContainer, SparseFindAllKeepsTheStandardHashOrder) {
  std::mt19937 random(77);
  for (int round = 0; round < 20; ++round) {
    MutableContainer<bool> c;
    c.set(0, true);
    c.set(1000000, true); // sparse from here on: the range is 0..10^6
    ASSERT_FALSE(Inspect<bool>::dense(c));
    std::unordered_map<unsigned int, bool> reference(1); // the count when the container turned sparse
    reference[0] = true;
    reference[1000000] = true;
    for (int op = 0; op < 2000; ++op) {
      const unsigned int i = random() % 1000000;
      const bool value = random() % 4 != 0;
      c.set(i, value);
      if (value)
        reference.insert_or_assign(i, true);
      else
        reference.erase(i);
    }
    ASSERT_FALSE(Inspect<bool>::dense(c));
    std::vector<unsigned int> expected;
    for (const auto &entry : reference)
      expected.push_back(entry.first);
    ASSERT_EQ(drain(c.findAll(true)), expected) << "round " << round;
  }
}

TEST(MutableContainer, FindAllOfTheDefaultThrowsAndChangesNothing) {
  for (bool sparse : {false, true}) {
    MutableContainer<bool> c;
    c.set(1, true);
    if (sparse)
      c.set(1000, true);
    const bool dense = Inspect<bool>::dense(c);
    EXPECT_EQ(dense, !sparse);
    EXPECT_THROW(c.findAll(false), ImpossibleOperation);
    EXPECT_EQ(Inspect<bool>::dense(c), dense);
    EXPECT_EQ(Inspect<bool>::count(c), sparse ? 2u : 1u);
    EXPECT_TRUE(c.get(1));
  }
  // With true as the default, true is the value that cannot be listed.
  MutableContainer<bool> allTrue;
  allTrue.setAll(true);
  EXPECT_THROW(allTrue.findAll(true), ImpossibleOperation);
  EXPECT_TRUE(drain(allTrue.findAll(false)).empty());
}

TEST(MutableContainer, UnexpectedStateIsReported) {
  MutableContainer<bool> c;
  c.set(3, true);
  Inspect<bool>::setState(c, 7);

  ::testing::internal::CaptureStderr();
  c.set(5, true); // past the end with a hole: an append just past it is written inline
  const std::string setLine = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(c.get(3));
  EXPECT_EQ(c.findAll(true), nullptr);
  const std::string others = ::testing::internal::GetCapturedStderr();
  // The lines name the functions as the compiler writes them: gcc's form is the one kept.
#if defined(__clang__)
  EXPECT_NE(setLine.find("::set("), std::string::npos) << setLine;
  EXPECT_NE(setLine.find("unexpected state value (serious bug)\n"), std::string::npos) << setLine;
  EXPECT_NE(others.find("::get("), std::string::npos) << others;
  EXPECT_NE(others.find("::findAll("), std::string::npos) << others;
#else
  EXPECT_EQ(setLine, "void obx::MutableContainer<TYPE>::set(unsigned int, const TYPE&) [with TYPE = bool]"
                     "unexpected state value (serious bug)\n");
  EXPECT_NE(others.find("get(unsigned int) const"), std::string::npos) << others;
  EXPECT_NE(others.find("findAll(const TYPE&) const"), std::string::npos) << others;
#endif

  ::testing::internal::CaptureStderr();
  c.setAll(true); // still installs the default and a new empty dense store
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("unexpected state value (serious bug)\n"), std::string::npos);
  EXPECT_TRUE(Inspect<bool>::dense(c));
  EXPECT_TRUE(c.get(12345));
  EXPECT_EQ(Inspect<bool>::count(c), 0u);
}

// A container that turns dense from sparse keeps only a lower bound of its count while values
// fill its holes, and counts its slots when a decision needs the exact figure. Random writes over
// 500..N+500 (with removals, and indices beyond both ends of the range so that the range grows
// while unsure) keep values and the count's bound right, for a default that equals itself and
// for a NaN default, which equals nothing and is counted slot by slot. Asking for the count ends
// the bound; the writes that follow count exactly.
TEST(MutableContainer, RandomFillAfterTheSwitchKeepsTheCount) {
  for (double def : {0.0, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
    std::mt19937 random(5);
    MutableContainer<double> c;
    c.setAll(def);
    std::map<unsigned int, double> model;
    const unsigned int N = 20000;
    std::vector<unsigned int> order(N);
    for (unsigned int i = 0; i < N; ++i)
      order[i] = 500 + i;
    std::shuffle(order.begin(), order.end(), random);
    bool sawSparse = false, sawUnsure = false;
    for (size_t n = 0; n < order.size(); ++n) {
      unsigned int i = order[n];
      if (n % 97 == 0)
        i = n % 2 ? 500 - 1 - n / 97 : 500 + N + n / 97; // past either end
      // Removals lower the count's bound: a few, so that it stays above the switching point.
      const bool remove = n % 7 == 0 && n < 1500 && !model.empty();
      if (remove) {
        auto it = model.begin();
        std::advance(it, random() % model.size());
        i = it->first;
        c.set(i, def);
        model.erase(it);
      } else {
        c.set(i, double(n % 5) + 2.0);
        model[i] = double(n % 5) + 2.0;
      }
      sawSparse |= !Inspect<double>::dense(c);
      sawUnsure |= Inspect<double>::unsure(c);
      // (A NaN default leaves the count as the slots compare, which is not the number of values.)
      // (Asking for the count would end the bound: the invariants check it instead.)
      if (!std::isnan(def) && n % 1000 == 0) {
        ASSERT_TRUE(Inspect<double>::invariantsHold(c, sameValue<double>)) << "write " << n;
      }
    }
    EXPECT_TRUE(sawSparse);
    EXPECT_EQ(sawUnsure, !std::isnan(def));
    EXPECT_TRUE(Inspect<double>::dense(c));
    if (!std::isnan(def)) {
      EXPECT_TRUE(Inspect<double>::invariantsHold(c, sameValue<double>));
    }
    for (unsigned int i = 0; i < N + 1000; ++i) {
      auto it = model.find(i);
      ASSERT_TRUE(sameValue<double>(c.get(i), it == model.end() ? def : it->second)) << i;
    }
    if (std::isnan(def))
      continue;
    // Still unsure after writing again over the values; the count asked for is exact and ends
    // the bound, and the holes filled after it are counted one by one.
    ASSERT_TRUE(Inspect<double>::unsure(c));
    for (auto &entry : model)
      c.set(entry.first, entry.second = 9.0);
    EXPECT_TRUE(Inspect<double>::unsure(c));
    EXPECT_EQ(Inspect<double>::count(c), model.size());
    EXPECT_FALSE(Inspect<double>::unsure(c));
    for (unsigned int i = 400; i < 600; ++i)
      c.set(i, model[i] = 7.0);
    EXPECT_TRUE(Inspect<double>::invariantsHold(c, sameValue<double>));
    EXPECT_EQ(Inspect<double>::count(c), model.size());
  }
}

// The count's bound decides nothing by itself: a container asked for its count after every write
// (exact all along) and one never asked (unsure from each switch to the dense form until a
// decision needs the count) take the same form and range after every write, over random fills,
// removal sweeps and far writes that switch forms both ways, and hold the same values.
template <typename T> void checkUnsureCountDecidesAlike(const T value, const T other) {
  std::mt19937 random(31);
  MutableContainer<T> asked, left;
  unsigned int switches = 0, unsureWrites = 0;
  bool wasDense = true;
  for (int op = 0; op < 300000; ++op) {
    const unsigned int dice = random() % 16000;
    unsigned int i;
    T v = random() % 8 == 0 ? other : value;
    if (dice == 0) { // a sweep of removals that leaves a sixty-fourth of the values
      const unsigned int top = Inspect<T>::maxIndex(asked);
      for (unsigned int j = 0; top != NONE && j <= top; ++j)
        if (random() % 64 != 0) {
          asked.set(j, T());
          left.set(j, T());
        }
      continue;
    }
    if (dice == 1) { // a new start: the next switch to the dense form covers a small range
      asked.setAll(T());
      left.setAll(T());
      continue;
    }
    if (dice < 14000)
      i = random() % 200000; // random fill
    else if (dice < 15000)
      i = 200000 + random() % 64; // around the end
    else if (dice < 15016)
      i = random() % 400000; // far: the range may double while the count is unsure
    else
      i = random() % 200000, v = T(); // removal
    asked.set(i, v);
    left.set(i, v);
    (void)asked.numberOfNonDefaultValues();
    unsureWrites += Inspect<T>::unsure(left);
    ASSERT_EQ(Inspect<T>::dense(left), Inspect<T>::dense(asked)) << "op " << op;
    ASSERT_EQ(Inspect<T>::minIndex(left), Inspect<T>::minIndex(asked)) << "op " << op;
    ASSERT_EQ(Inspect<T>::maxIndex(left), Inspect<T>::maxIndex(asked)) << "op " << op;
    if (Inspect<T>::dense(asked) != wasDense) {
      ++switches;
      wasDense = !wasDense;
    }
    if (op % 30000 == 0) {
      ASSERT_TRUE(Inspect<T>::invariantsHold(left, sameValue<T>)) << "op " << op;
      for (unsigned int j = 0; j < 400100; ++j)
        ASSERT_TRUE(sameValue<T>(left.get(j), asked.get(j))) << j;
    }
  }
  EXPECT_GT(switches, 10u) << "the sequence should switch forms both ways";
  EXPECT_GT(unsureWrites, 10000u) << "the sequence should write while the count is unsure";
  EXPECT_EQ(left.numberOfNonDefaultValues(), asked.numberOfNonDefaultValues());
}

// A write that doubles the range while the count is unsure: the bound left from the switch is
// below the new threshold, so the slots are counted first; the exact count decides the form.
TEST(MutableContainer, RangeGrowthWhileUnsureCountsFirst) {
  for (const bool enough : {true, false}) {
    std::mt19937 random(3);
    MutableContainer<double> c;
    std::set<unsigned int> model;
    bool wasSparse = false; // from the first values on, until it turns dense again
    while (!(wasSparse && Inspect<double>::dense(c))) {
      const unsigned int i = random() % 100000;
      c.set(i, 2.0);
      model.insert(i);
      wasSparse |= !Inspect<double>::dense(c);
    }
    ASSERT_TRUE(Inspect<double>::unsure(c));
    const double threshold = Inspect<double>::switchRatio(c) * 200001.0; // over 0..200000
    while (model.size() < (enough ? threshold + 100 : threshold - 100)) {
      const unsigned int i = random() % 100000;
      c.set(i, 3.0);
      model.insert(i);
    }
    ASSERT_TRUE(Inspect<double>::unsure(c));
    c.set(200000, 4.0);
    model.insert(200000);
    EXPECT_EQ(Inspect<double>::dense(c), enough);
    EXPECT_EQ(Inspect<double>::count(c), model.size());
    EXPECT_TRUE(Inspect<double>::invariantsHold(c, sameValue<double>));
  }
}

TEST(MutableContainer, UnsureCountDecidesAlike) {
  checkUnsureCountDecidesAlike<double>(2.5, -1.0);
  checkUnsureCountDecidesAlike<int>(3, 9);
}

// 10^5 random operations against a map of the non-default values. Indices mix a moving dense
// cluster with scattered far indices, so the container switches form many times in both
// directions; a few setAll calls change the default.
template <typename T> void modelCheck(const std::vector<T> &values, const std::vector<T> &defaults) {
  std::mt19937 random(20240611);
  MutableContainer<T> c;
  std::map<unsigned int, T> model;
  T def = T();
  unsigned int base = 0, switches = 0;
  bool wasDense = true;
  const auto expected = [&](unsigned int i) {
    auto it = model.find(i);
    return it == model.end() ? def : it->second;
  };
  for (int op = 0; op < 100000; ++op) {
    const unsigned int dice = random() % 1000;
    if (dice == 0) {
      def = defaults[random() % defaults.size()];
      c.setAll(def);
      model.clear();
      continue;
    }
    if (dice < 10)
      base = random() % 1000000;
    const unsigned int i = dice < 700 ? base + random() % 300 : random() % 1000000;
    const T v = values[random() % values.size()];
    c.set(i, v);
    if (sameValue<T>(v, def))
      model.erase(i);
    else
      model[i] = v;
    ASSERT_TRUE(sameValue<T>(c.get(i), v)) << "op " << op;
    ASSERT_EQ(Inspect<T>::count(c), model.size()) << "op " << op;
    if (Inspect<T>::dense(c) != wasDense) {
      ++switches;
      wasDense = !wasDense;
    }
    if (op % 5000 == 0) {
      ASSERT_TRUE(Inspect<T>::invariantsHold(c, sameValue<T>)) << "op " << op;
      for (const auto &entry : model)
        ASSERT_TRUE(sameValue<T>(c.get(entry.first), entry.second)) << entry.first;
      for (int k = 0; k < 2000; ++k) {
        const unsigned int j = random() % 1000000;
        ASSERT_TRUE(sameValue<T>(c.get(j), expected(j))) << j;
      }
    }
  }
  EXPECT_GT(switches, 20u) << "the sequence should exercise both forms";
}

// Block writes against the same writes one by one, over blocks that run inside a full range,
// past its end, into holes and sparse ranges, with a default or a gap in the ids here and there:
// the same values, count, range and form after every block; block reads against single reads.
TEST(MutableContainer, BlockWritesMatchSingleWrites) {
  struct Key {
    unsigned int id;
  };
  std::mt19937 random(77);
  MutableContainer<double> blocks, singles;
  unsigned int plainRounds = 0; // blocks written while the range had no hole
  for (int round = 0; round < 2000; ++round) {
    if (round % 500 == 499) {
      blocks.setAll(round % 1000 == 499 ? 1.5 : 0.0);
      singles.setAll(round % 1000 == 499 ? 1.5 : 0.0);
    }
    // Mostly clean blocks (consecutive ids, no default): past the last index, or over part of
    // the range, which fills its holes; now and then one with defaults and gaps, or one far off.
    const unsigned int dice = random() % 40;
    const unsigned int count = 1 + random() % 300;
    const unsigned int low = Inspect<double>::minIndex(singles), high = Inspect<double>::maxIndex(singles);
    unsigned int first = random() % 100;
    if (high != NONE)
      first = dice < 20 ? high + 1 : dice < 39 ? low + random() % (high - low + 1) : random() % 5000000;
    const bool dirty = dice >= 37 && dice < 39;
    std::vector<Key> keys(count);
    std::vector<double> values(count);
    for (unsigned int j = 0; j < count; ++j) {
      keys[j].id = first + j + (dirty && random() % 50 == 0 ? 3 : 0); // a gap
      values[j] = dirty && random() % 20 == 0 ? 0.0 : dirty && random() % 20 == 0 ? 1.5 : 2.0 + round;
    }
    plainRounds += Inspect<double>::writesPlainly(blocks);
    blocks.setMany(keys.data(), values.data(), count);
    for (unsigned int j = 0; j < count; ++j)
      singles.set(keys[j].id, values[j]);
    ASSERT_TRUE(Inspect<double>::invariantsHold(blocks, sameValue<double>)) << "round " << round;
    ASSERT_EQ(Inspect<double>::dense(blocks), Inspect<double>::dense(singles)) << "round " << round;
    ASSERT_EQ(Inspect<double>::minIndex(blocks), Inspect<double>::minIndex(singles)) << "round " << round;
    ASSERT_EQ(Inspect<double>::maxIndex(blocks), Inspect<double>::maxIndex(singles)) << "round " << round;
    ASSERT_EQ(Inspect<double>::count(blocks), Inspect<double>::count(singles)) << "round " << round;
    std::vector<Key> probe(400);
    for (unsigned int j = 0; j < probe.size(); ++j)
      probe[j].id = j < 200 ? first - 100 + j : random() % 5000000;
    std::vector<double> read(probe.size());
    blocks.getMany(probe.data(), read.data(), static_cast<unsigned int>(probe.size()));
    for (unsigned int j = 0; j < probe.size(); ++j)
      ASSERT_TRUE(sameValue(read[j], singles.get(probe[j].id))) << "round " << round << ", index " << probe[j].id;
  }
  EXPECT_GT(plainRounds, 30u) << "the sequence should write into ranges without holes";
}

TEST(MutableContainer, ModelCheckInt) { modelCheck<int>({0, 0, 1, 2, 3, -7}, {0, 1}); }
TEST(MutableContainer, ModelCheckDouble) {
  modelCheck<double>({0.0, 0.0, 1.5, -2.0, std::numeric_limits<double>::quiet_NaN(), -0.0}, {0.0, 1.5});
}

// FNV-1a over what the operations below let one observe.
struct Fingerprint {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::uint64_t v) {
    for (int b = 0; b < 8; ++b) {
      h ^= (v >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  template <typename T> void addValue(const T &v) {
    if constexpr (std::is_same<T, double>::value) {
      if (v != v) { // every NaN alike
        add(0x7ff8000000000001ull);
        return;
      }
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      add(bits);
    } else {
      add(static_cast<std::uint64_t>(static_cast<long long>(v)));
    }
  }
};

// Seeded random sets (single and by blocks), reads, setAll and findAll over a container of T;
// mixes sequential fills, random dense fills, scattered far indices and removals so that the
// container switches form often. Folds form, range, count, read values and findAll's order.
template <typename T>
std::uint64_t containerFingerprint(const std::vector<T> &values, const std::vector<T> &defaults, unsigned int seed,
                                   unsigned int &switches) {
  struct Key {
    unsigned int id;
  };
  std::mt19937 random(seed);
  bool wasDense = true;
  switches = 0;
  MutableContainer<T> c;
  T def = T();
  Fingerprint f;
  unsigned int cursor = 0, base = 0;
  std::vector<Key> keys;
  T block[300], read[300]; // not std::vector: vector<bool> has no data()
  for (int op = 0; op < 60000; ++op) {
    const unsigned int dice = random() % 1000;
    const T v = values[random() % values.size()];
    if (dice == 0 && random() % 3 == 0) {
      def = defaults[random() % defaults.size()];
      c.setAll(def);
      cursor = random() % 2000;
      for (int j = 0; j < 3; ++j) // a small range first: up to ten indices it never switches
        c.set(cursor + random() % 14, v);
    } else if (dice < 12) {
      base = random() % 50000;
      cursor = base;
    } else if (dice < 400) {
      c.set(cursor++, v); // sequential fill
    } else if (dice < 700) {
      c.set(base + random() % 20000, v); // random dense around base
    } else if (dice < 730) {
      const unsigned int span = random() % 512 == 0 ? 3000000 : 50000;
      c.set(random() % span, v); // scattered
    } else if (dice < 760) {
      c.set(random() % 2 == 0 ? base + random() % 20000 : random() % 50000, def); // removal
    } else if (dice == 765 && random() % 2 == 0) {
      for (unsigned int j = 0; j < 50000; ++j) // a sweep of removals down to the sparse form's share
        if (random() % 64 != 0)
          c.set(j, def);
    } else if (dice < 800) {
      const unsigned int count = 1 + random() % 200;
      const unsigned int first = random() % 4 == 0 ? base + random() % 20000 : cursor;
      keys.resize(count);
      for (unsigned int j = 0; j < count; ++j) {
        keys[j].id = first + j + (random() % 64 == 0 ? 2 : 0);
        block[j] = random() % 32 == 0 ? values[random() % values.size()] : v;
      }
      c.setMany(keys.data(), block, count);
      cursor = first + count;
    } else if (dice < 900) {
      const unsigned int count = 1 + random() % 300;
      const unsigned int first = random() % 2 == 0 ? base + random() % 20000 : cursor - random() % 400;
      keys.resize(count);
      for (unsigned int j = 0; j < count; ++j)
        keys[j].id = first + j + (random() % 100 == 0 ? 5 : 0);
      c.getMany(keys.data(), read, count);
      for (unsigned int j = 0; j < count; ++j)
        f.addValue(read[j]);
    } else if (dice < 985) {
      f.addValue(c.get(random() % 2 == 0 ? base + random() % 20000 : random() % 3000000));
    } else {
      const T wanted = values[random() % values.size()];
      try {
        Iterator<unsigned int> *it = c.findAll(wanted);
        unsigned int listed = 0;
        while (it->hasNext() && listed < 2000) {
          f.add(it->next());
          ++listed;
        }
        delete it;
      } catch (const ImpossibleOperation &) {
        f.add(0xdefa);
      }
    }
    if (Inspect<T>::dense(c) != wasDense) {
      ++switches;
      wasDense = !wasDense;
    }
    f.add(Inspect<T>::dense(c));
    f.add(Inspect<T>::minIndex(c));
    f.add(Inspect<T>::maxIndex(c));
    f.add(c.numberOfNonDefaultValues());
  }
  return f.h;
}

// The container's observable behaviour pinned down: values read singly and by blocks, the form
// and range after each operation, the count, and the order findAll lists indices in (the order
// callers take their "first" index from), over long seeded sequences that switch forms dozens of
// times. The expected fingerprints were taken from the container before its stores were made
// faster; a change of any switching point or of any listing order changes them. (bool's sparse
// order is the standard library's hash map's, so its figure holds for this library's build.)
TEST(MutableContainer, BehaviourFingerprintIsUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  unsigned int switches = 0;
  EXPECT_EQ(containerFingerprint<bool>({true, true, true, false}, {false, true}, 11, switches), 0xebbb958e123645feull);
  EXPECT_GT(switches, 40u);
  EXPECT_EQ(containerFingerprint<int>({1, 2, 0, -7, 3}, {0, 2}, 12, switches), 0x02fa4d130679f0e9ull);
  EXPECT_GT(switches, 40u);
  EXPECT_EQ(containerFingerprint<double>({1.5, 2.5, 0.0, -0.0, nan, 3.5}, {0.0, 2.5}, 13, switches),
            0x6eddbaf9d313181aull);
  EXPECT_GT(switches, 40u);
}

} // namespace
