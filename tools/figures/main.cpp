// Draws the figures of docs/guide.md from a run of the program and with its
// own picture core and picture, so that they show what the program does:
//
//   make_figures resources/ink.bmp OUTPUT_DIRECTORY
//
// writes one PNG file per figure into the directory. The program runs first,
// on the platform stand-in (run.h): whatever the figures show of the window,
// its size, its child windows, the canvas and the colours, is read from that
// run, and the tool keeps no copy of it. Every picture, plane and strip in
// them comes from the run or the picture core; Cairo draws the card, the
// marks and the texts around them and writes the files (drawing.h).
//
// What the figures say of the picture core, where the copy and the embossed
// pixels lie and the rule that makes them, is written down once (as_drawn.h)
// and held against the core's passes before anything is drawn: on the worked
// example the core's tests use (worked_example.h), on every picture of the
// rule figure and on the program's canvas. Where the core no longer does what
// the figures would show, the tool fails and names what to update. The
// figures themselves are in figures.h.
//
//   make_figures --facts resources/ink.bmp
//
// prints instead the phrases the guide must hold, worked out the same way
// (facts.h), for the docs check that holds the guide to them.
#include <cstdio>
#include <string>

#include "tools/figures/drawing.h"
#include "tools/figures/facts.h"
#include "tools/figures/figures.h"
#include "tools/figures/run.h"
#include "tools/figures/worked_example.h"

using namespace figures;

int main(int argc, char** argv) {
  const bool facts = argc == 3 && std::string(argv[1]) == "--facts";
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: make_figures PICTURE.bmp OUTPUT_DIRECTORY\n"
                 "       make_figures --facts PICTURE.bmp\n");
    return 2;
  }
  const Picture picture = ReadBitmap(argv[facts ? 2 : 1]);
  // The core is held to what the figures draw before anything is drawn.
  WorkedExample workedExample = RunWorkedExample();
  Program program = RecordRun(picture);
  if (facts) {
    // Page, phrase and where it comes from, a tab between them.
    for (const Fact& fact : Facts(workedExample, program))
      std::printf("%s\t%s\t%s\n", fact.page.c_str(), fact.phrase.c_str(), fact.from.c_str());
  } else {
    const std::string directory = argv[2];
    LoadFont();
    Write(CanvasFigure(program), directory);
    Write(MaximisedFigure(program), directory);
    Write(EmbossRuleFigure(), directory);
    Write(WorkedExampleFigure(workedExample), directory);
    Write(ChannelsFigure(program), directory);
    Write(StripsFigure(picture, program), directory);
  }
  ReleasePlane(program.red);
  ReleasePlane(program.green);
  ReleasePlane(program.blue);
  return 0;
}
