// The page's side of the browser host (browser.cpp declares each function):
// each hands what the program's run shows, or asks what the reader does, to
// Module.host, which the page gives the module it makes for each run
// (web/page.js). The link takes this file with --js-library; the functions
// that wait for the reader are named in ASYNCIFY_IMPORTS
// (platform/CMakeLists.txt), and wait through Asyncify.handleAsync. The
// library is read as Emscripten 3.1 reads one: each function written with
// `function`, not as an arrow.
mergeInto(LibraryManager.library, {
  standin_name_value: function (list, value, name, className) {
    Module.host.nameValue(
      UTF8ToString(list),
      value,
      UTF8ToString(name),
      className ? UTF8ToString(className) : null,
    );
  },

  standin_failure_choice: function (choice, key, label) {
    Module.host.failureChoice(choice, UTF8ToString(key), UTF8ToString(label));
  },

  standin_chosen_failure: function () {
    return Module.host.chosenFailure();
  },

  // An entry of the record, field by field as Entry in platform/driver.h
  // describes them, its kind by its place in Entry::Kind; numbers that may
  // not fit 32 bits come as doubles, and unsigned ones are given back whole
  // with >>> 0. True when the page wants the program to pause before the
  // entry goes on.
  standin_entry: function (
    number,
    kind,
    parent,
    closes,
    name,
    library,
    window,
    className,
    programProcedure,
    message,
    wParam,
    lParam,
    hasArgument,
    argument,
    details,
    result,
    handle,
    block,
  ) {
    const pause = Module.host.entry({
      number,
      kind: ["call", "message", "return", "storage", "release", "failure"][kind],
      parent,
      closes,
      name: UTF8ToString(name),
      library: library ? UTF8ToString(library) : null,
      window: window >>> 0,
      className: UTF8ToString(className),
      programProcedure: programProcedure !== 0,
      message: message >>> 0,
      wParam: wParam >>> 0,
      lParam,
      argument: hasArgument ? argument : null,
      details: UTF8ToString(details),
      result,
      handle: handle !== 0,
      block,
    });
    return pause ? 1 : 0;
  },

  standin_pause: function () {
    return Asyncify.handleAsync(() => Module.host.pause());
  },

  standin_window: function (caption, rgba, width, height) {
    Module.host.window(
      UTF8ToString(caption),
      HEAPU8.slice(rgba, rgba + 4 * width * height),
      width,
      height,
    );
  },

  standin_no_window: function () {
    Module.host.noWindow();
  },

  standin_child: function (handle, className, text, left, top, right, bottom) {
    Module.host.child(
      handle >>> 0,
      UTF8ToString(className),
      UTF8ToString(text),
      left,
      top,
      right,
      bottom,
    );
  },

  // The reader's next action: its kind, and two numbers that go with it (a
  // click's point, a key's window and virtual key).
  standin_next_action: function (first, second) {
    return Asyncify.handleAsync(async () => {
      const action = await Module.host.nextAction();
      HEAP32[first >> 2] = action.first;
      HEAP32[second >> 2] = action.second;
      return action.kind;
    });
  },

  standin_message_box: function (caption, text, icon) {
    return Asyncify.handleAsync(() =>
      Module.host.messageBox(UTF8ToString(caption), UTF8ToString(text), UTF8ToString(icon)),
    );
  },

  standin_exit: function (code) {
    Module.host.exit(code >>> 0);
  },
});
