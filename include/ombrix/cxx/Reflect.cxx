// Stores values of any type under a type tag and reads them back only under the same tag. make
// puts a heap copy of a value in a wrapper that also records TypeTag's name for its type and
// functions to copy and delete it. DataSet::set stores such a wrapper under a key. get and valueOf
// read the value back only when the requested type's tag matches, and get also allows two
// conversions. StructDef::add describes a field by the same tag names.
template <typename T> obx::DataType *obx::DataType::make(const T &v) {
  DataType *dt = new DataType();
  dt->value = new T(v);
  dt->typeName = TypeTag<T>::name();
  dt->copyFn = [](const void *p) -> void * { return new T(*static_cast<const T *>(p)); };
  dt->deleteFn = [](void *p) { delete static_cast<T *>(p); };
  // For a pointer to a PropertyInterface subclass, propertyFn lets the value be read back as a
  // base pointer without knowing T; cv qualifiers on the pointee are dropped, then cast away.
  if constexpr (std::is_pointer<T>::value) {
    typedef typename std::remove_cv<typename std::remove_pointer<T>::type>::type Pointee;
    if constexpr (std::is_class<Pointee>::value && std::is_base_of<PropertyInterface, Pointee>::value)
      dt->propertyFn = [](void *p) -> PropertyInterface * { return const_cast<Pointee *>(*static_cast<T *>(p)); };
  }
  return dt;
}

template <typename T> void obx::DataSet::set(const std::string &key, const T &value) {
  // The copy is taken before the list changes, so a set can be stored into itself.
  store(key, DataType::make<T>(value));
}

template <typename T> bool obx::DataSet::get(const std::string &key, T &value) const {
  const DataType *dt = find(key);
  if (dt == nullptr)
    return false;
  // This is an exact match of tag names; no numeric conversion happens on this path.
  if (dt->typeName == TypeTag<T>::name()) {
    value = *static_cast<const T *>(dt->value);
    return true;
  }
  // A pointer to a derived property, stored under its own type, can still be fetched as a
  // PropertyInterface pointer.
  if constexpr (std::is_same<T, PropertyInterface *>::value) {
    if (dt->holdsPropertyPointer()) {
      value = dt->asProperty();
      return true;
    }
  }
  // An int is accepted for unsigned int; a negative value wraps, so -1 reads as 4294967295 with a
  // 32-bit unsigned.
  if constexpr (std::is_same<T, unsigned int>::value) {
    if (dt->typeName == TypeTag<int>::name()) {
      value = static_cast<unsigned int>(*static_cast<const int *>(dt->value));
      return true;
    }
  }
  // On failure the caller's value is left unchanged.
  return false;
}

template <typename T> const T *obx::DataSet::valueOf(const std::string &key) const {
  const DataType *dt = find(key);
  // Unlike get, no conversions are made here: null means either the key is missing or it holds
  // another tag.
  return dt != nullptr && dt->typeName == TypeTag<T>::name() ? static_cast<const T *>(dt->value) : nullptr;
}

template <typename T> void obx::StructDef::add(const char *name, const char *helpText, const char *defaultValue) {
  addField(name, TypeTag<T>::name(), helpText, defaultValue);
}
