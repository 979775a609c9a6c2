# The protections every shipped build carries: stack canaries and the C
# library's checked calls on both systems; on Linux also a position-independent
# executable, its relocations read-only after start-up and every symbol bound
# at once. The sanitizer and fuzz builds have their own instrumentation instead.
if(MSVC OR DEDUVUVU_SANITIZE OR DEDUVUVU_TSAN OR DEDUVUVU_FUZZ)
  return()
endif()

add_compile_options(-fstack-protector-strong)
# The checked calls need the optimizer's view of object sizes.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)

if(MINGW)
  # mingw-w64 keeps the canary check and the checked calls in libssp, linked
  # statically like the rest of the runtime: the program stays one file.
  # Last on every link line, after whatever calls into it.
  string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -lssp")
elseif(UNIX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
