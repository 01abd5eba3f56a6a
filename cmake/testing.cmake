# The one way a test is added: add_test with NAME and COMMAND, the form to
# which CMake applies the cross-compiling emulator (Wine for Windows builds).
# Further arguments are passed to the test program. A cross build with no
# emulator builds its tests but has nothing to run them. wine-run ends with
# EMBOSS_CANNOT_RUN_HERE, after saying why, where this machine cannot run the
# program at all (a 32-bit one without a 32-bit Wine): ctest reports that as
# skipped, never as passed.
set(EMBOSS_CANNOT_RUN_HERE 77)
function(emboss_add_test target)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  add_test(NAME ${target} COMMAND ${target} ${ARGN})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE ${EMBOSS_CANNOT_RUN_HERE})
  endif()
endfunction()

# A test written as a bash script: SCRIPT run with ARGN in the bash that
# emboss_find_bash found, through cmake/bash-run, which gives it the tools
# kept beside that bash. Where they are missing, or the script itself cannot
# run here, it ends with EMBOSS_CANNOT_RUN_HERE: reported as skipped.
function(emboss_add_bash_test name script)
  add_test(NAME ${name}
    COMMAND ${EMBOSS_BASH} ${PROJECT_SOURCE_DIR}/cmake/bash-run ${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${EMBOSS_CANNOT_RUN_HERE})
endfunction()

# The project's own targets get the warning flags, and the warnings are
# errors where EMBOSS_WARNINGS_AS_ERRORS says so; third-party code gets
# neither.
function(emboss_warnings target)
  target_compile_options(${target} PRIVATE ${EMBOSS_WARNINGS})
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${EMBOSS_WARNINGS_AS_ERRORS})
endfunction()

# The tests that show windows on the desktop hold this lock, so that ctest -j
# runs them one at a time: a window of one could cover another's, or take the
# foreground from it, and the end-to-end test then skips.
set(EMBOSS_DESKTOP_LOCK desktop)

# A test that cannot run on this machine is still listed, so that nothing
# it checks is passed over unseen: ctest reports it as skipped, never as
# passed, and its output (ctest -V) says why. Whoever skips it says why at
# configure time too, once.
function(emboss_skip_test name why)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${name} not run here: ${why}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "not run here: ")
endfunction()

# GoogleTest: where it is installed, the installed one, for the system's own
# compiler (Linux, or Visual Studio with a package manager). MinGW builds,
# cross or on Windows, build it from its sources with their own flags, linked
# -static like the program and its tests. The sources are the local ones
# where they are, as on Debian (googletest); elsewhere CMake fetches the
# release named here, as is usual on Windows. Either way its headers are
# system headers, as an installed one's are: a warning that a newer compiler
# or MSVC finds in them is not the project's to mend, and fails no build.
macro(emboss_find_googletest)
  if(NOT TARGET GTest::gtest_main)
    if(NOT MINGW)
      find_package(GTest QUIET)
    endif()
    if(NOT GTest_FOUND)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      # Visual Studio links the shared C runtime by default; GoogleTest must
      # link the same one.
      set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
      if(EXISTS ${EMBOSS_GOOGLETEST_SOURCE}/CMakeLists.txt)
        add_subdirectory(${EMBOSS_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
          EXCLUDE_FROM_ALL SYSTEM)
      else()
        # Pinned by the commit of release 1.15.2: git checks every file it
        # fetches against that hash, so no other code can come in its place.
        include(FetchContent)
        FetchContent_Declare(googletest
          GIT_REPOSITORY https://github.com/google/googletest.git
          GIT_TAG b514bdc898e2951020cbdca1304b75f5950d1f59
          SYSTEM)
        FetchContent_MakeAvailable(googletest)
      endif()
      # GoogleTest 1.11 and later name their targets GTest:: themselves.
      if(NOT TARGET GTest::gtest_main)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
      endif()
      # Under MSVC GoogleTest builds itself at /W4 with /WX, which its own
      # CMake writes into its targets' COMPILE_FLAGS (cxx_base_flags): a newer
      # compiler's new warning in it would stop the build, whatever the presets
      # say. Like any third-party code it gets neither warning flags nor
      # errors here.
      if(MSVC)
        foreach(target gtest gtest_main)
          get_target_property(googletest_flags ${target} COMPILE_FLAGS)
          if(googletest_flags)
            separate_arguments(googletest_flags WINDOWS_COMMAND "${googletest_flags}")
            list(FILTER googletest_flags EXCLUDE REGEX "^[-/](W[0-4X]|Wall)$")
            list(JOIN googletest_flags " " googletest_flags)
            set_target_properties(${target} PROPERTIES COMPILE_FLAGS "${googletest_flags}")
          endif()
        endforeach()
        unset(googletest_flags)
      endif()
    endif()
  endif()
endmacro()
set(EMBOSS_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, where they are on this machine; fetched where they are not")
