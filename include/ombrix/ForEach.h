#ifndef OBX_FOREACH_H
#define OBX_FOREACH_H
#include <cassert>
#include <type_traits>

#include <ombrix/Iterator.h>

// The forEach idiom: a loop over an iterator handed out by a query.
//
//   node n;
//   forEach(n, graph->getAllNodes()) { ... }
//
// A small record on the heap owns the iterator and delivers each element into the caller's
// variable; the loop test deletes record and iterator as soon as the iterator runs dry, and the
// statement's guard deletes them when the body leaves the loop early (break, return, exception).
// After a loop that ran to its end the variable holds the last element delivered; when the
// iterator delivered nothing it keeps the value it had before the loop. One allocation per
// loop, two virtual calls per element.

namespace obx {

/// Loop record of the forEach idiom: owns the iterator it walks and delivers each element into
/// the caller's loop variable.
template <typename TYPE> struct _OBX_IT {
  void (*_d)(void *);
  OwnedIterator<TYPE> _it;
  TYPE &_n;
  _OBX_IT(void (*d)(void *), Iterator<TYPE> *it, TYPE &n) : _d(d), _it(it), _n(n) {}
  // The record owns its iterator: deleting the record, when the iterator runs dry or when the
  // loop is left early, deletes the iterator with it. The loop test below reads the record
  // through the untyped pointer the idiom carries from one test to the next, and its debug
  // check names the record's field as written there.
  _OBX_IT(const _OBX_IT &) = delete;
  _OBX_IT &operator=(const _OBX_IT &) = delete;
};

template <typename TYPE> static inline void _obx_delete_it(void *_it) {
  if (_it != nullptr)
    delete static_cast<_OBX_IT<TYPE> *>(_it);
}

template <typename TYPE> inline void *_obx_get_it(TYPE &n, Iterator<TYPE> *_it) {
  return new _OBX_IT<TYPE>(&_obx_delete_it<TYPE>, _it, n);
}

/// The loop test: delivers the next element and answers true, or deletes the record (and its
/// iterator) and answers false once the iterator is exhausted.
template <typename TYPE> inline bool _obx_if_test(TYPE &n, void *_it) {
  // A record without an iterator is a caller's error: the debug build stops here (the expression
  // and this line, 51, are what it reports); other builds end the loop instead of crashing.
  assert(((_OBX_IT<TYPE>*)_it)->_it !=0);
  _OBX_IT<TYPE> *rec = static_cast<_OBX_IT<TYPE> *>(_it);
  if (rec->_it != nullptr && rec->_it->hasNext()) {
    rec->_n = rec->_it->next();
    return true;
  }
  _obx_delete_it<TYPE>(_it);
  return false;
}

/// Owns the loop record for the length of a forEach statement, so that a loop left early
/// (break, return, exception) still frees its record and iterator.
template <typename TYPE> struct _obx_foreach_guard {
  void *rec;
  _obx_foreach_guard(TYPE &n, Iterator<TYPE> *it) : rec(_obx_get_it(n, it)) {}
  bool test(TYPE &n) {
    if (_obx_if_test(n, rec))
      return true;
    rec = nullptr; // the test has freed it
    return false;
  }
  ~_obx_foreach_guard() { _obx_delete_it<TYPE>(rec); }
  _obx_foreach_guard(const _obx_foreach_guard &) = delete;
  _obx_foreach_guard &operator=(const _obx_foreach_guard &) = delete;
};

} // namespace obx

/// forEach(variable, iterator): runs the body once per element, the variable holding it.
/// The iterator is deleted when the loop ends, however it ends.
#define forEach(A, B)                                                                              \
  for (::obx::_obx_foreach_guard<std::remove_reference_t<decltype(A)>> _obx_foreach_rec((A), (B)); \
       _obx_foreach_rec.test(A);)

#endif
