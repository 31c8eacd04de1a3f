#pragma once
// A 64-bit FNV-1a hash over raw bytes, for comparing the state of two runs bit for bit: two
// worlds hash alike only when every float fed in has the same bits (so 0.0 and -0.0 differ, as
// they may lead a simulation apart). FNV-1a: offset basis 14695981039346656037, prime
// 1099511628211, one xor and one multiply per byte.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

class StateHasher {
 public:
  static constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;

  void AddBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= kPrime;
    }
  }
  // A number's bytes in the machine's order: every build this hash compares is little-endian.
  template <class T>
  void Add(const T& value) {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    AddBytes(bytes, sizeof(T));
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = kOffsetBasis;
};

}  // namespace engine
