# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), the
# runtime linked in statically so that Deduvuvu.exe is one file. Tests run
# under Wine through the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DEDUVUVU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DEDUVUVU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DEDUVUVU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DEDUVUVU_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DEDUVUVU_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian's wine64 keeps its launcher off PATH.
find_program(DEDUVUVU_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(DEDUVUVU_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DEDUVUVU_WINE64})
endif()
# List the tests when ctest runs, under the same Wine prefix as the tests.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
