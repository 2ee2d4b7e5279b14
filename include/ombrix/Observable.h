#ifndef OBX_OBSERVABLE_H
#define OBX_OBSERVABLE_H
#include <set>
#include <vector>

namespace obx {

class Observable;

/// Told, through update, of the observables that changed. While notifications are held
/// (Observable::holdObservers), each observer is told once, at the outermost release, with the
/// set of every observable that notified meanwhile.
class Observer {
public:
  Observer() {}
  /// A copy watches nothing.
  Observer(const Observer &) {}
  Observer &operator=(const Observer &) { return *this; }
  /// Detaches the observer from everything it watches.
  virtual ~Observer();
  virtual void update(std::set<Observable *>::iterator begin, std::set<Observable *>::iterator end) = 0;
  /// The observable is being destroyed; the observer is detached from it afterwards.
  virtual void observableDestroyed(Observable *) {}

private:
  // What this observer watches, so that neither side is left pointing to the other once gone.
  std::vector<Observable *> observed;
  friend class Observable;
};

/// Something that observers can watch. Observers are called in the order they were added; an
/// observer may detach itself (or another) while being notified.
class Observable {
public:
  Observable() {}
  /// A copy has no observers.
  Observable(const Observable &) {}
  Observable &operator=(const Observable &) { return *this; }
  /// Detaches every observer (without telling them: notifyDestroy does that).
  virtual ~Observable();

  void addObserver(Observer *);
  void removeObserver(Observer *);
  void removeObservers();
  unsigned int countObservers() const { return static_cast<unsigned int>(observers.size()); }
  /// Tells every observer of a change now, or at the outermost unholdObservers while held; does
  /// nothing, at the cost of one test, when none listens.
  void notifyObservers() {
    if (!observers.empty())
      tellObservers();
  }
  /// Tells every observer that this object is going away.
  void notifyDestroy();

  /// Nestable: notifications are merged and delivered once the outermost hold is released.
  static void holdObservers();
  static void unholdObservers();
  static unsigned int holdCount();

private:
  void tellObservers();
  std::vector<Observer *> observers;
  // The hold round in which every observer was last owed this observable: notifying again in the
  // same round changes nothing, and costs a comparison instead of a search per observer (a
  // computation writing each element of a watched property notifies once per value).
  unsigned long long heldRound = 0;
  friend class Observer;
};

} // namespace obx
#endif
