# Stands in for the NDK's toolchain file where there is no NDK, so that the
# root CMakeLists' ANDROID branch configures and compiles in the test command
# (scripts/android.sh). Debian's clang for the Android target of ANDROID_ABI
# (arm64-v8a, armeabi-v7a or x86_64) at API ANDROID_PLATFORM (21), with
# Debian's Android headers (jni.h, android/bitmap.h, android/log.h), the
# Khronos GLES 2 and EGL headers, libc++'s headers, and in place of bionic's
# headers the C library headers of Debian's cross packages for the same
# architecture (the same type sizes and calling convention).
#
# Debian has no bionic, so nothing here links for a device: a shared library
# links without the C runtime against empty libraries named as the system's
# (so the link records the same NEEDED entries), and its undefined symbols
# are left unresolved. That is enough to check what it exports.
set(CMAKE_SYSTEM_NAME Linux)  # "Android" would make CMake look for an NDK
set(ANDROID TRUE)
set(ANDROID_ABI arm64-v8a CACHE STRING "arm64-v8a, armeabi-v7a or x86_64")
set(ANDROID_PLATFORM 21 CACHE STRING "The minimum API level")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ANDROID_ABI ANDROID_PLATFORM)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

if(ANDROID_ABI STREQUAL "arm64-v8a")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(android_triple aarch64-linux-android)
  set(libc_headers /usr/aarch64-linux-gnu/include)
elseif(ANDROID_ABI STREQUAL "armeabi-v7a")
  set(CMAKE_SYSTEM_PROCESSOR armv7-a)
  set(android_triple armv7a-linux-androideabi)
  set(libc_headers /usr/arm-linux-gnueabihf/include)
  set(abi_flags "-mthumb")
elseif(ANDROID_ABI STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(android_triple x86_64-linux-android)
  set(libc_headers /usr/x86_64-linux-gnu/include)
else()
  message(FATAL_ERROR "ANDROID_ABI ${ANDROID_ABI}: use arm64-v8a, armeabi-v7a or x86_64")
endif()
set(CMAKE_C_COMPILER_TARGET ${android_triple}${ANDROID_PLATFORM})
set(CMAKE_CXX_COMPILER_TARGET ${android_triple}${ANDROID_PLATFORM})

# The sysroot's include folder, assembled in the build folder: the GLES 2,
# EGL and Khronos headers only (not the rest of the build machine's
# /usr/include), and for armeabi-v7a (soft-float calling convention, as
# Android's) the soft-float name of glibc's gnu/stubs header.
set(sysroot_include ${CMAKE_BINARY_DIR}/android-sysroot/include)
foreach(folder GLES2 EGL KHR)
  if(NOT EXISTS ${sysroot_include}/${folder})
    file(MAKE_DIRECTORY ${sysroot_include})
    file(CREATE_LINK /usr/include/${folder} ${sysroot_include}/${folder} SYMBOLIC)
  endif()
endforeach()
file(WRITE ${sysroot_include}/gnu/stubs-soft.h "#include <gnu/stubs-hard.h>\n")

execute_process(COMMAND ${CMAKE_C_COMPILER} -print-resource-dir OUTPUT_VARIABLE clang_resources
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(include_flags "-nostdinc -isystem ${clang_resources}/include -isystem /usr/include/android \
-isystem /usr/include/android/nativehelper -isystem ${sysroot_include} -isystem ${libc_headers}")
set(CMAKE_C_FLAGS_INIT "${abi_flags} ${include_flags}")
set(CMAKE_CXX_FLAGS_INIT "${abi_flags} -nostdinc++ -isystem /usr/lib/llvm-14/include/c++/v1 ${include_flags}")

# The system libraries the library links, as empty libraries with their names.
set(system_libraries ${CMAKE_BINARY_DIR}/android-sysroot/lib)
foreach(name GLESv2 EGL jnigraphics log velmoraZelCommon)
  if(NOT EXISTS ${system_libraries}/lib${name}.so)
    file(MAKE_DIRECTORY ${system_libraries})
    execute_process(COMMAND ${CMAKE_C_COMPILER} --target=${CMAKE_C_COMPILER_TARGET} -shared -nostdlib
                            -fuse-ld=lld -Wl,-soname,lib${name}.so -x c /dev/null -o ${system_libraries}/lib${name}.so
                    RESULT_VARIABLE stand_in_failed)
    if(stand_in_failed)
      message(FATAL_ERROR "Could not make the empty lib${name}.so for ${ANDROID_ABI}")
    endif()
  endif()
endforeach()
# The link line repeats the compile flags (-nostdinc), unused there.
# The compiler runtime the NDK links statically: here only the processor
# model that __builtin_cpu_supports reads (x86-64), which the library
# references with hidden visibility and so cannot leave unresolved.
set(compiler_runtime ${system_libraries}/compiler_runtime.o)
if(NOT EXISTS ${compiler_runtime})
  file(WRITE ${system_libraries}/compiler_runtime.c
       "__attribute__((visibility(\"hidden\"))) struct { unsigned vendor, type, subtype, features[1]; } __cpu_model;\n"
       "__attribute__((visibility(\"hidden\"))) unsigned __cpu_features2;\n")
  execute_process(COMMAND ${CMAKE_C_COMPILER} --target=${CMAKE_C_COMPILER_TARGET} -fPIC -c
                          ${system_libraries}/compiler_runtime.c -o ${compiler_runtime}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -L${system_libraries} -Wno-unused-command-line-argument")
# Last on the link line, after the library's own --no-undefined.
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "${compiler_runtime} -Wl,--unresolved-symbols=ignore-all")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)  # nothing links an executable
