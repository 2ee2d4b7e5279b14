#ifndef OBX_TESTS_FRAMEWORK_FRAMEWORKPROBE_H
#define OBX_TESTS_FRAMEWORK_FRAMEWORKPROBE_H
// What the framework tests' plug-ins record about the runs they are made for, and small helpers.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

namespace probe {

/// One record per plug-in class of these tests; reset by each test before it runs anything.
struct Log {
  int made = 0;      // instances constructed (registration's throw-away instance included)
  int destroyed = 0; // instances destroyed
  int checks = 0;
  int runs = 0;
  obx::Graph *graph = nullptr;
  obx::PropertyInterface *result = nullptr;
  obx::PluginProgress *progress = nullptr;
  obx::DataSet *dataSet = nullptr;
  unsigned int holdDuringRun = 0;
  obx::ProgressState progressAnswer = obx::OBX_STOP;
  void reset() { *this = Log(); }
};

/// "Test Probe" (double): its behaviour is read from the run's parameter set.
extern Log probeLog;
/// "Test Circular" (double): what its nested computations answered.
struct CircularLog {
  bool selfAnswer = true;
  std::string selfMsg;
  bool markAfterSelf = false;
  bool otherAnswer = false;
  std::string otherMsg;
  double otherValue = 0;
  bool otherKindAnswer = false;
};
extern CircularLog circularLog;

/// A property class that shows its running mark.
template <class P> struct Marked : P {
  explicit Marked(obx::Graph *g) : P(g) {}
  bool running() const { return this->inCompute; }
};
typedef Marked<obx::DoubleProperty> MarkedDouble;

/// Counts the notifications an observable delivers.
struct CountingObserver : obx::Observer {
  int updates = 0;
  void update(std::set<obx::Observable *>::iterator, std::set<obx::Observable *>::iterator) override { ++updates; }
};

/// The lines of a captured stream.
inline std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    out.push_back(line);
  return out;
}

/// The trace line of compute for a kind, as the debug build writes it.
inline std::string signature(const char *tnode, const char *tedge, const char *tproperty) {
  return std::string("bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::compute(const std::string&, "
                     "std::string&, const obx::PropertyContext&) [with Tnode = obx::") +
         tnode + ", Tedge = obx::" + tedge + ", TPROPERTY = obx::" + tproperty + "]";
}

/// The registry's trace lines are written by the debug build only.
inline std::vector<std::string> debugOnly(std::vector<std::string> expected) {
#ifdef NDEBUG
  expected.clear();
#endif
  return expected;
}

} // namespace probe
#endif
