# The flags every target of the project is built with, in one place:
# glorpak_apply_flags(target) gives a target the warnings, and the sanitizers
# or the fuzzers' instrumentation when the build asks for them. Libraries from
# the system are included as system headers, so their warnings stay theirs.

option(GLORPAK_WERROR "Treat warnings as errors (the test command's build does)" OFF)
option(GLORPAK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GLORPAK_FUZZ "Build the libFuzzer targets and the sanitized soak (clang++ only)" OFF)

set(GLORPAK_WARNINGS -Wall -Wextra -Wshadow -Wconversion)
set(GLORPAK_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

if(GLORPAK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "GLORPAK_FUZZ needs clang++ (CXX=clang++): libFuzzer is clang's")
endif()

function(glorpak_apply_flags target)
  target_compile_options(${target} PRIVATE ${GLORPAK_WARNINGS} $<$<BOOL:${GLORPAK_WERROR}>:-Werror>)
  get_target_property(type ${target} TYPE)
  if(GLORPAK_SANITIZE OR GLORPAK_FUZZ)
    target_compile_options(${target} PRIVATE ${GLORPAK_SANITIZERS})
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${GLORPAK_SANITIZERS})
    endif()
  endif()
  if(GLORPAK_FUZZ)
    # Everything is instrumented for coverage; only the fuzz targets link
    # libFuzzer's main (fuzz/CMakeLists.txt).
    target_compile_options(${target} PRIVATE -g -O1 -fsanitize=fuzzer-no-link)
  endif()
endfunction()
