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
std::vector<Entry> record;
std::size_t nextNumber = 0;
// The calls and messages open, innermost last.
std::vector<const Recorded*> open;
bool recording = true;
std::function<void(const Entry&)> recordHook;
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
bool ProgramIsRunning() { return recording && programStarted && standInDepth == 0; }

std::size_t Add(Entry entry) {
  if (!recording) return Entry::NONE;
  const std::size_t number = nextNumber++;
  entry.number = number;
  entry.parent = OpenEntry();
  record.push_back(std::move(entry));
  if (recordHook) recordHook(record.back());
  return number;
}

void NoteStorage(void* p) {
  storageBlocks[p] = ++lastStorageBlock;
  Entry entry;
  entry.kind = Entry::Kind::kStorage;
  entry.block = lastStorageBlock;
  RecordLeaf(std::move(entry));
}

void NoteRelease(void* p) {
  if (const auto found = storageBlocks.find(p); found != storageBlocks.end()) {
    Entry entry;
    entry.kind = Entry::Kind::kRelease;
    entry.block = found->second;
    RecordLeaf(std::move(entry));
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

// Recorded inside the call that fails; a block of storage is no call.
bool Fails(Failure failure) {
  if (injected != failure || --callsToFailure > 0) return false;
  injected = Failure::kNone;
  Entry entry;
  entry.kind = Entry::Kind::kFailure;
  entry.name = failure == Failure::kStorage || open.empty() ? "storage" : open.back()->Name();
  RecordLeaf(std::move(entry));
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

std::string Entry::Text() const {
  const auto numeral = [](long long value, bool hexadecimal) {
    char text[24];
    std::snprintf(text, sizeof text, hexadecimal ? "%#llx" : "%lld", value);
    return std::string(text);
  };
  std::string text;
  switch (kind) {
    case Kind::kCall:
      text = name;
      if (message != 0)
        text += " " + std::to_string(message);
      else if (!className.empty())
        text += " " + className;
      if (argument) text += " " + std::to_string(*argument);
      if (!details.empty()) text += " " + details;
      return text;
    case Kind::kMessage:
      return className + " gets " + std::to_string(message) + " " + std::to_string(wParam) + " " +
             std::to_string(lParam);
    case Kind::kReturn:
      return name + " returns " + numeral(result, handle);
    case Kind::kStorage:
      return "storage " + std::to_string(block);
    case Kind::kRelease:
      return "release storage " + std::to_string(block);
    case Kind::kFailure:
      return "(fails)";
  }
  return text;
}

Entry CallEntry(const char* library, const char* name, CallDetails details) {
  Entry entry;
  entry.kind = Entry::Kind::kCall;
  entry.name = name;
  entry.library = library;
  entry.className = std::move(details.className);
  entry.argument = details.argument;
  entry.details = std::move(details.details);
  return entry;
}

Recorded::Recorded(Entry entry)
    : name_(entry.kind == Entry::Kind::kMessage ? entry.className : entry.name) {
  number_ = Add(std::move(entry));
  open.push_back(this);
}

Recorded::~Recorded() {
  if (open_) open.pop_back();
}

void Recorded::Close(long long result, bool handle, bool always) {
  if (!open_) return;
  open_ = false;
  open.pop_back();
  if (number_ == Entry::NONE || (!always && nextNumber == number_ + 1)) return;
  Entry entry;
  entry.kind = Entry::Kind::kReturn;
  entry.closes = number_;
  entry.name = name_;
  entry.result = result;
  entry.handle = handle;
  Add(std::move(entry));
}

void RecordLeaf(Entry entry) { Add(std::move(entry)); }

const std::vector<Entry>& Record() { return record; }
void ClearRecord() { record.clear(); }

void OnRecord(std::function<void(const Entry& entry)> hook) { recordHook = std::move(hook); }

std::size_t NextEntryNumber() { return nextNumber; }
std::size_t OpenEntry() { return open.empty() ? Entry::NONE : open.back()->Number(); }

void StopRecording() { recording = false; }

int StorageBlock(const void* p) {
  const auto found = storageBlocks.find(p);
  return found == storageBlocks.end() ? 0 : found->second;
}

std::size_t LiveObjects() { return LiveWindows() + LiveGdiObjects(); }

}  // namespace standin

using namespace standin;

void WINAPI ExitProcess(UINT uExitCode) {
  const StandInCode standIn;
  const Recorded call(CallEntry(KERNEL32, "ExitProcess", {.argument = uExitCode}));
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
