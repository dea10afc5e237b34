# Cross build for 32-bit ARM Linux (ARMv7-A with NEON, as Android's
# armeabi-v7a) with Debian's g++-arm-linux-gnueabihf; the tests run under
# qemu-arm (qemu-user) with the target's libraries. The CPU suites build with
# -DTIDEGLEAM_CPU_ONLY=ON; the library itself links against Debian's armhf
# GLES and EGL packages (multiarch) with the JDK's JNI headers.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TIDEGLEAM_TARGET_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard")
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
