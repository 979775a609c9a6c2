// The stack canary and what a failed check does, in place of libssp's own.
// libssp seeds the canary in a constructor that asks a cryptographic service
// provider, which loads DLLs (rsaenh, and bcrypt under it) by plain name before
// wWinMain can keep the program's folder out of the search: a DLL planted
// beside the program would run. This seed loads nothing. It mixes what the
// process has at hand, as the Microsoft C runtime seeds its security cookie:
// the clock, the counters, the ids and addresses that ASLR places anew at
// every start. libssp still brings the checked string functions, which call
// __chk_fail from here.
#include <windows.h>

#include <cstdint>

extern "C" {

std::uintptr_t __stack_chk_guard = 0x2ba1'c3d7'59e4'f06bULL;  // replaced before any protected code runs

[[noreturn]] void __stack_chk_fail() {
    // The stack is not to be trusted: no unwinding, no message, nothing loaded.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
    __builtin_unreachable();
}

[[noreturn]] void __stack_chk_fail_local() { __stack_chk_fail(); }

// A checked copy or format found its buffer too small.
[[noreturn]] void __chk_fail() { __stack_chk_fail(); }
}

namespace {

std::uint64_t mix(std::uint64_t state, std::uint64_t value) {
    // splitmix64's finaliser: every input bit reaches every output bit.
    state ^= value + 0x9e37'79b9'7f4a'7c15ULL + (state << 6) + (state >> 2);
    state ^= state >> 30;
    state *= 0xbf58'476d'1ce4'e5b9ULL;
    state ^= state >> 27;
    state *= 0x94d0'49bb'1331'11ebULL;
    return state ^ (state >> 31);
}

// First of the constructors, and itself unprotected: no frame on the stack
// holds the old canary when it changes.
__attribute__((constructor(101), no_stack_protector)) void seedStackGuard() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    std::uint64_t seed = mix(0, (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    seed = mix(seed, static_cast<std::uint64_t>(counter.QuadPart));
    seed = mix(seed, (std::uint64_t{::GetCurrentProcessId()} << 32) | ::GetCurrentThreadId());
    seed = mix(seed, ::GetTickCount64());
    seed = mix(seed, reinterpret_cast<std::uintptr_t>(&counter));            // the stack's place
    seed = mix(seed, reinterpret_cast<std::uintptr_t>(&__stack_chk_guard));  // the image's place
    // A zero low byte stops a runaway string copy before it rewrites the rest.
    __stack_chk_guard = static_cast<std::uintptr_t>(seed & ~std::uint64_t{0xff});
}

}  // namespace
