#pragma once
// Runs a program to its end, hidden, and gives what it wrote (standard output
// and error together) with its exit code. Header-only, for the test programs
// that stand on their own, without the test support library.
#include <windows.h>

#include <optional>
#include <string>

namespace support::win32 {

struct ChildOutput {
    DWORD exitCode = 0;
    std::string output;
};

// `application` may be null: the first word of the command line names it.
// Nothing when the program could not be started or did not end in time.
inline std::optional<ChildOutput> runToEnd(const wchar_t* application, std::wstring commandLine,
                                           DWORD limitMs = INFINITE) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::nullopt;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = ::CreateProcessW(application, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                          nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);  // the child holds the only write end: reading ends when it does
    std::optional<ChildOutput> result;
    if (started) {
        ChildOutput child;
        char chunk[512];
        DWORD got = 0;
        while (::ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) child.output.append(chunk, got);
        if (::WaitForSingleObject(process.hProcess, limitMs) == WAIT_OBJECT_0 &&
            ::GetExitCodeProcess(process.hProcess, &child.exitCode))
            result = std::move(child);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(readEnd);
    return result;
}

}  // namespace support::win32
