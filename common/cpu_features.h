// What the x86-64 processor running us offers beyond the SSE2 baseline, for
// kernels that also carry a VEX-encoded body chosen at run time. Each answer
// is taken once; other targets have no such bodies.
#pragma once

#if defined(__x86_64__)
inline bool cpuHasAvx() {
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
}
#endif
