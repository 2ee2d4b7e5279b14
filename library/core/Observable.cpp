#include <ombrix/Observable.h>

#include <algorithm>

namespace obx {

namespace {
/// Notifications held since the outermost holdObservers: each observer, in the order it was first
/// owed one, with the observables that notified it.
typedef std::vector<std::pair<Observer *, std::set<Observable *>>> Batch;

struct HeldNotifications {
  unsigned int holdCounter = 0;
  Batch pending;
  /// Changes whenever what observers are owed may have shrunk or been handed out, so that no
  /// observable takes its mark from an earlier round as proof that it is still owed.
  unsigned long long round = 1;
  /// Batches being delivered (an update may release a nested hold and deliver another).
  std::vector<Batch *> delivering;

  std::set<Observable *> *slotFor(Observer *o) {
    for (auto &p : pending)
      if (p.first == o)
        return &p.second;
    pending.emplace_back(o, std::set<Observable *>());
    return &pending.back().second;
  }
  void forgetObserver(Observer *o) {
    ++round;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [o](auto &p) { return p.first == o; }),
                  pending.end());
    for (Batch *b : delivering)
      for (auto &p : *b)
        if (p.first == o)
          p.first = nullptr;
  }
  /// The observer stopped watching the observable: what it was owed from it is dropped.
  void forgetPair(Observer *o, Observable *obs) {
    ++round;
    for (auto &p : pending)
      if (p.first == o)
        p.second.erase(obs);
    for (Batch *b : delivering)
      for (auto &p : *b)
        if (p.first == o)
          p.second.erase(obs);
  }
  void forgetObservable(Observable *obs) {
    ++round;
    for (auto &p : pending)
      p.second.erase(obs);
    for (Batch *b : delivering)
      for (auto &p : *b)
        p.second.erase(obs);
  }
};

HeldNotifications &held() {
  static HeldNotifications h;
  return h;
}
} // namespace

namespace {
template <class T> void eraseOne(std::vector<T *> &v, T *x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end())
    v.erase(it);
}
} // namespace

Observer::~Observer() {
  for (Observable *o : observed)
    eraseOne(o->observers, static_cast<Observer *>(this));
  observed.clear();
  held().forgetObserver(this);
}

Observable::~Observable() {
  for (Observer *o : observers)
    eraseOne(o->observed, static_cast<Observable *>(this));
  observers.clear();
  held().forgetObservable(this);
}

void Observable::addObserver(Observer *obs) {
  if (obs == nullptr || std::find(observers.begin(), observers.end(), obs) != observers.end())
    return;
  observers.push_back(obs);
  obs->observed.push_back(this);
  heldRound = 0; // the new observer is owed nothing yet
}

void Observable::removeObserver(Observer *obs) {
  auto it = std::find(observers.begin(), observers.end(), obs);
  if (it == observers.end())
    return;
  observers.erase(it);
  eraseOne(obs->observed, static_cast<Observable *>(this));
  held().forgetPair(obs, this);
}

void Observable::removeObservers() {
  for (Observer *o : observers)
    eraseOne(o->observed, static_cast<Observable *>(this));
  observers.clear();
}

void Observable::tellObservers() {
  HeldNotifications &h = held();
  if (h.holdCounter > 0) {
    if (heldRound == h.round)
      return; // every observer is owed this observable already
    for (Observer *o : observers)
      h.slotFor(o)->insert(this);
    heldRound = h.round;
    return;
  }
  // A copy: an observer may detach itself (or others) while being told.
  std::vector<Observer *> copy(observers);
  for (Observer *o : copy) {
    if (std::find(observers.begin(), observers.end(), o) == observers.end())
      continue;
    std::set<Observable *> single;
    single.insert(this);
    o->update(single.begin(), single.end());
  }
}

void Observable::notifyDestroy() {
  std::vector<Observer *> copy(observers);
  for (Observer *o : copy) {
    if (std::find(observers.begin(), observers.end(), o) == observers.end())
      continue;
    o->observableDestroyed(this);
  }
  removeObservers();
  held().forgetObservable(this);
}

void Observable::holdObservers() {
  HeldNotifications &h = held();
  if (h.holdCounter++ == 0)
    ++h.round;
}

void Observable::unholdObservers() {
  HeldNotifications &h = held();
  if (h.holdCounter == 0)
    return;
  if (--h.holdCounter > 0)
    return;
  // Deliver until nothing is left: an update may itself notify.
  while (!h.pending.empty()) {
    Batch batch;
    batch.swap(h.pending);
    ++h.round;
    h.delivering.push_back(&batch);
    for (size_t i = 0; i < batch.size(); ++i) {
      Observer *o = batch[i].first;
      if (o == nullptr || batch[i].second.empty())
        continue; // destroyed, or all its observables gone, meanwhile
      std::set<Observable *> obs = batch[i].second;
      o->update(obs.begin(), obs.end());
    }
    h.delivering.pop_back();
  }
}

unsigned int Observable::holdCount() { return held().holdCounter; }

} // namespace obx
