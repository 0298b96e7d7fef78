#!/usr/bin/env python3
"""Fails when a file includes, or a CMake target links, a layer above its own.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script lives in)

Layers, lowest first: engine, service, src, content, apps. The rules below are the whole policy;
docs/layers.md explains them. tests/, bench/ and tools/ may use anything they test.
Prints one line per violation ("path:line: ...") and exits 1 when there is any, 0 otherwise.
"""
import os
import re
import sys

# (folder prefix, what its files may include / its targets may link). The longest matching prefix
# decides a file's rule. None means anything.
RULES = [
    ("engine/", ["engine/"]),
    ("service/", ["service/"]),
    ("src/", ["src/", "engine/"]),
    # The one door to the service: the client library and the protocol values its interface is
    # written in. Never the server: the embedded server is started by apps/.
    ("src/networking/", ["src/", "engine/", "service/client/", "service/protocol/"]),
    # The character templates synthesise their sounds with the asset synthesiser at start-up.
    ("content/", ["content/", "src/", "engine/", "tools/synth/"]),
    ("apps/", None),
    ("tests/", None),
    ("bench/", None),
    ("tools/", None),
]
# Inside the engine each module may use only the modules before it (engine/README.md): math under
# everything, core above math, and so on up to ui.
ENGINE_MODULES = ["math", "core", "storage", "platform", "input", "physics", "render", "audio", "tween", "anim",
                  "ui"]
RULES += [(f"engine/{m}/", [f"engine/{b}/" for b in ENGINE_MODULES[:i + 1]]) for i, m in enumerate(ENGINE_MODULES)]
PROJECT_FOLDERS = ("engine/", "service/", "src/", "content/", "apps/", "tests/", "bench/", "tools/")
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
SKIP_DIRS = {"build", ".git", "node_modules", "third_party"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rule_for(path):
    """The allowed prefixes for a repository-relative path, or the string 'unlayered'."""
    best = None
    for prefix, allowed in RULES:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, allowed)
    return best if best else ("", "unlayered")


def allowed(path, target):
    prefix, allow = rule_for(path)
    if allow == "unlayered" or allow is None:
        return True
    return any(target.startswith(a) for a in allow)


def walk(root):
    for top in PROJECT_FOLDERS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("."))
            for name in sorted(filenames):
                yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def resolve_include(root, source, kind, name):
    """The repository path an include names, or None for a system or library header."""
    name = name.strip()
    if name.startswith(PROJECT_FOLDERS):
        return os.path.normpath(name).replace(os.sep, "/")
    if kind == '"':
        rel = os.path.normpath(os.path.join(os.path.dirname(source), name)).replace(os.sep, "/")
        if not rel.startswith("..") and os.path.isfile(os.path.join(root, rel)):
            return rel
    return None


def check_includes(root, files):
    problems = []
    for path in files:
        if not path.endswith(SOURCE_SUFFIXES):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve_include(root, path, m.group(1), m.group(2))
                if target is not None and not allowed(path, target):
                    problems.append(f'{path}:{number}: {rule_for(path)[0].rstrip("/")} may not include "{m.group(2)}"')
    return problems


# --- CMake: which folder defines each target, and what each target links.

def cmake_commands(text):
    """(command, [arguments], line) for each command call; comments and quoted strings handled."""
    out = []
    i, n, line = 0, len(text), 1
    ident = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c == "#":
            while i < n and text[i] != "\n":
                i += 1
        elif c.isalpha() or c == "_":
            m = ident.match(text, i)
            j = m.end()
            while j < n and text[j] in " \t":
                j += 1
            if j < n and text[j] == "(":
                start_line = line
                args, depth, token, k = [], 1, "", j + 1
                while k < n and depth > 0:
                    ch = text[k]
                    if ch == "\n":
                        line += 1
                    if ch == "#" and not token:
                        while k < n and text[k] != "\n":
                            k += 1
                        continue
                    if ch == '"':
                        end = text.find('"', k + 1)
                        end = n if end < 0 else end
                        line += text.count("\n", k, end)
                        token += text[k + 1:end]
                        k = end + 1
                        continue
                    if ch == "(":
                        depth += 1
                    elif ch == ")":
                        depth -= 1
                        if depth == 0:
                            break
                    if ch.isspace() or ch in "()":
                        if token:
                            args.append(token)
                        token = ""
                    else:
                        token += ch
                    k += 1
                if token:
                    args.append(token)
                out.append((m.group(0).lower(), args, start_line))
                i = k + 1
            else:
                i = j
        else:
            i += 1
    return out


KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "SOURCES", "DEPS", "PUBLIC_DEPS", "STATIC", "SHARED", "OBJECT",
            "ALIAS", "IMPORTED", "GLOBAL", "EXCLUDE_FROM_ALL", "MODULE", "LABEL", "ENV", "SERIAL", "TIMEOUT"}


def cmake_links(root, files):
    """Targets -> defining folder, and (folder file, line, target, dependency) for every link."""
    defined, links = {}, []
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt":
            continue
        folder = os.path.dirname(path) + "/"
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            commands = cmake_commands(f.read())
        for command, args, line in commands:
            if not args:
                continue
            if command in ("add_library", "add_executable", "stowaway_library", "stowaway_test"):
                defined.setdefault(args[0], (folder, path))
            if command in ("stowaway_library", "stowaway_test"):
                deps, on = [], False
                for a in args[1:]:
                    if a in ("DEPS", "PUBLIC_DEPS"):
                        on = True
                    elif a.isupper() and a in KEYWORDS:
                        on = False
                    elif on:
                        deps.append(a)
                links.extend((path, line, args[0], d) for d in deps)
            elif command == "target_link_libraries":
                links.extend((path, line, args[0], d) for d in args[1:] if d not in KEYWORDS)
    return defined, links


SOURCE_COMMANDS = ("stowaway_library", "add_library", "add_executable", "target_sources")
ROOT_VARIABLES = ("${PROJECT_SOURCE_DIR}/", "${CMAKE_SOURCE_DIR}/", "${Stowaway_SOURCE_DIR}/")
FOLDER_VARIABLES = ("${CMAKE_CURRENT_SOURCE_DIR}", "${CMAKE_CURRENT_LIST_DIR}")


def named_path(folder, command, token):
    """The repository path a CMake argument names, or None. Any command may name a file by a
    project-rooted or ../ path (file(GLOB), file(READ), set, configure_file); a plain relative name
    counts only as a target's source."""
    t = token
    for v in FOLDER_VARIABLES:
        t = t.replace(v, folder.rstrip("/"))
    for v in ROOT_VARIABLES:
        if t.startswith(v):
            t = t[len(v):]
            break
    else:
        if "$" in t or "/" not in t or os.path.isabs(t):
            return None
        if t.startswith(folder.rstrip("/")):
            pass  # already rooted by a folder variable
        elif "../" in t or command in SOURCE_COMMANDS:
            t = folder + t
        else:
            return None
    t = os.path.normpath(t).replace(os.sep, "/")
    return t if t.startswith(PROJECT_FOLDERS) else None


def check_sources(root, files):
    """A target built in one folder from another layer's sources or data hides a dependency (a
    src/ folder globbing ../../content made src/ link content without naming it)."""
    problems = []
    for path in files:
        if os.path.basename(path) != "CMakeLists.txt":
            continue
        folder = os.path.dirname(path) + "/"
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            commands = cmake_commands(f.read())
        for command, args, line in commands:
            if command == "message":
                continue
            for a in args:
                t = named_path(folder, command, a)
                if t is not None and not allowed(folder, t):
                    problems.append(f"{path}:{line}: {folder.rstrip('/')} may not build from {t}")
    return problems


def check_links(root, files):
    defined, links = cmake_links(root, files)
    problems = []
    for path, line, target, dep in links:
        if target not in defined or dep not in defined:
            continue  # an imported or system library, or a variable
        folder, _ = defined[target]
        dep_folder, dep_file = defined[dep]
        if not allowed(folder, dep_folder):
            problems.append(f"{path}:{line}: {target} ({folder.rstrip('/')}) may not link {dep} "
                            f"(defined in {dep_file})")
    return problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    files = list(walk(root))
    problems = check_includes(root, files) + check_links(root, files) + check_sources(root, files)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layer violation(s); the rules are in docs/layers.md", file=sys.stderr)
        return 1
    print(f"layers: {len(files)} files checked, no violation")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
