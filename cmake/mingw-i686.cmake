# The product: a 32-bit Windows GUI program, cross-built with MinGW-w64.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

# The tests that run a built program, and the benchmarks, run under Wine as
# 32-bit programs. Where this machine cannot run those, wine-run says why and
# the tests are reported as skipped.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
