#!/usr/bin/env python3
"""Lists the functions in app/ and ui/ whose body is longer than the limit and fails when there is one.

A function is found by its body: an opening brace at the end of a line that is not a class, struct, enum,
namespace or initialiser, closed by the brace that matches it. Lambdas and blocks inside a function count
towards the function that holds them. Comments, strings and character literals are blanked first, so braces
inside them do not count.
"""
import re
import subprocess
import sys
from pathlib import Path

LIMIT = 100
FOLDERS = ("app", "ui")
NOT_A_FUNCTION = re.compile(r"\b(class|struct|enum|union|namespace)\b|=\s*$|^\s*(extern\s+\"C\"\s*)?$")


def blank_comments_and_literals(text):
    """Replaces comments, strings and character literals by spaces, keeping the line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def long_functions(path, text, limit=LIMIT):
    """(path, first line, line count, head) of every function body longer than limit lines."""
    lines = blank_comments_and_literals(text).split("\n")
    found = []
    depth = 0
    start = None  # (line index, depth before it) of the function being read
    for index, line in enumerate(lines):
        for column, c in enumerate(line):
            if c == "{":
                if start is None:
                    head = (lines[index - 1] + " " if column == len(line.rstrip()) - 1 and not line[:column].strip()
                            else "") + line[:column]
                    if not NOT_A_FUNCTION.search(head) and ")" in head:
                        start = (index, depth)
                depth += 1
            elif c == "}":
                depth -= 1
                if start is not None and depth == start[1]:
                    length = index - start[0] + 1
                    if length > limit:
                        found.append((path, start[0] + 1, length, text.split("\n")[start[0]].strip()))
                    start = None
    return found


def tracked_sources(root):
    listed = subprocess.run(["git", "ls-files", *FOLDERS], cwd=root, capture_output=True, text=True, check=True)
    return [root / name for name in listed.stdout.split() if name.endswith((".cpp", ".h"))]


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    found = []
    for path in tracked_sources(root):
        found += long_functions(path.relative_to(root), path.read_text(encoding="utf-8", errors="replace"))
    for path, line, length, head in found:
        print(f"{path}:{line}: a function of {length} lines (at most {LIMIT}): {head}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
