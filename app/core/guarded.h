// Guarded<T>: a value that two threads share, reachable only while its mutex
// is held. Lock() gives an accessor that holds the mutex for as long as it
// lives; there is no other way to the value, so an unguarded touch does not
// compile.
#ifndef SHOW_VIEWER_APP_CORE_GUARDED_H
#define SHOW_VIEWER_APP_CORE_GUARDED_H

#include <mutex>

template <typename T>
class Guarded {
 public:
  class Access {
   public:
    explicit Access(Guarded& owner) : lock_(owner.mutex_), value_(owner.value_) {}
    T& operator*() const { return value_; }
    T* operator->() const { return &value_; }

   private:
    std::lock_guard<std::mutex> lock_;
    T& value_;
  };

  Access Lock() { return Access(*this); }

 private:
  std::mutex mutex_;
  T value_{};
};

#endif
