# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-aarch64 (qemu-user) with the target's libraries.
# Use with -DTIDEGLEAM_CPU_ONLY=ON: there is no arm64 GL or JDK here.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TIDEGLEAM_TARGET_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
