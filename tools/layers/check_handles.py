#!/usr/bin/env python3
"""Fails when a header of the game holds an engine object by raw pointer.

Usage: check_handles.py [ROOT]   (ROOT defaults to the repository this script lives in)

An engine object (anything derived from Engine::Object: game objects, components, behaviours,
units, abilities) that a holder does not own is kept as Engine::Ref<T>, which reads null once the
object is destroyed; a raw pointer member would dangle. The check reads every class declaration
under engine/, src/ and content/ to learn which types derive from Object, then reports each member
of such a type declared as a plain pointer in a header of src/ or content/:

    Engine::Camera* camera = nullptr;     ->  path:line: ... hold it as Engine::Ref<Camera>

A member that must stay a pointer says why on its line with "// raw pointer: <reason>".
Pointers inside containers, function parameters and locals are not its business.
Prints one line per finding and exits 1 when there is any, 0 otherwise.
"""
import os
import re
import sys

DECLARING = ("engine/", "src/", "content/")
CHECKED = ("src/", "content/")
SKIP_DIRS = {"build", ".git", "node_modules", "third_party"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
OPT_OUT = "raw pointer:"

CLASS = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?:(?!:)([^{;]*)\{", re.S)
ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*([^;]+);")
MEMBER = re.compile(r"^\s*(?:const\s+)?(?:\w+::)*(\w+)\s*\*\s*(?:const\s+)?(\w+)\s*(?:=\s*nullptr\s*|\{\s*(?:nullptr)?\s*\})?;\s*$")
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)
LINE_COMMENT = re.compile(r"//[^\n]*")


def files_under(root, tops, suffixes):
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(suffixes):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def split_bases(text):
    """Base names of a base-clause, without access words, namespaces or template arguments."""
    names, depth, current = [], 0, ""
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif ch == "," and depth == 0:
            names.append(current)
            current = ""
            continue
        if depth == 0 and ch not in "<>":
            current += ch
    names.append(current)
    out = []
    for n in names:
        words = [w for w in n.split() if w not in ("public", "protected", "private", "virtual")]
        if words:
            out.append(words[-1].split("::")[-1])
    return out


def object_types(root):
    """Every class name that derives, directly or not, from Object."""
    bases = {}
    for path in files_under(root, DECLARING, SOURCE_SUFFIXES):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = LINE_COMMENT.sub("", BLOCK_COMMENT.sub("", f.read()))
        for name, clause in CLASS.findall(text):
            bases.setdefault(name, set()).update(split_bases(clause))
        # An alias of a class template's instance is that class (CharacterAbility = Ability<Character>).
        for name, target in ALIAS.findall(text):
            bases.setdefault(name, set()).update(split_bases(target))
    found = {"Object"}
    changed = True
    while changed:
        changed = False
        for name, parents in bases.items():
            if name not in found and parents & found:
                found.add(name)
                changed = True
    return found


def check(root):
    types = object_types(root)
    problems = []
    for path in files_under(root, CHECKED, (".h", ".hpp")):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            if OPT_OUT in line:
                continue
            code = LINE_COMMENT.sub("", line)
            m = MEMBER.match(code)
            if m and m.group(1) in types:
                problems.append(f"{path}:{number}: raw pointer member `{m.group(2)}` to the engine object type "
                                f"`{m.group(1)}`; hold it as Engine::Ref<{m.group(1)}> (or say why with "
                                f"\"// {OPT_OUT} ...\")")
    return problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
