// ORV_TARGET_CLONES before a function builds it twice, for AVX2 and for the baseline
// instruction set; the loader picks the one the processor runs, and both give the same bits.
// Not under ThreadSanitizer: the loader runs the choosing function before the sanitizer's
// runtime is ready, and the program would die before main.
#pragma once

// ORV_BASELINE_ONLY (the sse2 build, CMakeLists.txt) builds every function for the baseline
// alone, as under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__) || defined(ORV_BASELINE_ONLY)
#define ORV_NO_TARGET_CLONES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORV_NO_TARGET_CLONES 1
#endif
#endif

// ORV_TARGET_CLONES_WIDE adds a third build, for x86-64-v4 (AVX-512, which multiplies 64-bit
// lanes in one instruction where AVX2 takes five): for integer work on 64-bit lanes such as
// SplitMix64's mixing.  The lane arithmetic of doubles stays with ORV_TARGET_CLONES: its
// AVX-512 build ran slower than the AVX2 one on the processor measured (simulation/README.md).
#ifdef ORV_NO_TARGET_CLONES
#define ORV_TARGET_CLONES
#define ORV_TARGET_CLONES_WIDE
#else
#define ORV_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#define ORV_TARGET_CLONES_WIDE __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

// ORV_TARGET_AVX512 before a function builds it for AVX-512 alone, for kernels whose wider
// lanes take a different shape of work (their callers choose with HaveAvx512) but give the same
// bits as the narrower build.
#ifdef ORV_NO_TARGET_CLONES
#define ORV_TARGET_AVX512
namespace orv {
inline bool HaveAvx512() {
    return false;
}
} // namespace orv
#else
#define ORV_TARGET_AVX512 __attribute__((target("avx512f")))
namespace orv {
inline bool HaveAvx512() {
    static const bool have = __builtin_cpu_supports("avx512f");
    return have;
}
} // namespace orv
#endif
