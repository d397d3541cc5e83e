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
// SplitMix64's mixing.  The lane arithmetic of doubles gains from AVX-512 only with its 8-lane
// comparisons whole (LaneMath.h's Whole = 8), which only the items' sampling loop asks for: its
// x86-64-v4 build (ORV_TARGET_X86_64_V4 below) runs in about half the AVX2 build's time there.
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
// ORV_TARGET_X86_64_V4 likewise builds a function for x86-64-v4 (AVX-512 with its 8-lane masks
// and comparisons), chosen with HaveX86_64V4: the items' sampling loop (Sampling.cpp).
#ifdef ORV_NO_TARGET_CLONES
#define ORV_TARGET_AVX512
#define ORV_TARGET_X86_64_V4
namespace orv {
inline bool HaveAvx512() {
    return false;
}
inline bool HaveX86_64V4() {
    return false;
}
} // namespace orv
#else
#define ORV_TARGET_AVX512 __attribute__((target("avx512f")))
#define ORV_TARGET_X86_64_V4 __attribute__((target("arch=x86-64-v4")))
namespace orv {
inline bool HaveAvx512() {
    static const bool have = __builtin_cpu_supports("avx512f");
    return have;
}
inline bool HaveX86_64V4() {
    static const bool have = __builtin_cpu_supports("x86-64-v4");
    return have;
}
} // namespace orv
#endif
