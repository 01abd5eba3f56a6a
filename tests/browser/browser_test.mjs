// The page in a real browser: Debian's Chromium, headless, driven by
// playwright-core. It opens the page at the guide's link to a pixel, waits for
// the first paint and holds the page's canvas to the pixels the other tests
// expect, clicks the button, holds the embossed copy and the inspector's
// numbers for that pixel and for one the arrow keys move it to, whose
// neighbours all differ; finds the click's WM_COMMAND and the paint after it
// in the live record, closes the window and expects exit code 0 and the focus
// on "Start it again". It holds the page's failures to the guide's table of
// them, chooses one without starting it, and opens the address the page then
// shows: the program's message box, named by its caption, then its exit code,
// whole. axe-core looks for accessibility faults at start-up, after the click,
// with the box open, after the close and paused in a step, in light and in
// dark. Last, the
// module answered with a 404 must say so and start on a retry, and served as
// another type it must still run. The expected pixels and error come from
// expected_canvases, built beside the page. At the end it prints what it
// measured: the bytes the page loads, and how soon the first paint and a
// click's embossed copy are on screen.
//
//   node browser_test.mjs PAGE_ADDRESS EXPECTED_CANVASES_JS CHROMIUM GUIDE_MD
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { loadavg } from "node:os";
import { chromium } from "playwright-core";
import { recordCases } from "./record_cases.mjs";

const [address, expectedTool, executablePath, guidePath] = process.argv.slice(2);
const TIMEOUT_MS = 15000;
const axeSource = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok     " : "FAILED "} ${what}`);
  if (!ok) failures += 1;
  return ok;
}

// What the program tests expect, for a client area of this size.
function expectedFor(width, height) {
  const run = spawnSync(process.execPath, [expectedTool, `${width}`, `${height}`], {
    encoding: "utf8",
    maxBuffer: 64 * 1024 * 1024,
  });
  if (run.status !== 0) throw new Error(`expected_canvases failed: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

// The guide's links into the page: each failure of its table of failures,
// with the words of its row, and the worked example's pixel. They share one
// address, the page's, of which the test takes only what follows "?".
function guideLinks() {
  const links = [...readFileSync(guidePath, "utf8").matchAll(/\[([^\]]+)\]\(([^)\s]+\?[^)\s]+)\)/g)]
    .map(([, words, target]) => ({ words: words.replace(/`/g, ""), target }))
    .filter(({ target }) => /[?&](failure|pixel)=/.test(target));
  const bases = new Set(links.map(({ target }) => target.slice(0, target.indexOf("?"))));
  check(bases.size === 1, `the guide's links into the page share one address: ${[...bases]}`);
  const query = (target) => target.slice(target.indexOf("?"));
  return {
    failures: links
      .filter(({ target }) => /[?&]failure=/.test(target))
      .map(({ words, target }) => ({ words, query: query(target) })),
    pixel: query(links.find(({ target }) => /[?&]pixel=/.test(target)).target),
  };
}

// The page's child controls, where the program placed them, in client
// coordinates.
function controls(page) {
  return page.$$eval(".child", (children) =>
    children.map((child) => {
      const at = (name) => Number(child.style.getPropertyValue(`--${name}`));
      return {
        tag: child.tagName.toLowerCase(),
        text: child.textContent,
        left: at("left"),
        top: at("top"),
        right: at("left") + at("width"),
        bottom: at("top") + at("height"),
      };
    }),
  );
}

const channelsOf = (word) => [word & 0xff, (word >> 8) & 0xff, (word >> 16) & 0xff];

// Compares the canvas with the expected colour words (picture/picture.h) outside
// the controls, which are the page's own over the program's pixels; says the
// first pixel that differs.
async function holdCanvas(page, expected, what) {
  const shown = await page.$eval("#canvas", (canvas) => ({
    width: canvas.width,
    height: canvas.height,
    data: Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data),
  }));
  const covered = await controls(page);
  const hidden = (x, y) =>
    covered.some((c) => x >= c.left && x < c.right && y >= c.top && y < c.bottom);
  let compared = 0;
  for (let y = 0; y < shown.height; ++y)
    for (let x = 0; x < shown.width; ++x) {
      if (hidden(x, y)) continue;
      const word = expected[y * shown.width + x];
      const at = 4 * (y * shown.width + x);
      const [r, g, b] = shown.data.slice(at, at + 3);
      if (`${[r, g, b]}` !== `${channelsOf(word)}`) {
        const hex = (value) => value.toString(16).padStart(6, "0").toUpperCase();
        return check(
          false,
          `${what}: (${x}, ${y}) is ${hex((b << 16) | (g << 8) | r)}, not ${hex(word)}`,
        );
      }
      compared += 1;
    }
  return check(
    true,
    `${what}: the ${compared} pixels outside the page's controls are the expected ones`,
  );
}

// What the inspector shows: the pixels it names, and for an embossed pixel
// each channel's numbers.
function inspector(page) {
  return page.$eval("#inspector", (shown) => ({
    ...shown.dataset,
    channels: [...shown.querySelectorAll("tbody tr")].map((row) =>
      Object.fromEntries(
        [...row.querySelectorAll("td")].map((cell) => [cell.dataset.of, Number(cell.textContent)]),
      ),
    ),
  }));
}

function waitForState(page, state, groups) {
  return page.waitForFunction(
    ([wanted, count]) =>
      document.body.dataset.state === wanted &&
      document.querySelectorAll("#groups > .group").length === count,
    [state, groups],
    { timeout: TIMEOUT_MS },
  );
}

// axe-core's serious and critical findings, in the light and the dark.
async function accessible(page, moment) {
  for (const colorScheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme });
    if (!(await page.evaluate(() => "axe" in window)))
      await page.addScriptTag({ content: axeSource });
    const found = await page.evaluate(async () =>
      (await window.axe.run(document, { resultTypes: ["violations"] })).violations
        .filter((violation) => ["serious", "critical"].includes(violation.impact))
        .map((v) => `${v.id} at ${v.nodes.map((node) => node.target.join(" ")).join(", ")}`),
    );
    check(
      found.length === 0,
      `axe-core finds nothing serious ${moment}, ${colorScheme}: ${found.join("; ") || "none"}`,
    );
  }
  await page.emulateMedia({ colorScheme: null });
}

const focused = (page) => page.evaluate(() => document.activeElement.id);

const browser = await chromium.launch({
  executablePath,
  // Nothing of the browser's own reaches the network; no GPU is needed.
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(TIMEOUT_MS);
  page.on("pageerror", (error) => check(false, `the page throws nothing: ${error.message}`));
  const links = guideLinks();
  await page.goto(address + links.pixel);

  // The first paint.
  await waitForState(page, "waiting", 1);
  const size = await page.$eval("#canvas", (canvas) => [canvas.width, canvas.height]);
  const expected = expectedFor(...size);
  const at = (canvas, [x, y]) => channelsOf(canvas[y * size[0] + x]);
  const [button] = await controls(page);
  check(
    button !== undefined &&
      button.tag === "button" &&
      button.left === expected.button.left &&
      button.top === expected.button.top &&
      button.right === expected.button.right &&
      button.bottom === expected.button.bottom,
    `a button at the place the program asks for: ${JSON.stringify(expected.button)}`,
  );
  await holdCanvas(page, expected.firstPaint, `first paint, ${size[0]}x${size[1]}`);
  const plain = await inspector(page);
  const pixel = plain.pixel.split(",").map(Number);
  const sampled = plain.sampled.split(",").map(Number);
  check(
    plain.part === "copy" &&
      plain.showing === "plain" &&
      `${at(expected.firstPaint, pixel)}` === `${at(expected.firstPaint, sampled)}`,
    `the inspector has the guide's pixel (${pixel}) copy the picture's (${sampled}): ` +
      JSON.stringify(plain),
  );
  await accessible(page, "at start-up");

  // A click on the page's button.
  await page.click("button.child");
  await waitForState(page, "waiting", 2);
  await holdCanvas(page, expected.embossed, "after a click on the button");
  const names = await page.$$eval(
    "#groups > .group:last-child .message > .entry > .name",
    (found) => found.map((name) => name.textContent),
  );
  const command = names.indexOf("WM_COMMAND");
  check(
    command >= 0 && names.indexOf("WM_PAINT", command) > command,
    `the click's group of the record shows WM_COMMAND, then WM_PAINT: ${names.join(", ")}`,
  );

  // The inspector's numbers are the program's: the two pixels the capture
  // sampled, and the embossed copy, as the other tests expect them.
  const shown = await inspector(page);
  const neighbour = shown.neighbour.split(",").map(Number);
  const numbers = (of) => shown.channels.map((channel) => channel[of]);
  const here = at(expected.firstPaint, sampled);
  const diagonal = at(expected.firstPaint, neighbour);
  check(
    shown.showing === "embossed" &&
      `${neighbour}` === `${sampled[0] + 1},${sampled[1] + 1}` &&
      shown.neighbourBeyondPicture === "true" &&
      `${numbers("plain")}` === `${here}` &&
      `${numbers("diagonal")}` === `${diagonal}` &&
      `${numbers("difference")}` === `${here.map((value, k) => value - diagonal[k])}` &&
      `${numbers("embossed")}` === `${at(expected.embossed, pixel)}`,
    `after the click, the inspector has (${pixel}) embossed from (${sampled}) against ` +
      `(${neighbour}), beyond the picture, with the expected numbers: ${JSON.stringify(shown)}`,
  );
  // A pixel inside the picture, chosen with the keyboard, whose neighbours
  // all differ: a wrong neighbour gives wrong numbers.
  await page.focus("#canvas");
  for (const key of [...Array(20).fill("Shift+ArrowLeft"), ...Array(10).fill("Shift+ArrowDown")])
    await page.keyboard.press(key);
  const moved = await inspector(page);
  const [i, j] = moved.sampled.split(",").map(Number);
  const around = [
    [i + 1, j],
    [i, j + 1],
    [i + 1, j + 1],
  ].map((point) => `${at(expected.firstPaint, point)}`);
  const numbersOf = (of) => moved.channels.map((channel) => channel[of]);
  check(
    new Set(around).size === 3 &&
      moved.pixel === `${pixel[0] - 200},${pixel[1] + 100}` &&
      `${numbersOf("plain")}` === `${at(expected.firstPaint, [i, j])}` &&
      `${numbersOf("diagonal")}` === around[2] &&
      `${numbersOf("embossed")}` === `${at(expected.embossed, moved.pixel.split(",").map(Number))}`,
    `the arrow keys move the inspector to (${moved.pixel}), embossed from (${i}, ${j}) against ` +
      `(${i + 1}, ${j + 1}) with the expected numbers: ${JSON.stringify(moved.channels)}`,
  );
  // The calls too, with their libraries' colours.
  await page.check('input[name="view"][value="calls"]');
  await accessible(page, "after a click, calls too");

  // The close box.
  await page.click("#close-box");
  await waitForState(page, "ended", 3);
  const closed = await page.$eval("#exit-code", (code) => code.dataset.code);
  check(closed === "0", `closed, the program ends with exit code 0: ${closed}`);
  check((await focused(page)) === "start-again", "after the close, the focus is on Start it again");
  await accessible(page, "after the close");
  const timings = await page.evaluate(() => window.embossTimings);

  // The failures the page offers are the guide's, in the words of its table.
  const offered = await page.$$eval("#failure option[data-failure]", (options) =>
    options.map((option) => ({ key: option.value, label: option.textContent })),
  );
  const table = links.failures.map(({ words, query }) => ({
    key: new URLSearchParams(query).get("failure"),
    label: `where ${words}`,
  }));
  const list = (failures) =>
    failures
      .map(({ key, label }) => `${key}: ${label}`)
      .sort()
      .join("; ");
  check(
    offered.length > 0 && list(offered) === list(table),
    `the page offers the failures of the guide's table, in its words: ${list(offered)}`,
  );

  // Choosing a failure starts nothing; the address then holds it, and opens
  // the page as it was.
  await page.focus("#failure");
  for (let i = 0; i < offered.length; ++i) await page.keyboard.press("ArrowDown");
  await page.selectOption("#failure", "storage");
  await page.check('input[name="zoom"][value="2"]');
  const state = await page.evaluate(() => document.body.dataset.state);
  const search = await page.evaluate(() => location.search);
  check(
    state === "ended" && search === `?failure=storage&zoom=2&view=calls&pixel=${moved.pixel}`,
    `choosing a failure starts nothing (${state}), and the address holds it: ${search}`,
  );
  await page.goto(address + search);

  // A plane that cannot be allocated: the program's message box, then its
  // exit code, whole.
  await waitForState(page, "message-box", 1);
  const opened = await page.evaluate(() => ({
    view: document.querySelector('input[name="view"]:checked').value,
    zoom: document.querySelector('input[name="zoom"]:checked').value,
    failure: document.getElementById("failure").value,
  }));
  check(
    JSON.stringify(opened) === '{"view":"calls","zoom":"2","failure":"storage"}',
    `the address opens the page as it was: ${JSON.stringify(opened)}`,
  );
  const fatal = expected.planeFailure;
  const text = `Error ${fatal.number}: ${fatal.text}`;
  const box = page.getByRole("alertdialog", { name: "Run-time error" });
  const described = await box.evaluate((dialog) =>
    document.getElementById(dialog.getAttribute("aria-describedby")).textContent,
  );
  const icon = await page.$eval("#message-box-icon", (element) => element.className);
  check(
    (await box.isVisible()) && described === text && icon.split(" ").includes("stop"),
    `a modal message box named "Run-time error", described by "${text}", with the stop icon: ` +
      `${described}, ${icon}`,
  );
  await accessible(page, "with a message box open");
  await page.click("#message-box-ok");
  await waitForState(page, "ended", 2);
  const code = await page.$eval("#exit-code", (element) => element.dataset.code);
  check(
    code === `${fatal.conditionCode}`,
    `after OK, the program ends with exit code ${fatal.conditionCode}: ${code}`,
  );

  await recordCases(page, { check, holdCanvas, expected, accessible });

  // The module answered with a 404 says so, and starts once it is there;
  // served as another type than application/wasm, it runs all the same.
  for (const [file, answer, says] of [
    ["emboss.wasm", { status: 404, body: "not found" }, /HTTP 404 for emboss\.wasm/],
    ["emboss.js", { status: 404, body: "not found" }, /HTTP 404 for emboss\.js/],
    ["emboss.wasm", { contentType: "application/octet-stream" }, null],
  ]) {
    const tried = await browser.newPage();
    tried.setDefaultTimeout(TIMEOUT_MS);
    await tried.route(`**/${file}*`, async (route) =>
      route.fulfill(answer.body ? answer : { response: await route.fetch(), ...answer }),
    );
    await tried.goto(address);
    if (says === null) {
      await waitForState(tried, "waiting", 1);
      check(true, `${file} sent as ${answer.contentType}: the program runs`);
    } else {
      await tried.waitForFunction(() => document.body.dataset.state === "failed");
      const message = await tried.$eval("#load-failure", (shown) => shown.innerText);
      check(
        says.test(message),
        `${file} answered with ${answer.status}, the page says so: ${message}`,
      );
      await tried.unrouteAll();
      await tried.click("#retry");
      await waitForState(tried, "waiting", 1);
      check(true, `then Try again starts the program, with no reload`);
    }
    await tried.close();
  }

  // What was measured, stated and not held to a limit.
  const bytes = await page.evaluate(() =>
    performance
      .getEntriesByType("navigation")
      .concat(performance.getEntriesByType("resource"))
      .reduce((sum, entry) => sum + entry.encodedBodySize, 0),
  );
  console.log(
    `measured: the page loads ${bytes} bytes (page, style, scripts, WebAssembly); its first ` +
      `paint is on screen ${Math.round(timings.firstFrame)} ms after it began to load; a ` +
      `click's embossed copy ${Math.round(timings.actionToFrame[0])} ms after the click; ` +
      `the machine's load average ${loadavg()[0].toFixed(2)}`,
  );
} catch (error) {
  check(false, `the test ran to its end: ${error.message}`);
} finally {
  await browser.close();
}
console.log(`browser test: ${failures} failure(s)`);
process.exit(failures === 0 ? 0 : 1);
