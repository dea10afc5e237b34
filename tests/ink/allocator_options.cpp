// The grid tests ask for impossible allocations on purpose: the sanitizers'
// allocators must return null then, as the C allocator does, not abort.
// Default visibility: the sanitizer runtime looks these up dynamically.
#define TIDEGLEAM_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))
TIDEGLEAM_SANITIZER_HOOK const char* __asan_default_options() { return "allocator_may_return_null=1"; }
TIDEGLEAM_SANITIZER_HOOK const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
