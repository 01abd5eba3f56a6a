// The page: runs the program's module (built from platform/browser.cpp and
// the program's own sources), shows what its window shows, hands it what the
// reader does, and shows the stand-in's record as it grows.
import createEmboss from "./emboss.js";
import links, { guideUrl } from "./guide-links.js";
import { Names, Record, RecordList, View } from "./record.js";
import { Stepper } from "./step.js";

const $ = (id) => document.getElementById(id);

// The kinds of action, as platform/browser.cpp numbers them.
const CLICK = 1;
const CLOSE = 2;
const KEY_DOWN = 3;
const KEY_UP = 4;

// What the page measures, for the browser test: when the first frame was on
// screen, in milliseconds from the start of the page's load, and how long
// each action took to its next frame on screen.
const timings = { firstFrame: null, actionToFrame: [] };
window.embossTimings = timings;

// The module is compiled once; each run instantiates it afresh, so the
// program starts from zero, as in a new process.
let compiled = null;
function instantiateWasm(imports, receive) {
  compiled ??= WebAssembly.compileStreaming(fetch(new URL("emboss.wasm", import.meta.url)));
  compiled
    .then((module) =>
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)),
    )
    .catch((error) => fail(error));
  return {};
}

// The run on screen; a run the reader has left behind changes nothing.
let current = null;

class Run {
  constructor(failure) {
    this.failure = failure;
    this.names = new Names();
    this.record = new Record();
    this.controls = new Map();
    this.view = new View(this.record, this.names, links, this.controls);
    this.frame = null;
    this.children = [];
    this.queued = [];
    this.act = null;
    this.actedAt = null;
    this.record.startGroup({ title: "The program starts, up to its first wait" });
  }
}

function setState(state) {
  document.body.dataset.state = state;
}

function fail(error) {
  console.error(error);
  setState("failed");
  note(current, `The page could not run the program: ${error}`);
}

// ---------------------------------------------------------------------------
// The window.

function drawWindow(run) {
  const frame = run.frame;
  $("window").hidden = frame === null;
  $("no-window").hidden = frame !== null;
  if (frame === null) return;
  const canvas = $("canvas");
  if (canvas.width !== frame.width || canvas.height !== frame.height) {
    canvas.width = frame.width;
    canvas.height = frame.height;
  }
  const client = $("client");
  client.style.setProperty("--client-width", frame.width);
  client.style.setProperty("--client-height", frame.height);
  const pixels = new Uint8ClampedArray(frame.rgba.buffer, frame.rgba.byteOffset, frame.rgba.length);
  canvas.getContext("2d").putImageData(new ImageData(pixels, frame.width, frame.height), 0, 0);
  $("caption").textContent = frame.caption;
  // A control that is still there stays, and keeps the focus.
  const left = new Map([...client.querySelectorAll(".child")].map((old) => [old.dataset.key, old]));
  for (const child of run.children) {
    const key = `${child.handle} ${child.className} ${child.text}`;
    let control = left.get(key);
    if (control && control.run === run) left.delete(key);
    else client.append((control = childControl(run, child, key)));
    place(control, child);
  }
  for (const gone of left.values()) gone.remove();
}

// A child window as a control of the page: a button for the class "button";
// any other class as a labelled box.
function childControl(run, child, key) {
  const isButton = child.className.toLowerCase() === "button";
  const control = document.createElement(isButton ? "button" : "div");
  control.className = "child";
  control.textContent = isButton ? child.text : `${child.className} “${child.text}”`;
  control.dataset.key = key;
  control.run = run;
  if (isButton) {
    control.type = "button";
    control.addEventListener("click", (event) => {
      const { x, y } = pointIn(event, control, control.place);
      act(run, { kind: CLICK, first: x, second: y }, event, {
        title: `You click the button “${child.text}”`,
      });
    });
    // Space and Enter reach the program as the keys they are, the button
    // having the focus; the browser makes no click of them.
    for (const [type, kind, verb] of [
      ["keydown", KEY_DOWN, "press"],
      ["keyup", KEY_UP, "release"],
    ])
      control.addEventListener(type, (event) => {
        const key = { " ": 0x20, Enter: 0x0d }[event.key];
        if (key === undefined || event.repeat) return;
        event.preventDefault();
        const name = event.key === " " ? "Space" : event.key;
        act(run, { kind, first: child.handle, second: key }, event, {
          title: `You ${verb} ${name} on the button “${child.text}”`,
        });
      });
  }
  return control;
}

// Where the program placed a child window, in its parent's client area.
function place(control, child) {
  control.place = child;
  for (const [name, value] of Object.entries({
    left: child.left,
    top: child.top,
    width: child.right - child.left,
    height: child.bottom - child.top,
  }))
    control.style.setProperty(`--${name}`, value);
}

// Where an event points, in the client coordinates of the program's window;
// a click made with the keyboard points at the middle of the control.
function pointIn(event, element, place) {
  const width = place.right - place.left;
  const height = place.bottom - place.top;
  if (event.detail === 0) return { x: place.left + (width >> 1), y: place.top + (height >> 1) };
  const box = element.getBoundingClientRect();
  return {
    x: place.left + Math.floor(((event.clientX - box.left) / box.width) * width),
    y: place.top + Math.floor(((event.clientY - box.top) / box.height) * height),
  };
}

// ---------------------------------------------------------------------------
// The record.

const records = new RecordList($("groups"));
const stepper = new Stepper(
  { mode: $("step-mode"), step: $("step"), run: $("run-to-wait"), next: $("next") },
  records,
);
stepper.onPause = (run) => show(run, "paused");

function note(run, text) {
  const groups = run.record.groups;
  groups[groups.length - 1].note = text;
}

// What the run has reached: the window and the record, then the state the
// page is in. The group before the newest may have gained returns too.
function show(run, state) {
  drawWindow(run);
  records.update();
  setState(state);
  $("groups").dataset.entries = run.record.count;
  requestAnimationFrame(() => {
    if (timings.firstFrame === null && run.frame !== null) timings.firstFrame = performance.now();
    if (run.actedAt !== null) {
      timings.actionToFrame.push(performance.now() - run.actedAt);
      run.actedAt = null;
    }
  });
}

// ---------------------------------------------------------------------------
// What the reader does, and what the module asks of the page.

// What the reader does while the program is paused waits, as input waits in
// the system's queue, until the program waits for it.
function act(run, action, event, group) {
  if (run !== current) return;
  if (run.act === null) {
    if (stepper.paused) run.queued.push([action, event, group]);
    return;
  }
  const resume = run.act;
  run.act = null;
  run.actedAt = event ? event.timeStamp : performance.now();
  note(run, "");
  run.record.startGroup(group);
  setState("running");
  resume(action);
}

function hostFor(run) {
  const live = () => run === current;
  return {
    nameValue: (list, value, name, className) => run.names.add(list, value, name, className),
    failureChoice: (choice, key, label) => offerFailure(choice, key, label),
    chosenFailure: () => run.failure,
    entry: (entry) => stepper.entry(run, entry),
    pause: () => (live() ? stepper.pause(run) : new Promise(() => {})),
    window: (caption, rgba, width, height) => {
      run.frame = { caption, rgba, width, height };
      run.children = [];
    },
    noWindow: () => {
      run.frame = null;
      run.children = [];
    },
    child: (handle, className, text, left, top, right, bottom) => {
      run.children.push({ handle, className, text, left, top, right, bottom });
      run.controls.set(handle, { className, text });
    },
    nextAction: () =>
      new Promise((resolve) => {
        if (!live()) return;
        run.act = resolve;
        stepper.waited();
        note(run, "The program waits in GetMessageA for what you do next.");
        show(run, "waiting");
        if (run.queued.length) act(run, ...run.queued.shift());
      }),
    messageBox: (caption, text, icon) =>
      new Promise((resolve) => {
        if (!live()) return;
        run.act = resolve;
        stepper.waited();
        note(run, "The program waits in MessageBoxA until you press OK.");
        show(run, "message-box");
        const box = $("message-box");
        $("message-box-caption").textContent = caption;
        $("message-box-text").textContent = text.replace(/\r\n?/g, "\n");
        $("message-box-icon").className = `icon ${icon}`;
        // OK, or Esc, which a box with only OK takes for OK.
        box.addEventListener("close", () => act(run, null, null, { title: "You press OK" }), {
          once: true,
        });
        box.showModal();
      }),
    exit: (code) => {
      if (!live()) return;
      stepper.waited();
      const hex = `0x${code.toString(16).toUpperCase().padStart(8, "0")}`;
      const shown = code > 255 ? `${code} (${hex})` : `${code}`;
      note(run, `The process ends with exit code ${shown}.`);
      run.frame = null;
      show(run, "ended");
      $("no-window").hidden = true;
      $("exit-code").textContent = shown;
      $("exit-code").dataset.code = code;
      $("ended").hidden = false;
    },
  };
}

function offerFailure(choice, key, label) {
  const select = $("failure");
  if (select.querySelector(`option[value="${choice}"]`)) return;
  const option = document.createElement("option");
  option.value = choice;
  option.dataset.failure = key;
  option.textContent = `where ${label}`;
  select.append(option);
}

function start() {
  const box = $("message-box");
  if (box.open) box.close();
  const run = new Run(Number($("failure").value));
  current = run;
  records.begin(run.record, run.view);
  stepper.reset();
  $("ended").hidden = true;
  $("window").hidden = true;
  $("no-window").hidden = false;
  setState("starting");
  createEmboss({
    host: hostFor(run),
    instantiateWasm,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  }).catch(fail);
}

// ExitProcess ends the program's code by throwing ExitStatus through the
// runtime: the run is over, and the page has shown its exit code.
window.addEventListener("unhandledrejection", (event) => {
  if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
});

$("canvas").addEventListener("click", (event) => {
  const canvas = $("canvas");
  const place = { left: 0, top: 0, right: canvas.width, bottom: canvas.height };
  const { x, y } = pointIn(event, canvas, place);
  act(current, { kind: CLICK, first: x, second: y }, event, {
    title: `You click the window at (${x}, ${y})`,
  });
});
$("close-box").addEventListener("click", (event) =>
  act(current, { kind: CLOSE, first: 0, second: 0 }, event, { title: "You click the close box" }),
);
$("guide").href = guideUrl;
$("restart").addEventListener("click", start);
$("start-again").addEventListener("click", start);
$("failure").addEventListener("change", start);
for (const radio of document.querySelectorAll('input[name="zoom"]'))
  radio.addEventListener("change", () =>
    document.documentElement.style.setProperty("--zoom", radio.value),
  );
for (const radio of document.querySelectorAll('input[name="view"]'))
  radio.addEventListener("change", () => records.setView(radio.value));

start();
