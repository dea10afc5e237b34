// Desktop-only: lets tests see what the library logs.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TidegleamLogHook)(int prio, const char* tag, const char* message);

// Installs (or, with null, removes) the hook that receives every message.
void tidegleamSetLogHook(TidegleamLogHook hook);

#ifdef __cplusplus
}
#endif
