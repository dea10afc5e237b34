# The fuzz targets' entry functions, compiled into this suite without
# libFuzzer. The water and grid targets use only the CPU code (they also run
# on arm64); the touch target needs the gesture machine, the ink schedule and
# the settings with CPU stand-ins of the GPU ink passes, so it joins only in
# full builds.
set(fuzz_dir ${PROJECT_SOURCE_DIR}/fuzz)
target_sources(${suite}_tests PRIVATE ${fuzz_dir}/targets/water_target.cpp ${fuzz_dir}/targets/grids_target.cpp)
target_include_directories(${suite}_tests PRIVATE ${fuzz_dir})
target_compile_definitions(${suite}_tests PRIVATE TIDEGLEAM_FUZZ_CORPUS_DIR="${fuzz_dir}/corpus")
if(NOT TIDEGLEAM_CPU_ONLY)
  target_sources(${suite}_tests PRIVATE ${fuzz_dir}/targets/touch_target.cpp
                 ${fuzz_dir}/targets/cpu_ink_passes.cpp ${PROJECT_SOURCE_DIR}/effect/touch_gestures.cpp
                 ${PROJECT_SOURCE_DIR}/effect/ink_schedule.cpp ${PROJECT_SOURCE_DIR}/effect/settings.cpp)
  target_compile_definitions(${suite}_tests PRIVATE TIDEGLEAM_REPLAY_TOUCH)
endif()
