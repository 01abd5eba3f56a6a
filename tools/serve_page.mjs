// Serves the built page (a folder) on this machine only, at 127.0.0.1, and
// prints its address as its first line of output. The port is the one asked
// for, or any free one with --port 0 or where the one asked for is taken; the
// server runs until it is stopped.
//
//   node serve_page.mjs FOLDER [--port N]
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";

const [folder, option, value] = process.argv.slice(2);
if (!folder || (option !== undefined && option !== "--port")) {
  console.error("usage: node serve_page.mjs FOLDER [--port N]");
  process.exit(2);
}
const port = option === "--port" ? Number(value) : 0;
const root = normalize(folder);

// A module's WebAssembly is compiled while it streams in only when served as
// application/wasm. The guide is Markdown, shown as text.
const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".md": "text/plain; charset=utf-8",
};

// The file a request names inside the folder, or null.
function FileOf(request) {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  } catch {
    return null;
  }
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  return path.endsWith("/") ? join(file, "index.html") : file;
}

const server = createServer((request, response) => {
  const file = FileOf(request);
  let size = null;
  try {
    if (file !== null && statSync(file).isFile()) size = statSync(file).size;
  } catch {}
  if (size === null || (request.method !== "GET" && request.method !== "HEAD")) {
    response.writeHead(size === null ? 404 : 405, { "Content-Type": "text/plain" });
    response.end(size === null ? "not found\n" : "only GET and HEAD\n");
    return;
  }
  response.writeHead(200, {
    "Content-Type": TYPES[extname(file)] || "application/octet-stream",
    "Content-Length": size,
    // A rebuilt page shows at once.
    "Cache-Control": "no-store",
  });
  if (request.method === "HEAD") response.end();
  else createReadStream(file).pipe(response);
});
server.on("error", (error) => {
  if (error.code !== "EADDRINUSE" || port === 0) throw error;
  // The guide's links into the page name the port asked for.
  console.error(`Port ${port} is taken: the page is served on another, which the guide's links`);
  console.error("into the page do not reach.");
  server.listen(0, "127.0.0.1");
});
server.on("listening", () => console.log(`http://127.0.0.1:${server.address().port}/`));
server.listen(port, "127.0.0.1");
