// The page in a real browser: Debian's Chromium, headless, driven by
// playwright-core. It waits for the first paint and holds the page's canvas
// to the pixels the other tests expect, clicks the button, holds the embossed
// copy, finds the click's WM_COMMAND and the paint after it in the live
// record, closes the window and expects exit code 0; then runs the program
// where a plane cannot be allocated, to its message box and exit code. The
// expected pixels and error come from expected_canvases, built beside the
// page. At the end it prints what it measured: the bytes the page loads, and
// how soon the first paint and a click's embossed copy are on screen.
//
//   node browser_test.mjs PAGE_ADDRESS EXPECTED_CANVASES_JS CHROMIUM
import { spawnSync } from "node:child_process";
import { chromium } from "playwright-core";
import { recordCases } from "./record_cases.mjs";

const [address, expectedTool, executablePath] = process.argv.slice(2);
const TIMEOUT_MS = 15000;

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
      if (r !== (word & 0xff) || g !== ((word >> 8) & 0xff) || b !== ((word >> 16) & 0xff)) {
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

function waitForState(page, state, groups) {
  return page.waitForFunction(
    ([wanted, count]) =>
      document.body.dataset.state === wanted &&
      document.querySelectorAll("#groups > .group").length === count,
    [state, groups],
    { timeout: TIMEOUT_MS },
  );
}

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
  await page.goto(address);

  // The first paint.
  await waitForState(page, "waiting", 1);
  const size = await page.$eval("#canvas", (canvas) => [canvas.width, canvas.height]);
  const expected = expectedFor(...size);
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

  // The close box.
  await page.click("#close-box");
  await waitForState(page, "ended", 3);
  const closed = await page.$eval("#exit-code", (code) => code.dataset.code);
  check(closed === "0", `closed, the program ends with exit code 0: ${closed}`);

  // A plane that cannot be allocated: the program's message box, then its
  // exit code, whole.
  const timings = await page.evaluate(() => window.embossTimings);
  const storage = await page.$eval('#failure option[data-failure="storage"]', (o) => o.value);
  await page.selectOption("#failure", storage);
  await waitForState(page, "message-box", 1);
  const box = await page.evaluate(() => ({
    open: document.getElementById("message-box").open,
    caption: document.getElementById("message-box-caption").textContent,
    text: document.getElementById("message-box-text").textContent,
    icon: document.getElementById("message-box-icon").className,
  }));
  const fatal = expected.planeFailure;
  check(
    box.open &&
      box.caption === "Run-time error" &&
      box.text.includes(`${fatal.number}`) &&
      box.text.includes(fatal.text) &&
      box.icon.split(" ").includes("stop"),
    `a modal message box "Run-time error" with error ${fatal.number}, "${fatal.text}", and the ` +
      `stop icon: ${JSON.stringify(box)}`,
  );
  await page.click("#message-box-ok");
  await waitForState(page, "ended", 2);
  const code = await page.$eval("#exit-code", (element) => element.dataset.code);
  check(
    code === `${fatal.conditionCode}`,
    `after OK, the program ends with exit code ${fatal.conditionCode}: ${code}`,
  );

  await recordCases(page, { check, holdCanvas, expected });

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
      `click's embossed copy ${Math.round(timings.actionToFrame[0])} ms after the click`,
  );
} catch (error) {
  check(false, `the test ran to its end: ${error.message}`);
} finally {
  await browser.close();
}
console.log(`browser test: ${failures} failure(s)`);
process.exit(failures === 0 ? 0 : 1);
