# The allocation count of allocation_count.h for the suite ${suite}, included
# from its suite.cmake: every heap call made by the library's own code (and
# the tests) goes through the counting wrappers of allocation_count.cpp; the
# allocations of GL, the C library and the C++ runtime do not.
set(counted_allocators malloc calloc realloc aligned_alloc posix_memalign memalign strdup strndup
    _Znwm _Znam _ZnwmRKSt9nothrow_t _ZnamRKSt9nothrow_t _ZnwmSt11align_val_t _ZnamSt11align_val_t)
list(TRANSFORM counted_allocators PREPEND "LINKER:--wrap=")
target_sources(${suite}_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/allocation_count.cpp)
target_link_options(${suite}_tests PRIVATE ${counted_allocators})
