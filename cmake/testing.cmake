# The one way a test is added: add_test with NAME and COMMAND, the form to
# which CMake applies the cross-compiling emulator (Wine for Windows builds).
function(emboss_add_test target)
  add_test(NAME ${target} COMMAND ${target})
endfunction()

# The project's own targets get the warning flags; third-party code does not.
function(emboss_warnings target)
  target_compile_options(${target} PRIVATE ${EMBOSS_WARNINGS})
endfunction()

# GoogleTest: the system's build natively; built from its sources when cross
# compiling, since no prebuilt Windows library exists.
macro(emboss_find_googletest)
  if(CMAKE_CROSSCOMPILING)
    if(NOT TARGET GTest::gtest_main)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      add_subdirectory(${EMBOSS_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
endmacro()
set(EMBOSS_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for cross builds")
