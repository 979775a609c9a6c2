if(DEDUVUVU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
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
