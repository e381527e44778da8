#!/usr/bin/env python3
"""Checks the includes of the tracked sources: every include points down the layers, and no file reaches
itself again through its includes.

The rooms are layers: a room may include its own headers and those of the rooms listed after it in ALLOWED,
nothing else (an include never points up or sideways). tests/, bench/ and fuzz/ may include anything. Both
forms are read: "..." (a name without a folder is a neighbour in the same folder, one with a folder starts at
the source root) and <...> when the path starts with one of the rooms. A cycle between the project's files is
reported whatever the rooms, as the files of one cycle in include order.

Usage: check_includes.py [source root]   (default: the checkout this script lives in). Exit code 1 on any
finding, 2 when the tracked files cannot be listed.
"""
import re
import subprocess
import sys
from pathlib import Path

CORE = "core/device core/applist core/profile core/ini core/fileutil core/log platform text"
# from-room: the rooms it may include
ALLOWED = {
    "text": "",
    "platform": "text",
    "core/log": "platform text",
    "core/fileutil": "core/log platform text",
    "core/ini": "platform text",
    "core/profile": "core/ini core/fileutil core/log platform text",
    "core/device": "core/profile core/ini core/fileutil core/log platform text",
    "core/applist": "core/ini core/log platform text",
    "sim": CORE,
    "ui/toolkit": CORE,
    "ui/main": "ui/toolkit resources " + CORE,
    "ui/macro": "ui/toolkit resources " + CORE,
    "ui/launch": "ui/toolkit resources " + CORE,
    "app": "ui/main ui/macro ui/launch ui/toolkit sim resources " + CORE,
    "appsurvey": CORE,
    "service": CORE,
    "installer": CORE,
    "api": "sim " + CORE,
    "resources": "",
}
FREE = {"tests", "bench", "fuzz"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room(path):
    """core/ and ui/ are divided into their sub-folders, every other top folder is one room."""
    parts = path.split("/")
    if parts[0] in ("core", "ui") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def names_project_header(target):
    """An angle-bracket include is ours when its path starts with a room (or a free folder)."""
    return "/" in target and (room(target) in ALLOWED or room(target) in FREE)


def tracked_sources(root):
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "*.cpp", "*.h", "*.c", "*.rc"],
                            capture_output=True, check=True)
    return [name for name in listed.stdout.decode().split("\0") if name]


def includes_of(root, name):
    """(line number, quoted?, target as written) of each include line of one file."""
    try:
        text = (root / name).read_text(encoding="utf-8", errors="replace")
    except OSError as error:
        print(f"check-includes: {name}: cannot be read: {error}")
        return None
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            found.append((number, match.group(1) == '"', match.group(2)))
    return found


def resolve(name, quoted, target):
    """The path from the source root an include names, or None when it is not one of ours."""
    if quoted:
        if "/" not in target:
            folder = name.rsplit("/", 1)[0] if "/" in name else ""
            return f"{folder}/{target}" if folder else target
        return target
    return target if names_project_header(target) else None


def find_cycles(edges):
    """Every strongly connected component of more than one file (or a file including itself), each given
    as one cycle through its files in include order (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.add(member)
                    if member == node:
                        break
                if len(members) > 1 or node in edges.get(node, ()):
                    components.append(members)
    return [cycle_through(members, edges) for members in components]


def cycle_through(members, edges):
    """One closed walk from the component's first file back to it, found breadth first inside the component."""
    first = min(members)
    previous = {}
    queue = [first]
    while queue:
        node = queue.pop(0)
        for child in sorted(edges.get(node, ())):
            if child not in members:
                continue
            if child == first:
                path = [node]
                while path[-1] != first:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [first]
            if child not in previous:
                previous[child] = node
                queue.append(child)
    return [first, first]


def main(argv):
    root = Path(argv[1]).resolve() if len(argv) > 1 else Path(__file__).resolve().parent.parent
    try:
        names = tracked_sources(root)
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"check-includes: cannot list the tracked sources of {root}: {error}")
        return 2
    known = set(names)
    edges = {}
    bad = 0
    for name in names:
        found = includes_of(root, name)
        if found is None:
            bad += 1
            continue
        source = room(name)
        for number, quoted, target in found:
            path = resolve(name, quoted, target)
            if path is None:
                continue
            if path in known:
                edges.setdefault(name, set()).add(path)
            if source in FREE:
                continue
            to = room(path)
            if to == source:
                continue
            if source not in ALLOWED or to not in ALLOWED[source].split():
                shown = f'"{target}"' if quoted else f"<{target}>"
                print(f"check-includes: {name}:{number}: {source} may not include {shown} ({to})")
                bad += 1
    for cycle in find_cycles(edges):
        print("check-includes: include cycle: " + " -> ".join(cycle))
        bad += 1
    if bad == 0:
        print("check-includes: every include points down, no include cycle")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
