# The product: a 32-bit Windows GUI program, cross-built with MinGW-w64.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

# 32-bit Windows programs cannot run on a kernel without 32-bit support, so
# the tests of this build are the static checks of the executable; no emulator.
