// Runs itself as a child: twice to read the canary each start gets, once to
// smash its own stack. The canary must differ between starts and never be the
// built-in value, and the smash must end the child with the stack-overrun
// status before the damaged frame returns.
//
// deduvuvu-stack-guard-check [canary | smash LENGTH]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>

#include "support/win32/child_output.h"

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

constexpr std::uintptr_t kBuiltInCanary = 0x2ba1'c3d7'59e4'f06bULL;

int failures = 0;

void report(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

// Writes past the end of a buffer on its own stack frame, which the canary
// guards (the length comes from the command line, so the compiler cannot see
// the overrun coming).
__attribute__((noinline)) void smash(std::size_t length) {
    char buffer[16];
    volatile char* bytes = buffer;
    for (std::size_t i = 0; i < length; ++i) bytes[i] = 'x';
}

using ChildResult = support::win32::ChildOutput;

std::optional<ChildResult> runSelf(const std::wstring& arguments) {
    wchar_t self[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return std::nullopt;
    return support::win32::runToEnd(self, L"\"" + std::wstring(self) + L"\" " + arguments);
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"canary") == 0) {
        std::printf("%llx\n", static_cast<unsigned long long>(__stack_chk_guard));
        return 0;
    }
    if (argc == 3 && std::wcscmp(argv[1], L"smash") == 0) {
        smash(std::wcstoul(argv[2], nullptr, 10));
        std::printf("the smashed frame returned\n");
        return 0;
    }

    const std::optional<ChildResult> first = runSelf(L"canary");
    const std::optional<ChildResult> second = runSelf(L"canary");
    report(first && second && first->exitCode == 0 && second->exitCode == 0, "two starts report their canary");
    if (first && second) {
        const std::uint64_t one = std::strtoull(first->output.c_str(), nullptr, 16);
        const std::uint64_t two = std::strtoull(second->output.c_str(), nullptr, 16);
        report(one != kBuiltInCanary && two != kBuiltInCanary && one != 0 && two != 0,
               "the canary is seeded at start: " + hex(one));
        report(one != two, "each start has a canary of its own: " + hex(one) + " " + hex(two));
        report((one & 0xff) == 0, "its low byte is zero");
    }

    // 40 bytes reach past the 16-byte buffer and whatever padding the
    // compiler leaves, into the canary above it.
    const std::optional<ChildResult> smashed = runSelf(L"smash 40");
    report(smashed && smashed->exitCode == static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN) &&
               smashed->output.find("returned") == std::string::npos,
           "a smashed stack ends the process with the overrun status: " +
               (smashed ? hex(smashed->exitCode) : std::string("not started")));
    const std::optional<ChildResult> intact = runSelf(L"smash 16");
    report(intact && intact->exitCode == 0, "a write that stays inside the buffer ends normally");
    return failures == 0 ? 0 : 1;
}
