// The one way to change a piece of state for a while: the guard puts the value it found back when
// it goes out of scope, so an early return, an Esc or an unwinding script restores it too.
//
//   ScopedValue fill(Config.toggles[TOGGLE_FILL], uint8_t{0});  // off until the end of the scope
//   ScopedValue view(View);                                     // whatever happens to View here
//
// Owns nothing beyond each guard's saved value.
#pragma once

#include <utility>

template <class T>
class ScopedValue {
 public:
  explicit ScopedValue(T& ref) : ref_(ref), saved_(ref) {}
  ScopedValue(T& ref, T new_value) : ref_(ref), saved_(ref) { ref_ = std::move(new_value); }
  ~ScopedValue() { ref_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

  // The value the guard will put back.
  const T& saved() const { return saved_; }

 private:
  T& ref_;
  T saved_;
};
