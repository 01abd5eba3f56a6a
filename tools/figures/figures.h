// The figures of docs/guide.md, one routine each, by what they show: the
// program's window (window_figures.cpp), the emboss rule and the worked
// example (rule_figures.cpp), and what the passes do to the planes and the
// canvas (pass_figures.cpp). Each returns its card for Write.
#pragma once

#include "tools/figures/drawing.h"
#include "tools/figures/run.h"
#include "tools/figures/worked_example.h"

namespace figures {

// The canvas after the capture, at its own size, with where each part lies
// and each child window's place on it, one line below for each; below them
// its four corners that show the copy's offset, enlarged.
Figure CanvasFigure(Program& program);

// The client area of the window maximised, at half size: the canvas keeps
// the size it was built with, and the class's brush fills the rest. Each
// child is drawn as the window shows it, halved, in a frame.
Figure MaximisedFigure(Program& program);

// The result against d, for every d the rule can meet: green and blue give
// -255..255, red -510..510. Two steps of d per pixel across, one value per
// pixel up.
Figure EmbossRuleFigure();

// The worked example's left columns and top rows, as far as one beyond the
// copy, enlarged: before the passes, after the capture and after one emboss.
Figure WorkedExampleFigure(WorkedExample& example);

// The three planes the capture fills, as grey images, and each channel of
// the copy after one emboss.
Figure ChannelsFigure(Program& program);

// The blocks each pass asks of a surface that, like the canvas, offers no
// memory of its own: strips of rows, each read (capture) and written in one
// call, shown on the canvas at its own size, with a bracket and the rows of
// each strip beside it.
Figure StripsFigure(const Picture& picture, const Program& program);

}  // namespace figures
