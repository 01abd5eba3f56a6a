// The checks of the test programs that drive a Windows program from outside,
// without GoogleTest: each check prints "ok" or "FAILED" and what it checked,
// and the program ends with the summary's exit code.
#pragma once

#include <cstdarg>
#include <cstdio>

inline int failures = 0;

inline void Check(bool passed, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::printf(passed ? "ok      " : "FAILED  ");
  std::vprintf(format, arguments);
  std::printf("\n");
  std::fflush(stdout);
  va_end(arguments);
  if (!passed) ++failures;
}

// How many checks failed, if any; the program's exit code.
inline int Summary() {
  if (failures != 0) {
    std::printf("%d check(s) failed\n", failures);
    return 1;
  }
  std::printf("all checks passed\n");
  return 0;
}
