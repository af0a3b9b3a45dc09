// MEPtrArray: a growable array of shared object references (20 slots, growing by 10).
// It neither copies nor destroys what it holds; the boxing selector keeps its records in it.
// Reads are bounded by the number of stored entries: a slot at or beyond GetSize() reads null.
#pragma once

#include <vector>

template <typename T>
class MEPtrArray {
 public:
  static constexpr int ARRAY_DEFAULT_LENGTH = 20;  // capacity after Init
  static constexpr int ARRAY_INCREASE_STEP = 10;   // slots added each time the array is full

  MEPtrArray() { Init(); }

  // Drops the old slots and makes 20 empty ones; size 0.
  void Init() {
    array.assign(ARRAY_DEFAULT_LENGTH, nullptr);
    arrayTotalLength = ARRAY_DEFAULT_LENGTH;
    size = 0;
  }

  // Stores ptr after the last entry, growing first when full; returns the new size.
  int Add(T* ptr) {
    if (size >= arrayTotalLength) IncreaseArray();
    array[static_cast<size_t>(size)] = ptr;
    return ++size;
  }

  // Adds 10 slots, keeping the stored entries in front; returns true.
  bool IncreaseArray() {
    arrayTotalLength += ARRAY_INCREASE_STEP;
    array.resize(static_cast<size_t>(arrayTotalLength), nullptr);
    return true;
  }

  // The reference in slot num; null for num outside 0 .. GetSize() - 1.
  T* GetAt(int num) const {
    if (num < 0 || num >= size) return nullptr;
    return array[static_cast<size_t>(num)];
  }

  // Number of stored entries.
  int GetSize() const { return size; }
  // Current number of slots.
  int GetCapacity() const { return arrayTotalLength; }
  // Forgets every entry; the capacity returns to 20.
  void RemoveAll() { Init(); }
  // Drops the slots; size and capacity 0. A later Add grows the array again.
  void Remove() {
    array.clear();
    array.shrink_to_fit();
    size = 0;
    arrayTotalLength = 0;
  }

 private:
  int size = 0;              // stored entries, in slots 0 .. size - 1
  int arrayTotalLength = 0;  // number of slots
  std::vector<T*> array;     // the slots; from size on they hold null
};
