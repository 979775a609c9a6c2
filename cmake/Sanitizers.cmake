if(DEDUVUVU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer, for the passes and the work done off the window's thread.
# It cannot be combined with AddressSanitizer; run by hand (the tsan preset).
option(DEDUVUVU_TSAN "Build with ThreadSanitizer" OFF)
if(DEDUVUVU_TSAN)
  if(DEDUVUVU_SANITIZE)
    message(FATAL_ERROR "DEDUVUVU_TSAN and DEDUVUVU_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The fuzz harnesses (tests/fuzz): everything instrumented for libFuzzer's
# coverage, with the same two sanitizers; only the harnesses link its driver.
option(DEDUVUVU_FUZZ "Build the libFuzzer harnesses (needs clang)" OFF)
if(DEDUVUVU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DEDUVUVU_FUZZ needs clang (the fuzz preset sets CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
