# The language, warnings and code generation of both builds.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(QUORVEL_FUZZ "Builds the portable layers with coverage for libFuzzer, and only the fuzz targets" OFF)

set(flags -Wall -Wextra -Werror -Wno-missing-field-initializers)
# Sources are UTF-8, and their narrow literals become the GBK bytes that the wire and the files hold. Clang knows no
# other execution character set than UTF-8, so in the fuzz build the literals stay UTF-8: that changes texts, not how
# bytes are parsed.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND flags -fexec-charset=GB18030)
endif()

if(WIN32)
  enable_language(RC)
  # Windows aligns the stack to 4 bytes only when it calls us back, and SSE code needs 16.
  list(APPEND flags -O2 -msse2 -mfpmath=sse -mstackrealign)
  add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN WINVER=0x0601 _WIN32_WINNT=0x0601)
else()
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  list(APPEND flags -O1 -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS ${sanitizers})
  add_link_options(${sanitizers})
  if(QUORVEL_FUZZ)
    # The fuzz targets link libFuzzer itself, with -fsanitize=fuzzer.
    list(APPEND flags -fsanitize=fuzzer-no-link)
  endif()
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flags}>")

# With paths taken relative to the checkout, several checkouts share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 ${CCACHE})
endif()
