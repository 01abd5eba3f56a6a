// The browser test's cases for the page's record (web/record.js) and for
// stepping through a run (web/step.js). Each starts a fresh run of the
// program. The page lays out the tree the module hands it: each entry's line
// names the entry's number and the number of the call or message it happens
// inside, as the stand-in recorded them, and the cases hold the layout to
// them. What they measure they print, and hold to no limit.
//
//   await recordCases(page, { check, holdCanvas, expected, accessible });

const TIMEOUT_MS = 15000;

// A fresh run with the failure of this key, or none, up to its first wait.
async function startRun(page, failure = null) {
  const value = failure
    ? await page.$eval(`#failure option[data-failure="${failure}"]`, (option) => option.value)
    : "";
  await page.selectOption("#failure", value);
  await page.click("#restart");
  await page.waitForFunction(
    () =>
      ["waiting", "ended", "message-box"].includes(document.body.dataset.state) &&
      document.querySelectorAll("#groups > .group").length === 1,
    null,
    { timeout: TIMEOUT_MS },
  );
}

function waitForGroups(page, count, state = "waiting") {
  return page.waitForFunction(
    ([wanted, groups]) =>
      document.body.dataset.state === wanted &&
      document.querySelectorAll("#groups > .group").length === groups,
    [state, count],
    { timeout: TIMEOUT_MS },
  );
}

// Whether the page comes to the state with the groups within a while.
async function comesTo(page, state, groups) {
  try {
    await waitForGroups(page, groups, state);
    return true;
  } catch {
    return false;
  }
}

// Once the page has done what a key's release set going: it moves the
// focus in a task of its own, which this one follows.
const afterTheKeys = (page) => page.evaluate(() => new Promise((done) => setTimeout(done)));

async function showView(page, view) {
  await page.check(`input[name="view"][value="${view}"]`);
}

// How the page laid out a group, against the numbers of the entries: which
// entries show where, and what is wrong with it, if anything. Every entry of
// the group shows once, as a line or as the return its call's line shows; an
// entry shows inside the line of the entry it happens inside, or, when that
// began in an earlier group, at the top; a line of its own is the return of
// a call of an earlier group only.
function layoutFaults(page, groupIndex) {
  return page.$eval(
    `#groups > .group:nth-child(${groupIndex + 1})`,
    (group) => {
      const start = Number(group.dataset.start);
      const end = Number(group.dataset.end);
      const faults = [];
      const seen = new Map();
      const see = (number, how) => {
        if (seen.has(number))
          faults.push(`entry ${number} shows twice (${seen.get(number)}, ${how})`);
        seen.set(number, how);
      };
      for (const line of group.querySelectorAll("li[data-number]")) {
        const number = Number(line.dataset.number);
        const parent = Number(line.dataset.parent);
        const words = line.querySelector(".entry").textContent;
        see(number, words);
        if (line.dataset.returned !== undefined)
          see(Number(line.dataset.returned), `${words}'s return`);
        const outer = line.parentElement.closest("li[data-number]");
        if (outer && Number(outer.dataset.number) !== parent)
          faults.push(`"${words}" shows inside entry ${outer.dataset.number}, not ${parent}`);
        if (!outer && parent >= start)
          faults.push(`"${words}" shows at the top, not inside entry ${parent}`);
        if (line.dataset.closes !== undefined && Number(line.dataset.closes) >= start)
          faults.push(`"${words}" shows on its own, not on its call's line`);
      }
      for (let number = start; number < end; ++number)
        if (!seen.has(number)) faults.push(`entry ${number} does not show`);
      return { start, end, faults };
    },
  );
}

// The close box in "Calls too": the group of the close holds the stand-in's
// tree, every DestroyWindow with its return, and no line of its own for a
// return but GetMessageA's, whose call came in the group before.
async function closeBoxInCallsToo(page, { check }) {
  await startRun(page);
  await showView(page, "calls");
  await page.click("#close-box");
  await waitForGroups(page, 2, "ended");
  const { start, end, faults } = await layoutFaults(page, 1);
  check(
    faults.length === 0,
    `the close's ${end - start} entries show in "Calls too" as the stand-in nests them` +
      (faults.length ? `: ${faults.join("; ")}` : ""),
  );
  const returns = await page.$$eval(
    "#groups > .group:nth-child(2) li.return .entry",
    (lines) => lines.map((line) => line.textContent),
  );
  check(
    returns.length === 1 && /GetMessageA returns 1$/.test(returns[0]),
    `the only return on a line of its own is GetMessageA's: ${JSON.stringify(returns)}`,
  );
  const destroys = await page.$$eval("#groups > .group:nth-child(2) li.call", (calls) =>
    calls
      .filter((call) => / DestroyWindow/.test(call.querySelector(".entry").textContent))
      .map((call) => call.querySelector(".entry").textContent),
  );
  check(
    destroys.length === 2 && destroys.every((line) => / returns 1$/.test(line)),
    "the window's and the button's DestroyWindow each show their return: " +
      JSON.stringify(destroys),
  );
  await showView(page, "messages");
}

// Stepping through a click in "Messages only", from the keyboard: the run
// pauses before each message the group shows in the end, in order, and the
// window shows what it shows then: the copy is embossed only once the paint
// after the command has run. axe-core looks at the page paused.
async function stepThroughAClick(page, { check, holdCanvas, expected, accessible }) {
  await startRun(page);
  await page.check("#step-mode");
  await page.click("button.child");
  const paused = [];
  // A click brings a handful of messages: more pauses are a fault.
  while (paused.length < 20) {
    await page.waitForFunction(
      () => ["paused", "waiting"].includes(document.body.dataset.state),
      null,
      { timeout: TIMEOUT_MS },
    );
    if ((await page.evaluate(() => document.body.dataset.state)) === "waiting") break;
    const next = await page.$eval("li.next", (line) => ({
      number: Number(line.dataset.number),
      name: line.querySelector(".name").textContent,
      focused: document.activeElement.id,
    }));
    paused.push(next);
    if (paused.length === 2) await accessible(page, "paused before a message");
    if (next.name === "WM_COMMAND" || next.name === "WM_PAINT")
      await holdCanvas(page, expected.firstPaint, `paused before ${next.name}`);
    await page.focus("#step");
    await page.keyboard.press("Enter");
    await page.waitForFunction(
      (number) =>
        document.body.dataset.state !== "paused" ||
        Number(document.querySelector("li.next")?.dataset.number) !== number,
      next.number,
      { timeout: TIMEOUT_MS },
    );
  }
  await page.uncheck("#step-mode");
  const shown = await page.$$eval("#groups > .group:nth-child(2) li.message", (lines) =>
    lines.map((line) => ({
      number: Number(line.dataset.number),
      name: line.querySelector(".name").textContent,
    })),
  );
  check(
    shown.length > 0 && JSON.stringify(paused.map(({ number, name }) => ({ number, name }))) ===
      JSON.stringify(shown),
    `stepping a click pauses before each of its ${shown.length} messages, in order: ` +
      paused.map((each) => each.name).join(", "),
  );
  check(
    paused.every((each) => each.focused === "step"),
    "the Step button keeps the focus through the pauses",
  );
  await holdCanvas(page, expected.embossed, "stepped to the click's end");
}

// "Run to the next wait" goes on from a pause to the program's next wait.
async function runToTheNextWait(page, { check, holdCanvas, expected }) {
  await startRun(page);
  await page.check("#step-mode");
  await page.click("button.child");
  await page.waitForFunction(() => document.body.dataset.state === "paused", null, {
    timeout: TIMEOUT_MS,
  });
  await page.click("#run-to-wait");
  check(
    (await comesTo(page, "waiting", 2)) &&
      (await page.$$eval("li.next", (lines) => lines.length)) === 0 &&
      (await page.$eval("#next", (panel) => panel.hidden)),
    "run to the next wait: the program waits, and nothing is marked as next",
  );
  await page.uncheck("#step-mode");
  await holdCanvas(page, expected.embossed, "run to the wait after a click");
}

// Space on the page's button reaches the program as the key it is: the
// button gets WM_KEYDOWN and, released, WM_KEYUP, inside whose handling it
// sends WM_COMMAND; no mouse message comes.
async function spaceOnTheButton(page, { check, holdCanvas, expected }) {
  await startRun(page);
  await page.focus("button.child");
  await page.keyboard.press(" ");
  await comesTo(page, "waiting", 3);
  const groups = await page.$$eval("#groups > .group", (items) =>
    items.slice(1).map((item) => ({
      title: item.querySelector("h3").textContent,
      messages: [...item.querySelectorAll("li.message")].map((line) => ({
        name: line.querySelector(".name").textContent,
        inside: line.parentElement.closest("li.message")?.querySelector(".name").textContent,
      })),
    })),
  );
  const names = groups.flatMap((group) => group.messages.map((message) => message.name));
  const command = groups[1]?.messages.find((message) => message.name === "WM_COMMAND");
  check(
    names[0] === "WM_KEYDOWN" &&
      names.includes("WM_KEYUP") &&
      !names.some((name) => name.startsWith("WM_LBUTTON")) &&
      command?.inside === "WM_KEYUP",
    `Space on the button comes as WM_KEYDOWN, then WM_KEYUP with WM_COMMAND inside, and no ` +
      `mouse message: ${JSON.stringify(groups)}`,
  );
  await holdCanvas(page, expected.embossed, "after Space on the button");
}

// A key held while the page moves the focus ends where it began. Stepping a
// press of Space on the button from the keyboard: the pause takes the focus
// to Step once the key is up, so the button gets its release and sends
// WM_COMMAND; the page says the program is paused; at the wait the focus is
// back on the button. Enter held on "Start it again": the new run gets no
// release of a key it never saw pressed.
async function keysAcrossAFocusMove(page, { check, holdCanvas, expected }) {
  await startRun(page);
  await page.check("#step-mode");
  await page.focus("button.child");
  await page.keyboard.down(" ");
  await page.waitForFunction(() => document.body.dataset.state === "paused", null, {
    timeout: TIMEOUT_MS,
  });
  await page.keyboard.up(" ");
  await afterTheKeys(page);
  const paused = [];
  while (
    paused.length < 20 &&
    (await page.evaluate(() => document.body.dataset.state)) === "paused"
  ) {
    const at = await page.evaluate(() => ({
      name: document.querySelector("li.next .name")?.textContent,
      number: Number(document.querySelector("li.next")?.dataset.number),
      focused: document.activeElement.id,
      status: document.getElementById("status").textContent,
    }));
    paused.push(at);
    if (at.focused !== "step") break;
    await page.keyboard.press("Enter");
    await afterTheKeys(page);
    await page.waitForFunction(
      (number) =>
        ["paused", "waiting"].includes(document.body.dataset.state) &&
        Number(document.querySelector("li.next")?.dataset.number) !== number,
      at.number,
      { timeout: TIMEOUT_MS },
    );
  }
  const names = paused.map((each) => each.name);
  const back = await page.evaluate(() => document.activeElement.classList.contains("child"));
  await page.uncheck("#step-mode");
  check(
    names.includes("WM_KEYUP") &&
      names.includes("WM_COMMAND") &&
      paused.every((each) => each.focused === "step" && /paused/.test(each.status)) &&
      back,
    `stepping Space on the button by keyboard: Step has the focus at each pause, which the ` +
      `page says, through the key's release and the command, and gives it back to the ` +
      `button at the wait (${back}): ${JSON.stringify(paused)}`,
  );
  await holdCanvas(page, expected.embossed, "after stepping Space on the button");

  const groups = await page.$$eval("#groups > .group", (items) => items.length);
  await page.click("#close-box");
  await waitForGroups(page, groups + 1, "ended");
  await page.focus("#start-again");
  await page.keyboard.down("Enter");
  await waitForGroups(page, 1);
  await page.keyboard.up("Enter");
  await afterTheKeys(page);
  const after = await page.evaluate(() => ({
    groups: [...document.querySelectorAll("#groups > .group > h3")].map((h) => h.textContent),
    onButton: document.activeElement.classList.contains("child"),
  }));
  check(
    after.groups.length === 1 && after.onButton,
    `Enter on "Start it again" starts a run that sees no key, with the focus on its button: ` +
      JSON.stringify(after),
  );
}

// On a phone the record lies below the window: stepping a tap on the button
// leaves the page where it is, with the window and the stepping controls in
// sight together.
async function stepOnAPhone(page, { check }) {
  const size = page.viewportSize();
  await page.setViewportSize({ width: 390, height: 780 });
  await startRun(page);
  await page.check("#step-mode");
  await page.$eval("#window", (window) => window.scrollIntoView({ block: "start" }));
  const before = await page.evaluate(() => scrollY);
  await page.click("button.child");
  const seen = [];
  for (let steps = 0; steps < 4; ++steps) {
    await page.waitForFunction(() => document.body.dataset.state === "paused", null, {
      timeout: TIMEOUT_MS,
    });
    seen.push(
      await page.evaluate(() => {
        const inSight = (id) => {
          const box = document.getElementById(id).getBoundingClientRect();
          return box.top >= 0 && box.bottom <= innerHeight && box.height > 0;
        };
        return { scrollY, window: inSight("window"), step: inSight("step"), next: inSight("next") };
      }),
    );
    await page.click("#step");
  }
  await page.click("#run-to-wait");
  await waitForGroups(page, 2);
  await page.uncheck("#step-mode");
  await page.setViewportSize(size);
  check(
    seen.every((each) => each.scrollY === before && each.window && each.step && each.next),
    `on a 390 px screen, stepping a tap keeps the page at ${before} px with the window, Step ` +
      `and what comes next in sight: ${JSON.stringify(seen)}`,
  );
}

// The record lies beside the window wherever the window leaves it room, as
// on a 1024 px screen at 1x; below it where not, as on a phone.
async function theRecordBesideTheWindow(page, { check }) {
  const size = page.viewportSize();
  // The zoom the reader asked for, which the address holds.
  const zoom = await page.evaluate(() => new URLSearchParams(location.search).get("zoom") ?? "1");
  await page.check('input[name="zoom"][value="1"]');
  const placed = [];
  for (const [width, beside] of [
    [1024, true],
    [390, false],
  ]) {
    await page.setViewportSize({ width, height: 768 });
    await page.waitForTimeout(100);
    const at = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      return {
        zoom: document.querySelector('input[name="zoom"]:checked').value,
        beside:
          box(".record").left >= box("#window").right && box(".record").top < box("#window").bottom,
      };
    });
    placed.push({ width, ...at, wanted: beside });
  }
  await page.setViewportSize(size);
  await page.check(`input[name="zoom"][value="${zoom}"]`);
  check(
    placed.every((each) => each.beside === each.wanted),
    `the record lies beside the window where it has room, below where not: ${JSON.stringify(placed)}`,
  );
}

// A chosen failure shows in "Messages only" too, naming what fails.
async function failuresShowInMessagesOnly(page, { check }) {
  for (const [failure, call] of [
    ["block-copy", "CreateDIBSection"],
    ["create-main-window", "CreateWindowExA"],
  ]) {
    await startRun(page, failure);
    const shown = await page.$$eval("#groups > .group:first-child .fails", (lines) =>
      lines.map((line) => line.textContent),
    );
    check(
      shown.length === 1 && shown[0].startsWith(`${call} fails`),
      `"Messages only" shows the failure ${failure}: ${JSON.stringify(shown)}`,
    );
  }
}

// A copy of the record reads as text: the library and the call are words
// apart, each entry on a line of its own.
async function aCopyReadsAsText(page, { check }) {
  await startRun(page);
  await showView(page, "calls");
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById("groups"));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  });
  await page.keyboard.press("Control+C");
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  check(
    copied.split("\n").includes("USER32 RegisterClassA MinimalApp"),
    'a copied record reads "USER32 RegisterClassA MinimalApp" on a line: ' +
      JSON.stringify(copied.slice(0, 160)),
  );
  await page.evaluate(() => getSelection().removeAllRanges());
  await showView(page, "messages");
}

// After many clicks: a click while the reader has scrolled up leaves the
// list where it is, and a change of view keeps the entry at the top and
// highlights no old group. How long the change takes to the next frame is
// measured.
async function aLongRecord(page, { check }, clicks) {
  await startRun(page);
  // The program runs from a click to its next wait in the click's own
  // microtasks, so the clicks need no frame between them.
  await page.evaluate(async (count) => {
    const button = document.querySelector("button.child");
    for (let i = 0; i < count; ++i) {
      button.click();
      while (document.body.dataset.state !== "waiting") await Promise.resolve();
    }
  }, clicks);
  await waitForGroups(page, clicks + 1);
  const list = "#groups";
  await page.$eval(list, (groups) => {
    groups.scrollTop = groups.scrollHeight / 2;
  });
  await page.waitForTimeout(100);
  const before = await page.$eval(list, (groups) => groups.scrollTop);
  await page.click("button.child");
  await waitForGroups(page, clicks + 2);
  await page.waitForTimeout(100);
  const after = await page.$eval(list, (groups) => groups.scrollTop);
  const clickToFrame = await page.evaluate(() => window.embossTimings.actionToFrame.at(-1));
  check(
    after === before,
    `a click while the reader has scrolled up leaves the list there: ${before}, ${after}`,
  );
  // The newest group's highlight has faded.
  await page.waitForTimeout(1500);
  // The reader looks at the record to switch its view: where the window
  // leaves no room beside it, the record lies below, and the click on the
  // button scrolled the page up to the button.
  await page.$eval(list, (groups) => groups.scrollIntoView({ block: "nearest" }));

  // The first entry whose line shows at the top of the list, and how far
  // below the top its line starts; or where the line of an entry starts.
  const topEntry = (number = null) =>
    page.$eval(
      list,
      (groups, wanted) => {
        const top = groups.getBoundingClientRect().top;
        for (const group of groups.children) {
          if (group.getBoundingClientRect().bottom <= top) continue;
          for (const line of group.querySelectorAll("li[data-number] > .entry")) {
            const box = line.getBoundingClientRect();
            const at = Number(line.parentElement.dataset.number);
            if (wanted === null ? box.bottom > top : at === wanted)
              return { number: at, offset: Math.round(box.top - top) };
          }
        }
        return null;
      },
      number,
    );
  const switchView = (view) =>
    page.evaluate(
      (value) =>
        new Promise((done) => {
          const started = performance.now();
          document.querySelector(`input[name="view"][value="${value}"]`).click();
          const frame = () => done(performance.now() - started);
          requestAnimationFrame(() => requestAnimationFrame(frame));
        }),
      view,
    );
  // There and back: where the entry at the top is in each view.
  const thereAndBack = async () => {
    const top = await topEntry();
    const toCalls = await switchView("calls");
    const inCalls = top && (await topEntry(top.number));
    const toMessages = await switchView("messages");
    return { top, inCalls, again: await topEntry(), toCalls, toMessages };
  };
  const kept = ({ top, inCalls, again }) =>
    top !== null &&
    [inCalls, again].every(
      (place) => place?.number === top.number && Math.abs(place.offset - top.offset) <= 1,
    );
  const said = ({ top, inCalls, again }) =>
    [top, inCalls, again]
      .map((place) => (place ? `entry ${place.number} ${place.offset} px from the top` : "none"))
      .join(", ");
  const { toCalls, toMessages, ...first } = await thereAndBack();
  // And where one group ends and the next begins at the top of the list:
  // the group that ends, drawn in the other view, changes its height around
  // the reader's place.
  const places = [first];
  for (const gap of [-2, -1, 0, 1, 2, 40]) {
    await page.$eval(
      list,
      (groups, below) => {
        const top = groups.getBoundingClientRect().top;
        const next = [...groups.children].find((item) => item.getBoundingClientRect().top > top);
        groups.scrollTop += next.getBoundingClientRect().top - top - below;
      },
      gap,
    );
    await page.waitForTimeout(50);
    places.push(await thereAndBack());
  }
  const highlighted = await page.$$eval("#groups > .group.new", (items) => items.length);
  check(
    places.every(kept),
    `switching the view and back keeps the reader's place, here and at a group's end: ` +
      places.map(said).join("; "),
  );
  check(highlighted === 0, `switching the view highlights no old group: ${highlighted}`);
  console.log(
    `measured: after ${clicks} clicks, a click's embossed copy is on screen ` +
      `${Math.round(clickToFrame)} ms after it; then switching to "Calls too" takes ` +
      `${Math.round(toCalls)} ms to the next frame, back to "Messages only" ` +
      `${Math.round(toMessages)} ms`,
  );
}

export async function recordCases(page, helpers) {
  await closeBoxInCallsToo(page, helpers);
  await stepThroughAClick(page, helpers);
  await runToTheNextWait(page, helpers);
  await spaceOnTheButton(page, helpers);
  await keysAcrossAFocusMove(page, helpers);
  await stepOnAPhone(page, helpers);
  await theRecordBesideTheWindow(page, helpers);
  await failuresShowInMessagesOnly(page, helpers);
  await aCopyReadsAsText(page, helpers);
  await aLongRecord(page, helpers, 1000);
}
