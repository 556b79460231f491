#pragma once
// A test program whose cases skip themselves where the machine cannot run them
// (no print system, not the superuser) calls this once: when every case of the
// run skipped, the program ends with kSkippedRunExitCode, which its ctest
// registration takes as SKIP_RETURN_CODE, so the run shows as skipped and not
// as passed.
namespace trovalin::test {

inline constexpr int kSkippedRunExitCode = 77;

void EndSkippedRunAsSkipped();
bool EndsSkippedRunAsSkipped();

}  // namespace trovalin::test
