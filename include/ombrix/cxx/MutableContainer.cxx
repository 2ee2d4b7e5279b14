#define OBX_NONE static_cast<unsigned int>(-1)
#define OBX_SERIOUS_BUG std::cerr << __PRETTY_FUNCTION__ << "unexpected state value (serious bug)" << std::endl

template <typename TYPE>
obx::MutableContainer<TYPE>::MutableContainer()
    : vData(new DenseValues<TYPE>()), hData(nullptr), minIndex(OBX_NONE), maxIndex(OBX_NONE),
      defaultValue(), state(VECT), elementInserted(0),
      ratio(double(sizeof(TYPE)) / (3.0 * double(sizeof(void *)) + double(sizeof(TYPE)))),
      compressing(false) {}

template <typename TYPE> obx::MutableContainer<TYPE>::~MutableContainer() {
  switch (state) {
  case VECT:
    delete vData;
    vData = nullptr;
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

template <typename TYPE> void obx::MutableContainer<TYPE>::setAll(const TYPE &value) {
  switch (state) {
  case VECT:
    delete vData;
    vData = nullptr;
    break;
  case HASH:
    delete hData;
    hData = nullptr;
    break;
  default:
    OBX_SERIOUS_BUG;
    break;
  }
  defaultValue = value;
  state = VECT;
  vData = new DenseValues<TYPE>();
  maxIndex = OBX_NONE;
  minIndex = OBX_NONE;
  elementInserted = 0;
}

template <typename TYPE> void obx::MutableContainer<TYPE>::set(const unsigned int i, const TYPE &value) {
  // The all-ones index marks the empty range; storing it would grow the dense form toward 2^32 slots.
  if (i == OBX_NONE)
    return;

  // An index inside the dense range: the range stays, so the only switch that can happen is the
  // one to the sparse form, when too few of the range's indices hold values.
  if (state == VECT && i <= maxIndex && i >= minIndex && maxIndex != OBX_NONE && !compressing) {
    const bool toDefault = defaultValue == value;
    if (toDefault || maxIndex - minIndex < 10 ||
        !(double(elementInserted) < ratio * (double(maxIndex - minIndex) + 1.0))) {
      TYPE &slot = (*vData)[i - minIndex];
      const bool wasDefault = slot == defaultValue;
      if (toDefault) {
        if (!wasDefault) {
          --elementInserted;
          slot = defaultValue;
        }
      } else {
        if (wasDefault)
          ++elementInserted;
        slot = value;
      }
      return;
    }
  }

  if (!compressing && !(defaultValue == value)) {
    compressing = true;
    compress(std::min(i, minIndex), std::max(i, maxIndex), elementInserted);
    compressing = false;
  }

  if (defaultValue == value) {
    switch (state) {
    case VECT:
      if (i <= maxIndex && i >= minIndex && maxIndex != OBX_NONE) {
        TYPE &slot = (*vData)[i - minIndex];
        if (!(slot == defaultValue)) {
          --elementInserted;
          slot = defaultValue;
        }
      }
      return;
    case HASH: {
      auto it = hData->find(i);
      if (it != hData->end()) {
        hData->erase(it);
        --elementInserted;
      }
      return;
    }
    default:
      OBX_SERIOUS_BUG;
      return;
    }
  }

  switch (state) {
  case VECT:
    if (minIndex == OBX_NONE) {
      minIndex = i;
      maxIndex = i;
      vData->push_back(value);
      ++elementInserted;
    } else {
      while (maxIndex < i) {
        vData->push_back(defaultValue);
        ++maxIndex;
      }
      while (minIndex > i) {
        vData->push_front(defaultValue);
        --minIndex;
      }
      TYPE &slot = (*vData)[i - minIndex];
      if (slot == defaultValue)
        ++elementInserted;
      slot = value;
    }
    break;
  case HASH: {
    auto res = hData->insert_or_assign(i, value);
    if (res.second)
      ++elementInserted;
    break;
  }
  default:
    OBX_SERIOUS_BUG;
    return;
  }
  maxIndex = (maxIndex == OBX_NONE) ? i : std::max(maxIndex, i);
  minIndex = std::min(minIndex, i);
}

template <typename TYPE>
typename obx::ReturnType<TYPE>::Value obx::MutableContainer<TYPE>::get(const unsigned int i) const {
  if (state == VECT) {
    // maxIndex is never the all-ones index while the range holds values, so neither is i here
    if (i > maxIndex || i < minIndex || maxIndex == OBX_NONE)
      return defaultValue;
    return (*vData)[i - minIndex];
  }
  if (maxIndex == OBX_NONE || i == OBX_NONE)
    return defaultValue;
  switch (state) {
  case VECT:
    if (i > maxIndex || i < minIndex)
      return defaultValue;
    return (*vData)[i - minIndex];
  case HASH: {
    auto it = hData->find(i);
    if (it != hData->end())
      return it->second;
    return defaultValue;
  }
  default:
    OBX_SERIOUS_BUG;
    return defaultValue;
  }
}

template <typename TYPE>
obx::Iterator<unsigned int> *obx::MutableContainer<TYPE>::findAll(const TYPE &value) const {
  if (value == defaultValue)
    throw ImpossibleOperation();
  switch (state) {
  case VECT:
    return new IteratorVector<TYPE>(value, vData, minIndex);
  case HASH:
    return new IteratorHash<TYPE>(value, hData);
  default:
    OBX_SERIOUS_BUG;
    return nullptr;
  }
}

template <typename TYPE> void obx::MutableContainer<TYPE>::vecttohash() {
  hData = new std::unordered_map<unsigned int, TYPE>(elementInserted);
  unsigned int newMaxIndex = 0;
  unsigned int newMinIndex = OBX_NONE;
  elementInserted = 0;
  for (unsigned int i = minIndex; i <= maxIndex; ++i) {
    const TYPE &v = (*vData)[i - minIndex];
    if (!(v == defaultValue)) {
      (*hData)[i] = v;
      newMaxIndex = std::max(newMaxIndex, i);
      newMinIndex = std::min(newMinIndex, i);
      ++elementInserted;
    }
    if (i == maxIndex) // maxIndex may be the largest unsigned value short of all ones
      break;
  }
  maxIndex = newMaxIndex;
  minIndex = newMinIndex;
  delete vData;
  vData = nullptr;
  state = HASH;
}

template <typename TYPE> void obx::MutableContainer<TYPE>::hashtovect() {
  vData = new DenseValues<TYPE>();
  minIndex = OBX_NONE;
  maxIndex = OBX_NONE;
  elementInserted = 0;
  state = VECT;
  for (auto it = hData->begin(); it != hData->end(); ++it) {
    if (!(it->second == defaultValue))
      set(it->first, it->second);
  }
  delete hData;
  hData = nullptr;
}

template <typename TYPE>
void obx::MutableContainer<TYPE>::compress(unsigned int min, unsigned int max, unsigned int nbElements) {
  if (max == OBX_NONE || (max - min) < 10)
    return;
  double limitValue = ratio * (double(max - min) + 1.0);
  switch (state) {
  case VECT:
    if (double(nbElements) < limitValue)
      vecttohash();
    break;
  case HASH:
    if (double(nbElements) > limitValue * 1.5)
      hashtovect();
    break;
  default:
    OBX_SERIOUS_BUG;
    break;
  }
}

#undef OBX_NONE
#undef OBX_SERIOUS_BUG
