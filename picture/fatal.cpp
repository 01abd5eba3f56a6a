/*
 * Keeps one optional report, which RaiseFatal calls before it prints the error and exits with the
 * error's condition code.
 */
#include <cstdio>
#include <cstdlib>

#include "picture/picture.h"

namespace {

FatalReport installedReport = nullptr;

}  // namespace

void InstallFatalReport(FatalReport report) { installedReport = report; }

void RaiseFatal(const FatalError& error) {
  if (installedReport != nullptr) installedReport(error);
  // Reached only if the installed report returns.
  std::fprintf(stderr, "Error %d: %s\n", error.number, error.text);
  std::exit(static_cast<int>(error.conditionCode));
}
