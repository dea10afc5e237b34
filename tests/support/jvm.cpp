/*
 * Starts a JVM lazily and copies test data between C++ vectors and Java arrays. The first jvmEnv()
 * call creates the JVM and caches its environment in file-level pointers; later calls return the
 * cached one, so any array helper may come first. The copies are independent: changing a vector
 * afterwards leaves its Java array as it was.
 */
#include "support/jvm.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
}  // namespace

JNIEnv* jvmEnv() {
    // A JNIEnv is valid only on its own thread and this cache has no lock, so calls belong on the
    // thread that made the first one.
    if (gEnv != nullptr) return gEnv;
    std::string classPath = std::string("-Djava.class.path=") + TIDEGLEAM_HOST_CLASSPATH;
    std::string libraryPath = std::string("-Djava.library.path=") + TIDEGLEAM_LIBRARY_DIR;
    JavaVMOption options[3];
    // The options only borrow these characters, so both strings must live until JNI_CreateJavaVM
    // returns.
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>(libraryPath.c_str());
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot create the JVM\n");
        std::abort();
    }
    return gEnv;
}

jfloatArray newFloatArray(const std::vector<float>& values) {
    JNIEnv* env = jvmEnv();
    // This is a local reference: it dies with the enclosing LocalFrame.
    jfloatArray array = env->NewFloatArray(static_cast<jsize>(values.size()));
    env->SetFloatArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

jshortArray newShortArray(const std::vector<short>& values) {
    JNIEnv* env = jvmEnv();
    jshortArray array = env->NewShortArray(static_cast<jsize>(values.size()));
    env->SetShortArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

std::vector<float> readFloatArray(jfloatArray array) {
    JNIEnv* env = jvmEnv();
    std::vector<float> values(static_cast<size_t>(env->GetArrayLength(array)));
    env->GetFloatArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return values;
}

std::vector<short> readShortArray(jshortArray array) {
    JNIEnv* env = jvmEnv();
    std::vector<short> values(static_cast<size_t>(env->GetArrayLength(array)));
    env->GetShortArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return values;
}
