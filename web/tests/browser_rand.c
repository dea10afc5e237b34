/* The rand of the page's C library (emscripten's musl: a 64-bit linear
   congruential generator, the top 31 bits), preloaded into the native
   preview by the parity test so that both draw the same sink jitter. */
#include <stdint.h>

static uint64_t seed;

void srand(unsigned s) { seed = s - 1; }

int rand(void) {
    seed = 6364136223846793005ULL * seed + 1;
    return (int)(seed >> 33);
}
