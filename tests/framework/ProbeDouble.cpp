// "Test Probe": a measure that records how it is made and run. The run's parameter set steers it:
// "check" (bool, default true) is check's answer, "refusal" (text) what a refusing check writes,
// "run" (bool, default true) run's answer, "error" (text) what the run gives the reporter as its
// error, "throw" (text: "construct", "check" or "run") where it throws. Its run writes 42 to
// every node.
#include <stdexcept>

#include "FrameworkProbe.h"

namespace probe {
Log probeLog;
}

namespace {
std::string option(obx::DataSet *set, const char *key) {
  std::string value;
  if (set != nullptr)
    set->get(key, value);
  return value;
}
bool flag(obx::DataSet *set, const char *key) {
  bool value = true;
  if (set != nullptr)
    set->get(key, value);
  return value;
}
} // namespace

class ProbeDouble : public obx::DoubleAlgorithm {
public:
  explicit ProbeDouble(const obx::PropertyContext &context) : obx::DoubleAlgorithm(context) {
    if (option(dataSet, "throw") == "construct")
      throw std::runtime_error("probe constructor");
    ++probe::probeLog.made;
  }
  ~ProbeDouble() override { ++probe::probeLog.destroyed; }

  bool check(std::string &msg) override {
    ++probe::probeLog.checks;
    if (option(dataSet, "throw") == "check")
      throw std::runtime_error("probe check");
    if (flag(dataSet, "check"))
      return true;
    msg = option(dataSet, "refusal");
    return false;
  }

  bool run() override {
    probe::Log &log = probe::probeLog;
    ++log.runs;
    log.graph = graph;
    log.result = result;
    log.progress = pluginProgress;
    log.dataSet = dataSet;
    log.holdDuringRun = obx::Observable::holdCount();
    log.progressAnswer = pluginProgress->progress(1, 1);
    result->setAllNodeValue(42);
    if (!option(dataSet, "error").empty())
      pluginProgress->setError(option(dataSet, "error"));
    if (option(dataSet, "throw") == "run")
      throw std::runtime_error("probe run");
    return flag(dataSet, "run");
  }
};

DOUBLEPLUGIN(ProbeDouble, "Test Probe", "tests", "01/01/2024", "Records its runs", "1", "1")
