// The start-up of a Windows GUI program: WinMain gets the instance, no
// previous instance, the command line without the program's name and the
// normal show command, and its result is the exit code. Its own object in
// the archive, so only a program without a main of its own links it.
#include <string>

#include "platform/driver.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(standin::ModuleInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
