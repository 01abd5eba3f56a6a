// The runtime's own storage, for the page's module (browser.cpp): the link
// wraps malloc and free to record the program's storage, which hides them
// from the runtime's JavaScript, so it takes its blocks from the allocator
// under its other names.
var _malloc = (size) => _emscripten_builtin_malloc(size);
var _free = (pointer) => _emscripten_builtin_free(pointer);
