# emboss_find_googletest as an MSVC build meets it: a small project that
# builds GoogleTest from its sources and one target of its own, configured
# with clang-cl, which takes MSVC's command line, for a Windows target. Only
# configured, since Microsoft's headers are not here; the compile commands
# are read back. GoogleTest's own CMake asks for /W4 and /WX: neither may
# reach its sources, while the project's target keeps the preset's flags and
# their errors.
#
#   cmake -DCLANG_CL=PATH -DGOOGLETEST=SOURCES -DSOURCE=PROJECT -DWORK=FOLDER
#         -DGENERATOR=NAME -DMAKE_PROGRAM=PATH -P googletest_msvc_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/project/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(googletest_under_msvc CXX)
include(${SOURCE}/cmake/testing.cmake)
emboss_find_googletest()
add_executable(own own.cpp)
target_link_libraries(own PRIVATE GTest::gtest_main)
emboss_warnings(own)
")
file(WRITE ${WORK}/project/own.cpp "int main() { return 0; }\n")

# A Windows target with no linker: CMake's checks build static libraries.
# An installed GoogleTest would not show what a build from sources gets.
get_filename_component(llvm ${CLANG_CL} DIRECTORY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK}/project -B ${WORK}/build -G ${GENERATOR}
          -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
          -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86
          -DCMAKE_C_COMPILER=${CLANG_CL} -DCMAKE_CXX_COMPILER=${CLANG_CL}
          -DCMAKE_AR=${llvm}/llvm-lib -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DEMBOSS_GOOGLETEST_SOURCE=${GOOGLETEST}
          -DEMBOSS_WARNINGS=/W4 -DEMBOSS_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the MSVC-like configure failed:\n${output}")
endif()

# Each source's compile command, as "SOURCE|FLAG FLAG ...".
file(READ ${WORK}/build/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(seen "")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  string(JSON command GET "${commands}" ${index} command)
  get_filename_component(name ${file} NAME)
  separate_arguments(flags WINDOWS_COMMAND "${command}")
  set(warning_flags ${flags})
  list(FILTER warning_flags INCLUDE REGEX "^[-/](W[0-4X]|Wall)$")
  list(TRANSFORM warning_flags REPLACE "^-" "/")
  if(name STREQUAL "own.cpp")
    set(expected "/W4;/WX")
  else()
    set(expected "")
  endif()
  ExpectEqual("${name}: warning flags" "${warning_flags}" "${expected}")
  list(APPEND seen ${name})
endforeach()
foreach(name own.cpp gtest-all.cc gtest_main.cc)
  if(NOT name IN_LIST seen)
    message("FAILED  no compile command for ${name}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
EndCases("source(s) compiled with the wrong warning flags")
