// The page: runs the program's module (built from platform/browser.cpp and
// the program's own sources), shows what its window shows, hands it what the
// reader does, and shows the stand-in's record as it grows. When the module
// cannot be loaded, it says why and what to do.
import links from "./guide-links.js";
import { chosenPixel, inspectRun, wireInspector } from "./pixel_origin.js";
import { instantiateWasm, LoadFailure, loadProgram } from "./loader.js";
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

// The run stops, and the page says why in the window's place.
function failed(run, error) {
  if (run !== current || (error && error.name === "ExitStatus")) return;
  console.error(error);
  const failure =
    error instanceof LoadFailure
      ? error
      : new LoadFailure(
          `It stopped with an error (${error}).`,
          "Start it again; if it stops the same way, reload the page.",
          "The program stopped.",
        );
  $("load-failure-title").textContent = failure.title;
  $("load-failure-why").textContent = failure.message;
  $("load-failure-todo").textContent = failure.todo;
  $("load-failure").hidden = false;
  $("window").hidden = true;
  setState("failed");
  // The alert says it.
  announce("");
  if (readerActed) $("retry").focus();
}

// ---------------------------------------------------------------------------
// The address: what a link can point at.
//
//   ?failure=KEY&zoom=1|2|3|fit&view=messages|calls&pixel=X,Y

const ZOOMS = ["fit", "1", "2", "3"];
const VIEWS = ["messages", "calls"];

function readAddress() {
  const asked = new URLSearchParams(location.search);
  const pixel = /^(\d+),(\d+)$/.exec(asked.get("pixel") || "");
  return {
    failure: asked.get("failure") || "",
    zoom: ZOOMS.includes(asked.get("zoom")) ? asked.get("zoom") : "1",
    view: VIEWS.includes(asked.get("view")) ? asked.get("view") : "messages",
    pixel: pixel ? { x: Number(pixel[1]), y: Number(pixel[2]) } : null,
  };
}

// The page's address, with what differs from the page as it opens.
function writeAddress() {
  const view = document.querySelector('input[name="view"]:checked').value;
  const parts = [
    ["failure", $("failure").value],
    ["zoom", wantedZoom === "1" ? "" : wantedZoom],
    ["view", view === "messages" ? "" : view],
    ["pixel", chosenPixel() ? `${chosenPixel().x},${chosenPixel().y}` : ""],
  ].filter(([, value]) => value);
  const query = parts.map(([name, value]) => `${name}=${encodeURIComponent(value)}`).join("&");
  const address = `${location.pathname}${query ? `?${query.replace(/%2C/g, ",")}` : ""}`;
  history.replaceState(null, "", address + location.hash);
}

// ---------------------------------------------------------------------------
// The zoom: whole pixels where the window fits the page, and "fit" where
// even one CSS pixel for each of the program's is too wide.

let wantedZoom = "1";

// The CSS pixels the window's client area may take, beside the record or
// below it.
function roomForClient() {
  const desktop = getComputedStyle(document.querySelector(".desktop"));
  const frame = getComputedStyle($("window"));
  const client = getComputedStyle($("client"));
  const around = [
    desktop.paddingLeft,
    desktop.paddingRight,
    frame.borderLeftWidth,
    frame.borderRightWidth,
    client.marginLeft,
    client.marginRight,
  ].reduce((sum, value) => sum + parseFloat(value), 0);
  return document.querySelector("main").clientWidth - around;
}

function applyZoom() {
  const width = $("canvas").width;
  if (width === 0) return;
  const room = roomForClient();
  const fits = (zoom) => width * zoom <= room;
  const whole = ["1", "2", "3"].filter((zoom) => fits(Number(zoom)));
  for (const radio of document.querySelectorAll('input[name="zoom"]'))
    radio.disabled = radio.value === "fit" ? whole.length > 0 : !whole.includes(radio.value);
  $("zoom-fit").hidden = whole.length > 0;
  // The zoom asked for, or the largest below it that fits; "fit" is the
  // largest whole zoom that fits, or less than one where none does.
  const shown =
    whole.length === 0
      ? "fit"
      : wantedZoom === "fit"
        ? whole[whole.length - 1]
        : whole.filter((zoom) => Number(zoom) <= Number(wantedZoom)).pop() || "1";
  document.querySelector(`input[name="zoom"][value="${shown}"]`).checked = true;
  const zoom = shown === "fit" ? `${Math.floor((room / width) * 1000) / 1000}` : shown;
  if (document.documentElement.style.getPropertyValue("--zoom") !== zoom)
    document.documentElement.style.setProperty("--zoom", zoom);
}

// ---------------------------------------------------------------------------
// The run on screen; a run the reader has left behind changes nothing.

let current = null;
let readerActed = false;

class Run {
  constructor(failure) {
    // The failure's key, and its number in the module once the module
    // offers it.
    this.failure = failure;
    this.choice = -1;
    this.module = null;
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
  if (state !== "waiting") inspectRun(null);
}

// What the program is doing, for everyone: shown under the controls, and
// said by a screen reader when it has a moment.
function announce(text) {
  $("status").textContent = text;
}

// The keys the reader holds down. The page moves the focus only once they
// are up, so that a key's release reaches the element that got its press.
const held = new Set();
let whenUp = null;
function whenKeysUp(then) {
  if (held.size === 0) then();
  else whenUp = then;
}
function keysUp() {
  held.clear();
  const then = whenUp;
  whenUp = null;
  // After the release has reached its element.
  if (then) setTimeout(then);
}
window.addEventListener("keydown", (event) => held.add(event.code || event.key), true);
window.addEventListener(
  "keyup",
  (event) => {
    held.delete(event.code || event.key);
    if (held.size === 0) keysUp();
  },
  true,
);
window.addEventListener("blur", keysUp);

// Where the focus was when a pause took it to Step: it goes back there when
// the program next waits, as if the pause had never taken it.
let beforePause = null;

// After the reader's action, focus goes where the reader can go on: to Step
// from the program's controls, whose input waits while the program is
// paused; and elsewhere when the element it was on has gone.
function settleFocus(state) {
  whenKeysUp(() => {
    if (!readerActed || document.body.dataset.state !== state) return;
    const active = document.activeElement;
    const lost = !active || active === document.body || active.closest("[hidden]") !== null;
    if (state === "paused") {
      if (!lost && active.closest(".window")) beforePause ??= active;
      if (lost || active.closest(".window")) $("step").focus();
      return;
    }
    const taken = beforePause;
    beforePause = null;
    const stepping = taken && (active === $("step") || active === $("run-to-wait"));
    if (stepping && taken.isConnected && !taken.closest("[hidden]")) {
      taken.focus();
      return;
    }
    // The focus has no place left: it is lost, or on Step for a control
    // that has gone.
    if (!lost && !stepping) return;
    if (state === "ended") $("start-again").focus();
    else if (state === "waiting") (document.querySelector("button.child") ?? $("canvas")).focus();
  });
}

// ---------------------------------------------------------------------------
// The window.

function drawWindow(run) {
  const frame = run.frame;
  $("window").hidden = frame === null;
  $("no-window").hidden = frame !== null;
  if (frame === null) return;
  const canvas = $("canvas");
  const resized = canvas.width !== frame.width || canvas.height !== frame.height;
  if (resized) {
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
  if (resized) applyZoom();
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
stepper.onPause = (run) => {
  show(run, "paused");
  announce("The program is paused: Step or Run to the next wait goes on.");
  settleFocus("paused");
};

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
  inspectRun(state === "waiting" && run.frame ? run : null);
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
    failureChoice: (choice, key, label) => {
      offerFailure(key, label);
      if (key === run.failure) run.choice = choice;
    },
    chosenFailure: () => {
      if (live()) showChosenFailure(run);
      return run.choice;
    },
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
        if (run.queued.length) {
          act(run, ...run.queued.shift());
          return;
        }
        announce(
          run.record.groups.length > 1
            ? "The program has handled what you did, and waits for what you do next."
            : "The program has started, and waits for what you do next.",
        );
        settleFocus("waiting");
      }),
    messageBox: (caption, text, icon) =>
      new Promise((resolve) => {
        if (!live()) return;
        run.act = resolve;
        stepper.waited();
        note(run, "The program waits in MessageBoxA until you press OK.");
        show(run, "message-box");
        announce("The program shows a message box, and waits until you press OK.");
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
      announce(`The program has ended with exit code ${shown}.`);
      settleFocus("ended");
    },
  };
}

// ---------------------------------------------------------------------------
// The failures a run can be given, as the module offers them: chosen in the
// menu, started only when the reader starts the program again.

function offerFailure(key, label) {
  const select = $("failure");
  if (select.querySelector(`option[value="${key}"]`)) return;
  const option = document.createElement("option");
  option.value = key;
  option.dataset.failure = key;
  option.textContent = `where ${label}`;
  select.append(option);
}

// The menu shows the failure the run has; a key the module does not offer
// is dropped from the address.
function showChosenFailure(run) {
  if (run.choice < 0) run.failure = "";
  $("failure").value = run.failure;
  $("failure-pending").hidden = true;
  writeAddress();
}

function failureChanged() {
  $("failure-pending").hidden = !current || $("failure").value === current.failure;
  writeAddress();
}

// ---------------------------------------------------------------------------
// Starting a run.

// The failure the address asks for, which the first run takes before the
// module has offered its failures to the menu.
let askedFailure = "";

function start() {
  const box = $("message-box");
  if (box.open) box.close();
  const run = new Run(askedFailure || $("failure").value);
  askedFailure = "";
  current = run;
  beforePause = null;
  records.begin(run.record, run.view);
  stepper.reset();
  $("ended").hidden = true;
  $("window").hidden = true;
  $("load-failure").hidden = true;
  $("failure-pending").hidden = true;
  $("no-window").hidden = false;
  setState("starting");
  announce("The program is starting.");
  loadProgram()
    .then((createEmboss) => {
      if (run !== current) return undefined;
      run.module = {
        host: hostFor(run),
        instantiateWasm: instantiateWasm((error) => failed(run, error)),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
      };
      return createEmboss(run.module);
    })
    .catch((error) => failed(run, error));
}

// ExitProcess ends the program's code by throwing ExitStatus through the
// runtime: the run is over, and the page has shown its exit code. An error
// inside the program stops the run.
window.addEventListener("unhandledrejection", (event) => {
  if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  else if (typeof WebAssembly === "object" && event.reason instanceof WebAssembly.RuntimeError)
    failed(current, event.reason);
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
$("restart").addEventListener("click", start);
$("start-again").addEventListener("click", start);
$("retry").addEventListener("click", start);
$("failure").addEventListener("change", failureChanged);
for (const radio of document.querySelectorAll('input[name="view"]'))
  radio.addEventListener("change", () => records.setView(radio.value));

// The page as its address asks; the failure is the first run's.
function open() {
  const asked = readAddress();
  askedFailure = asked.failure;
  wantedZoom = asked.zoom;
  document.querySelector(`input[name="zoom"][value="${asked.zoom}"]`).checked = true;
  document.querySelector(`input[name="view"][value="${asked.view}"]`).checked = true;
  records.setView(asked.view);
  for (const radio of document.querySelectorAll('input[name="zoom"]'))
    radio.addEventListener("change", () => {
      wantedZoom = radio.value;
      applyZoom();
      writeAddress();
    });
  for (const radio of document.querySelectorAll('input[name="view"]'))
    radio.addEventListener("change", writeAddress);
  new ResizeObserver(applyZoom).observe(document.querySelector("main"));
  wireInspector(asked.pixel, writeAddress);
  // Focus moves after the reader's first action, never as the page opens.
  for (const kind of ["pointerdown", "keydown"])
    document.addEventListener(kind, () => (readerActed = true), { capture: true, once: true });
}

open();
start();
