#pragma once
// The upper halves of the CPU's vector registers, as code before ours left them.
//
// The program is built for baseline x86-64, so its floating-point code is SSE.
// Code compiled for AVX that returns without `vzeroupper` (Qt's drawing and
// start-up under X do, here and there) leaves the upper halves of the vector
// registers marked in use. Until they are cleared, many CPUs run every SSE
// instruction with a false dependency on those halves or a state transition,
// and the engine inside the program ran up to five times slower than on its
// own. Clearing them is one instruction that changes no value the SSE code
// sees; doing it where the engine begins keeps it at its own speed whatever
// ran before.
#include <optional>

namespace trovalin {

// Marks the upper vector state clean (`vzeroupper`) where the CPU and the
// system support AVX; nothing elsewhere (no AVX, or not x86). Safe on every
// CPU; costs about a nanosecond.
void ClearUpperVectorState() noexcept;

// For checking the above. Leaves the upper halves of ymm0 in use, as AVX code
// without `vzeroupper` does; false (and nothing done) where there is no AVX.
bool DirtyUpperVectorState() noexcept;

// Whether the upper vector state is in use right now, where the CPU can tell
// (XGETBV with ECX = 1); no answer elsewhere.
std::optional<bool> UpperVectorStateInUse() noexcept;

}  // namespace trovalin
