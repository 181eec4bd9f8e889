#pragma once

namespace ZazovoruVoda::ProcessorFeatures {

/// Whether the processor runs AVX2 instructions, for the few loops that have a form for them besides the one every
/// x86-64 processor runs. Asked once.
inline bool hasAvx2()
{
#if defined(__x86_64__)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

} // namespace ZazovoruVoda::ProcessorFeatures
