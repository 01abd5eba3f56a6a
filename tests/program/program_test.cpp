// The whole program on the platform stand-in: WinMain runs in a process of
// its own for each test (AppState is zero only once per process), a script
// plays the user, and checks made on the way end that process with
// CHECK_FAILED. The expected pixels come from the reference passes
// (tests/expected_canvas.h) and the bitmap file, independently of the picture
// core and of the stand-in's own decoding; where things lie
// comes from the program's layout, and the client size from the platform.
//
// A test asks the platform only inside a script step: a platform call before
// WinMain would start the count of the program's storage, and the test's own
// blocks would count as the program's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "tests/expected_canvas.h"
#include "tests/ink_picture.h"
#include "tests/no_control.h"
#include "window/app_state.h"

namespace {

using standin::ClientPixels;
using standin::Failure;
using standin::Step;

constexpr int CHECK_FAILED = 97;
constexpr COLORREF WHITE = 0x00FFFFFF;
// What the record holds for the main window's ShowWindow, and for a message
// box with the stop icon.
const std::string SHOWN = "ShowWindow " + std::to_string(SW_SHOWNORMAL);
const std::string STOP_BOX = "MessageBoxA " + std::to_string(MB_ICONHAND) + " ";

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(CHECK_FAILED);
}

// A failure to inject, and which of the calls it matches fails.
struct Injected {
  Injected(Failure which, int count = 1) : failure(which), call(count) {}
  Failure failure;
  int call;
};

// Runs the program in this process and ends the process with WinMain's
// result, after the checks to make once WinMain has returned.
[[noreturn]] void RunProgram(Injected injected, std::vector<Step> steps,
                             const std::function<void(int)>& afterwards = {}) {
  standin::InjectFailure(injected.failure, injected.call);
  standin::SetScript(std::move(steps));
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  standin::StopRecording();
  if (afterwards) afterwards(result);
  std::exit(result);
}

[[noreturn]] void RunProgram(std::vector<Step> steps) {
  RunProgram(Failure::kNone, std::move(steps));
}

std::string SizeText(LONG width, LONG height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string RectText(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") to (" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// What the main window's client area shows: the canvas (picture, copy or
// embossed copy, grey) with the button over it.
ClientPixels ExpectedWindow(bool embossed, bool withPicture = true) {
  const Picture picture = withPicture ? ReadInk() : Picture{0, 0, {}};
  const RECT client = MainWindowClientRect();
  ClientPixels expected{client.right, client.bottom,
                        ExpectedCanvas(picture.pixels, picture.width, picture.height, client.right,
                                       client.bottom, embossed)
                            .Pixels()};
  const RECT button = ButtonRect(picture.height);
  for (LONG y = button.top; y < button.bottom; ++y)
    for (LONG x = button.left; x < button.right; ++x)
      expected.pixels[static_cast<std::size_t>(y * client.right + x)] = standin::BUTTON_FACE;
  return expected;
}

void RequireShows(const ClientPixels& expected, const std::string& what) {
  const ClientPixels shown = standin::ReadClientPixels(standin::MainWindow());
  Require(
      shown.width == expected.width && shown.height == expected.height,
      what + ": client area " + std::to_string(shown.width) + "x" + std::to_string(shown.height));
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if (shown.At(x, y) != expected.At(x, y)) {
        char detail[96];
        std::snprintf(detail, sizeof detail, ": (%d, %d) is %06X, not %06X", x, y, shown.At(x, y),
                      expected.At(x, y));
        Require(false, what + detail);
      }
}

// The record, an entry a line (Entry::Text in platform/driver.h).
std::vector<std::string> RecordText() {
  std::vector<std::string> lines;
  for (const standin::Entry& entry : standin::Record())
    lines.push_back(entry.Text());
  return lines;
}

std::ptrdiff_t CountOf(const std::string& entry) {
  const std::vector<std::string> lines = RecordText();
  return std::count(lines.begin(), lines.end(), entry);
}

// Where entry comes in the record, at or after from; the record's size if
// it is not there.
std::size_t Find(const std::string& entry, std::size_t from = 0) {
  const std::vector<std::string> lines = RecordText();
  return static_cast<std::size_t>(
      std::find(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                lines.end(), entry) -
      lines.begin());
}

void RequireInOrder(const std::vector<std::string>& expected) {
  std::size_t at = 0;
  for (const std::string& entry : expected) {
    at = Find(entry, at);
    Require(at < standin::Record().size(), "\"" + entry + "\" in its place");
    ++at;
  }
}

// Where the button is: the user clicks what they see.
RECT ButtonShown() { return standin::ChildRect(appState.hwndButton); }

// A click in the middle of the "Emboss image" button.
void ClickButton() {
  const RECT button = ButtonShown();
  standin::ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

// What a run in which nothing fails has done after the first paint and one
// click: its record and the objects alive. A test compares its own run with
// it rather than with counts of its own, so that an object or a call the
// program gains elsewhere does not fail it.
struct PlainRun {
  std::vector<std::string> record;
  std::size_t liveObjects = 0;
};

// The program runs once a process, so the plain run has a process of its
// own, which sends back the objects alive, then the record, a line each.
std::optional<PlainRun> RecordPlainRun() {
  const std::optional<standin::ChildRun> child = standin::RunInOwnProcess([](int out) {
    RunProgram({ClickButton, [out] {
                  std::string text = std::to_string(standin::LiveObjects()) + "\n";
                  for (const std::string& entry : RecordText())
                    text += entry + "\n";
                  standin::WriteAll(out, text);
                  ::close(out);
                }});
  });
  if (!child || !WIFEXITED(child->status) || WEXITSTATUS(child->status) != 0) return std::nullopt;
  std::istringstream lines(child->output);
  std::string line;
  if (!std::getline(lines, line)) return std::nullopt;
  PlainRun run;
  run.liveObjects = std::stoul(line);
  while (std::getline(lines, line))
    run.record.push_back(line);
  return run;
}

// A stretch of the record: from the first entry that starts with from to the
// first after it that starts with until.
struct Stretch {
  std::string from;
  std::string until;
};

// Which call of its name, counted from the start of the record, is the nth
// call of that name within the stretch; 0 when the stretch has no nth.
int CallInStretch(const std::vector<std::string>& record, const std::string& name,
                  const Stretch& stretch, int nth) {
  const auto starts = [](const std::string& entry, const std::string& prefix) {
    return entry.rfind(prefix, 0) == 0;
  };
  int call = 0;
  bool inside = false;
  for (const std::string& entry : record) {
    if (!inside && starts(entry, stretch.from))
      inside = true;
    else if (inside && starts(entry, stretch.until))
      return 0;
    if (entry != name && !starts(entry, name + " ")) continue;
    ++call;
    if (inside && --nth == 0) return call;
  }
  return 0;
}

TEST(ProgramDeathTest, FirstPaintShowsPictureCopyGreyAndButton) {
  EXPECT_EXIT(
      RunProgram({[] {
        Require(standin::IsShown(standin::MainWindow()), "the window is shown");
        RequireShows(ExpectedWindow(false), "first paint");
        const RECT button = ButtonShown();
        const RECT expected = ButtonRect(ReadInk().height);
        Require(button.left == expected.left && button.top == expected.top &&
                    button.right == expected.right && button.bottom == expected.bottom,
                "the button at " + RectText(expected) + ", not " + RectText(button));
        // A class the stand-in does not know makes no window, and no
        // pixel would show that the control is missing.
        const std::ptrdiff_t asked = std::count_if(
            standin::Record().begin(), standin::Record().end(), [](const standin::Entry& entry) {
              return entry.kind == standin::Entry::Kind::kCall && entry.name == "CreateWindowExA" &&
                     entry.className != "MinimalApp";
            });
        const auto made =
            static_cast<std::ptrdiff_t>(standin::Children(standin::MainWindow()).size());
        Require(made == asked, "the program asked for " + std::to_string(asked) +
                                   " child window(s) and has " + std::to_string(made) +
                                   ": does the stand-in know each class (platform/user.cpp)?");
      }}),
      testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, ClickEmbossesAndSecondClickChangesNothing) {
  EXPECT_EXIT(RunProgram({ClickButton, [] { RequireShows(ExpectedWindow(true), "one click"); },
                          ClickButton, [] { RequireShows(ExpectedWindow(true), "two clicks"); }}),
              testing::ExitedWithCode(0), "");
}

// A press outside the button, or a press whose release falls outside it, is
// no click.
TEST(ProgramDeathTest, PressesBesideTheButtonDoNotEmboss) {
  EXPECT_EXIT(RunProgram({[] {
                            const RECT button = ButtonShown();
                            standin::ClickAt(button.left - 1, (button.top + button.bottom) / 2);
                          },
                          [] {
                            const RECT button = ButtonShown();
                            standin::ClickAt((button.left + button.right) / 2, button.bottom);
                          },
                          [] { RequireShows(ExpectedWindow(false), "after presses beside"); }}),
              testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, TheButtonsCommandWithAnyNotificationEmbosses) {
  for (const WORD notification : {WORD{BN_CLICKED}, WORD{1}, WORD{0x8000}, WORD{0xFFFF}}) {
    EXPECT_EXIT(
        RunProgram({[notification] {
                      MainWndProc(standin::MainWindow(), WM_COMMAND,
                                  MAKEWPARAM(BUTTON_ID_EMBOSS, notification), 0);
                    },
                    [] { RequireShows(ExpectedWindow(true), "after the button's WM_COMMAND"); }}),
        testing::ExitedWithCode(0), "")
        << "notification " << notification;
  }
}

TEST(ProgramDeathTest, ACommandFromNoControlIsConsumedWithoutDefaultHandling) {
  EXPECT_EXIT(
      RunProgram(
          {[] {
             HWND hwnd = standin::MainWindow();
             const WORD none = NoControlsIdentifier(standin::Children(hwnd));
             standin::ClearRecord();
             const LRESULT result = MainWndProc(hwnd, WM_COMMAND, none, 0);
             Require(result == 0, "a WM_COMMAND from no control returns 0");
             Require(CountOf("DefWindowProcA " + std::to_string(WM_COMMAND)) == 0,
                     "a WM_COMMAND from no control does not reach DefWindowProcA");
           },
           [] { RequireShows(ExpectedWindow(false), "after a WM_COMMAND from no control"); }}),
      testing::ExitedWithCode(0), "");
}

// Canvas, button, the planes red, green, blue, then the capture; all inside
// CreateWindowExA, before the window is shown.
TEST(ProgramDeathTest, CreationBuildsCanvasButtonPlanesThenCaptures) {
  EXPECT_EXIT(RunProgram({[] {
                const RECT client = MainWindowClientRect();
                const Picture picture = ReadInk();
                RequireInOrder({"RegisterClassA MinimalApp",
                                "CreateWindowExA MinimalApp",
                                "GetClientRect",
                                "LoadBitmapA INK",
                                "GetDC",
                                "CreateCompatibleDC",
                                "CreateCompatibleDC",
                                "CreateCompatibleBitmap " + SizeText(client.right, client.bottom),
                                "ReleaseDC",
                                "SelectObject",
                                "CreateSolidBrush",
                                "FillRect",
                                "DeleteObject",
                                "GetObjectA",
                                "SelectObject",
                                "BitBlt " + SizeText(picture.width, picture.height),
                                "CreateWindowExA button",
                                "storage 1",
                                "storage 2",
                                "storage 3",
                                SHOWN});
                Require(Find("storage 3") + 1 < Find(SHOWN),
                        "the capture comes after the planes, before the window is shown");
                Require(standin::StorageBlock(appState.redPlane.elements) == 1 &&
                            standin::StorageBlock(appState.greenPlane.elements) == 2 &&
                            standin::StorageBlock(appState.bluePlane.elements) == 3,
                        "the planes are allocated red, green, blue");
                Require(CountOf("storage 4") == 0, "the planes are the program's only storage");
              }}),
              testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, CloseReleasesPlanesRedGreenBlueThenQuitsWithExitCodeZero) {
  EXPECT_EXIT(
      RunProgram(Failure::kNone, {standin::ClearRecord, standin::CloseMainWindow},
                 [](int result) {
                   Require(result == 0, "WinMain returns 0");
                   RequireInOrder({"DispatchMessageA " + std::to_string(WM_SYSCOMMAND),
                                   "DestroyWindow", "release storage 1", "release storage 2",
                                   "release storage 3", "PostQuitMessage 0"});
                   Require(Find("PostQuitMessage 0") == Find("release storage 3") + 1,
                           "the quit message is posted once the planes are released");
                   Require(standin::MainWindow() == nullptr, "the window is gone");
                 }),
      testing::ExitedWithCode(0), "");
}

// Maximised, the window's frame lies off the screen but for its caption, and
// the client area fills the screen below that. The caption is what the frame
// adds above the client area beyond the width of its sides.
RECT MaximisedClientRect() {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, MAIN_WINDOW_STYLE, FALSE, MAIN_WINDOW_EX_STYLE);
  const LONG caption = -frame.top - frame.right;
  const RECT screen = standin::ScreenRect();
  return {0, 0, screen.right - screen.left, screen.bottom - screen.top - caption};
}

// The canvas keeps its creation size at the top-left; the rest of the
// larger client area is the class's white.
TEST(ProgramDeathTest, MaximisedShowsCanvasTopLeftAndWhiteElsewhere) {
  EXPECT_EXIT(
      RunProgram(
          {standin::MaximiseMainWindow,
           [] {
             const ClientPixels shown = standin::ReadClientPixels(standin::MainWindow());
             const RECT maximised = MaximisedClientRect();
             Require(shown.width == maximised.right && shown.height == maximised.bottom,
                     "maximised client area " + SizeText(shown.width, shown.height) + ", not " +
                         SizeText(maximised.right, maximised.bottom));
             const ClientPixels canvas = ExpectedWindow(false);
             for (int y = 0; y < shown.height; ++y)
               for (int x = 0; x < shown.width; ++x) {
                 const bool onCanvas = x < canvas.width && y < canvas.height;
                 Require(shown.At(x, y) == (onCanvas ? canvas.At(x, y) : WHITE),
                         "maximised pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")");
               }
           },
           standin::RestoreMainWindow, [] { RequireShows(ExpectedWindow(false), "restored"); }}),
      testing::ExitedWithCode(0), "");
}

// The cover lies over the picture, its copy and the button.
RECT CoveredArea() {
  const RECT client = MainWindowClientRect();
  return {client.right / 5, client.bottom / 5, client.right * 9 / 10, client.bottom * 19 / 20};
}

TEST(ProgramDeathTest, CoveredAndUncoveredRepaintsUnchanged) {
  EXPECT_EXIT(RunProgram({ClickButton, [] { standin::Cover(CoveredArea()); },
                          [] {
                            const RECT area = CoveredArea();
                            Require(
                                standin::ReadClientPixels(standin::MainWindow())
                                        .At((area.left + area.right) / 2,
                                            (area.top + area.bottom) / 2) == standin::COVER_COLOUR,
                                "the cover hides the window");
                            standin::Uncover();
                          },
                          [] { RequireShows(ExpectedWindow(true), "uncovered"); }}),
              testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, WithoutPictureCanvasIsGreyAndClickOnlyRepaints) {
  EXPECT_EXIT(RunProgram(Failure::kMissingPicture,
                         {[] { RequireShows(ExpectedWindow(false, false), "no picture"); },
                          [] {
                            standin::ClearRecord();
                            ClickButton();
                          },
                          [] {
                            Require(CountOf("BeginPaint") == 1, "the click repaints the window");
                            RequireShows(ExpectedWindow(false, false), "no picture, clicked");
                            Require(CountOf("storage 1") == 0, "empty planes take no storage");
                          }}),
              testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, RegistrationFailureShowsMessageAndCreatesNoWindow) {
  EXPECT_EXIT(RunProgram(Failure::kRegisterClass, {},
                         [](int) {
                           Require(CountOf(STOP_BOX + "Error: Error - can't register window "
                                                      "class...\rProgram terminated") == 1,
                                   "the registration message box, with one carriage return");
                           Require(Find("CreateWindowExA MinimalApp") == standin::Record().size(),
                                   "no window is created");
                         }),
              testing::ExitedWithCode(1), "MessageBoxA");
}

// Whichever plane's storage cannot be had: the fatal report, then the
// process ends with the condition code, of which the exit status keeps the
// low byte; the window was never shown.
TEST(ProgramDeathTest, PlaneStorageFailureIsFatalBeforeTheWindowIsShown) {
  for (const int plane : {1, 2, 3}) {
    EXPECT_EXIT(
        {
          standin::OnExitProcess([](UINT) {
            Require(
                CountOf("ExitProcess " + std::to_string(INSUFFICIENT_MEMORY.conditionCode)) == 1,
                "ExitProcess with INSUFFICIENT_MEMORY's condition code");
            Require(Find(SHOWN) == standin::Record().size(), "the window is never shown");
            Require(!standin::IsShown(standin::MainWindow()), "the window stays hidden");
            const std::vector<std::string> lines = RecordText();
            const auto box = std::find_if(lines.begin(), lines.end(), [](const std::string& entry) {
              return entry.rfind(STOP_BOX, 0) == 0;
            });
            Require(box != lines.end() && *box == STOP_BOX + "Run-time error: Error " +
                                                      std::to_string(INSUFFICIENT_MEMORY.number) +
                                                      ": " + INSUFFICIENT_MEMORY.text,
                    "the report shows INSUFFICIENT_MEMORY's number and text with a stop icon");
          });
          RunProgram({Failure::kStorage, plane}, {});
        },
        testing::ExitedWithCode(static_cast<int>(INSUFFICIENT_MEMORY.conditionCode & 0xFF)),
        INSUFFICIENT_MEMORY.text)
        << "plane " << plane;
  }
}

// Storage taken after the planes, or an exception through the window
// procedure, would end the program here: a click needs none, and with none
// to be had it still embosses.
TEST(ProgramDeathTest, AClickNeedsNoStorage) {
  EXPECT_EXIT(RunProgram({[] {
                            standin::ClearRecord();
                            standin::InjectFailure(Failure::kStorage);
                          },
                          ClickButton,
                          [] {
                            standin::InjectFailure(Failure::kNone);
                            Require(CountOf("(fails)") == 0 && CountOf("storage 4") == 0,
                                    "the click takes no storage");
                            RequireShows(ExpectedWindow(true), "clicked with no storage left");
                          }}),
              testing::ExitedWithCode(0), "");
}

// The block copies are the canvas's own shortcut: whichever of their calls
// fails, for the first strip or in the middle of a pass, the window shows
// what it would without them, and nothing of a block bitmap that could not
// be made is kept: the objects alive are those of a run in which nothing
// fails. The call that fails is found in that run's record, counted from
// where a pass's block copies start: the capture's at the first
// CreateDIBSection, while the window is created, the emboss's inside the
// button's WM_COMMAND. A GdiFlush follows each strip's read and each strip's
// write.
TEST(ProgramDeathTest, FailedBlockCopiesLeaveTheSamePixels) {
  const Stretch capture{"CreateDIBSection", "ShowWindow "};
  const Stretch emboss{"MinimalApp gets " + std::to_string(WM_COMMAND) + " ",
                       "MinimalApp returns "};
  const struct {
    Failure failure;
    const char* call;
    const Stretch& pass;
    int nth;
    const char* what;
  } cases[] = {
      {Failure::kCreateDIBSection, "CreateDIBSection", capture, 1, "the block bitmap"},
      {Failure::kCreateCompatibleDC, "CreateCompatibleDC", capture, 1,
       "the block bitmap's context"},
      {Failure::kSelectObject, "SelectObject", capture, 1, "selecting the block bitmap"},
      {Failure::kBitBlt, "BitBlt", capture, 1, "the capture's first read"},
      {Failure::kGdiFlush, "GdiFlush", capture, 1, "the flush after the capture's first read"},
      {Failure::kBitBlt, "BitBlt", capture, 2, "the capture's first write"},
      {Failure::kGdiFlush, "GdiFlush", capture, 2, "the flush after the capture's first write"},
      {Failure::kBitBlt, "BitBlt", capture, 6, "a write in the middle of the capture"},
      {Failure::kBitBlt, "BitBlt", emboss, 3, "a write in the middle of the emboss"},
      {Failure::kGdiFlush, "GdiFlush", emboss, 3,
       "the flush after a write in the middle of the emboss"},
  };
  const std::optional<PlainRun> plain = RecordPlainRun();
  ASSERT_TRUE(plain) << "a run in which nothing fails ends with exit code 0 after one click";
  const std::size_t liveObjects = plain->liveObjects;
  for (const auto& c : cases) {
    const int call = CallInStretch(plain->record, c.call, c.pass, c.nth);
    ASSERT_NE(call, 0) << c.what << ": a run in which nothing fails makes no such call";
    EXPECT_EXIT(RunProgram({c.failure, call},
                           {[] { RequireShows(ExpectedWindow(false), "first paint"); }, ClickButton,
                            [liveObjects] {
                              Require(CountOf("(fails)") == 1, "the failure happened");
                              RequireShows(ExpectedWindow(true), "one click");
                              Require(standin::LiveObjects() == liveObjects,
                                      std::to_string(standin::LiveObjects()) +
                                          " objects alive, not the " + std::to_string(liveObjects) +
                                          " of a run in which nothing fails");
                            }}),
                testing::ExitedWithCode(0), "")
        << c.what << " (" << c.call << " " << call << ")";
  }
}

// Another program may send WM_DESTROY to the window, which then still exists,
// and a command after it: the command finds no planes, and changes nothing.
TEST(ProgramDeathTest, CommandAfterThePlanesAreReleasedChangesNothing) {
  EXPECT_EXIT(RunProgram({[] {
                standin::SendFromOutside(WM_DESTROY, 0, 0);
                Require(!appState.redPlane.allocated, "the planes are released");
                Require(standin::IsShown(standin::MainWindow()), "the window is still there");
                standin::ClearRecord();
                const LRESULT result =
                    standin::SendFromOutside(WM_COMMAND, MAKEWPARAM(BUTTON_ID_EMBOSS, BN_CLICKED),
                                             reinterpret_cast<LPARAM>(appState.hwndButton));
                Require(result == 0, "the command returns 0");
                Require(std::none_of(standin::Record().begin(), standin::Record().end(),
                                     [](const standin::Entry& entry) {
                                       return entry.kind == standin::Entry::Kind::kCall;
                                     }),
                        "no platform call is made");
                const Picture picture = ReadInk();
                const RECT client = MainWindowClientRect();
                MemorySurface canvas = ExpectedCanvas(picture.pixels, picture.width, picture.height,
                                                      client.right, client.bottom, false);
                for (int y = 0; y < client.bottom; ++y)
                  for (int x = 0; x < client.right; ++x)
                    Require(GetPixel(appState.hdcCanvas, x, y) == canvas.Read(x, y),
                            "the canvas is unchanged at (" + std::to_string(x) + ", " +
                                std::to_string(y) + ")");
              }}),
              testing::ExitedWithCode(0), "");
}

// Another program may send WM_DESTROY to the window, and the user close it
// before the quit message ends the loop: the window's own WM_DESTROY then
// comes second, and releasing the planes twice would be fatal.
TEST(ProgramDeathTest, ASecondDestroyReleasesNothingAndTheRunEndsWithZero) {
  EXPECT_EXIT(
      RunProgram(Failure::kNone, {[] {
                   Require(standin::SendFromOutside(WM_DESTROY, 0, 0) == 0,
                           "the first WM_DESTROY returns 0");
                   Require(!appState.redPlane.allocated, "the planes are released");
                   standin::CloseMainWindow();
                 }},
                 [](int) {
                   Require(CountOf("MinimalApp gets " + std::to_string(WM_DESTROY) + " 0 0") == 2,
                           "the window procedure gets WM_DESTROY twice");
                 }),
      testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, GetMessageFailureEndsWinMainWithoutLooping) {
  EXPECT_EXIT(RunProgram(Failure::kGetMessage, {},
                         [](int result) {
                           Require(result != 0, "a non-zero result");
                           Require(CountOf("GetMessageA") == 1, "GetMessageA is not called again");
                           Require(CountOf("DispatchMessageA " + std::to_string(WM_PAINT)) == 0,
                                   "nothing is dispatched");
                         }),
              testing::ExitedWithCode(1), "");
}

TEST(ProgramDeathTest, MainWindowFailureEndsWinMainWithoutLooping) {
  EXPECT_EXIT(RunProgram(Failure::kCreateMainWindow, {},
                         [](int result) {
                           Require(result != 0, "a non-zero result");
                           Require(CountOf("GetMessageA") == 0, "no message loop");
                           Require(CountOf(SHOWN) == 0, "nothing is shown");
                         }),
              testing::ExitedWithCode(1), "");
}

// After the first click every click draws the same pixels, and leaves no
// platform object behind; no click keeps storage it takes. The record says
// which blocks of the program's own storage each click took and gave back,
// whatever the allocator keeps in its caches for the stand-in or the test.
TEST(ProgramDeathTest, AThousandClicksLeaveTheWindowAsOneDoes) {
  struct After {
    ClientPixels shown;
    std::size_t objects;
  };
  static After afterFirst;
  // The blocks the clicks have taken and not given back, by number.
  static std::set<int> kept;
  const Step tally = [] {
    for (const standin::Entry& entry : standin::Record()) {
      if (entry.kind == standin::Entry::Kind::kStorage) kept.insert(entry.block);
      if (entry.kind == standin::Entry::Kind::kRelease) kept.erase(entry.block);
    }
    standin::ClearRecord();
  };
  std::vector<Step> steps{standin::ClearRecord, ClickButton, [tally] {
                            tally();
                            afterFirst.shown = standin::ReadClientPixels(standin::MainWindow());
                            afterFirst.objects = standin::LiveObjects();
                          }};
  for (int click = 2; click <= 1000; ++click) {
    steps.push_back(ClickButton);
    steps.push_back(tally);
  }
  steps.push_back([] {
    Require(kept.empty(), "the clicks give back the storage they take, but keep " +
                              std::to_string(kept.size()) + " blocks, the first storage " +
                              (kept.empty() ? "" : std::to_string(*kept.begin())));
    RequireShows(afterFirst.shown, "after a thousand clicks");
    RequireShows(ExpectedWindow(true), "after a thousand clicks");
    Require(standin::LiveObjects() == afterFirst.objects, "no platform objects are left behind");
  });
  EXPECT_EXIT(RunProgram(std::move(steps)), testing::ExitedWithCode(0), "");
}

}  // namespace
