// Draws the message sequence diagram of docs/guide.md from a recorded run of
// the program. WinMain runs on the platform stand-in, in a process of its own,
// with a script of what a user does: the window opens and paints, the user
// clicks the button once, then closes the window. The stand-in's record of
// that run (standin::Record(), described in platform/driver.h: every platform
// call, every message a window procedure gets and what it returns, each with
// its place in the tree of calls and messages) becomes a Mermaid
// sequenceDiagram on standard output:
//
//   make_message_diagram > diagram.md
//
// tools/message_diagram.sh puts it into the guide; scripts/figures runs both.
//
// The picture core makes no platform calls of its own, so the record cannot
// show it. The tool's link wraps its routines AllocatePlane, ReleasePlane,
// CapturePass and EmbossPass (tools/CMakeLists.txt), and each wrapper notes
// where the record stood as the routine started and ended: the routine takes
// what its caller's handler recorded meanwhile.
//
// The reader is a C++ programmer new to Win32, and the record of this run has
// about 150 entries, so these rules leave out what such a reader does not
// need and fold what repeats. A call no rule knows is drawn plainly, never
// left out, so that nothing new in the program goes unseen: the guide's
// diagram then differs from a fresh one, and its check fails.
// - Libraries. A call is an arrow to the library that exports it, which the
//   stand-in names in the call's entry (platform/driver.h). USER32, which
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
// - The button. Its window procedure is the system's, so the messages it
//   gets are not the program's business and are left out: its own paint, its
//   creation and destruction, and the mouse messages of a click, which become
//   one note "the user clicks" it. A message the button sends on to
//   MainWndProc says which of them it arrives inside.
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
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

// A picture core routine starting or ending, and where the record stood:
// the number of the next entry, and the call or message the routine's
// caller runs inside. Noted in fixed storage: whatever the tool allocated
// while the program runs would be recorded as the program's own storage.
struct CoreEvent {
  std::size_t next;
  std::size_t inside;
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
  coreEvents[coreEventCount++] = {standin::NextEntryNumber(), standin::OpenEntry(), routine,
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

// A child window of the main window, as the run showed it.
struct ChildWindow {
  std::uintptr_t handle;
  std::string className;
  std::string text;
};

// The main window's children as the run shows them, in the order they were
// made. Noted at every step, while they are there; a step's storage is not
// the program's.
std::vector<ChildWindow> childWindows;
// The handle of the child the user clicks.
std::uintptr_t clickedChild = 0;

std::uintptr_t HandleOf(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

void NoteChildren() {
  for (HWND child : standin::Children(standin::MainWindow()))
    if (std::none_of(childWindows.begin(), childWindows.end(),
                     [&](const ChildWindow& known) { return known.handle == HandleOf(child); }))
      childWindows.push_back(
          {HandleOf(child), standin::ClassName(child), standin::WindowText(child)});
}

// The user's steps: the stand-in runs each when the program waits with
// nothing to paint, so the first comes after the first paint.
void ClickTheButton() {
  NoteChildren();
  clickedChild = HandleOf(appState.hwndButton);
  const RECT button = standin::ChildRect(appState.hwndButton);
  standin::ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

void CloseTheWindow() {
  NoteChildren();
  standin::CloseMainWindow();
}

// ---------------------------------------------------------------------------
// The record as a tree.

// An entry of the record with what happened inside it, or a picture core
// routine with what its caller's handler recorded while it ran.
struct Node {
  standin::Entry entry;  // none for a routine
  bool routine = false;
  std::string name;             // a call's or a routine's; a message's window class
  const char* plane = nullptr;  // the plane a routine takes, if it takes one
  std::optional<long long> result;
  std::vector<Node> inside;
  std::string window;  // for a call that made a child window, the child's label

  const std::string& Name() const { return name; }
};

// The tree as the record gives it: each entry goes inside the entry its
// parent names, and each core routine inside the call or message its caller
// ran in, taking the entries recorded there between its start and its end.
// Built flat first, by positions, since nodes move as they are added.
std::vector<Node> Tree(const std::vector<standin::Entry>& record) {
  std::vector<Node> nodes(1);  // the first holds the tree's top
  std::vector<std::vector<std::size_t>> inside(1);
  std::map<std::size_t, std::size_t> nodeOfEntry{{standin::Entry::NONE, 0}};
  // The core routines running, innermost last, by the node they run inside.
  std::map<std::size_t, std::vector<std::size_t>> routines;
  const auto add = [&](Node node, std::size_t parent) {
    const auto running = routines.find(parent);
    if (running != routines.end() && !running->second.empty()) parent = running->second.back();
    nodes.push_back(std::move(node));
    inside.emplace_back();
    inside[parent].push_back(nodes.size() - 1);
    return nodes.size() - 1;
  };
  const auto parentNode = [&](std::size_t entry) {
    const auto found = nodeOfEntry.find(entry);
    if (found == nodeOfEntry.end())
      Fail("entry " + std::to_string(entry) + " lies inside no entry of the record");
    return found->second;
  };
  std::size_t event = 0;
  const auto coreEventsUpTo = [&](std::size_t number) {
    for (; event < coreEventCount && coreEvents[event].next <= number; ++event) {
      const CoreEvent& core = coreEvents[event];
      const std::size_t parent = parentNode(core.inside);
      if (core.ends) {
        routines[parent].pop_back();
        continue;
      }
      Node routine;
      routine.routine = true;
      routine.name = core.routine;
      routine.plane = core.plane;
      const std::size_t added = add(std::move(routine), parent);
      routines[parent].push_back(added);
    }
  };
  for (const standin::Entry& entry : record) {
    coreEventsUpTo(entry.number);
    if (entry.kind == standin::Entry::Kind::kReturn) {
      nodes[parentNode(entry.closes)].result = entry.result;
      continue;
    }
    Node node;
    node.entry = entry;
    node.name = entry.kind == standin::Entry::Kind::kMessage ? entry.className : entry.name;
    nodeOfEntry[entry.number] = add(std::move(node), parentNode(entry.parent));
  }
  coreEventsUpTo(standin::Entry::NONE);
  const std::function<Node(std::size_t)> nest = [&](std::size_t at) {
    Node node = std::move(nodes[at]);
    for (const std::size_t child : inside[at])
      node.inside.push_back(nest(child));
    return node;
  };
  return nest(0).inside;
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

std::string MessageName(UINT message) {
  return NameOf(MESSAGES, "STANDIN_WINDOW_MESSAGES", "message", message);
}

bool IsMouseMessage(UINT message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP; }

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

bool Is(const Node& node, standin::Entry::Kind kind) {
  return !node.routine && node.entry.kind == kind;
}

// The storage the program takes and releases.
bool IsStorage(const Node& node) {
  return Is(node, standin::Entry::Kind::kStorage) || Is(node, standin::Entry::Kind::kRelease);
}

// A message to MainWndProc, or to a procedure of the system's own, a control's.
bool IsMessage(const Node& node) {
  return Is(node, standin::Entry::Kind::kMessage) && node.entry.programProcedure;
}
bool IsSystemMessage(const Node& node) {
  return Is(node, standin::Entry::Kind::kMessage) && !node.entry.programProcedure;
}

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

const ChildWindow& ChildByHandle(const std::vector<ChildWindow>& children, std::uintptr_t handle,
                                 const std::string& what) {
  const auto found = std::find_if(children.begin(), children.end(),
                                  [&](const ChildWindow& child) { return child.handle == handle; });
  if (found == children.end()) {
    char text[32];
    std::snprintf(text, sizeof text, "%#jx", static_cast<std::uintmax_t>(handle));
    Fail(what + " window " + text + ", which is no child window of the main window the run shows");
  }
  return *found;
}

// A control's WM_COMMAND names the control by its class and text, found by
// its handle, which lParam carries; a menu's or an accelerator's carries
// none, and only its identifier can be drawn.
std::string MessageText(const std::vector<ChildWindow>& children, const Node& message) {
  const std::string name = MessageName(message.entry.message);
  const WPARAM wParam = message.entry.wParam;
  if (name == "WM_COMMAND") {
    const LPARAM lParam = message.entry.lParam;
    if (lParam == 0)
      return name + " from a menu or an accelerator, identifier " + std::to_string(LOWORD(wParam));
    const ChildWindow& control =
        ChildByHandle(children, static_cast<std::uintptr_t>(lParam), "a WM_COMMAND from");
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
    if (!IsMessage(node) && !IsSystemMessage(node)) inner.push_back(node.Name());
  return inner.empty() ? "DefWindowProcA" : "DefWindowProcA, which calls " + Join(inner, " and ");
}

std::string CallText(const Node& call) {
  if (call.Name() == "DefWindowProcA") return DefaultHandlingText(call);
  if (call.Name() == "ShowWindow" && call.entry.argument)
    return "ShowWindow " + NameOf(SHOW_COMMANDS, "STANDIN_SHOW_COMMANDS", "the show command",
                                  static_cast<unsigned long>(*call.entry.argument));
  if (!call.window.empty()) return call.Name() + " " + call.window;
  return call.entry.Text();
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

// The messages the system sends to MainWndProc from inside a node, at any
// depth, each saying where it arrives: inside the innermost call around it,
// or, through a control's procedure, where that procedure's message came.
void DrawMessagesInside(Diagram& diagram, std::vector<Line>& out, const Node& node,
                        const std::string& where) {
  for (const Node& inner : node.inside) {
    if (IsMessage(inner))
      DrawMessage(diagram, out, inner, where);
    else if (HasMessageInside(inner))
      DrawMessagesInside(diagram, out, inner,
                         IsSystemMessage(inner) ? where : "inside " + inner.Name());
  }
}

// A turn of the message loop: the message MainWndProc gets, or the note of a
// click on the button, and what the button sends on.
void DrawDispatch(Diagram& diagram, std::vector<Line>& out, const Node& dispatch) {
  const UINT message = dispatch.entry.message;
  if (!dispatch.entry.programProcedure && IsMouseMessage(message)) {
    const bool noting = !out.empty() && out.back().kind == Line::Kind::kNote &&
                        out.back().text.rfind(diagram.clickNote, 0) == 0;
    if (!noting) {
      diagram.clicked.clear();
      out.push_back({Line::Kind::kNote, USER32, PROC, ""});
    }
    diagram.clicked.push_back(MessageName(message));
    out.back().text = diagram.clickNote + Join(diagram.clicked, " and ");
  }
  const std::string inside = "inside the dispatch of " + MessageName(message);
  for (const Node& node : dispatch.inside) {
    if (IsMessage(node))
      DrawMessage(diagram, out, node, node.entry.message == message ? "" : inside);
    else if (HasMessageInside(node))
      DrawMessagesInside(diagram, out, node,
                         IsSystemMessage(node) ? inside : "inside " + node.Name());
  }
}

// The library that exports a call, which the stand-in names for every call
// it implements; the program can make no other. An entry with none is no
// call.
Actor LibraryOf(const Node& call) {
  if (!Is(call, standin::Entry::Kind::kCall) || call.entry.library == nullptr)
    Fail("\"" + call.entry.Text() + "\" is no call, message or entry the tool can draw");
  return call.entry.library;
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
    if (IsMessage(node) || IsSystemMessage(node))
      Fail("a message outside any call: " + node.entry.Text());
    if (node.routine) {
      EndRun(run, out, caller);
      // The same routine called again at once is one arrow: the three planes.
      std::vector<std::string> planes;
      std::vector<Line> inside;
      for (; i < nodes.size() && nodes[i].routine && nodes[i].Name() == name; ++i) {
        if (nodes[i].plane != nullptr) planes.push_back(nodes[i].plane);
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
        Fail("\"" + node.inside.front().entry.Text() + "\" inside GetMessageA");
      if (!diagram.loopNoted) {
        out.push_back({Line::Kind::kNote, WIN_MAIN, PROC, LOOP_NOTE});
        diagram.loopNoted = true;
      }
      if (node.result == 0)
        out.push_back({Line::Kind::kReturn, USER32, caller,
                       "GetMessageA returns 0 for WM_QUIT, and the loop ends"});
      else if (node.result != 1)
        out.push_back({Line::Kind::kReturn, USER32, caller,
                       "GetMessageA returns " + std::to_string(node.result.value_or(0))});
      continue;
    }
    if (name == "TranslateMessage") continue;
    if (name == "DispatchMessageA") {
      EndRun(run, out, caller);
      DrawDispatch(diagram, out, node);
      continue;
    }
    const Actor library = LibraryOf(node);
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
    DrawMessagesInside(diagram, out, node, "inside " + name);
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

// Each CreateWindowExA that made a child window gets the child's label,
// found by the handle it returned among the children the run showed.
std::size_t NameChildWindows(std::vector<Node>& nodes, const Diagram& diagram) {
  std::size_t named = 0;
  for (Node& node : nodes) {
    if (Is(node, standin::Entry::Kind::kCall) && node.Name() == "CreateWindowExA" &&
        !SameClass(node.entry.className, diagram.programClass)) {
      const auto made = std::find_if(
          diagram.children.begin(), diagram.children.end(), [&](const ChildWindow& child) {
            return node.result && child.handle == static_cast<std::uintptr_t>(*node.result);
          });
      if (made == diagram.children.end())
        Fail("CreateWindowExA " + node.entry.className +
             " made no child window the run shows (it failed, or the window was gone before the "
             "user's first step), so the diagram cannot name it: does the stand-in know the "
             "class (platform/user.cpp)?");
      node.window = ChildLabel(*made);
      ++named;
    }
    named += NameChildWindows(node.inside, diagram);
  }
  return named;
}

// The diagram of the run whose record this is, WinMain having returned
// result: the start-up makes that the exit code.
std::vector<std::string> MessageDiagram(const std::vector<standin::Entry>& record, int result) {
  std::vector<Node> tree = Tree(record);
  Diagram diagram;
  diagram.children = childWindows;
  const auto registration = std::find_if(tree.begin(), tree.end(), [](const Node& node) {
    return Is(node, standin::Entry::Kind::kCall) && node.Name() == "RegisterClassA";
  });
  if (registration == tree.end()) Fail("the program registered no window class");
  diagram.programClass = registration->entry.className;
  if (NameChildWindows(tree, diagram) != diagram.children.size())
    Fail("the run shows a child window that no CreateWindowExA of the program made");
  diagram.clickNote =
      "the user clicks the " +
      ChildLabel(ChildByHandle(diagram.children, clickedChild, "the user clicked")) +
      ", whose own procedure gets ";

  DrawCalls(diagram, diagram.lines, tree, WIN_MAIN);
  diagram.lines.push_back({Line::Kind::kNote, WIN_MAIN, WIN_MAIN,
                           "WinMain returns " + std::to_string(result) +
                               ", and the process ends with exit code " + std::to_string(result)});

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

// ---------------------------------------------------------------------------
// The run.

// Runs the program with the user's steps, then draws the diagram from the
// record and writes it to out, and ends as the start-up does, with WinMain's
// result as the exit code. Once WinMain has returned the record stops, so
// what the drawing allocates is not the program's storage.
[[noreturn]] void RunProgram(int out) {
  standin::SetScript({ClickTheButton, CloseTheWindow});
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  standin::StopRecording();
  std::string text;
  for (const std::string& line : MessageDiagram(standin::Record(), result))
    text += line + "\n";
  standin::WriteAll(out, text);
  ::close(out);
  std::exit(result);
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: make_message_diagram > DIAGRAM.md\n");
    return 2;
  }
  const std::optional<standin::ChildRun> child = standin::RunInOwnProcess(RunProgram);
  if (!child) Fail("no process for the program");
  if (WIFSIGNALED(child->status))
    Fail("the program's process ended on signal " + std::to_string(WTERMSIG(child->status)) + " (" +
         ::strsignal(WTERMSIG(child->status)) + ")");
  // The diagram ends with its closing fence; a run that stopped first said
  // why on standard error.
  if (!WIFEXITED(child->status) || child->output.size() < 4 ||
      child->output.compare(child->output.size() - 4, 4, "```\n") != 0)
    Fail("no diagram was drawn (the program's process ended with exit code " +
         std::to_string(WIFEXITED(child->status) ? WEXITSTATUS(child->status) : -1) + ")");
  std::fputs(child->output.c_str(), stdout);
  return 0;
}
