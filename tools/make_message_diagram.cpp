// Draws the message sequence diagram of docs/guide.md from a recorded run of
// the program. WinMain runs on the platform stand-in, in a process of its own,
// with a script of what a user does: the window opens and paints, the user
// clicks the button once, then closes the window. The stand-in's record of
// that run (standin::Calls(), described in platform/driver.h: every platform
// call, every message the window procedure gets and what it returns, nested
// as they happened) becomes a Mermaid sequenceDiagram on standard output:
//
//   make_message_diagram > diagram.md
//
// tools/message_diagram.sh puts it into the guide; scripts/figures runs both.
//
// The picture core makes no platform calls of its own, so the record cannot
// show it. The tool's link wraps its routines AllocatePlane, ReleasePlane,
// CapturePass and EmbossPass (tools/CMakeLists.txt), and each wrapper notes
// where the record stood as the routine started and ended.
//
// The reader is a C++ programmer new to Win32, and the record of this run has
// about 150 entries, so these rules leave out what such a reader does not
// need and fold what repeats. A call no rule knows is drawn plainly, never
// left out, so that nothing new in the program goes unseen: the guide's
// diagram then differs from a fresh one, and its check fails.
// - Libraries. A call is an arrow to the library that exports it, which the
//   stand-in names (standin::LibraryOf in platform/driver.h). USER32, which
//   delivers the messages, is always a participant; any other library, such
//   as GDI32 or KERNEL32, is one once an arrow leads to it, after the picture
//   core, in the order of its first arrow. A call no rule below names is
//   drawn as any other.
// - Names. Messages, and the values they and ShowWindow carry, are drawn by
//   the names the stand-in defines them with, from its one list of them
//   (platform/messages.h). A value the list does not name stops the tool,
//   which says what to add there. A child window is drawn by its class and
//   its text, as the run shows them (standin::Children), and a control's
//   WM_COMMAND by the child window its lParam names.
// - The message loop. The GetMessageA, TranslateMessage and DispatchMessageA
//   of each turn are the same every time, so they are folded into the arrow
//   of the message the turn hands to MainWndProc, and a note says so once.
//   GetMessageA is drawn where it ends the loop, returning 0.
// - The button. Its window procedure is the system's, so the messages the
//   loop hands to it are not the program's business and are left out: its
//   own paint, and the mouse messages of a click, which become one note "the
//   user clicks" it. A message the button sends on to MainWndProc says which
//   of them it arrives inside.
// - Handles. The calls in LEFT_OUT below read a size, or make, fetch, select
//   or free a handle, around the calls that do the work (the class's icon and cursor,
//   the screen's context, the brush of the grey fill); they would double the
//   arrows and teach nothing about messages. The contexts and bitmaps the
//   canvas is made of stay.
// - Runs. The calls one participant makes to one library with nothing else
//   between are one arrow, naming each call once in the order of its first
//   use; a call made more than once shows its name and its count only, so
//   the strips a pass copies through the canvas are one line.
// - Inside a system call only the messages it sends to MainWndProc are drawn,
//   each saying which call it arrives inside. The calls the system makes
//   there are its own procedures at work (the button's) and are left out,
//   but for DefWindowProcA's: they are the default handling the program
//   relies on (the white erase, the close), so its arrow names them.
// - A message handled exactly as one before it, the messages inside its
//   handling included, is one arrow naming the steps of that handling (the
//   second paint). Messages inside a handling are always drawn in full, so
//   that handlings are compared whole.
// - Results are left out but for GetMessageA's 0, WinMain's result and the
//   process's exit code, which is what ends the run. The storage the core
//   takes and releases shows as the routines that take and release it.
// - Activation bars show which handler runs: from the message that starts it
//   to its last arrow, so the nesting of messages inside calls shows.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/driver.h"
#include "platform/messages.h"
#include "window/app_state.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make_message_diagram: %s\n", why.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------------------
// The run.

// A picture core routine starting or ending, and where the record stood.
// Noted in fixed storage: whatever the tool allocated while the program runs
// would be recorded as the program's own storage.
struct CoreEvent {
  std::size_t position;
  const char* routine;
  const char* plane;
  bool ends;
};
CoreEvent coreEvents[64];
std::size_t coreEventCount = 0;

const char* PlaneName(const ChannelPlane& plane) {
  if (&plane == &appState.redPlane) return "red";
  if (&plane == &appState.greenPlane) return "green";
  if (&plane == &appState.bluePlane) return "blue";
  return nullptr;
}

void NoteCore(const char* routine, const ChannelPlane* plane, bool ends) {
  if (coreEventCount == std::size(coreEvents)) {
    std::fprintf(stderr, "make_message_diagram: more picture core calls than expected\n");
    std::_Exit(1);
  }
  coreEvents[coreEventCount++] = {standin::Calls().size(), routine,
                                  plane != nullptr ? PlaneName(*plane) : nullptr, ends};
}

}  // namespace

// The wrappers the link puts between the window code and the picture core;
// the names are the routines' mangled names with __wrap_ or __real_ before
// them. A routine whose signature changes no longer links here.
extern "C" {
void __real__Z13AllocatePlaneR12ChannelPlaneii(ChannelPlane& plane, std::int32_t w, std::int32_t h);
void __real__Z12ReleasePlaneR12ChannelPlane(ChannelPlane& plane);
void __real__Z11CapturePassR12PixelSurfaceR12ChannelPlaneS2_S2_ii(PixelSurface& surface,
                                                                  ChannelPlane& red,
                                                                  ChannelPlane& green,
                                                                  ChannelPlane& blue,
                                                                  std::int32_t w, std::int32_t h);
void __real__Z10EmbossPassR12PixelSurfaceRK12ChannelPlaneS3_S3_ii(PixelSurface& surface,
                                                                  const ChannelPlane& red,
                                                                  const ChannelPlane& green,
                                                                  const ChannelPlane& blue,
                                                                  std::int32_t w, std::int32_t h);

void __wrap__Z13AllocatePlaneR12ChannelPlaneii(ChannelPlane& plane, std::int32_t w,
                                               std::int32_t h) {
  NoteCore("AllocatePlane", &plane, false);
  __real__Z13AllocatePlaneR12ChannelPlaneii(plane, w, h);
  NoteCore("AllocatePlane", &plane, true);
}

void __wrap__Z12ReleasePlaneR12ChannelPlane(ChannelPlane& plane) {
  NoteCore("ReleasePlane", &plane, false);
  __real__Z12ReleasePlaneR12ChannelPlane(plane);
  NoteCore("ReleasePlane", &plane, true);
}

void __wrap__Z11CapturePassR12PixelSurfaceR12ChannelPlaneS2_S2_ii(PixelSurface& surface,
                                                                  ChannelPlane& red,
                                                                  ChannelPlane& green,
                                                                  ChannelPlane& blue,
                                                                  std::int32_t w, std::int32_t h) {
  NoteCore("CapturePass", nullptr, false);
  __real__Z11CapturePassR12PixelSurfaceR12ChannelPlaneS2_S2_ii(surface, red, green, blue, w, h);
  NoteCore("CapturePass", nullptr, true);
}

void __wrap__Z10EmbossPassR12PixelSurfaceRK12ChannelPlaneS3_S3_ii(PixelSurface& surface,
                                                                  const ChannelPlane& red,
                                                                  const ChannelPlane& green,
                                                                  const ChannelPlane& blue,
                                                                  std::int32_t w, std::int32_t h) {
  NoteCore("EmbossPass", nullptr, false);
  __real__Z10EmbossPassR12PixelSurfaceRK12ChannelPlaneS3_S3_ii(surface, red, green, blue, w, h);
  NoteCore("EmbossPass", nullptr, true);
}
}

namespace {

void WriteLine(int out, std::string_view text) {
  standin::WriteAll(out, text);
  standin::WriteAll(out, "\n");
}

// In the record's own form: "AllocatePlane red", then "AllocatePlane returns".
void WriteCoreEvent(int out, const CoreEvent& event) {
  char line[64];
  const int size = event.ends ? std::snprintf(line, sizeof line, "%s returns", event.routine)
                   : event.plane != nullptr
                       ? std::snprintf(line, sizeof line, "%s %s", event.routine, event.plane)
                       : std::snprintf(line, sizeof line, "%s", event.routine);
  WriteLine(out, std::string_view(line, static_cast<std::size_t>(size)));
}

// A window's handle as the record writes a WM_COMMAND's lParam.
std::string HandleText(HWND hwnd) { return std::to_string(reinterpret_cast<LPARAM>(hwnd)); }

// The main window's children as the run shows them, in the order they were
// made: each line "HANDLE CLASS TEXT". Noted at every step, while they are
// there; a step's storage is not the program's.
std::vector<std::string> childWindows;
// The handle of the child the user clicks.
std::string clickedChild;

void NoteChildren() {
  for (HWND child : standin::Children(standin::MainWindow())) {
    const std::string handle = HandleText(child) + " ";
    if (std::none_of(childWindows.begin(), childWindows.end(),
                     [&](const std::string& known) { return known.rfind(handle, 0) == 0; }))
      childWindows.push_back(handle + standin::ClassName(child) + " " + standin::WindowText(child));
  }
}

// The user's steps: the stand-in runs each when the program waits with
// nothing to paint, so the first comes after the first paint.
void ClickTheButton() {
  NoteChildren();
  clickedChild = HandleText(appState.hwndButton);
  const RECT button = standin::ChildRect(appState.hwndButton);
  standin::ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

void CloseTheWindow() {
  NoteChildren();
  standin::CloseMainWindow();
}

std::string_view FirstWord(const std::string& entry) {
  return std::string_view(entry).substr(0, entry.find(' '));
}

// Runs the program, writes the record to out, the core's events in their
// places, then "WinMain returns N", then "library NAME LIBRARY" once for each
// call in the record, with the library the stand-in says exports it, "child
// HANDLE CLASS TEXT" for each child window and "clicked HANDLE"; then ends as
// the start-up does, with WinMain's result as the exit code. Once WinMain has
// returned nothing here takes storage, which the stand-in would record as the
// program's.
[[noreturn]] void RunProgram(int out) {
  standin::SetScript({ClickTheButton, CloseTheWindow});
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  const std::vector<std::string>& calls = standin::Calls();
  std::size_t event = 0;
  for (std::size_t i = 0; i <= calls.size(); ++i) {
    for (; event < coreEventCount && coreEvents[event].position == i; ++event)
      WriteCoreEvent(out, coreEvents[event]);
    if (i < calls.size()) WriteLine(out, calls[i]);
  }
  char last[32];
  const int size = std::snprintf(last, sizeof last, "WinMain returns %d", result);
  WriteLine(out, std::string_view(last, static_cast<std::size_t>(size)));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string_view name = FirstWord(calls[i]);
    const char* library = standin::LibraryOf(name);
    bool named = false;
    for (std::size_t j = 0; j < i && !named; ++j)
      named = FirstWord(calls[j]) == name;
    if (library == nullptr || named) continue;
    standin::WriteAll(out, "library ");
    standin::WriteAll(out, name);
    standin::WriteAll(out, " ");
    WriteLine(out, library);
  }
  for (const std::string& child : childWindows) {
    standin::WriteAll(out, "child ");
    WriteLine(out, child);
  }
  if (!clickedChild.empty()) {
    standin::WriteAll(out, "clicked ");
    WriteLine(out, clickedChild);
  }
  ::close(out);
  std::exit(result);
}

// A child window of the main window, as the run showed it.
struct ChildWindow {
  std::string handle;  // as a WM_COMMAND's lParam is recorded
  std::string className;
  std::string text;
};

struct Run {
  std::vector<std::string> record;
  int winMainResult;
  int exitCode;
  std::map<std::string, std::string> libraries;  // of the calls in the record
  std::vector<ChildWindow> children;             // in the order they were made
  std::string clicked;                           // the handle of the child clicked
};

// The first word of text, which loses it and the space after it.
std::string TakeWord(std::string& text) {
  const std::size_t space = text.find(' ');
  std::string word = text.substr(0, space);
  text.erase(0, space == std::string::npos ? text.size() : space + 1);
  return word;
}

Run RecordRun() {
  const std::optional<standin::ChildRun> child = standin::RunInOwnProcess(RunProgram);
  if (!child) Fail("no process for the program");
  const int status = child->status;
  if (WIFSIGNALED(status))
    Fail("the program's process ended on signal " + std::to_string(WTERMSIG(status)) + " (" +
         ::strsignal(WTERMSIG(status)) + ")");
  if (!WIFEXITED(status)) Fail("the program's process did not end");

  const std::string& text = child->output;
  Run run{{}, 0, WEXITSTATUS(status), {}, {}, {}};
  const std::string last = "WinMain returns ";
  bool returned = false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (returned) {
      // Word by word; what is left last is the rest of the line, so a
      // child's text may hold spaces.
      std::string rest = line;
      const std::string kind = TakeWord(rest);
      if (kind == "library") {
        const std::string name = TakeWord(rest);
        run.libraries[name] = rest;
      } else if (kind == "child") {
        const std::string handle = TakeWord(rest);
        const std::string className = TakeWord(rest);
        run.children.push_back({handle, className, rest});
      } else if (kind == "clicked") {
        run.clicked = rest;
      }
    } else if (line.rfind(last, 0) == 0) {
      run.winMainResult = std::stoi(line.substr(last.size()));
      returned = true;
    } else {
      run.record.push_back(line);
    }
  }
  if (!returned)
    Fail("the program did not return from WinMain (exit code " + std::to_string(run.exitCode) +
         ")");
  return run;
}

// ---------------------------------------------------------------------------
// The record as a tree.

// An entry of the record, with what happened inside it when it was closed by
// "NAME returns RESULT".
struct Node {
  std::vector<std::string> words;
  bool closed = false;
  std::string result;
  std::vector<Node> inside;
  std::string window;  // for a call that made a child window, the child's label

  const std::string& Name() const { return words.front(); }
};

std::vector<std::string> Words(const std::string& entry) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < entry.size();) {
    const std::size_t end = std::min(entry.find(' ', start), entry.size());
    if (end > start) words.push_back(entry.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Every entry is kept at the end of the list; one that closes a call moves
// what came after that call into it.
std::vector<Node> Tree(const std::vector<std::string>& record) {
  std::vector<Node> nodes;
  for (const std::string& entry : record) {
    std::vector<std::string> words = Words(entry);
    if (words.empty()) Fail("an empty entry in the record");
    if (words.size() < 2 || words[1] != "returns") {
      nodes.push_back(Node{std::move(words), false, {}, {}, {}});
      continue;
    }
    const auto opening = std::find_if(nodes.rbegin(), nodes.rend(), [&](const Node& node) {
      return !node.closed && node.Name() == words[0];
    });
    if (opening == nodes.rend()) Fail("\"" + entry + "\" closes no call");
    Node& call = *opening;
    call.inside.assign(std::make_move_iterator(opening.base()),
                       std::make_move_iterator(nodes.end()));
    call.closed = true;
    call.result = words.size() > 2 ? words[2] : "";
    nodes.erase(opening.base(), nodes.end());
  }
  return nodes;
}

// ---------------------------------------------------------------------------
// What the tree's entries are, by the platform's own names.

// The participants by their ids in the diagram: WinMain, USER32, which
// delivers the messages, MainWndProc and the picture core; after them every
// other library an arrow leads to, by its name, in the order of its first
// arrow.
using Actor = std::string;
const Actor WIN_MAIN = "WinMain";
const Actor USER32 = "USER32";
const Actor PROC = "Proc";
const Actor CORE = "Core";

// The names of the messages and of the values they carry, from the
// stand-in's one list of them, which its windows.h defines them from.
struct Named {
  unsigned long value;
  const char* name;
  const char* className;  // of the controls that send a notification
};
#define NAMED(constant, value) {value, #constant, nullptr},
#define NAMED_FOR_CLASS(constant, value, className) {value, #constant, className},
constexpr Named MESSAGES[] = {STANDIN_WINDOW_MESSAGES(NAMED)};
constexpr Named SYSTEM_COMMANDS[] = {STANDIN_SYSTEM_COMMANDS(NAMED)};
constexpr Named NOTIFICATIONS[] = {STANDIN_NOTIFICATIONS(NAMED_FOR_CLASS)};
constexpr Named SHOW_COMMANDS[] = {STANDIN_SHOW_COMMANDS(NAMED)};
#undef NAMED
#undef NAMED_FOR_CLASS

// Win32 compares class names without regard to case.
bool SameClass(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A value the list has no name for stops the tool: as a bare number it would
// teach a reader nothing, and once it is in the list the stand-in and the
// diagram both know it.
template <std::size_t N>
std::string NameOf(const Named (&table)[N], const char* list, const std::string& what,
                   unsigned long value, const std::string& className = {}) {
  for (const Named& named : table)
    if (named.value == value &&
        (named.className == nullptr || SameClass(named.className, className)))
      return named.name;
  char number[64];
  std::snprintf(number, sizeof number, " %lu (0x%04lX)", value, value);
  Fail(what + number + (className.empty() ? "" : " from a " + className + " control") +
       " has no name: add it to " + list + " in platform/messages.h, under its Win32 name");
}

unsigned long Number(const std::string& word) { return std::stoul(word); }

std::string MessageName(const std::string& number) {
  return NameOf(MESSAGES, "STANDIN_WINDOW_MESSAGES", "message", Number(number));
}

bool IsMouseMessage(const std::string& number) {
  return Number(number) == WM_LBUTTONDOWN || Number(number) == WM_LBUTTONUP;
}

template <std::size_t N>
bool IsIn(const char* const (&names)[N], const std::string& name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The calls that read a size, or make, fetch, select or free a handle.
constexpr const char* LEFT_OUT[] = {"CreateSolidBrush", "DeleteObject", "GetClientRect",
                                    "GetCurrentObject", "GetDC",        "GetObjectA",
                                    "GetStockObject",   "LoadCursorA",  "LoadIconA",
                                    "ReleaseDC",        "SelectObject"};

bool IsLeftOut(const std::string& call) { return IsIn(LEFT_OUT, call); }

constexpr const char* CORE_ROUTINES[] = {"AllocatePlane", "ReleasePlane", "CapturePass",
                                         "EmbossPass"};

bool IsCoreRoutine(const std::string& name) { return IsIn(CORE_ROUTINES, name); }

// The storage the program takes and releases: "storage N", "release storage N".
bool IsStorage(const Node& node) {
  return node.Name() == "storage" ||
         (node.Name() == "release" && node.words.size() > 1 && node.words[1] == "storage");
}

// "CLASS gets MESSAGE WPARAM LPARAM"
bool IsMessage(const Node& node) { return node.words.size() == 5 && node.words[1] == "gets"; }

bool HasMessageInside(const Node& node) {
  return std::any_of(node.inside.begin(), node.inside.end(),
                     [](const Node& inner) { return IsMessage(inner) || HasMessageInside(inner); });
}

std::string Join(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  for (const std::string& part : parts)
    joined += (joined.empty() ? "" : between) + part;
  return joined;
}

// A child window as the diagram names it: its class, and its text when it
// has one.
std::string ChildLabel(const ChildWindow& child) {
  return child.text.empty() ? child.className : child.className + " \"" + child.text + "\"";
}

const ChildWindow& ChildByHandle(const std::vector<ChildWindow>& children,
                                 const std::string& handle, const std::string& what) {
  const auto found = std::find_if(children.begin(), children.end(),
                                  [&](const ChildWindow& child) { return child.handle == handle; });
  if (found == children.end())
    Fail(what + " window " + handle +
         ", which is no child window of the main window the run shows");
  return *found;
}

// A control's WM_COMMAND names the control by its class and text, found by
// its handle, which lParam carries; a menu's or an accelerator's carries
// none, and only its identifier can be drawn.
std::string MessageText(const std::vector<ChildWindow>& children, const Node& message) {
  const std::string name = MessageName(message.words[2]);
  const unsigned long wParam = Number(message.words[3]);
  if (name == "WM_COMMAND") {
    const std::string& lParam = message.words[4];
    if (lParam == "0")
      return name + " from a menu or an accelerator, identifier " + std::to_string(LOWORD(wParam));
    const ChildWindow& control = ChildByHandle(children, lParam, "a WM_COMMAND from");
    return name + " " +
           NameOf(NOTIFICATIONS, "STANDIN_NOTIFICATIONS", "the notification", HIWORD(wParam),
                  control.className) +
           " from the " + ChildLabel(control);
  }
  if (name == "WM_SYSCOMMAND")
    return name + " " +
           NameOf(SYSTEM_COMMANDS, "STANDIN_SYSTEM_COMMANDS", "the system command",
                  wParam & 0xFFF0);
  return name;
}

// The calls the system makes inside DefWindowProcA, by name.
std::string DefaultHandlingText(const Node& call) {
  std::vector<std::string> inner;
  for (const Node& node : call.inside)
    if (!IsMessage(node)) inner.push_back(node.Name());
  return inner.empty() ? "DefWindowProcA" : "DefWindowProcA, which calls " + Join(inner, " and ");
}

std::string CallText(const Node& call) {
  if (call.Name() == "DefWindowProcA") return DefaultHandlingText(call);
  if (call.Name() == "ShowWindow" && call.words.size() == 2)
    return "ShowWindow " + NameOf(SHOW_COMMANDS, "STANDIN_SHOW_COMMANDS", "the show command",
                                  Number(call.words[1]));
  if (!call.window.empty()) return call.Name() + " " + call.window;
  return Join(call.words, " ");
}

// ---------------------------------------------------------------------------
// The diagram.

struct Line {
  enum class Kind { kCall, kReturn, kNote, kDeactivate };
  Kind kind;
  Actor from;
  Actor to;
  std::string text;
  bool activates = false;    // the arrow starts a bar on its target
  bool deactivates = false;  // the arrow ends its sender's bar
  bool operator==(const Line&) const = default;
};

struct Handling {
  std::string label;
  std::vector<Line> lines;
};

struct Diagram {
  std::string programClass;
  std::map<std::string, std::string> libraries;  // of the calls, as the stand-in says
  std::vector<Line> lines;
  bool loopNoted = false;
  std::vector<ChildWindow> children;
  std::string clickNote;             // the start of the note of a click
  std::vector<std::string> clicked;  // the mouse messages of the click being noted
  std::vector<Handling> handled;     // in full
  bool folding = true;               // false inside a handling
};

const std::string LOOP_NOTE =
    "the message loop: GetMessageA, TranslateMessage and DispatchMessageA deliver each message "
    "below that does not say it arrives inside a call";

// A bar on the actor an opening arrow leads to, for as long as what it does
// inside lasts: its last arrow ends the bar, or a line of its own does.
void Enclose(std::vector<Line>& out, Line opening, std::vector<Line> inside, const Actor& actor) {
  opening.activates = !inside.empty();
  out.push_back(std::move(opening));
  if (inside.empty()) return;
  Line& last = inside.back();
  if (last.kind == Line::Kind::kCall && last.from == actor && !last.deactivates)
    last.deactivates = true;
  else
    inside.push_back({Line::Kind::kDeactivate, actor, actor, ""});
  out.insert(out.end(), inside.begin(), inside.end());
}

// What a handling was: the first word of each arrow.
std::string Summary(const std::vector<Line>& lines) {
  std::vector<std::string> words;
  for (const Line& line : lines)
    if (line.kind == Line::Kind::kCall || line.kind == Line::Kind::kReturn)
      words.push_back(line.text.substr(0, line.text.find_first_of(" ,")));
  return Join(words, ", ");
}

void DrawCalls(Diagram& diagram, std::vector<Line>& out, const std::vector<Node>& nodes,
               const Actor& caller);

void DrawMessage(Diagram& diagram, std::vector<Line>& out, const Node& message,
                 const std::string& where) {
  if (message.Name() != diagram.programClass)
    Fail("a message to the window class " + message.Name() + ", not the program's");
  const std::string label =
      MessageText(diagram.children, message) + (where.empty() ? "" : ", " + where);
  const bool folding = diagram.folding;
  diagram.folding = false;
  std::vector<Line> handling;
  DrawCalls(diagram, handling, message.inside, PROC);
  diagram.folding = folding;
  if (folding)
    for (const Handling& earlier : diagram.handled)
      if (earlier.label == label && earlier.lines == handling && !handling.empty()) {
        out.push_back(
            {Line::Kind::kCall, USER32, PROC, label + ", handled as above: " + Summary(handling)});
        return;
      }
  diagram.handled.push_back({label, handling});
  Enclose(out, {Line::Kind::kCall, USER32, PROC, label}, std::move(handling), PROC);
}

// The messages the system sends to MainWndProc from inside a call, at any
// depth, each with the call it arrives inside.
void DrawMessagesInside(Diagram& diagram, std::vector<Line>& out, const Node& call) {
  for (const Node& node : call.inside) {
    if (IsMessage(node))
      DrawMessage(diagram, out, node, "inside " + call.Name());
    else if (HasMessageInside(node))
      DrawMessagesInside(diagram, out, node);
  }
}

// A turn of the message loop: the message MainWndProc gets, or the note of a
// click on the button, and what the button sends on.
void DrawDispatch(Diagram& diagram, std::vector<Line>& out, const Node& dispatch) {
  const std::string& number = dispatch.words.at(1);
  const bool toTheProgram =
      std::any_of(dispatch.inside.begin(), dispatch.inside.end(),
                  [&](const Node& node) { return IsMessage(node) && node.words[2] == number; });
  if (!toTheProgram && IsMouseMessage(number)) {
    const bool noting = !out.empty() && out.back().kind == Line::Kind::kNote &&
                        out.back().text.rfind(diagram.clickNote, 0) == 0;
    if (!noting) {
      diagram.clicked.clear();
      out.push_back({Line::Kind::kNote, USER32, PROC, ""});
    }
    diagram.clicked.push_back(MessageName(number));
    out.back().text = diagram.clickNote + Join(diagram.clicked, " and ");
  }
  for (const Node& node : dispatch.inside) {
    if (IsMessage(node))
      DrawMessage(diagram, out, node,
                  node.words[2] == number ? "" : "inside the dispatch of " + MessageName(number));
    else if (HasMessageInside(node))
      DrawMessagesInside(diagram, out, node);
  }
}

// The library that exports a call: the stand-in names it for every call it
// implements, and the program can make no other. An entry it names none for
// is no call.
const Actor& LibraryOf(const Diagram& diagram, const Node& call) {
  const auto found = diagram.libraries.find(call.Name());
  if (found == diagram.libraries.end())
    Fail("\"" + Join(call.words, " ") + "\" is no call, message or entry the tool can draw");
  return found->second;
}

// A run of calls to one library, one arrow.
struct CallRun {
  Actor library;
  std::vector<const Node*> calls;
};

void EndRun(CallRun& run, std::vector<Line>& out, const Actor& caller) {
  if (run.calls.empty()) return;
  // Calls fold by name, but for those that made a child window, which fold
  // only with one that made a window of the same class and text.
  const auto key = [](const Node& call) {
    return call.window.empty() ? call.Name() : CallText(call);
  };
  std::vector<std::pair<std::string, std::vector<const Node*>>> byKey;
  for (const Node* call : run.calls) {
    auto same = std::find_if(byKey.begin(), byKey.end(),
                             [&](const auto& keyed) { return keyed.first == key(*call); });
    if (same == byKey.end()) same = byKey.insert(byKey.end(), {key(*call), {}});
    same->second.push_back(call);
  }
  std::vector<std::string> parts;
  for (const auto& [name, calls] : byKey)
    parts.push_back(calls.size() == 1 ? CallText(*calls.front())
                                      : name + " x" + std::to_string(calls.size()));
  out.push_back({Line::Kind::kCall, caller, run.library, Join(parts, ", ")});
  run.calls.clear();
}

void DrawCalls(Diagram& diagram, std::vector<Line>& out, const std::vector<Node>& nodes,
               const Actor& caller) {
  CallRun run;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    const std::string& name = node.Name();
    if (IsStorage(node)) continue;
    if (IsMessage(node)) Fail("a message outside any call: " + Join(node.words, " "));
    if (IsCoreRoutine(name)) {
      EndRun(run, out, caller);
      // The same routine called again at once is one arrow: the three planes.
      std::vector<std::string> planes;
      std::vector<Line> inside;
      for (; i < nodes.size() && nodes[i].Name() == name; ++i) {
        if (nodes[i].words.size() > 1) planes.push_back(nodes[i].words[1]);
        DrawCalls(diagram, inside, nodes[i].inside, CORE);
      }
      --i;
      const std::string text = planes.empty() ? name : name + " " + Join(planes, ", ");
      Enclose(out, {Line::Kind::kCall, caller, CORE, text}, std::move(inside), CORE);
      continue;
    }
    if (name == "GetMessageA") {
      EndRun(run, out, caller);
      if (!node.inside.empty())
        Fail("\"" + Join(node.inside.front().words, " ") + "\" inside GetMessageA");
      if (!diagram.loopNoted) {
        out.push_back({Line::Kind::kNote, WIN_MAIN, PROC, LOOP_NOTE});
        diagram.loopNoted = true;
      }
      if (node.result == "0")
        out.push_back({Line::Kind::kReturn, USER32, caller,
                       "GetMessageA returns 0 for WM_QUIT, and the loop ends"});
      else if (node.result != "1")
        out.push_back({Line::Kind::kReturn, USER32, caller, "GetMessageA returns " + node.result});
      continue;
    }
    if (name == "TranslateMessage") continue;
    if (name == "DispatchMessageA") {
      EndRun(run, out, caller);
      DrawDispatch(diagram, out, node);
      continue;
    }
    const Actor& library = LibraryOf(diagram, node);
    const bool ownArrow =
        HasMessageInside(node) || (name == "DefWindowProcA" && !node.inside.empty());
    if (!ownArrow) {
      if (IsLeftOut(name)) continue;
      if (run.library != library) EndRun(run, out, caller);
      run.library = library;
      run.calls.push_back(&node);
      continue;
    }
    EndRun(run, out, caller);
    out.push_back({Line::Kind::kCall, caller, library, CallText(node)});
    DrawMessagesInside(diagram, out, node);
  }
  EndRun(run, out, caller);
}

std::string MermaidLine(const Line& line) {
  switch (line.kind) {
    case Line::Kind::kCall:
      return line.from + "->>" +
             (line.activates     ? "+"
              : line.deactivates ? "-"
                                 : "") +
             line.to + ": " + line.text;
    case Line::Kind::kReturn:
      return line.from + "-->>" + line.to + ": " + line.text;
    case Line::Kind::kNote:
      return "Note over " + line.from + (line.to == line.from ? "" : "," + line.to) + ": " +
             line.text;
    case Line::Kind::kDeactivate:
      return "deactivate " + line.from;
  }
  return "";
}

// Each CreateWindowExA that made a child window, in the record's order, gets
// the child's label. The record names only the class, so the calls are
// matched in turn with the children the run showed, which must be as many
// and of the same classes.
void NameChildWindows(std::vector<Node>& nodes, const Diagram& diagram, std::size_t& next) {
  for (Node& node : nodes) {
    if (node.Name() == "CreateWindowExA" && node.words.size() == 2 &&
        !SameClass(node.words[1], diagram.programClass)) {
      if (next == diagram.children.size() ||
          !SameClass(diagram.children[next].className, node.words[1]))
        Fail("CreateWindowExA " + node.words[1] +
             " made no child window the run shows (it failed, or the window was gone before the "
             "user's first step), so the diagram cannot name it: does the stand-in know the "
             "class (platform/user.cpp)?");
      node.window = ChildLabel(diagram.children[next++]);
    }
    NameChildWindows(node.inside, diagram, next);
  }
}

std::vector<std::string> MessageDiagram(const Run& run) {
  std::vector<Node> tree = Tree(run.record);
  Diagram diagram;
  diagram.libraries = run.libraries;
  diagram.children = run.children;
  const auto registration = std::find_if(tree.begin(), tree.end(), [](const Node& node) {
    return node.Name() == "RegisterClassA" && node.words.size() == 2;
  });
  if (registration == tree.end()) Fail("the program registered no window class");
  diagram.programClass = registration->words[1];
  std::size_t named = 0;
  NameChildWindows(tree, diagram, named);
  if (named != diagram.children.size())
    Fail("the run shows the child window " + ChildLabel(diagram.children[named]) +
         ", which no CreateWindowExA of the program made");
  diagram.clickNote = "the user clicks the " +
                      ChildLabel(ChildByHandle(run.children, run.clicked, "the user clicked")) +
                      ", whose own procedure gets ";

  DrawCalls(diagram, diagram.lines, tree, WIN_MAIN);
  diagram.lines.push_back({Line::Kind::kNote, WIN_MAIN, WIN_MAIN,
                           "WinMain returns " + std::to_string(run.winMainResult) +
                               ", and the process ends with exit code " +
                               std::to_string(run.exitCode)});

  std::vector<std::string> text{"```mermaid",
                                "sequenceDiagram",
                                "    participant " + WIN_MAIN,
                                "    participant " + USER32,
                                "    participant " + PROC + " as MainWndProc",
                                "    participant " + CORE + " as picture core"};
  std::vector<Actor> libraries;
  for (const Line& line : diagram.lines)
    for (const Actor& actor : {line.from, line.to})
      if (actor != WIN_MAIN && actor != USER32 && actor != PROC && actor != CORE &&
          std::find(libraries.begin(), libraries.end(), actor) == libraries.end()) {
        libraries.push_back(actor);
        text.push_back("    participant " + actor);
      }
  for (const Line& line : diagram.lines) {
    // Mermaid ends a statement at ';' and reads '#' as the start of an
    // entity.
    if (line.text.find_first_of(";#") != std::string::npos)
      Fail("Mermaid cannot show \"" + line.text + "\"");
    text.push_back("    " + MermaidLine(line));
  }
  text.push_back("```");
  return text;
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: make_message_diagram > DIAGRAM.md\n");
    return 2;
  }
  for (const std::string& line : MessageDiagram(RecordRun()))
    std::printf("%s\n", line.c_str());
  return 0;
}
