// The stand-in's record of a run, as a tree, shown a group for each thing the
// reader does. platform/driver.h, above Calls(), says what its entries are.
//
// The tree is the one the guide's diagram is drawn from
// (tools/make_message_diagram.cpp): an entry that closes a call takes what
// came after the call inside it. While a run waits, a message has not
// returned yet, nor has the call it arrived inside; a message is shown inside
// the last call made before it, which is the call that sent it, so that what
// is open already nests as it will once it closes.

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

function makeNode(index, text, library) {
  const words = text.split(" ");
  const kind =
    words[1] === "gets"
      ? "message"
      : text === "(fails)"
        ? "fails"
        : words[0] === "storage" || text.startsWith("release storage ")
          ? "storage"
          : "call";
  return { index, text, words, kind, library, children: [], result: undefined, closeIndex: -1 };
}

export class Record {
  constructor() {
    this.root = { kind: "root", children: [], index: -1 };
    this.stack = [this.root];
    this.parents = new Map();
    this.count = 0;
    // Each group: its title and the index of its first entry.
    this.groups = [];
  }

  startGroup(title) {
    this.groups.push({ title, start: this.count });
  }

  add(text, library) {
    const index = this.count++;
    const words = text.split(" ");
    if (words[1] === "returns") {
      this.close(words[0], words.slice(2).join(" "), index);
      return;
    }
    const node = makeNode(index, text, library);
    if (node.kind === "message") this.openCallBefore();
    this.append(this.top(), node);
    if (node.kind === "message") this.stack.push(node);
  }

  top() {
    return this.stack[this.stack.length - 1];
  }

  append(parent, node) {
    parent.children.push(node);
    this.parents.set(node, parent);
  }

  // The call a message arrives in: the last one made before it that has not
  // returned, which takes what came after it.
  openCallBefore() {
    const top = this.top();
    for (let i = top.children.length - 1; i >= 0; --i) {
      const candidate = top.children[i];
      if (candidate.kind === "message") return;
      if (candidate.kind !== "call" || candidate.result !== undefined) continue;
      this.takeInside(top, i);
      this.stack.push(candidate);
      return;
    }
  }

  // The node at position i of parent takes its later siblings inside it.
  takeInside(parent, i) {
    const node = parent.children[i];
    for (const later of parent.children.splice(i + 1)) this.append(node, later);
  }

  close(name, result, index) {
    for (;;) {
      const top = this.top();
      if (top !== this.root && top.words[0] === name) {
        top.result = result;
        top.closeIndex = index;
        this.stack.pop();
        return;
      }
      for (let i = top.children.length - 1; i >= 0; --i) {
        const node = top.children[i];
        if (node.kind === "call" && node.words[0] === name && node.result === undefined) {
          this.takeInside(top, i);
          node.result = result;
          node.closeIndex = index;
          return;
        }
      }
      // A call that looked open has not returned after all.
      if (top.kind === "call") {
        this.stack.pop();
        continue;
      }
      const stray = makeNode(index, `${name} returns ${result}`, null);
      stray.kind = "stray";
      this.append(top, stray);
      return;
    }
  }

  // The nodes of a group: those that start in it and whose parent started
  // earlier, and the earlier calls that return in it. Children come in the
  // order of the record, and a node that returned before the group holds
  // nothing of it.
  groupNodes(group) {
    const end = this.groupEnd(group);
    const inGroup = (index) => index >= group.start && index < end;
    const found = [];
    const visit = (node) => {
      for (const child of node.children) {
        if (child.index >= end) break;
        if (child.closeIndex >= 0 && child.closeIndex < group.start) continue;
        if (inGroup(child.index) && !inGroup(node.index))
          found.push({ node: child, at: child.index });
        else if (!inGroup(child.index) && inGroup(child.closeIndex))
          found.push({ node: child, at: child.closeIndex, returnOnly: true });
        visit(child);
      }
    };
    visit(this.root);
    return found.sort((a, b) => a.at - b.at);
  }

  groupEnd(group) {
    const next = this.groups[this.groups.indexOf(group) + 1];
    return next ? next.start : this.count;
  }

  parentOf(node) {
    return this.parents.get(node);
  }

  // The calls and messages a node lies inside, outermost first.
  ancestors(node) {
    const chain = [];
    let parent = this.parentOf(node);
    while (parent && parent !== this.root) {
      chain.unshift(parent);
      parent = this.parentOf(parent);
    }
    return chain;
  }
}

// ---------------------------------------------------------------------------
// Showing it.

function element(tag, className, ...content) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  for (const part of content) if (part !== null && part !== undefined) made.append(part);
  return made;
}

// What the page knows to show a record: the names, the guide's links, the
// child windows the run has shown, by handle as a WM_COMMAND's lParam gives it.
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

  controlLabel(handle) {
    const control = this.controls.get(handle);
    return control ? `the ${control.className} “${control.text}”` : `window ${handle}`;
  }

  messageName(node) {
    return this.names.message(Number(node.words[2]));
  }

  // What a message carries, where the page can say it in words.
  messageDetail(node) {
    const name = this.messageName(node);
    const wParam = Number(node.words[3]);
    const lParam = Number(node.words[4]);
    if (name === "WM_COMMAND") {
      const control = this.controls.get(lParam);
      const notification = control
        ? this.names.name("notification", wParam >>> 16, control.className)
        : null;
      return `${notification || `notification ${wParam >>> 16}`} from ${this.controlLabel(lParam)}`;
    }
    if (name === "WM_SYSCOMMAND")
      return this.names.name("systemCommand", wParam & 0xfff0) || `${wParam}`;
    return wParam === 0 && lParam === 0 ? "" : `wParam ${wParam}, lParam ${lParam}`;
  }

  // The call a message arrived inside, in words.
  where(node) {
    const parent = this.record.parentOf(node);
    if (!parent || parent.kind !== "call") return "";
    if (parent.words[0] === "DispatchMessageA")
      return parent.words[1] === node.words[2]
        ? "from the queue"
        : `sent during the dispatch of ${this.names.message(Number(parent.words[1]))}`;
    return `sent inside ${parent.words[0]}`;
  }

  callDetail(node) {
    const [name, ...rest] = node.words;
    const first = Number(rest[0]);
    if (name === "DispatchMessageA" || name === "DefWindowProcA")
      return [" ", this.name(this.names.message(first))];
    if (name === "ShowWindow")
      return [" ", this.name(this.names.name("showCommand", first) || rest[0])];
    if (name === "ExitProcess")
      return [` ${rest[0]} (0x${first.toString(16).toUpperCase().padStart(8, "0")})`];
    return rest.length ? [" ", element("span", "detail", rest.join(" "))] : [];
  }

  result(node) {
    if (node.result === undefined) return null;
    return element("span", "result", ` returns ${node.result}`);
  }

  // A message's line: its name, what it carries, where it came from, and
  // what else the view adds (the result, with the calls).
  messageEntry(node, ...more) {
    const detail = this.messageDetail(node);
    const where = this.where(node);
    return element(
      "div",
      "entry",
      this.name(this.messageName(node)),
      detail && element("span", "detail", ` ${detail}`),
      where && element("span", "where", ` (${where})`),
      ...more,
    );
  }

  // ---- Calls too: every entry.

  callItem(node) {
    const item = element("li", node.kind);
    if (node.kind === "message") {
      item.append(this.messageEntry(node, this.result(node)));
    } else if (node.kind === "fails") {
      item.append(element("div", "entry fails", "(fails): here is the failure you chose"));
    } else if (node.kind === "storage" || node.kind === "stray") {
      item.append(element("div", "entry", node.text));
    } else {
      item.append(
        element(
          "div",
          "entry",
          element("span", `library ${node.library || ""}`, node.library || ""),
          this.name(node.words[0]),
          ...this.callDetail(node),
          this.result(node),
        ),
      );
    }
    const inside = node.children.filter((child) => this.shown(child));
    if (inside.length) {
      const list = element("ul");
      for (const child of inside) list.append(this.callItem(child));
      item.append(list);
    }
    return item;
  }

  // ---- Messages only: the messages the program's window procedure gets,
  // and those the queue hands to a control, whose own procedure is the
  // system's; each inside the message during whose handling it came.

  // The dispatch of a message to a control: its own procedure is the system's,
  // and records nothing.
  isControlDispatch(node) {
    return (
      node.kind === "call" &&
      node.words[0] === "DispatchMessageA" &&
      !node.children.some((child) => child.kind === "message" && child.words[2] === node.words[1])
    );
  }

  messagesWithin(node) {
    const found = [];
    for (const child of node.children.filter((each) => this.shown(each))) {
      if (child.kind === "message" || this.isControlDispatch(child)) found.push(child);
      else if (child.kind === "call") found.push(...this.messagesWithin(child));
    }
    return found;
  }

  messageItem(node, group) {
    const item = element("li", "message");
    if (node.kind === "message") {
      item.append(this.messageEntry(node));
    } else {
      // The record does not say which control; the page knows the one the
      // reader clicked, and a window with one control.
      const only = this.controls.size === 1 ? [...this.controls.values()][0] : null;
      const target = group.target
        ? `the ${group.target}`
        : only
          ? `the ${only.className} “${only.text}”`
          : "a control";
      item.append(
        element(
          "div",
          "entry",
          this.name(this.names.message(Number(node.words[1]))),
          element("span", "where", ` (from the queue, to ${target})`),
        ),
      );
    }
    const inside = this.messagesWithin(node);
    if (inside.length) {
      const list = element("ul");
      for (const child of inside) list.append(this.messageItem(child, group));
      item.append(list);
    }
    return item;
  }

  // ---- A group.

  context(node) {
    const chain = this.record.ancestors(node);
    if (!chain.length) return null;
    const names = chain.map((each) =>
      each.kind === "message" ? this.messageName(each) : each.words[0],
    );
    return element("li", "context", `inside ${names.join(" › ")}:`);
  }

  // Whether a node belongs to the group being shown: what came later shows
  // in its own group.
  shown(node) {
    return node.index >= this.range.start && node.index < this.range.end;
  }

  group(group, view) {
    this.range = { start: group.start, end: this.record.groupEnd(group) };
    const list = element("ul", "tree");
    for (const { node, returnOnly } of this.record.groupNodes(group)) {
      if (returnOnly) {
        if (view === "calls")
          list.append(
            element(
              "li",
              "call",
              element("div", "entry", this.name(node.words[0]), this.result(node)),
            ),
          );
        continue;
      }
      if (view === "calls") {
        list.append(...[this.context(node), this.callItem(node)].filter(Boolean));
        continue;
      }
      const isMessage = node.kind === "message" || this.isControlDispatch(node);
      const messages = isMessage ? [node] : this.messagesWithin(node);
      if (messages.length) list.append(...[this.context(node)].filter(Boolean));
      for (const message of messages) list.append(this.messageItem(message, group));
    }
    return list;
  }
}
