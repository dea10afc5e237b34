/*
 * Passes allocator calls through __wrap_ functions that add to one process-wide counter while
 * counting is on, then forward the same arguments to the matching __real_ function.
 * startCountingAllocations opens the counted window, and stopCountingAllocations closes it and
 * returns the total. The names follow the GNU linker's --wrap convention: an undefined reference
 * to malloc goes to __wrap_malloc, and __real_malloc reaches the original.
 */
#include "support/allocation_count.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Constant initialisation gives both their values before any static constructor runs, so an
// allocation made that early already finds counting off.
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gAllocations{0};

// Must not allocate: a wrapped allocation in here would call count() again without end.
void count() {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void startCountingAllocations() {
    // Cleared before the flag goes up, so that an allocation on another thread right after the
    // start is not wiped out.
    gAllocations = 0;
    gCounting = true;
}

int64_t stopCountingAllocations() {
    gCounting = false;
    return gAllocations.load();
}

// The wrapped symbols: each counts, then calls the real allocator. Default
// visibility: a sanitizer runtime may resolve them from its side.
#define WRAPPER __attribute__((visibility("default")))
extern "C" {
void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void* __real_aligned_alloc(size_t, size_t);
int __real_posix_memalign(void**, size_t, size_t);
void* __real_memalign(size_t, size_t);
char* __real_strdup(const char*);
char* __real_strndup(const char*, size_t);
// Mangled C++ names: _Znwm is operator new(size_t), _Znam is operator new[](size_t). The m means
// unsigned long, so the names hold only where size_t is that type.
void* __real__Znwm(size_t);
void* __real__Znam(size_t);
void* __real__ZnwmRKSt9nothrow_t(size_t, const std::nothrow_t&);
void* __real__ZnamRKSt9nothrow_t(size_t, const std::nothrow_t&);
void* __real__ZnwmSt11align_val_t(size_t, std::align_val_t);
void* __real__ZnamSt11align_val_t(size_t, std::align_val_t);

// The comma operator counts first and then yields the real result, so a failed request counts too.
WRAPPER void* __wrap_malloc(size_t size) { return count(), __real_malloc(size); }
WRAPPER void* __wrap_calloc(size_t n, size_t size) { return count(), __real_calloc(n, size); }
// Each call counts as one, even if the block shrinks or stays in place.
WRAPPER void* __wrap_realloc(void* p, size_t size) { return count(), __real_realloc(p, size); }
WRAPPER void* __wrap_aligned_alloc(size_t a, size_t size) { return count(), __real_aligned_alloc(a, size); }
WRAPPER int __wrap_posix_memalign(void** p, size_t a, size_t size) { return count(), __real_posix_memalign(p, a, size); }
WRAPPER void* __wrap_memalign(size_t a, size_t size) { return count(), __real_memalign(a, size); }
WRAPPER char* __wrap_strdup(const char* s) { return count(), __real_strdup(s); }
WRAPPER char* __wrap_strndup(const char* s, size_t n) { return count(), __real_strndup(s, n); }
WRAPPER void* __wrap__Znwm(size_t size) { return count(), __real__Znwm(size); }
WRAPPER void* __wrap__Znam(size_t size) { return count(), __real__Znam(size); }
WRAPPER void* __wrap__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& t) {
    return count(), __real__ZnwmRKSt9nothrow_t(size, t);
}
WRAPPER void* __wrap__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& t) {
    return count(), __real__ZnamRKSt9nothrow_t(size, t);
}
WRAPPER void* __wrap__ZnwmSt11align_val_t(size_t size, std::align_val_t a) {
    return count(), __real__ZnwmSt11align_val_t(size, a);
}
WRAPPER void* __wrap__ZnamSt11align_val_t(size_t size, std::align_val_t a) {
    return count(), __real__ZnamSt11align_val_t(size, a);
}
}
