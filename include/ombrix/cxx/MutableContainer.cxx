#define OBX_NONE static_cast<unsigned int>(-1)
#define OBX_SERIOUS_BUG std::cerr << __PRETTY_FUNCTION__ << "unexpected state value (serious bug)" << std::endl
// The same line from a helper of a public operation, under the operation's own name.
#define OBX_SERIOUS_BUG_IN(helper, operation)                                                      \
  std::cerr << obx::containerSignature(__PRETTY_FUNCTION__, "::" helper "(", "::" operation "(")     \
            << "unexpected state value (serious bug)" << std::endl

template <typename TYPE>
obx::MutableContainer<TYPE>::MutableContainer()
    : hData(nullptr), minIndex(OBX_NONE), maxIndex(OBX_NONE), defaultValue(), state(VECT), elementInserted(0),
      keepDenseFrom(0), appendUntil(0), plainBelow(0), holedBelow(0), unsure(false),
      ratio(double(sizeof(TYPE)) / (3.0 * double(sizeof(void *)) + double(sizeof(TYPE)))),
      switchRatio(ratio / ContainerSwitchShare<TYPE>::value), sparseUpTo(-1.0), compressing(false) {}

template <typename TYPE> obx::MutableContainer<TYPE>::~MutableContainer() {
  switch (state) {
  case VECT:
    break;
  case HASH:
    delete hData;
    hData = nullptr;
    break;
  default:
    OBX_SERIOUS_BUG;
    break;
  }
}

template <typename TYPE> void obx::MutableContainer<TYPE>::setAll(const TYPE &v) {
  // Copied first: v may be one of the values about to be freed.
  const TYPE value(v);
  switch (state) {
  case VECT:
    break;
  case HASH:
    delete hData;
    hData = nullptr;
    break;
  default:
    OBX_SERIOUS_BUG;
    break;
  }
  dense.clear();
  unsure = false;
  defaultValue = value;
  state = VECT;
  maxIndex = OBX_NONE;
  minIndex = OBX_NONE;
  elementInserted = 0;
  keepDenseFrom = 0;
  appendUntil = 0;
  stopInlineWrites();
}

template <typename TYPE> void obx::MutableContainer<TYPE>::reserve(unsigned int lowest, unsigned int highest) {
  if (state != VECT || highest < lowest || highest == OBX_NONE)
    return;
  settle();
  if (minIndex == OBX_NONE)
    dense.reserve(0, size_t(highest - lowest) + 1);
  else
    dense.reserve(lowest < minIndex ? minIndex - lowest : 0, highest > maxIndex ? highest - maxIndex : 0);
  refreshBounds();
}

template <typename TYPE> void obx::MutableContainer<TYPE>::refreshBounds() {
  stopInlineWrites();
  if (state != VECT || minIndex == OBX_NONE) {
    keepDenseFrom = 0;
    appendUntil = 0;
    // The count up to which compress keeps the sparse form over this range (the same sum).
    // Below zero (no write takes that way) while dense or without a range.
    if (state != HASH || maxIndex == OBX_NONE || minIndex > maxIndex)
      sparseUpTo = -1.0;
    else if (maxIndex - minIndex < 10)
      sparseUpTo = std::numeric_limits<double>::infinity();
    else
      sparseUpTo = switchRatio * (double(maxIndex - minIndex) + 1.0) * 1.5;
    return;
  }
  const size_t size = dense.size();
  if (unsure && elementInserted == size)
    unsure = false; // no hole left
  keepDenseFrom = maxIndex - minIndex < 10 ? 0 : static_cast<unsigned int>(std::ceil(switchRatio * double(size)));
  if (unsure && elementInserted < keepDenseFrom)
    countValues(); // the bound no longer settles what a write does
  size_t until = size + dense.roomAfter();
  if (unsure)
    until = 0; // an append goes through setOutside, which keeps the count's bound
  else if (size < 10)
    until = std::min<size_t>(until, 10); // the eleventh index asks the rule
  else if (double(elementInserted) < switchRatio * (double(size) + 1.0))
    until = 0; // the next append turns the container sparse
  appendUntil = static_cast<unsigned int>(std::min<size_t>(until, OBX_NONE - minIndex));
  if (unsure || elementInserted == size)
    plainBelow = static_cast<unsigned int>(size);
  else if (elementInserted >= keepDenseFrom)
    holedBelow = static_cast<unsigned int>(size);
}

template <typename TYPE> void obx::MutableContainer<TYPE>::afterRemoval() {
  stopInlineWrites();
  keepDenseFrom = maxIndex - minIndex < 10 ? 0 : static_cast<unsigned int>(std::ceil(switchRatio * double(dense.size())));
  appendUntil = 0;
  if (unsure && elementInserted < keepDenseFrom)
    countValues(); // the bound no longer settles what a write does
  if (unsure)
    plainBelow = static_cast<unsigned int>(dense.size()); // the holes still take values uncounted
  else if (elementInserted >= keepDenseFrom)
    holedBelow = static_cast<unsigned int>(dense.size());
}

// The all-ones index, an index outside the dense range, the sparse form, and a write that runs
// the switching rule.
template <typename TYPE> void obx::MutableContainer<TYPE>::setOutside(const unsigned int i, const TYPE &value) {
  // The all-ones index marks the empty range; storing it would grow the dense form toward 2^32 slots.
  if (i == OBX_NONE)
    return;
  // A number arrives here as a copy (setElsewhere); another value may be one read by reference
  // from this container, which the writes below can move or free before they read it.
  if constexpr (!std::is_arithmetic<TYPE>::value) {
    if (holds(value)) {
      const TYPE copy(value);
      setOutside(i, copy);
      return;
    }
  }
  if (setInsideSparse(i, value))
    return;
  settle();

  if (!compressing && !(defaultValue == value)) {
    compressing = true;
    compress(std::min(i, minIndex), std::max(i, maxIndex), elementInserted);
    compressing = false;
  }

  if (defaultValue == value) {
    switch (state) {
    case VECT:
      if (i <= maxIndex && i >= minIndex && maxIndex != OBX_NONE) {
        TYPE &slot = dense[i - minIndex];
        if (!(slot == defaultValue)) {
          elementInserted -= static_cast<unsigned int>(elementInserted != 0); // a lower bound while unsure
          slot = defaultValue;
          afterRemoval(); // closes the inline writes first
        }
      }
      return;
    case HASH:
      if (hData->erase(i))
        --elementInserted; // plainBelow is 0 while sparse
      return;
    default:
      OBX_SERIOUS_BUG_IN("setOutside", "set");
      return;
    }
  }

  switch (state) {
  case VECT:
    if (minIndex == OBX_NONE) {
      minIndex = i;
      maxIndex = i;
      dense.push_back(value);
      ++elementInserted;
    } else {
      if (maxIndex < i) {
        dense.append(i - maxIndex, defaultValue);
        maxIndex = i;
      }
      if (minIndex > i) {
        dense.prepend(minIndex - i, defaultValue);
        minIndex = i;
      }
      const unsigned int k = i - minIndex;
      TYPE &slot = dense[k];
      if (slot == defaultValue)
        ++elementInserted;
      slot = value;
    }
    break;
  case HASH:
    if (hData->assign(i, value))
      ++elementInserted;
    break;
  default:
    OBX_SERIOUS_BUG_IN("setOutside", "set");
    return;
  }
  maxIndex = (maxIndex == OBX_NONE) ? i : std::max(maxIndex, i);
  minIndex = std::min(minIndex, i);
  refreshBounds();
}

template <typename TYPE>
typename obx::ReturnType<TYPE>::Value obx::MutableContainer<TYPE>::getSparse(const unsigned int i) const {
  switch (state) {
  case VECT: {
    const unsigned int k = i - minIndex;
    return k < dense.size() ? dense[k] : defaultValue;
  }
  case HASH: {
    if (maxIndex == OBX_NONE || i == OBX_NONE)
      return defaultValue;
    const TYPE *stored = hData->find(i);
    return stored != nullptr ? *stored : defaultValue;
  }
  default:
    OBX_SERIOUS_BUG_IN("getSparse", "get");
    return defaultValue;
  }
}

template <typename TYPE>
obx::Iterator<unsigned int> *obx::MutableContainer<TYPE>::findAll(const TYPE &value) const {
  if (value == defaultValue)
    throw ImpossibleOperation();
  switch (state) {
  case VECT:
    return new IteratorVector<TYPE>(value, &dense, minIndex);
  case HASH:
    return new IteratorHash<TYPE>(value, hData);
  default:
    OBX_SERIOUS_BUG;
    return nullptr;
  }
}

template <typename TYPE> void obx::MutableContainer<TYPE>::vecttohash() {
  stopInlineWrites();
  hData = new Sparse(elementInserted);
  unsigned int newMaxIndex = 0;
  unsigned int newMinIndex = OBX_NONE;
  elementInserted = 0;
  for (unsigned int i = minIndex; i <= maxIndex; ++i) {
    const TYPE &v = dense[i - minIndex];
    if (!(v == defaultValue)) {
      hData->assign(i, v);
      newMaxIndex = std::max(newMaxIndex, i);
      newMinIndex = std::min(newMinIndex, i);
      ++elementInserted;
    }
    if (i == maxIndex) // maxIndex may be the largest unsigned value short of all ones
      break;
  }
  maxIndex = newMaxIndex;
  minIndex = newMinIndex;
  dense.clear();
  unsure = false;
  state = HASH;
}

template <typename TYPE> void obx::MutableContainer<TYPE>::hashtovect(unsigned int min, unsigned int max) {
  // The dense range that setting every entry would grow: from the lowest to the highest entry
  // holding a value other than the default, made at once. Every entry lies in min..max (removals
  // leave the bounds as they were, and the caller's span holds them), so that span is filled in
  // one pass over the entries, then trimmed to the entries found; the room trimmed off takes the
  // index being set without moving anything.
  unsigned int low = OBX_NONE, high = 0, count = 0;
  stopInlineWrites(); // refreshBounds below opens them again
  dense.clear();
  if (hData->size() != 0) {
    // Room at both ends for the values still to come outside the span: without it the first
    // one below the span would move the whole array. Sixteen times the mean gap between
    // entries covers a range filling in random order; an eighth of the span at most. bool
    // containers measured slower with that room (bench_container, random fill): none for them.
    const size_t span = size_t(max - min) + 1;
    const size_t slack = std::is_same<TYPE, bool>::value ? 0 : std::min(span / 8, 16 * (span / hData->size()));
    dense.fill(std::min<size_t>(slack, min), span, defaultValue, std::min<size_t>(slack, OBX_NONE - 1 - max));
    for (const auto &entry : *hData)
      if (!(entry.second == defaultValue)) {
        dense[entry.first - min] = entry.second;
        low = std::min(low, entry.first);
        high = std::max(high, entry.first);
        ++count;
      }
    if (low != OBX_NONE)
      dense.trim(low - min, max - high);
    else
      dense.trim(0, dense.size());
  }
  minIndex = low;
  maxIndex = low == OBX_NONE ? OBX_NONE : high;
  elementInserted = count;
  state = VECT;
  unsure = startsUnsure();
  delete hData;
  hData = nullptr;
  refreshBounds();
}

template <typename TYPE> bool obx::MutableContainer<TYPE>::startsUnsure() const {
  // A default that equals nothing (a NaN) leaves every slot unequal to it: the slots are then
  // read, as they always were. A bool slot costs no more to read than a bound would save.
  return dense.size() != 0 && elementInserted != dense.size() && defaultValue == defaultValue &&
         !std::is_same<TYPE, bool>::value;
}

template <typename TYPE> void obx::MutableContainer<TYPE>::countValues() const {
  // Counting ends the bound's use, so a container near a threshold never counts twice.
  const TYPE *cells = dense.data();
  const size_t size = dense.size();
  const TYPE none = defaultValue;
  size_t count = 0, k = 0;
  for (; k + 8 <= size; k += 8)
    count += 8 - octetCount(cells + k, none);
  for (; k < size; ++k)
    count += static_cast<size_t>(!(cells[k] == none));
  elementInserted = static_cast<unsigned int>(count);
  unsure = false;
  plainBelow = count == size ? static_cast<unsigned int>(size) : 0;
}

template <typename TYPE>
void obx::MutableContainer<TYPE>::compress(unsigned int min, unsigned int max, unsigned int nbElements) {
  if (max == OBX_NONE || (max - min) < 10)
    return;
  double limitValue = switchRatio * (double(max - min) + 1.0);
  switch (state) {
  case VECT:
    if (double(nbElements) < limitValue && unsure) {
      countValues(); // the bound was too low to settle it
      nbElements = elementInserted;
    }
    if (double(nbElements) < limitValue)
      vecttohash();
    break;
  case HASH:
    if (double(nbElements) > limitValue * 1.5)
      hashtovect(min, max);
    break;
  default:
    OBX_SERIOUS_BUG;
    break;
  }
}

#undef OBX_NONE
#undef OBX_SERIOUS_BUG
#undef OBX_SERIOUS_BUG_IN
