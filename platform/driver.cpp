// The seam between the program and its tests: the injected failure, the
// script of user steps, the record of calls, the program's own storage, and
// the end of the process.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/internal.h"

namespace standin {
namespace {

Failure injected = Failure::kNone;
std::vector<Step> script;
std::size_t nextStep = 0;
std::vector<std::string> calls;
std::function<void()> exitHook;
std::map<const void*, int> storageBlocks;
int lastStorageBlock = 0;

}  // namespace

void InjectFailure(Failure failure) { injected = failure; }

bool Fails(Failure failure) {
  if (injected != failure) return false;
  injected = Failure::kNone;
  Record("(fails)");
  return true;
}

void SetScript(std::vector<Step> steps) {
  script = std::move(steps);
  nextStep = 0;
}

bool RunNextStep() {
  if (nextStep == script.size()) return false;
  // The step may replace the script; it runs from a copy.
  const Step step = script[nextStep++];
  step();
  return true;
}

void OnExitProcess(std::function<void()> hook) { exitHook = std::move(hook); }

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(0x400000); }

void Record(std::string call) { calls.push_back(std::move(call)); }
const std::vector<std::string>& Calls() { return calls; }
void ClearCalls() { calls.clear(); }

int StorageBlock(const void* p) {
  const auto found = storageBlocks.find(p);
  return found == storageBlocks.end() ? 0 : found->second;
}

std::size_t LiveObjects() { return LiveWindows() + LiveGdiObjects(); }

}  // namespace standin

using namespace standin;

void WINAPI ExitProcess(UINT uExitCode) {
  Record("ExitProcess " + std::to_string(uExitCode));
  if (exitHook) exitHook();
  std::fflush(nullptr);
  // A POSIX exit status keeps the low byte of the code.
  std::exit(static_cast<int>(uExitCode));
}

// The program's own storage (the channel planes) is the C library's. The
// stand-in's link wraps malloc and free for the objects it is linked with, so
// that every block is recorded and one can be refused; the C++ runtime's
// allocations do not come through here.
extern "C" void* __real_malloc(std::size_t size);
extern "C" void __real_free(void* p);

extern "C" void* __wrap_malloc(std::size_t size) {
  if (Fails(Failure::kPlaneStorage)) return nullptr;
  void* p = __real_malloc(size);
  if (p != nullptr) {
    storageBlocks[p] = ++lastStorageBlock;
    Record("storage " + std::to_string(lastStorageBlock));
  }
  return p;
}

extern "C" void __wrap_free(void* p) {
  if (const auto found = storageBlocks.find(p); found != storageBlocks.end()) {
    Record("release storage " + std::to_string(found->second));
    storageBlocks.erase(found);
  }
  __real_free(p);
}
