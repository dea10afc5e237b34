include(${PROJECT_SOURCE_DIR}/tests/support/allocation_count.cmake)
# llvmpipe renders on the calling thread: no driver threads beside the
# solver worker for ThreadSanitizer to watch.
set_property(TEST ${suite} APPEND PROPERTY ENVIRONMENT LP_NUM_THREADS=0)
