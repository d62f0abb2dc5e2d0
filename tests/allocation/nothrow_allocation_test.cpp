// The program's allocation functions (app/allocation/operator_new.cpp) keep the
// promise of the nothrow forms, aligned or not: an allocation that cannot be
// met gives nullptr to its caller instead of ending the process. Built into
// each window program's test suite, which links those functions.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

TEST(OutOfMemoryTest, NothrowAllocationStillReportsFailureToItsCaller) {
  volatile std::size_t bytes = (std::size_t{1} << 62) + 7;
  const std::align_val_t aligned{64};
  const struct {
    const char* form;
    void* block;
  } cases[] = {
      {"new", ::operator new(bytes, std::nothrow)},
      {"new[]", ::operator new[](bytes, std::nothrow)},
      {"aligned new", ::operator new(bytes, aligned, std::nothrow)},
      {"aligned new[]", ::operator new[](bytes, aligned, std::nothrow)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.block, nullptr) << c.form;
}
