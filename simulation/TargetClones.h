// ORV_TARGET_CLONES before a function builds it twice, for AVX2 and for the baseline
// instruction set; the loader picks the one the processor runs, and both give the same bits.
// Not under ThreadSanitizer: the loader runs the choosing function before the sanitizer's
// runtime is ready, and the program would die before main.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define ORV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORV_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORV_THREAD_SANITIZER
#define ORV_TARGET_CLONES
#else
#define ORV_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#endif
