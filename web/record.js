// The stand-in's record of a run, as the module hands it over entry by entry
// (Entry in platform/driver.h says what each field is), and how the page
// shows it: a group for each thing the reader does, as a tree of calls and
// messages ("Calls too") or of the messages alone ("Messages only").
//
// The tree is the stand-in's own: each entry says which call or message it
// happens inside, and a return which one returns. The page only lays it out.

// The names of messages and of the values they carry, as the module says
// them (platform/messages.h): lists by kind, each value to its name.
export class Names {
  constructor() {
    this.lists = new Map();
  }

  add(list, value, name, className) {
    if (!this.lists.has(list)) this.lists.set(list, []);
    this.lists.get(list).push({ value, name, className });
  }

  name(list, value, className) {
    const named = (this.lists.get(list) || []).find(
      (each) =>
        each.value === value &&
        (className === undefined || each.className.toLowerCase() === className.toLowerCase()),
    );
    return named ? named.name : null;
  }

  message(number) {
    return this.name("message", number) || `message ${number}`;
  }
}

// A run's entries by number (the module numbers them from 0), with what each
// call or message had inside it and its return; and the groups, each from
// the entry it starts at.
export class Record {
  constructor() {
    this.entries = [];
    this.groups = [];
  }

  get count() {
    return this.entries.length;
  }

  startGroup(group) {
    this.groups.push({ note: "", ...group, start: this.count });
  }

  add(entry) {
    entry.children = [];
    entry.returned = null;
    this.entries[entry.number] = entry;
    if (entry.kind === "return") {
      const closed = this.entries[entry.closes];
      if (closed) closed.returned = entry;
    } else if (entry.parent >= 0) {
      this.entries[entry.parent].children.push(entry);
    }
  }

  parentOf(entry) {
    return entry.parent >= 0 ? this.entries[entry.parent] : null;
  }

  // The calls and messages an entry happens inside, outermost first.
  ancestors(entry) {
    const chain = [];
    for (let parent = this.parentOf(entry); parent; parent = this.parentOf(parent))
      chain.unshift(parent);
    return chain;
  }

  groupEnd(index) {
    const next = this.groups[index + 1];
    return next ? next.start : this.count;
  }
}

// ---------------------------------------------------------------------------
// Showing it.

function element(tag, className, ...content) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  for (const part of content)
    if (part !== null && part !== undefined && part !== "" && part !== false) made.append(part);
  return made;
}

const hex = (value) => `0x${(value >>> 0).toString(16)}`;
const low = (value) => (value << 16) >> 16;
const high = (value) => value >> 16;

// How a record is said: each entry in words and names, linked to where the
// guide explains them. The child windows the run has shown, by handle, name
// the controls that messages come from and go to.
export class View {
  constructor(record, names, links, controls) {
    this.record = record;
    this.names = names;
    this.links = links;
    this.controls = controls;
  }

  // A name, linked to where the guide explains it, if it does.
  name(text) {
    const href = this.links[text];
    if (!href) return element("span", "name", text);
    const link = element("a", "name", text);
    link.href = href;
    link.target = "_blank";
    link.rel = "noopener";
    link.title = "Where the guide explains it";
    return link;
  }

  // A window by its class and text once the run has shown it; before, by
  // its class, if the record names it, and its handle.
  windowLabel(handle, className = "window") {
    const control = this.controls.get(handle);
    if (!control) return `the ${className} ${hex(handle)}`;
    return `the ${control.className} “${control.text}”`;
  }

  messageName(entry) {
    return this.names.message(entry.message);
  }

  // What a message carries, in words where the page can say them: a handle
  // in hexadecimal, a point as its x and y.
  messageDetail(entry) {
    const name = this.messageName(entry);
    const { wParam, lParam } = entry;
    switch (name) {
      case "WM_COMMAND": {
        if (lParam === 0) return `identifier ${wParam & 0xffff} from a menu or an accelerator`;
        const control = this.controls.get(lParam >>> 0);
        const notification =
          (control && this.names.name("notification", wParam >>> 16, control.className)) ||
          `notification ${wParam >>> 16}`;
        return `${notification} from ${this.windowLabel(lParam >>> 0)}`;
      }
      case "WM_SYSCOMMAND":
        return this.names.name("systemCommand", wParam & 0xfff0) || `${wParam}`;
      case "WM_LBUTTONDOWN":
      case "WM_LBUTTONUP":
        return `at (${low(lParam)}, ${high(lParam)})${wParam ? `, wParam ${wParam}` : ""}`;
      case "WM_KEYDOWN":
      case "WM_KEYUP":
        return `${this.names.name("virtualKey", wParam) || `key ${wParam}`}, lParam ${hex(lParam)}`;
      case "WM_CHAR":
        return `character ${JSON.stringify(String.fromCharCode(wParam))}`;
      case "WM_ERASEBKGND":
        return `device context ${hex(wParam)}`;
      case "WM_SIZE":
        return `${low(lParam)} × ${high(lParam)}, wParam ${wParam}`;
      default:
        return wParam === 0 && lParam === 0 ? "" : `wParam ${wParam}, lParam ${lParam}`;
    }
  }

  // Who handles a message: the program's window procedure, or a control, whose
  // procedure is the system's.
  handler(entry) {
    return entry.programProcedure
      ? "the window procedure"
      : this.windowLabel(entry.window, entry.className);
  }

  // Whose procedure gets a message: the program's says nothing more; the
  // system's own, a control's, is named.
  target(entry) {
    return entry.programProcedure ? "" : ` to ${this.windowLabel(entry.window, entry.className)}`;
  }

  // Where a message came from, from what it happens inside.
  where(entry) {
    const parent = this.record.parentOf(entry);
    if (!parent) return "";
    if (parent.kind === "message")
      return `sent by ${this.handler(parent)} as it handles ${this.messageName(parent)}`;
    if (parent.name === "DispatchMessageA" && parent.message === entry.message)
      return "from the queue";
    if (parent.name === "GetMessageA") return "sent by another program while this one waits";
    return `sent inside ${parent.name}`;
  }

  callDetail(entry) {
    switch (entry.name) {
      case "DispatchMessageA":
      case "DefWindowProcA":
        return [" ", this.name(this.messageName(entry)), this.target(entry)];
      case "ShowWindow":
        return [
          " ",
          this.name(this.names.name("showCommand", entry.argument) || `${entry.argument}`),
        ];
      case "ExitProcess":
        return entry.argument > 255
          ? [` ${entry.argument} (${hex(entry.argument)})`]
          : [` ${entry.argument}`];
      case "MessageBoxA":
        // The text's carriage return, as C writes it.
        return [
          element("span", "detail", ` ${entry.argument} ${entry.details.replace(/\r/g, "\\r")}`),
        ];
    }
    const argument = entry.argument === null ? "" : `${entry.argument}`;
    const detail = [entry.className, argument, entry.details].filter(Boolean).join(" ");
    return detail ? [" ", element("span", "detail", detail)] : [];
  }

  resultText(returned) {
    return returned.handle ? hex(returned.result) : `${returned.result}`;
  }

  // An entry's return, when it came before end.
  result(entry, end) {
    const returned = entry.returned;
    if (!returned || returned.number >= end) return null;
    return element("span", "result", ` returns ${this.resultText(returned)}`);
  }

  failureText(entry, alone) {
    if (!alone) return "(fails): here is the failure you chose";
    return entry.name === "storage"
      ? "the program asks for storage and gets none: here is the failure you chose"
      : `${entry.name} fails: here is the failure you chose`;
  }

  // An entry's line. Alone, in "Messages only", a failure says what fails.
  line(entry, end, alone) {
    switch (entry.kind) {
      case "message": {
        const detail = this.messageDetail(entry);
        const where = this.where(entry);
        return element(
          "div",
          "entry",
          this.name(this.messageName(entry)),
          this.target(entry),
          detail && element("span", "detail", ` ${detail}`),
          where && element("span", "where", ` (${where})`),
          alone ? null : this.result(entry, end),
        );
      }
      case "failure":
        return element("div", "entry fails", this.failureText(entry, alone));
      case "storage":
        return element("div", "entry", `storage ${entry.block}`);
      case "release":
        return element("div", "entry", `release storage ${entry.block}`);
      case "return": {
        const library = this.record.entries[entry.closes]?.library;
        return element(
          "div",
          "entry",
          library && element("span", `library ${library}`, library),
          library && " ",
          this.name(entry.name),
          element("span", "result", ` returns ${this.resultText(entry)}`),
        );
      }
      default:
        return element(
          "div",
          "entry",
          element("span", `library ${entry.library || ""}`, entry.library || ""),
          " ",
          this.name(entry.name),
          ...this.callDetail(entry),
          this.result(entry, end),
        );
    }
  }

  // An entry as plain words, for the reader stepping through a run.
  describe(entry) {
    return this.line(entry, this.record.count, entry.kind === "failure").textContent;
  }

  // What an entry happens inside, in words: the calls and the procedures
  // handling messages, outermost first; those before the entry numbered
  // start only.
  chain(entry, start = Infinity) {
    return this.record
      .ancestors(entry)
      .filter((each) => each.number < start)
      .map((each) =>
        each.kind === "message"
          ? `${this.handler(each)} handling ${this.messageName(each)}`
          : each.name,
      );
  }

  // An entry's item, which names the entry and what it happens inside by
  // their numbers (and a return the entry it closes, a call the return the
  // line shows), so that a reader's tools and the page's test can hold the
  // layout to the record.
  item(entry, end, alone, inside) {
    const item = element("li", entry.kind, this.line(entry, end, alone));
    item.dataset.number = entry.number;
    item.dataset.parent = entry.parent;
    if (entry.kind === "return") item.dataset.closes = entry.closes;
    else if (!alone && entry.returned && entry.returned.number < end)
      item.dataset.returned = entry.returned.number;
    if (inside.length) {
      const list = element("ul");
      for (const child of inside) list.append(child);
      item.append(list);
    }
    return item;
  }

  // ---- Calls too: every entry, each inside what it happens inside.

  callItem(entry, end) {
    const inside = [];
    for (const child of entry.children) {
      if (child.number >= end) break;
      inside.push(this.callItem(child, end));
    }
    return this.item(entry, end, false, inside);
  }

  // ---- Messages only: each message inside the message during whose handling
  // it came; and the chosen failure, which is never left out.

  shownAlone(entry) {
    return entry.kind === "message" || entry.kind === "failure";
  }

  messageItems(entry, start, end) {
    const found = [];
    for (const child of entry.children) {
      if (child.number >= end) break;
      if (this.shownAlone(child)) found.push(this.messageItem(child, start, end));
      else found.push(...this.messageItems(child, start, end));
    }
    return found;
  }

  messageItem(entry, start, end) {
    return this.item(entry, end, true, this.messageItems(entry, start, end));
  }

  // The nearest ancestor that "Messages only" shows, or null.
  shownAncestor(entry) {
    for (let parent = this.record.parentOf(entry); parent; parent = this.record.parentOf(parent))
      if (this.shownAlone(parent)) return parent;
    return null;
  }

  // ---- A group: the entries from its start to the next group's, those
  // whose call or message began earlier under a line that says what they
  // happen inside, and the returns of earlier calls.

  group(index, view) {
    const start = this.record.groups[index].start;
    const end = this.record.groupEnd(index);
    const list = element("ul", "tree");
    // The calls and messages of earlier groups an entry happens inside, said
    // once for the entries that follow inside the same.
    let context = "";
    const withContext = (entry) => {
      const chain = this.chain(entry, start).join(" › ");
      if (chain && chain !== context) list.append(element("li", "context", `inside ${chain}:`));
      context = chain;
    };
    for (let number = start; number < end; ++number) {
      const entry = this.record.entries[number];
      if (view === "calls") {
        if (entry.kind === "return") {
          if (entry.closes >= start) continue;
          withContext(entry);
          list.append(this.item(entry, end, false, []));
        } else if (entry.parent < start) {
          withContext(entry);
          list.append(this.callItem(entry, end));
        }
        continue;
      }
      if (!this.shownAlone(entry)) continue;
      const shown = this.shownAncestor(entry);
      if (shown && shown.number >= start) continue;
      withContext(entry);
      list.append(this.messageItem(entry, start, end));
    }
    return list;
  }
}

// ---------------------------------------------------------------------------
// The list of groups on the page.

// Keeps the list of groups on screen for the run shown: each group is drawn
// once it comes, and again while it grows; on a change of view the groups in
// sight are drawn at once, with the reader's place kept, and the others as
// they come into sight. The list follows the newest group only while the
// reader has not scrolled away from its end.
export class RecordList {
  constructor(list) {
    this.list = list;
    this.record = null;
    this.view = null;
    this.shown = "messages";
    this.following = true;
    this.scrolling = false;
    this.settledTop = 0;
    this.next = null;
    this.observer = new IntersectionObserver(
      (seen) => {
        for (const each of seen) if (each.isIntersecting) this.refresh(each.target);
      },
      { root: list, rootMargin: "100% 0px" },
    );
    list.addEventListener("scroll", () => {
      if (Math.abs(list.scrollTop - this.settledTop) > 1) this.following = this.atEnd();
    });
    // A copy takes the words of every group the selection holds, in the view
    // shown: the groups not yet drawn again are drawn first.
    list.addEventListener("copy", () => {
      const selection = document.getSelection();
      if (!selection.rangeCount) return;
      const range = selection.getRangeAt(0);
      for (const item of list.children)
        if (
          item.drawn !== this.shown &&
          selection.containsNode(item, true) &&
          !item.contains(range.startContainer) &&
          !item.contains(range.endContainer)
        )
          this.draw(item);
    });
  }

  atEnd() {
    return this.list.scrollTop + this.list.clientHeight >= this.list.scrollHeight - 4;
  }

  settle(top) {
    this.list.scrollTop = top;
    this.settledTop = this.list.scrollTop;
  }

  // A new run: its record and how it is said.
  begin(record, view) {
    this.record = record;
    this.view = view;
    this.following = true;
    this.next = null;
    this.observer.disconnect();
    this.list.replaceChildren();
  }

  draw(item) {
    const index = Number(item.dataset.group);
    const group = this.record.groups[index];
    const heading = element("h3", null, group.title);
    item.replaceChildren(heading, this.view.group(index, this.shown));
    item.dataset.start = group.start;
    item.dataset.end = this.record.groupEnd(index);
    if (group.note) item.append(element("p", "note", group.note));
    item.drawn = this.shown;
    if (this.next !== null) {
      const next = item.querySelector(`li[data-number="${this.next}"]`);
      if (next) {
        next.classList.add("next");
        next.setAttribute("aria-current", "step");
      }
    }
  }

  // Draws a group in the view shown, if it is drawn in the other. One that
  // begins above the list's view, drawn as it comes near, changes its
  // height: what follows it stays where the reader sees it.
  refresh(item) {
    if (item.drawn === this.shown) return;
    const after = item.nextElementSibling;
    const above = after && item.getBoundingClientRect().top < this.list.getBoundingClientRect().top;
    const before = above && after.getBoundingClientRect().top;
    this.draw(item);
    if (above) this.settle(this.list.scrollTop + after.getBoundingClientRect().top - before);
  }

  // Draws the groups that came since the last time, and the newest again,
  // which may have grown; new groups are marked so, and no other.
  update() {
    const groups = this.record.groups;
    const items = this.list.children;
    const from = Math.max(items.length - 1, 0);
    for (let index = from; index < groups.length; ++index) {
      let item = items[index];
      if (!item) {
        item = element("li", "group new");
        item.dataset.group = index;
        this.list.append(item);
        this.observer.observe(item);
        item.addEventListener("animationend", () => item.classList.remove("new"), { once: true });
      }
      this.draw(item);
    }
    // Once for the frame, however many updates came before it.
    if (this.following && !this.scrolling) {
      this.scrolling = true;
      requestAnimationFrame(() => {
        this.scrolling = false;
        if (this.following) this.settle(this.list.scrollHeight);
      });
    }
  }

  // The entry the program stands before, marked where it is drawn; null when
  // it stands before none.
  markNext(number) {
    for (const old of this.list.querySelectorAll("li.next")) {
      old.classList.remove("next");
      old.removeAttribute("aria-current");
    }
    this.next = number;
    if (number === null) return;
    const next = this.list.querySelector(`li[data-number="${number}"]`);
    if (!next) return;
    next.classList.add("next");
    next.setAttribute("aria-current", "step");
    if (!this.following) return;
    // Into the list's sight, leaving the page where the reader has it.
    const line = next.querySelector(".entry").getBoundingClientRect();
    const view = this.list.getBoundingClientRect();
    const by = Math.max(line.bottom - view.bottom, 0) || Math.min(line.top - view.top, 0);
    if (by) this.settle(this.list.scrollTop + by);
  }

  // What the reader sees: the entry lines in the list's view, each with how
  // far below the list's top it lies, and the first group in sight.
  place() {
    const view = this.list.getBoundingClientRect();
    const seen = this.itemsInSight();
    if (!seen.length) return null;
    const lines = [];
    for (const item of seen)
      for (const line of item.querySelectorAll("li[data-number] > .entry")) {
        const box = line.getBoundingClientRect();
        if (box.bottom > view.top && box.top < view.bottom)
          lines.push({
            item,
            number: line.parentElement.dataset.number,
            offset: box.top - view.top,
          });
      }
    return { lines, item: seen[0], offset: seen[0].getBoundingClientRect().top - view.top };
  }

  // The groups in sight, found by halving: they lie in order.
  itemsInSight() {
    const items = this.list.children;
    const view = this.list.getBoundingClientRect();
    let low = 0;
    let high = items.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (items[middle].getBoundingClientRect().bottom <= view.top) low = middle + 1;
      else high = middle;
    }
    const seen = [];
    for (let index = low; index < items.length; ++index) {
      if (items[index].getBoundingClientRect().top >= view.bottom) break;
      seen.push(items[index]);
    }
    return seen;
  }

  // Shows the other view: the groups in sight are drawn again at once, and
  // the first entry in sight that this view shows stays where it was; with
  // none, the first group in sight.
  setView(shown) {
    if (shown === this.shown) return;
    const place = this.place();
    this.shown = shown;
    if (!this.record) return;
    for (const item of this.itemsInSight()) this.draw(item);
    if (!place) return;
    let anchor = place.item;
    let offset = place.offset;
    for (const line of place.lines) {
      const found = line.item.querySelector(`li[data-number="${line.number}"] > .entry`);
      if (found) {
        anchor = found;
        offset = line.offset;
        break;
      }
    }
    const top = this.list.getBoundingClientRect().top;
    this.settle(this.list.scrollTop + anchor.getBoundingClientRect().top - top - offset);
    // What came into sight now that the place moved.
    for (const item of this.itemsInSight()) this.refresh(item);
    this.following = this.atEnd();
  }
}
