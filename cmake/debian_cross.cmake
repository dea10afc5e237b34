# The part the cross toolchain files share: Debian's cross compiler for
# TIDEGLEAM_TARGET_TRIPLE (set with CMAKE_SYSTEM_PROCESSOR before including
# this), the target's libraries from its cross packages (/usr/<triple>) and
# from multiarch packages (/usr/lib/<triple>), and the tests run under
# qemu-user with the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TIDEGLEAM_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TIDEGLEAM_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TIDEGLEAM_TARGET_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the target's multiarch packages, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TIDEGLEAM_TARGET_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# binfmt_misc may not be mounted: ctest starts every test through qemu. The
# loader and the libraries come from the cross packages alike, also where the
# target's multiarch C library (another version) is installed as well.
find_program(TIDEGLEAM_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TIDEGLEAM_QEMU} -L /usr/${TIDEGLEAM_TARGET_TRIPLE}
    -E LD_LIBRARY_PATH=/usr/${TIDEGLEAM_TARGET_TRIPLE}/lib)
