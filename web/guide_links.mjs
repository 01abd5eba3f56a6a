// Writes the page's links to the guide, as an ES module that page.js imports:
// each name the guide sets in a code span (a message, a call, a value), to
// the section where it first does so, which is where the guide explains it.
// The anchors are made as the code hosts make them, and as
// tests/docs/check_links.sh checks them.
//
//   node guide_links.mjs GUIDE.md GUIDE_URL OUTPUT.js
import { readFileSync, writeFileSync } from "node:fs";

const [guide, url, output] = process.argv.slice(2);
if (!output) {
  console.error("usage: node guide_links.mjs GUIDE.md GUIDE_URL OUTPUT.js");
  process.exit(2);
}

const links = {};
let anchor = null;
let fenced = false;
for (const line of readFileSync(guide, "utf8").split("\n")) {
  if (line.startsWith("```")) {
    fenced = !fenced;
    continue;
  }
  if (fenced) continue;
  const heading = /^#+ (.*)$/.exec(line);
  if (heading) {
    anchor = heading[1]
      .toLowerCase()
      .replace(/[^a-z0-9 _-]/g, "")
      .replace(/ /g, "-");
    continue;
  }
  for (const [, name] of line.matchAll(/`([A-Za-z_][A-Za-z0-9_]*)`/g))
    if (anchor !== null && !(name in links)) links[name] = `${url}#${anchor}`;
}
writeFileSync(
  output,
  "// Made by web/guide_links.mjs from the guide.\n" +
    `export default ${JSON.stringify(links, null, 2)};\n`,
);
