// The stack guard of -fstack-protector, defined here in place of GCC's libssp. libssp draws its
// value from a cryptography provider (CryptAcquireContext), which loads bcrypt, crypt32 and
// rsaenh at every start of the program and unloads them again; the system's random generator,
// which advapi32 (imported anyway) exports as RtlGenRandom, gives the value without them.
#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

// Set before any guarded function of the program runs (the constructor below, first of all);
// the start value only serves code that runs earlier, which the guard does not cover.
std::uintptr_t __stack_chk_guard = static_cast<std::uintptr_t>(0x2f8a5c1e9b3d4760ull);

// An overrun was found: nothing of the process can be trusted, so it ends on the spot, with the
// code the system gives a stack-cookie failure.
[[noreturn]] void __stack_chk_fail() {
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  for (;;) {
  }
}
}

namespace {

// Runs from the run time's start, before every other constructor and WinMain; itself unguarded,
// as its frame lives across the change. Without a random value the start value stays, mixed
// with what differs between runs.
__attribute__((constructor(101), no_stack_protector)) void SetStackGuard() {
  std::uintptr_t value = 0;
  if (!RtlGenRandom(&value, sizeof value)) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    value = static_cast<std::uintptr_t>(counter.QuadPart) ^ GetCurrentProcessId() ^
            (reinterpret_cast<std::uintptr_t>(&value) << 8);
  }
  __stack_chk_guard ^= value;
}

}  // namespace
