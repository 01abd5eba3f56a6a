// Loads the program's module for the page (page.js): its JavaScript,
// emboss.js, and its WebAssembly, emboss.wasm, compiled once and instantiated
// afresh for each run, so the program starts from zero, as in a new process.
// Where either cannot be had, the failure says why and what the reader can
// do; nothing that failed is kept, so trying again asks the server again.

// Why the program cannot run, and what the reader can do about it.
export class LoadFailure extends Error {
  constructor(why, todo, title = "The program could not start.") {
    super(why);
    this.todo = todo;
    this.title = title;
  }
}

const BUILD_IT =
  "If you serve the page yourself, build it first: scripts/run --browser builds it and serves " +
  "it. On a published page, try again in a minute.";

// How often loading failed: each retry asks under a new address or past the
// browser's cache.
let failures = 0;

function forget(error) {
  failures += 1;
  script = null;
  compiled = null;
  throw error;
}

// A file of the module, fetched; or why it could not be.
async function fetchFile(file) {
  let response;
  try {
    response = await fetch(new URL(file, import.meta.url), failures ? { cache: "reload" } : {});
  } catch (error) {
    throw new LoadFailure(
      `The browser could not fetch ${file} (${error.message}).`,
      "Check the connection to the site, then try again.",
    );
  }
  if (!response.ok)
    throw new LoadFailure(`The server answered HTTP ${response.status} for ${file}.`, BUILD_IT);
  return response;
}

// Why emboss.js did not load, from what the server sends for it.
async function scriptFailure(error) {
  let response;
  try {
    response = await fetchFile("emboss.js");
  } catch (failure) {
    return failure;
  }
  const type = response.headers.get("Content-Type") || "no content type";
  if (!/javascript|ecmascript/i.test(type))
    return new LoadFailure(
      `The server sent emboss.js as ${type}, and a browser runs a script only when it comes as ` +
        "text/javascript.",
      "Serve the page with a server that sends .js files as text/javascript, as " +
        "tools/serve_page.mjs does.",
    );
  return new LoadFailure(
    `This browser could not run emboss.js (${error.message}).`,
    "Open the page in a current browser; if you built it yourself, build it again.",
  );
}

// The module's factory, createEmboss. A failed import stays failed for its
// address, so a retry imports under a new one.
let script = null;
export function loadProgram() {
  if (typeof WebAssembly !== "object")
    return Promise.reject(
      new LoadFailure(
        "This browser does not run WebAssembly, or it is turned off.",
        "Open the page in a current browser, or allow WebAssembly for this site (some browsers " +
          "turn it off in their strictest security setting).",
      ),
    );
  script ??= import(failures ? `./emboss.js?attempt=${failures}` : "./emboss.js").then(
    (module) => module.default,
    async (error) => forget(await scriptFailure(error)),
  );
  return script;
}

let compiled = null;
function compileProgram() {
  compiled ??= fetchAndCompile().catch(forget);
  return compiled;
}

async function fetchAndCompile() {
  const response = await fetchFile("emboss.wasm");
  const bytes = response.clone();
  const broken = (error) =>
    new LoadFailure(
      `This browser could not compile emboss.wasm (${error.message}).`,
      `The file may be cut short, or not the one the page was built with. ${BUILD_IT}`,
    );
  // Compiled as it streams in when the server sends it as application/wasm;
  // sent as anything else, compileStreaming refuses it with a TypeError, and
  // its bytes compile all the same.
  if (typeof WebAssembly.compileStreaming === "function")
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (error) {
      if (!(error instanceof TypeError)) throw broken(error);
    }
  try {
    return await WebAssembly.compile(await bytes.arrayBuffer());
  } catch (error) {
    throw broken(error);
  }
}

// The module's instantiateWasm for one run: the compiled program, with the
// imports that run's emboss.js gives; a failure goes to `failed`.
export function instantiateWasm(failed) {
  return (imports, receive) => {
    compileProgram()
      .then((module) =>
        WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module),
          (error) =>
            forget(
              new LoadFailure(
                `emboss.wasm does not fit emboss.js (${error.message}).`,
                `The two come from different builds. ${BUILD_IT}`,
              ),
            ),
        ),
      )
      .catch(failed);
    return {};
  };
}
