#ifndef OBX_TESTS_DEADLINE_H
#define OBX_TESTS_DEADLINE_H
// A watchdog for one run of a plug-in: a hung call cannot be abandoned, so a run that has not
// answered by its deadline ends the program, naming the run, rather than leaving a test binary
// for ctest's timeout to cut without a word. The name goes to the standard output, which no test
// captures (the contracts capture the error stream during runs).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

/// Far above any run of the contracts, even sanitized on a loaded machine.
constexpr std::chrono::seconds runDeadline(180);

/// Ends the program when the run it guards (its lifetime) outlives the deadline.
class Deadline {
public:
  explicit Deadline(std::string run, std::chrono::seconds limit = runDeadline)
      : watcher([this, run = std::move(run), limit] {
          std::unique_lock<std::mutex> lock(mutex);
          if (!answered.wait_for(lock, limit, [this] { return over; })) {
            std::printf("%s gave no answer within %lld s\n", run.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stdout);
            std::abort();
          }
        }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      over = true;
    }
    answered.notify_one();
    watcher.join();
  }
  Deadline(const Deadline &) = delete;
  Deadline &operator=(const Deadline &) = delete;

private:
  std::mutex mutex;
  std::condition_variable answered;
  bool over = false;
  std::thread watcher; // last: starts once the members above exist
};

#endif
