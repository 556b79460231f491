#include "platform/VectorState.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TROVALIN_X86_VECTOR_STATE 1
#include <cpuid.h>
#endif

namespace trovalin {

#ifdef TROVALIN_X86_VECTOR_STATE
namespace {

// The CPU has AVX and the system saves its registers (libgcc checks XGETBV
// too); without both, the VEX instructions below would fault.
bool CpuHasAvx() noexcept {
  static const bool hasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return hasAvx;
}

// CPUID leaf 0Dh, sub-leaf 1, EAX bit 2: XGETBV reads the in-use bitmap with ECX = 1.
bool CpuReportsStateInUse() noexcept {
  static const bool reports = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!CpuHasAvx() || __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (eax & (1u << 2)) != 0;
  }();
  return reports;
}

}  // namespace
#endif

void ClearUpperVectorState() noexcept {
#ifdef TROVALIN_X86_VECTOR_STATE
  // Inline assembly rather than the intrinsic: this file is built for baseline
  // x86-64 and must stay so. The lower halves, all that SSE code holds, keep
  // their values, so no register needs saving.
  if (CpuHasAvx()) __asm__ volatile("vzeroupper");
#endif
}

bool DirtyUpperVectorState() noexcept {
#ifdef TROVALIN_X86_VECTOR_STATE
  if (!CpuHasAvx()) return false;
  // A 256-bit write of all ones (an AVX compare that is always true); the
  // compiler adds no `vzeroupper` after assembly it did not write.
  __asm__ volatile("vcmpps $15, %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
  return true;
#else
  return false;
#endif
}

std::optional<bool> UpperVectorStateInUse() noexcept {
#ifdef TROVALIN_X86_VECTOR_STATE
  if (!CpuReportsStateInUse()) return std::nullopt;
  unsigned eax = 0, edx = 0;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(1u));
  return (eax & (1u << 2)) != 0;  // bit 2: the upper halves of ymm0-15
#else
  return std::nullopt;
#endif
}

}  // namespace trovalin
