// Markdown rules for what rewrapping a paragraph breaks and the stock rules
// miss: a list item or heading pulled into the text before it, a list item's
// continuation line that lost its indent, and a figure's image or caption
// merged with the text around it. The stock rules catch the other direction,
// a line that now starts with a list marker or "#" (MD032, MD022).

// The tokens of a tree, depth first; the contents of an HTML block are HTML,
// not Markdown, and are left out.
function* Walk(tokens) {
  for (const token of tokens) {
    yield token;
    if (token.type !== "htmlFlow") {
      yield* Walk(token.children);
    }
  }
}

function Paragraphs(params) {
  return [...Walk(params.parsers.micromark.tokens)].filter((token) => token.type === "paragraph");
}

function InList(token) {
  for (let parent = token.parent; parent; parent = parent.parent) {
    if (parent.type === "listOrdered" || parent.type === "listUnordered") {
      return true;
    }
  }
  return false;
}

// The paragraph's text as its lines joined by "\n", with each code span
// replaced by "x"s, which stand for a word, and inline HTML and quote markers
// by spaces, so that neither a " - " in code nor a ">" reads as Markdown. Each
// character keeps its place, and Place() turns an index back into a line and
// column.
function Masked(paragraph, lines) {
  const rows = [];
  for (let line = paragraph.startLine; line <= paragraph.endLine; ++line) {
    rows.push(Array.from(lines[line - 1]));
  }
  const Fill = (token, character) => {
    for (let line = token.startLine; line <= token.endLine; ++line) {
      const row = rows[line - paragraph.startLine];
      const from = line === token.startLine ? token.startColumn - 1 : 0;
      const to = line === token.endLine ? token.endColumn - 1 : row.length;
      row.fill(character, from, to);
    }
  };
  for (const token of Walk(paragraph.children)) {
    if (token.type === "codeText") {
      Fill(token, "x");
    } else if (token.type === "htmlText" || token.type === "blockQuotePrefix") {
      Fill(token, " ");
    }
  }
  rows[0].fill(" ", 0, paragraph.startColumn - 1);
  const text = rows.map((row) => row.join("")).join("\n");
  const Place = (index) => {
    const before = text.slice(0, index).split("\n");
    return { lineNumber: paragraph.startLine + before.length - 1, column: before.at(-1).length + 1 };
  };
  return { text, Place };
}

// The end of a sentence or clause, then a list marker ("-", "*", "+", "1.",
// "1)") or a heading's "#"s with a space after: what a rewrap makes of a line
// break before a list item or heading. A minus in a formula ("w - 1") follows
// an operand, not a full stop or colon.
const markerAfterSentence = /[.:;!?][*_]*\s+((?:[-*+]|\d{1,9}[.)]|#{1,6})\s+\S)/g;

const mergedBlock = {
  names: ["merged-block"],
  description:
    "A list item or heading merged into the text before it: start it on a line of its own",
  tags: ["rewrap"],
  parser: "micromark",
  function: (params, onError) => {
    for (const paragraph of Paragraphs(params)) {
      const { text, Place } = Masked(paragraph, params.lines);
      for (const match of text.matchAll(markerAfterSentence)) {
        const { lineNumber, column } = Place(match.index + match[0].length - match[1].length);
        const marker = match[1].split(/\s/)[0];
        onError({
          lineNumber,
          detail: `"${marker}" continues the line instead of starting one`,
          context: params.lines[lineNumber - 1].trim(),
          range: [column, marker.length],
        });
      }
    }
  },
};

// What stands at the start of a paragraph's continuation line before its
// text: the list items' indents, and quote markers where the list is quoted.
const prefixTypes = ["listItemIndent", "linePrefix", "blockQuotePrefix"];

const lazyContinuation = {
  names: ["lazy-continuation"],
  description:
    "A continuation line of a list item is not indented to the item's text: indent it (--fix)",
  tags: ["rewrap"],
  parser: "micromark",
  function: (params, onError) => {
    for (const paragraph of Paragraphs(params).filter(InList)) {
      const children = paragraph.children;
      for (let i = 0; i < children.length; ++i) {
        if (children[i].type !== "lineEnding") {
          continue;
        }
        let j = i + 1;
        while (j < children.length && prefixTypes.includes(children[j].type)) {
          ++j;
        }
        const first = children[j];
        if (first && first.startColumn < paragraph.startColumn) {
          onError({
            lineNumber: first.startLine,
            detail: `starts at column ${first.startColumn}, its first line at ${paragraph.startColumn}`,
            context: params.lines[first.startLine - 1].trim(),
            fixInfo: {
              editColumn: first.startColumn,
              insertText: " ".repeat(paragraph.startColumn - first.startColumn),
            },
          });
        }
      }
    }
  },
};

const captionStart = /^Figure \d+\./;
// What a paragraph may hold beside an image or a caption: line ends, and
// comments, which show nothing.
const blank = ["lineEnding", "whitespace", "htmlText"];

const figureAlone = {
  names: ["figure-alone"],
  description:
    "A figure's image or its caption *Figure N. ...* shares a paragraph with other text: " +
    "give it a paragraph of its own",
  tags: ["rewrap"],
  parser: "micromark",
  function: (params, onError) => {
    for (const paragraph of Paragraphs(params)) {
      const parts = paragraph.children.filter((token) => !blank.includes(token.type));
      const caption = parts.find(
        (token) => token.type === "emphasis" && captionStart.test(token.text.slice(1)),
      );
      const images = parts.filter((token) => token.type === "image");
      if (caption && parts.length > 1) {
        onError({
          lineNumber: caption.startLine,
          detail: "the caption",
          context: params.lines[caption.startLine - 1].trim(),
        });
      } else if (images.length > 0 && images.length < parts.length) {
        onError({
          lineNumber: images[0].startLine,
          detail: "the image",
          context: params.lines[images[0].startLine - 1].trim(),
        });
      }
    }
  },
};

module.exports = [mergedBlock, lazyContinuation, figureAlone];
