// Stepping through a run: with "Pause before each message" on, the program
// stops before each message reaches a window procedure, and in "Calls too"
// before each call as well. The module asks at each entry of the record
// whether to pause there (platform/browser.cpp), and waits, through Asyncify,
// until the reader goes on: "Step" to the next pause, "Run to the next wait"
// until the program waits for the reader again. The page shows the entry
// that comes next and what the program stands in.

export class Stepper {
  // elements: the check box that turns stepping on, the two buttons, and the
  // panel that says what comes next. list: the RecordList on the page.
  constructor({ mode, step, run, next }, list) {
    this.mode = mode;
    this.stepButton = step;
    this.runButton = run;
    this.panel = next;
    this.list = list;
    // Called with the run when it pauses, for the page to show it.
    this.onPause = () => {};
    this.reset();
    step.addEventListener("click", () => this.go(false));
    run.addEventListener("click", () => this.go(true));
    mode.addEventListener("change", () => {
      if (!mode.checked) this.go(true);
      this.showControls();
    });
  }

  // A new run starts as a run that waits: nothing paused, nothing skipped.
  reset() {
    this.waited();
  }

  // The host's entry: the record takes it, and the answer says whether the
  // program pauses before it goes on.
  entry(run, entry) {
    run.record.add(entry);
    if (!this.mode.checked || this.toWait) return false;
    return entry.kind === "message" || (entry.kind === "call" && this.list.shown === "calls");
  }

  // The host's pause, before the newest entry of the run's record.
  pause(run) {
    return new Promise((resume) => {
      const entry = run.record.entries[run.record.count - 1];
      this.paused = { run, entry, resume };
      this.onPause(run);
      this.list.markNext(entry.number);
      const chain = run.view.chain(entry);
      this.panel.replaceChildren(
        paragraph("Next: ", run.view.describe(entry)),
        paragraph(
          "The program stands in ",
          chain.length ? chain.join(" › ") : "WinMain",
          ".",
        ),
      );
      this.showControls();
    });
  }

  // The program waits for the reader, or has ended: a run to the next wait is
  // over.
  waited() {
    this.toWait = false;
    this.paused = null;
    this.list.markNext(null);
    this.showControls();
  }

  go(toWait) {
    if (!this.paused) return;
    const { resume } = this.paused;
    this.paused = null;
    this.toWait = toWait;
    this.list.markNext(null);
    this.showControls();
    resume();
  }

  // The buttons stay in the tab order, so focus never falls to the page.
  showControls() {
    const idle = this.paused === null;
    for (const button of [this.stepButton, this.runButton])
      button.setAttribute("aria-disabled", `${idle}`);
    this.panel.hidden = idle;
    if (idle) this.panel.replaceChildren();
  }
}

function paragraph(...content) {
  const made = document.createElement("p");
  made.append(...content);
  return made;
}
