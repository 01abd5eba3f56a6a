// The stand-in's record of whole runs of the program as a tree: each entry
// says which call or message it happens inside and each return which one
// returns, and the page and the guide's diagram lay out that tree as it is.
// These tests hold it to what happened, for every path a user can take: the
// start-up, a click, a key press, the close box, each failure the stand-in
// can inject, and a WM_DESTROY from another program. Each run has a process
// of its own, as in program_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "window/app_state.h"

namespace {

using standin::Entry;
using standin::Failure;
using Kind = standin::Entry::Kind;

constexpr int CHECK_FAILED = 97;

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(CHECK_FAILED);
}

std::string Describe(const Entry& entry) {
  return "entry " + std::to_string(entry.number) + " \"" + entry.Text() + "\"";
}

// An entry of the record, by its number; the record may have been cleared
// before it.
const Entry& At(std::size_t number) {
  return standin::Record().at(number - standin::Record().front().number);
}

bool Kept(std::size_t number) {
  return number != Entry::NONE && !standin::Record().empty() &&
         number >= standin::Record().front().number;
}

// The entry's return, or null.
const Entry* ReturnOf(const Entry& entry) {
  for (const Entry& later : standin::Record())
    if (later.kind == Kind::kReturn && later.closes == entry.number) return &later;
  return nullptr;
}

bool Inside(const Entry& entry, std::size_t ancestor) {
  for (std::size_t parent = entry.parent; Kept(parent); parent = At(parent).parent)
    if (parent == ancestor) return true;
  return false;
}

// What holds of the tree of any run, the whole record having been kept:
// entries are numbered in order; each lies inside a call or message made
// before it and not yet returned; a return closes a call or a message once,
// after everything inside it, and lies where the call lay; a message comes
// inside a call or another message's handling, never in WinMain's own code,
// and returns; a call returns once anything lies inside it.
// What is still open at the end is what the process ended inside.
void RequireTreeHolds(const std::string& run) {
  const std::vector<Entry>& record = standin::Record();
  Require(!record.empty(), run + ": the record holds the run");
  const std::size_t last = record.size() - 1;
  const auto openAtEnd = [&](const Entry& entry) {
    return entry.number == last || Inside(At(last), entry.number);
  };
  std::map<std::size_t, int> returns;
  for (const Entry& entry : record) {
    const std::string what = run + ": " + Describe(entry);
    Require(entry.number == static_cast<std::size_t>(&entry - record.data()),
            what + " is numbered in order");
    if (entry.parent != Entry::NONE) {
      Require(entry.parent < entry.number, what + " lies inside an entry made before it");
      const Entry& parent = At(entry.parent);
      Require(parent.kind == Kind::kCall || parent.kind == Kind::kMessage,
              what + " lies inside a call or a message, not \"" + parent.Text() + "\"");
      if (entry.kind != Kind::kReturn) {
        const Entry* returned = ReturnOf(parent);
        Require(returned == nullptr || returned->number > entry.number,
                what + " lies inside \"" + parent.Text() + "\", which had returned");
      }
    }
    if (entry.kind == Kind::kReturn) {
      Require(entry.closes < entry.number, what + " closes an entry made before it");
      const Entry& closed = At(entry.closes);
      Require(closed.kind == Kind::kCall || closed.kind == Kind::kMessage,
              what + " closes a call or a message");
      Require(++returns[entry.closes] == 1, what + " is the only return of its call");
      Require(entry.parent == closed.parent, what + " lies where the call it closes lies");
      Require(entry.name == (closed.kind == Kind::kMessage ? closed.className : closed.name),
              what + " names what returns");
      for (std::size_t after = entry.number + 1; after < record.size(); ++after)
        Require(!Inside(At(after), closed.number), run + ": " + Describe(At(after)) +
                                                       " lies inside \"" + closed.Text() +
                                                       "\", after its return");
    }
    if (entry.kind == Kind::kMessage)
      Require(entry.parent != Entry::NONE, what + " comes inside a call or another's handling");
    const bool somethingInside = entry.number < last && At(entry.number + 1).parent == entry.number;
    if ((entry.kind == Kind::kMessage || somethingInside) && !openAtEnd(entry))
      Require(ReturnOf(entry) != nullptr, what + " returns");
  }
}

// The injected failure shows once, inside the call that fails; a block of
// storage, which is no call, inside the message whose handling asked for it.
void RequireFailureInItsCall(const std::string& run) {
  const std::vector<Entry>& record = standin::Record();
  const auto failures = std::count_if(record.begin(), record.end(), [](const Entry& entry) {
    return entry.kind == Kind::kFailure;
  });
  Require(failures == 1,
          run + ": the failure shows once, not " + std::to_string(failures) + " times");
  for (const Entry& entry : record) {
    if (entry.kind != Kind::kFailure) continue;
    Require(entry.parent != Entry::NONE, run + ": the failure lies inside what fails");
    const Entry& failed = At(entry.parent);
    if (entry.name == "storage")
      Require(failed.kind == Kind::kMessage, run + ": storage fails inside a message's handling");
    else
      Require(failed.kind == Kind::kCall && failed.name == entry.name,
              run + ": the failure of " + entry.name + " lies inside \"" + failed.Text() + "\"");
  }
}

// Runs the program with the failure and the steps, then checks the record
// once WinMain has returned, or as the process ends inside ExitProcess.
[[noreturn]] void RunAndCheck(Failure failure, std::vector<standin::Step> steps,
                              const std::function<void()>& check) {
  standin::InjectFailure(failure);
  standin::OnExitProcess([check](UINT) {
    standin::StopRecording();
    check();
  });
  standin::SetScript(std::move(steps));
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  standin::StopRecording();
  check();
  std::exit(result);
}

void ClickButton() {
  const RECT button = standin::ChildRect(appState.hwndButton);
  standin::ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

// The number of the first entry from from on that matches; NONE if none.
std::size_t Find(const std::function<bool(const Entry&)>& matches, std::size_t from = 0) {
  for (const Entry& entry : standin::Record())
    if (entry.number >= from && matches(entry)) return entry.number;
  return Entry::NONE;
}

std::function<bool(const Entry&)> Call(const std::string& name, UINT message = 0) {
  return [name, message](const Entry& entry) {
    return entry.kind == Kind::kCall && entry.name == name &&
           (message == 0 || entry.message == message);
  };
}

std::function<bool(const Entry&)> Message(UINT message, bool program) {
  return [message, program](const Entry& entry) {
    return entry.kind == Kind::kMessage && entry.message == message &&
           entry.programProcedure == program;
  };
}

// The runs a user can make happen: how each exits, what its steps are.
struct UserRun {
  const char* what;
  Failure failure;
  int exitCode;
  std::vector<standin::Step> steps;
};

const std::vector<UserRun>& UserRuns() {
  static const std::vector<UserRun> runs{
      {"start-up, a click, the close box", Failure::kNone, 0, {ClickButton}},
      {"Space pressed and released on the button", Failure::kNone, 0, {[] {
         standin::PressKey(appState.hwndButton, VK_SPACE);
         standin::ReleaseKey(appState.hwndButton, VK_SPACE);
       }}},
      {"a WM_DESTROY from another program, then the close box", Failure::kNone, 0, {[] {
         standin::SendFromOutside(WM_DESTROY, 0, 0);
         standin::CloseMainWindow();
       }}},
      {"no window class", Failure::kRegisterClass, 1, {}},
      {"no main window", Failure::kCreateMainWindow, 1, {}},
      {"GetMessageA fails", Failure::kGetMessage, 1, {}},
      {"no picture", Failure::kMissingPicture, 0, {ClickButton}},
      {"no storage for a plane",
       Failure::kStorage,
       static_cast<int>(INSUFFICIENT_MEMORY.conditionCode & 0xFF),
       {}},
      {"no context for the block copies", Failure::kCreateCompatibleDC, 0, {ClickButton}},
      {"no DIB section for the block copies", Failure::kCreateDIBSection, 0, {ClickButton}},
      {"no selection for the block copies", Failure::kSelectObject, 0, {ClickButton}},
      {"a block copy fails", Failure::kBitBlt, 0, {ClickButton}},
      {"a flush fails", Failure::kGdiFlush, 0, {ClickButton}},
  };
  return runs;
}

TEST(RecordDeathTest, EveryRunIsOneTree) {
  for (const UserRun& run : UserRuns()) {
    EXPECT_EXIT(RunAndCheck(run.failure, run.steps,
                            [&run] {
                              RequireTreeHolds(run.what);
                              if (run.failure != Failure::kNone) RequireFailureInItsCall(run.what);
                            }),
                testing::ExitedWithCode(run.exitCode), "")
        << run.what;
  }
}

// The close box: the system command's default handling sends WM_CLOSE, whose
// default handling destroys the window, which gets WM_DESTROY and then
// destroys its button, which gets its own. Each DestroyWindow returns where
// it was called, the button's inside the window's, and the dispatch of a
// message to the button returns once the button's procedure has.
TEST(RecordDeathTest, TheCloseBoxNestsAsItHappens) {
  EXPECT_EXIT(
      RunAndCheck(
          Failure::kNone, {ClickButton},
          [] {
            const std::size_t command = Find(Call("DispatchMessageA", WM_SYSCOMMAND));
            Require(command != Entry::NONE, "the system command is dispatched");
            const std::size_t close = Find(Message(WM_CLOSE, true), command);
            const std::size_t defaultClose = Find(Call("DefWindowProcA", WM_CLOSE), close);
            const std::size_t destroy = Find(Call("DestroyWindow"), defaultClose);
            const std::size_t destroyed = Find(Message(WM_DESTROY, true), destroy);
            const std::size_t destroyButton = Find(Call("DestroyWindow"), destroy + 1);
            const std::size_t buttonDestroyed = Find(Message(WM_DESTROY, false), destroyButton);
            for (const std::size_t found :
                 {close, defaultClose, destroy, destroyed, destroyButton, buttonDestroyed})
              Require(found != Entry::NONE, "the window closes, and is destroyed with its button");
            Require(At(close).parent == Find(Call("DefWindowProcA", WM_SYSCOMMAND), command),
                    "WM_CLOSE comes inside the system command's default handling");
            Require(At(destroy).parent == defaultClose,
                    "DestroyWindow is called inside WM_CLOSE's default handling");
            Require(At(destroyed).parent == destroy, "WM_DESTROY comes inside DestroyWindow");
            Require(At(destroyButton).parent == destroy,
                    "the button's DestroyWindow lies inside the window's");
            Require(At(buttonDestroyed).parent == destroyButton,
                    "the button's WM_DESTROY comes inside its DestroyWindow");
            for (const std::size_t call : {destroy, destroyButton}) {
              const Entry* returned = ReturnOf(At(call));
              Require(returned != nullptr && returned->result == TRUE,
                      "each DestroyWindow returns TRUE: " + Describe(At(call)));
            }
            Require(ReturnOf(At(destroyButton))->number < ReturnOf(At(destroy))->number,
                    "the button's DestroyWindow returns first");
            for (const Entry& dispatch : standin::Record())
              if (Call("DispatchMessageA")(dispatch))
                Require(ReturnOf(dispatch) != nullptr, Describe(dispatch) + " returns");
          }),
      testing::ExitedWithCode(0), "");
}

// A click on the button, or Space released on it: the button's procedure
// gets the message from the queue and sends WM_COMMAND from inside its
// handling. Enter, outside a dialog box, and Space on the main window click
// nothing.
TEST(RecordDeathTest, TheButtonsCommandComesInsideItsOwnHandling) {
  const struct {
    const char* what;
    std::function<void()> step;
    UINT clickedBy;  // 0: no click
  } cases[] = {
      {"a click", ClickButton, WM_LBUTTONUP},
      {"Space",
       [] {
         standin::PressKey(appState.hwndButton, VK_SPACE);
         standin::ReleaseKey(appState.hwndButton, VK_SPACE);
       },
       WM_KEYUP},
      {"Enter",
       [] {
         standin::PressKey(appState.hwndButton, VK_RETURN);
         standin::ReleaseKey(appState.hwndButton, VK_RETURN);
       },
       0},
      {"Space on the main window",
       [] {
         standin::PressKey(standin::MainWindow(), VK_SPACE);
         standin::ReleaseKey(standin::MainWindow(), VK_SPACE);
       },
       0},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        RunAndCheck(
            Failure::kNone, {standin::ClearRecord, c.step, standin::StopRecording},
            [&c] {
              const std::size_t command = Find(Message(WM_COMMAND, true));
              if (c.clickedBy == 0) {
                Require(command == Entry::NONE, "nothing is clicked");
                return;
              }
              Require(command != Entry::NONE, "the button sends WM_COMMAND");
              const Entry& handling = At(At(command).parent);
              Require(handling.kind == Kind::kMessage && !handling.programProcedure &&
                          handling.message == c.clickedBy &&
                          handling.window == reinterpret_cast<std::uintptr_t>(appState.hwndButton),
                      "WM_COMMAND comes inside the button's handling of " +
                          std::to_string(c.clickedBy) + ", not \"" + handling.Text() + "\"");
              Require(At(handling.parent).name == "DispatchMessageA" &&
                          At(handling.parent).message == c.clickedBy,
                      "the button's message comes from the queue");
            }),
        testing::ExitedWithCode(0), "")
        << c.what;
  }
}

// A key typed on the button comes as the system delivers it: its WM_KEYDOWN
// with the key's scan code, the character TranslateMessage makes of it, then
// its WM_KEYUP, each from the queue.
TEST(RecordDeathTest, AKeyPressComesAsKeyDownCharacterKeyUp) {
  EXPECT_EXIT(
      RunAndCheck(Failure::kNone,
                  {standin::ClearRecord,
                   [] {
                     standin::PressKey(appState.hwndButton, VK_SPACE);
                     standin::ReleaseKey(appState.hwndButton, VK_SPACE);
                   },
                   standin::StopRecording},
                  [] {
                    std::vector<std::string> delivered;
                    for (const Entry& entry : standin::Record())
                      if (entry.kind == Kind::kMessage && !entry.programProcedure)
                        delivered.push_back(entry.Text());
                    const std::string button = "button gets ";
                    const std::vector<std::string> expected{
                        button + std::to_string(WM_KEYDOWN) + " 32 " + std::to_string(0x00390001),
                        button + std::to_string(WM_CHAR) + " 32 " + std::to_string(0x00390001),
                        button + std::to_string(WM_KEYUP) + " 32 " + std::to_string(0xC0390001)};
                    std::string got;
                    for (const std::string& message : delivered)
                      got += "\n  " + message;
                    Require(delivered == expected,
                            "the button gets WM_KEYDOWN, WM_CHAR and WM_KEYUP, not:" + got);
                  }),
      testing::ExitedWithCode(0), "");
}

// A host sees each entry as it is made, before what it records goes on: a
// message before the window procedure runs, a call before it does its work.
TEST(RecordDeathTest, TheHookRunsBeforeWhatItRecords) {
  EXPECT_EXIT(
      {
        standin::OnRecord([](const Entry& entry) {
          if (entry.kind == Kind::kMessage && entry.programProcedure && entry.message == WM_DESTROY)
            Require(appState.redPlane.allocated,
                    "the planes are there before WM_DESTROY is handled");
          if (entry.kind == Kind::kReturn && entry.name == "MinimalApp" &&
              At(entry.closes).message == WM_DESTROY)
            Require(!appState.redPlane.allocated, "the planes are released when it returns");
          if (entry.kind == Kind::kCall && entry.name == "ShowWindow")
            Require(!standin::IsShown(standin::MainWindow()),
                    "the window is shown after ShowWindow");
        });
        RunAndCheck(Failure::kNone, {}, [] {});
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
