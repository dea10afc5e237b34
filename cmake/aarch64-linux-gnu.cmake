# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-aarch64 (qemu-user) with the target's libraries.
# Use with -DTIDEGLEAM_CPU_ONLY=ON: there is no arm64 GL or JDK here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TIDEGLEAM_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TIDEGLEAM_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TIDEGLEAM_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TIDEGLEAM_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# binfmt_misc may not be mounted: ctest starts every test through qemu.
find_program(TIDEGLEAM_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TIDEGLEAM_QEMU} -L /usr/${TIDEGLEAM_TARGET_TRIPLE})
