include(${PROJECT_SOURCE_DIR}/tests/support/allocation_count.cmake)
# Under ThreadSanitizer llvmpipe renders on the calling thread: no driver
# threads beside the solver worker for it to watch.
if(TIDEGLEAM_SANITIZE MATCHES "thread")
  set_property(TEST ${suite} APPEND PROPERTY ENVIRONMENT LP_NUM_THREADS=0)
endif()
