// The seam between the program and its tests: the injected failure, the
// script of user steps, the record of calls, the program's own storage, and
// the end of the process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

#include "platform/internal.h"

namespace standin {
namespace {

Failure injected = Failure::kNone;
int callsToFailure = 0;
std::vector<Step> script;
std::size_t nextStep = 0;
std::vector<std::string> calls;
std::size_t clearings = 0;
std::map<std::string, const char*, std::less<>> libraries;
std::function<void(UINT)> exitHook;
std::map<const void*, int> storageBlocks;
int lastStorageBlock = 0;
// How deep in the stand-in's own code the process is; whether the program has
// made its first platform call.
int standInDepth = 0;
bool programStarted = false;

// At exit static objects are destroyed, this one before the record and the
// storage map above: from then on nothing is the program's storage.
struct EndOfProgram {
  EndOfProgram() = default;
  EndOfProgram(const EndOfProgram&) = delete;
  EndOfProgram& operator=(const EndOfProgram&) = delete;
  ~EndOfProgram() { programStarted = false; }
} endOfProgram;

// What the program's code allocates while it runs is its own storage: not
// what a test allocates before the program starts, nor what the stand-in or
// a script step allocates inside a platform call.
bool ProgramIsRunning() { return programStarted && standInDepth == 0; }

void Record(std::string entry) { calls.push_back(std::move(entry)); }

void NoteStorage(void* p) {
  storageBlocks[p] = ++lastStorageBlock;
  Record("storage " + std::to_string(lastStorageBlock));
}

void NoteRelease(void* p) {
  if (const auto found = storageBlocks.find(p); found != storageBlocks.end()) {
    Record("release storage " + std::to_string(found->second));
    storageBlocks.erase(found);
  }
}

}  // namespace

StandInCode::StandInCode() {
  ++standInDepth;
  programStarted = true;
}
StandInCode::~StandInCode() { --standInDepth; }

ProgramCode::ProgramCode() : outerDepth_(standInDepth) { standInDepth = 0; }
ProgramCode::~ProgramCode() { standInDepth = outerDepth_; }

void InjectFailure(Failure failure, int call) {
  injected = failure;
  callsToFailure = call;
}

bool Fails(Failure failure) {
  if (injected != failure || --callsToFailure > 0) return false;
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

void OnExitProcess(std::function<void(UINT exitCode)> hook) { exitHook = std::move(hook); }

std::optional<ChildRun> RunInOwnProcess(const std::function<void(int out)>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(ends[0]);
    body(ends[1]);
    std::_Exit(1);
  }
  ::close(ends[1]);
  ChildRun run{{}, 0};
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<std::size_t>(got));
  ::close(ends[0]);
  if (::waitpid(child, &run.status, 0) != child) return std::nullopt;
  return run;
}

void WriteAll(int out, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(out, text.data(), text.size());
    if (written <= 0) std::_Exit(1);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(0x400000); }

void RecordCall(const char* library, const char* name, const std::string& details) {
  libraries.try_emplace(name, library);
  Record(details.empty() ? std::string(name) : std::string(name) + " " + details);
}

void RecordMessage(const std::string& className, UINT message, WPARAM wParam, LPARAM lParam) {
  Record(className + " gets " + std::to_string(message) + " " + std::to_string(wParam) + " " +
         std::to_string(lParam));
}

void RecordReturn(const std::string& name, const std::string& result) {
  Record(name + " returns " + result);
}

const std::vector<std::string>& Calls() { return calls; }
void ClearCalls() {
  calls.clear();
  ++clearings;
}

const char* LibraryOf(std::string_view name) {
  const auto found = libraries.find(name);
  return found == libraries.end() ? nullptr : found->second;
}

RecordMark MarkRecord() { return {clearings, calls.size()}; }
bool RecordedSince(const RecordMark& mark) {
  return mark.clearings == clearings && calls.size() > mark.size;
}

int StorageBlock(const void* p) {
  const auto found = storageBlocks.find(p);
  return found == storageBlocks.end() ? 0 : found->second;
}

std::size_t LiveObjects() { return LiveWindows() + LiveGdiObjects(); }

}  // namespace standin

using namespace standin;

void WINAPI ExitProcess(UINT uExitCode) {
  const StandInCode standIn;
  RecordCall(KERNEL32, "ExitProcess", std::to_string(uExitCode));
  if (exitHook) exitHook(uExitCode);
  std::fflush(nullptr);
  // A POSIX exit status keeps the low byte of the code.
  std::exit(static_cast<int>(uExitCode));
}

// The program's own storage. The stand-in's link wraps malloc, free and the
// plain forms of operator new and delete for the objects it is linked with,
// so that every block the program's code takes is recorded and one can be
// refused; the C++ runtime's own allocations do not come through here.
extern "C" void* __real_malloc(std::size_t size);
extern "C" void __real_free(void* p);
extern "C" void* __real__Znwm(std::size_t size);
extern "C" void* __real__Znam(std::size_t size);
extern "C" void __real__ZdlPv(void* p);
extern "C" void __real__ZdlPvm(void* p, std::size_t size);
extern "C" void __real__ZdaPv(void* p);
extern "C" void __real__ZdaPvm(void* p, std::size_t size);

namespace {

// Null when the block is refused.
void* TakeStorage(std::size_t size, void* (*take)(std::size_t)) {
  if (!ProgramIsRunning()) return take(size);
  const StandInCode standIn;
  if (Fails(Failure::kStorage)) return nullptr;
  void* p = take(size);
  if (p != nullptr) NoteStorage(p);
  return p;
}

void* NewStorage(std::size_t size, void* (*take)(std::size_t)) {
  void* p = TakeStorage(size, take);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void ReleaseStorage(void* p) {
  if (!ProgramIsRunning()) return;
  const StandInCode standIn;
  NoteRelease(p);
}

}  // namespace

extern "C" void* __wrap_malloc(std::size_t size) { return TakeStorage(size, __real_malloc); }

extern "C" void __wrap_free(void* p) {
  ReleaseStorage(p);
  __real_free(p);
}

extern "C" void* __wrap__Znwm(std::size_t size) { return NewStorage(size, __real__Znwm); }
extern "C" void* __wrap__Znam(std::size_t size) { return NewStorage(size, __real__Znam); }

extern "C" void __wrap__ZdlPv(void* p) {
  ReleaseStorage(p);
  __real__ZdlPv(p);
}

extern "C" void __wrap__ZdlPvm(void* p, std::size_t size) {
  ReleaseStorage(p);
  __real__ZdlPvm(p, size);
}

extern "C" void __wrap__ZdaPv(void* p) {
  ReleaseStorage(p);
  __real__ZdaPv(p);
}

extern "C" void __wrap__ZdaPvm(void* p, std::size_t size) {
  ReleaseStorage(p);
  __real__ZdaPvm(p, size);
}
