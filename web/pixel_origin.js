// The pixel inspector of the page (page.js): where a pixel of the program's
// window came from. Pointing at a pixel shows it while the mouse is there; a
// click, a tap or the arrow keys on the window's pixels choose one. The
// numbers are the module's (InspectPixel, platform/pixel_origin.cpp): this file
// only says them.

const $ = (id) => document.getElementById(id);

// The run the inspector may ask, which waits for input; null otherwise.
let run = null;
// The pixel chosen, and the one the mouse points at, shown while it does.
let chosen = null;
let pointed = null;
let onChoose = () => {};
const HINT = $("inspector-summary").textContent.trim().replace(/\s+/g, " ");

function ask(pixel) {
  const module = run.module;
  const at = module._InspectPixel(pixel.x, pixel.y);
  const end = module.HEAPU8.indexOf(0, at);
  return JSON.parse(new TextDecoder().decode(module.HEAPU8.subarray(at, end)));
}

const CHANNELS = ["red", "green", "blue"];
const colour = (channels) => channels.map((value, k) => `${CHANNELS[k]} ${value}`).join(", ");
const at = ([x, y]) => `(${x}, ${y})`;

function swatch(channels, mark) {
  const made = document.createElement("span");
  made.className = "swatch";
  made.style.setProperty("--swatch", `rgb(${channels.join(" ")})`);
  made.style.setProperty("--colour", `var(--mark-${mark})`);
  made.setAttribute("aria-hidden", "true");
  return made;
}

// The numbers of an embossed pixel, a row for each channel.
function numbers(found) {
  const table = document.createElement("table");
  const head = table.createTHead().insertRow();
  for (const title of ["", at(found.sampled), at(found.neighbour), "d", "result"]) {
    const cell = document.createElement("th");
    cell.scope = "col";
    cell.textContent = title;
    head.append(cell);
  }
  const body = table.createTBody();
  CHANNELS.forEach((channel, k) => {
    const row = body.insertRow();
    const name = document.createElement("th");
    name.scope = "row";
    name.textContent = channel;
    row.append(name);
    for (const of of ["plain", "diagonal", "difference", "embossed"]) {
      const cell = row.insertCell();
      cell.dataset.of = of;
      cell.textContent = found[of][k];
    }
  });
  return table;
}

// What the inspector says of a pixel: a sentence, and for an embossed one
// the numbers, and whether to mark the neighbour.
function describe(found) {
  const here = at([found.x, found.y]);
  const beyond = (flag) => (flag ? ", on the canvas's grey just beyond the picture" : "");
  if (found.part === "outside") return { text: `${here} is outside the window's client area.` };
  if (found.part !== "copy") {
    const what =
      found.part === "picture"
        ? "a pixel of the picture"
        : "the canvas's grey, outside the picture";
    return {
      text: !found.sampled
        ? `${here} is ${what}, which the capture does not sample: it samples from one column ` +
          "and one row in, up to one column and one row beyond the picture."
        : `${here} is ${what}. The capture samples it, and draws its copy at ${at(found.copy)}.`,
    };
  }
  const source = `${at(found.sampled)}${beyond(found.sampledBeyondPicture)}`;
  if (!found.planes) return { text: `${here} is the copy of ${source}.` };
  if (found.edge) {
    const last = { right: "column", bottom: "row", corner: "column and row" }[found.edge];
    return {
      text:
        `${here} is the copy of ${source}: ${colour(found.plain)}. ${at(found.sampled)} is in ` +
        `the last sampled ${last}, so it has no lower-right neighbour there, and the emboss ` +
        "leaves the plain copy.",
    };
  }
  if (found.showing === "plain")
    return {
      text:
        `${here} is the copy of ${source}: ${colour(found.plain)}. Emboss image will emboss ` +
        `it against the lower-right neighbour, ${at(found.neighbour)}.`,
    };
  const shows =
    found.showing === "neither"
      ? "The window shows neither the plain copy nor the emboss here"
      : `${here} is the emboss of ${source}, against its lower-right neighbour ` +
        `${at(found.neighbour)}${beyond(found.neighbourBeyondPicture)}`;
  return {
    text: `${shows}: ${colour(found.shown)}.`,
    numbers: numbers(found),
    after:
      "d is each channel's difference; the program's emboss rule, EmbossChannel, makes the " +
      "result from it.",
    neighbour: true,
  };
}

function placeMark(name, point) {
  const mark = $("marks").querySelector(`.${name}`);
  mark.hidden = !point;
  if (!point) return;
  mark.style.setProperty("--x", point[0]);
  mark.style.setProperty("--y", point[1]);
}

function hint(...parts) {
  const made = document.createElement("p");
  made.className = "hint";
  made.append(...parts);
  return made;
}

function show() {
  const pixel = pointed ?? chosen;
  const inspector = $("inspector");
  if (!pixel || !run) {
    $("marks").hidden = true;
    if ($("inspector-summary").textContent !== HINT) $("inspector-summary").textContent = HINT;
    if ($("inspector-detail").firstChild) $("inspector-detail").replaceChildren();
    for (const name of Object.keys(inspector.dataset)) delete inspector.dataset[name];
    return;
  }
  const found = ask(pixel);
  const said = describe(found);
  const sampled = found.part === "copy" ? found.sampled : null;
  $("marks").hidden = false;
  placeMark("pixel", [found.x, found.y]);
  placeMark("sampled", sampled);
  placeMark("neighbour", said.neighbour ? found.neighbour : null);
  $("inspector-summary").textContent = said.text;
  const parts = [];
  if (found.shown) {
    const key = hint(
      swatch(found.shown, "pixel"),
      `${at([found.x, found.y])} as the window shows it`,
    );
    if (sampled && found.plain)
      key.append(" ", swatch(found.plain, "sampled"), `${at(sampled)}, sampled`);
    if (said.neighbour)
      key.append(" ", swatch(found.diagonal, "neighbour"), `${at(found.neighbour)}, its neighbour`);
    parts.push(key);
  }
  if (said.numbers) parts.push(said.numbers, hint(said.after));
  $("inspector-detail").replaceChildren(...parts);
  // What the browser test reads.
  Object.assign(inspector.dataset, {
    pixel: `${found.x},${found.y}`,
    part: found.part,
    sampled: found.sampled ? `${found.sampled}` : "",
    neighbour: found.neighbour ? `${found.neighbour}` : "",
    neighbourBeyondPicture: `${Boolean(found.neighbourBeyondPicture)}`,
    showing: found.showing || "",
  });
}

// The page says when the program waits for input, and the inspector may
// ask it; null when it may not.
export function inspectRun(waiting) {
  run = waiting;
  show();
}

export const chosenPixel = () => chosen;

function choose(pixel, announced) {
  chosen = pixel;
  // Said aloud when chosen by keyboard, not while the mouse moves about.
  $("inspector-summary").setAttribute("aria-live", announced ? "polite" : "off");
  show();
  onChoose();
}

// The pixel of the program's window under a pointer.
function pixelAt(canvas, event) {
  const box = canvas.getBoundingClientRect();
  const along = (offset, size, count) => Math.min(count - 1, Math.floor((offset / size) * count));
  return {
    x: along(event.clientX - box.left, box.width, canvas.width),
    y: along(event.clientY - box.top, box.height, canvas.height),
  };
}

// The arrow keys move the chosen pixel, by ten with Shift; the first press
// chooses the copy's first pixel.
function move(canvas, event) {
  const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  const step = steps[event.key];
  if (!step || !run) return;
  event.preventDefault();
  if (!chosen) {
    const [x, y] = ask({ x: 0, y: 0 }).copyStart;
    choose({ x, y }, true);
    return;
  }
  const by = event.shiftKey ? 10 : 1;
  const within = (value, count) => Math.max(0, Math.min(count - 1, value));
  choose(
    {
      x: within(chosen.x + step[0] * by, canvas.width),
      y: within(chosen.y + step[1] * by, canvas.height),
    },
    true,
  );
}

// The pixel the page opens with, and what to do when the reader chooses one.
export function wireInspector(pixel, chosenChanged) {
  chosen = pixel;
  onChoose = chosenChanged;
  const canvas = $("canvas");
  canvas.addEventListener("click", (event) => choose(pixelAt(canvas, event), false));
  canvas.addEventListener("keydown", (event) => move(canvas, event));
  canvas.addEventListener("pointermove", (event) => {
    if (event.pointerType !== "mouse") return;
    $("inspector-summary").setAttribute("aria-live", "off");
    pointed = pixelAt(canvas, event);
    if (run) show();
  });
  canvas.addEventListener("pointerleave", () => {
    pointed = null;
    show();
  });
}
