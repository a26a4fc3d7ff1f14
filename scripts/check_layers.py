#!/usr/bin/env python3
"""The layering check: every library includes only headers of libraries it links, and the
library graph has no cycle.

The targets and their link dependencies are read from every CMakeLists.txt of the tree (the
project's orv_library and orv_tests helpers, add_library, add_executable and
target_link_libraries), so folders that join the build later are checked without a change
here. A folder's files (and those of its sub-folders without a CMakeLists.txt of their own)
belong to the folder's library or test executable; files named in an add_executable or
add_library call belong to that target, and <folder>/<name>.cpp to a one-file target of the
project's other helpers (orv_fuzz_target, orv_benchmark: any orv_ call with DEPS). A folder
whose CMakeLists.txt adds its sources to a library of another folder (target_sources) belongs
to that library.

A file may include:
  - a file of its own target;
  - a header of a library that its target links, directly or through the public
    dependencies of the libraries it links;
  - a file of no library (a shared test helper, another test folder's helper): its own
    includes then count as the includer's.
Headers that are not in the tree (system and third-party headers) are ignored.

Besides, the engine never reaches the game: no file of a target under engine/, platform/ or
particles/ (nor of their tests under tests/) includes a file under game/ or app/, whether or not
its target links the game, and no such library links a library of the game or the program.

Usage: check_layers.py [source root]   (default: the folder above this script)
Prints every violation and the library graph on request (--graph); exits with 1 on a
violation.
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.inl', '.c', '.cc', '.cpp')
SKIPPED_FOLDERS = {'.git', 'build'}
LINK_KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE', 'LINK_PUBLIC', 'LINK_PRIVATE', 'LINK_INTERFACE_LIBRARIES'}
LIBRARY_KINDS = {'STATIC', 'SHARED', 'MODULE', 'INTERFACE', 'OBJECT'}

# The engine side and what lies above it: the engine never includes or links the game.
ENGINE_FOLDERS = ('engine', 'platform', 'particles')
GAME_FOLDERS = ('game', 'app')

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
COMMAND = re.compile(r'([A-Za-z_][A-Za-z0-9_]*)\s*\(')


class Target:
    def __init__(self, name, kind, folder):
        self.name = name
        self.kind = kind  # 'library', 'tests' or 'executable'
        self.folder = folder
        self.public = []
        self.private = []
        self.files = set()
        self.joined_folders = []
        self.primary = kind in ('library', 'tests')

    def is_library(self):
        return self.kind == 'library'


def strip_comments(text):
    lines = []
    for line in text.splitlines():
        out = []
        quoted = False
        for ch in line:
            if ch == '"':
                quoted = not quoted
            if ch == '#' and not quoted:
                break
            out.append(ch)
        lines.append(''.join(out))
    return '\n'.join(lines)


def commands(text):
    """Yields (name, argument words) of every command call of a CMake file."""
    text = strip_comments(text)
    pos = 0
    while True:
        match = COMMAND.search(text, pos)
        if not match:
            return
        depth = 1
        i = match.end()
        while i < len(text) and depth:
            if text[i] == '(':
                depth += 1
            elif text[i] == ')':
                depth -= 1
            i += 1
        body = text[match.end():i - 1]
        yield match.group(1).lower(), re.findall(r'"[^"]*"|[^\s()]+', body)
        pos = i


def split_keywords(words, keywords):
    """Splits words after the keywords of a cmake_parse_arguments call."""
    parts = {}
    current = None
    for word in words:
        if word in keywords:
            current = word
            parts.setdefault(current, [])
        elif current:
            parts[current].append(word)
    return parts


def read_targets(root):
    targets = {}
    cmake_folders = set()
    joined = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders if s not in SKIPPED_FOLDERS and not s.startswith('build'))
        if 'CMakeLists.txt' not in names:
            continue
        rel = os.path.relpath(folder, root)
        rel = '' if rel == '.' else rel
        cmake_folders.add(rel)
        with open(os.path.join(folder, 'CMakeLists.txt'), encoding='utf-8') as f:
            text = f.read()
        for name, args in commands(text):
            if not args:
                continue
            if name in ('orv_library', 'orv_tests'):
                parts = split_keywords(args[1:], {'DEPS', 'PRIVATE_DEPS'})
                target = Target(args[0], 'library' if name == 'orv_library' else 'tests', rel)
                if name == 'orv_library':
                    target.public += parts.get('DEPS', [])
                    target.private += parts.get('PRIVATE_DEPS', [])
                else:
                    target.private += parts.get('DEPS', [])
                targets[target.name] = target
            elif name.startswith('orv_') and 'DEPS' in args[1:]:
                # The project's other one-file targets (fuzz targets, benchmarks):
                # <folder>/<name>.cpp linked with DEPS.
                target = Target(args[0], 'executable', rel)
                target.private += split_keywords(args[1:], {'DEPS'}).get('DEPS', [])
                source = os.path.normpath(os.path.join(rel, args[0] + '.cpp'))
                if os.path.isfile(os.path.join(root, source)):
                    target.files.add(source)
                targets[target.name] = target
            elif name in ('add_library', 'add_executable'):
                if len(args) > 1 and args[1] in ('ALIAS', 'IMPORTED'):
                    continue
                kind = 'library' if name == 'add_library' else 'executable'
                target = targets.get(args[0]) or Target(args[0], kind, rel)
                for word in args[1:]:
                    if word in LIBRARY_KINDS or word.startswith('$') or '/' not in word and '.' not in word:
                        continue
                    target.files.add(os.path.normpath(os.path.join(rel, word)))
                targets[target.name] = target
            elif name == 'target_sources':
                # A folder whose sources join a library defined elsewhere: its files are that
                # library's (applied once every target is known).
                joined.append((args[0], rel))
            elif name == 'target_link_libraries':
                target = targets.get(args[0])
                if not target:
                    continue
                visibility = 'PUBLIC'
                for word in args[1:]:
                    if word in LINK_KEYWORDS:
                        visibility = word
                    elif visibility == 'PRIVATE' or visibility == 'LINK_PRIVATE':
                        target.private.append(word)
                    else:
                        target.public.append(word)
    for name, folder in joined:
        if name in targets:
            targets[name].joined_folders.append(folder)
    return targets, cmake_folders


def folder_files(root, folder, cmake_folders):
    """Source files of a folder and of its sub-folders that have no CMakeLists.txt."""
    found = []
    start = os.path.join(root, folder)
    for current, subfolders, names in os.walk(start):
        rel = os.path.relpath(current, root)
        rel = '' if rel == '.' else rel
        subfolders[:] = sorted(
            s for s in subfolders
            if s not in SKIPPED_FOLDERS and not s.startswith('build') and os.path.join(rel, s) not in cmake_folders)
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.normpath(os.path.join(rel, name)))
    return found


def assign_files(root, targets, cmake_folders):
    owners = {}
    for target in targets.values():
        for path in target.files:
            owners.setdefault(path, set()).add(target.name)
    for target in targets.values():
        for folder in target.joined_folders:
            for path in folder_files(root, folder, cmake_folders):
                if path not in owners:
                    owners[path] = {target.name}
                    target.files.add(path)
    by_folder = {}
    for target in targets.values():
        by_folder.setdefault(target.folder, []).append(target)
    for folder, folder_targets in by_folder.items():
        primary = [t for t in folder_targets if t.primary]
        if not primary:
            continue
        for path in folder_files(root, folder, cmake_folders):
            if path not in owners:
                owners[path] = {primary[0].name}
                primary[0].files.add(path)
    return owners


def in_folders(path, folders):
    """Whether a root-relative path lies under one of the folders (or their tests/ twins)."""
    parts = path.replace(os.sep, '/').split('/')
    if parts and parts[0] == 'tests':
        parts = parts[1:]
    return bool(parts) and parts[0] in folders


def is_engine_side(target):
    return in_folders(target.folder, ENGINE_FOLDERS)


def is_game_side(path):
    parts = path.replace(os.sep, '/').split('/')
    return bool(parts) and parts[0] in GAME_FOLDERS


INCLUDE_CACHE = {}


def includes_of(root, path):
    """The files of the tree that a file includes (project-root or own-folder relative)."""
    key = (root, path)
    if key not in INCLUDE_CACHE:
        found = []
        try:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                text = f.read()
        except OSError:
            text = ''
        for form, name in INCLUDE_LINE.findall(text):
            candidates = [os.path.normpath(name)]
            if form == '"':
                candidates.append(os.path.normpath(os.path.join(os.path.dirname(path), name)))
            for candidate in candidates:
                if not candidate.startswith('..') and os.path.isfile(os.path.join(root, candidate)):
                    found.append(candidate)
                    break
        INCLUDE_CACHE[key] = found
    return INCLUDE_CACHE[key]


def reachable(targets, name):
    """The libraries a target may include: its direct dependencies and, from each of
    them on, only public dependencies."""
    target = targets[name]
    allowed = set()
    stack = [d for d in target.public + target.private if d in targets]
    while stack:
        dep = stack.pop()
        if dep in allowed:
            continue
        allowed.add(dep)
        stack.extend(d for d in targets[dep].public if d in targets)
    return allowed


def check_includes(root, targets, owners):
    problems = []
    for name in sorted(targets):
        target = targets[name]
        if target.kind == 'executable' and not target.files:
            continue
        allowed = reachable(targets, name) | {name}
        engine_side = is_engine_side(target)
        for path in sorted(target.files):
            if not os.path.isfile(os.path.join(root, path)):
                continue
            seen = set()
            stack = [(path, path)]
            while stack:
                source, via = stack.pop()
                for header in includes_of(root, source):
                    if engine_side and is_game_side(header):
                        where = path if via == path else '%s (through %s)' % (path, via)
                        problems.append('%s of %s includes %s: the engine never includes the game '
                                        '(engine/, platform/ and particles/ lie below game/ and app/)' %
                                        (where, name, header))
                        continue
                    header_owners = owners.get(header, set())
                    libraries = {o for o in header_owners if targets[o].is_library()}
                    if name in header_owners or libraries & allowed:
                        continue
                    if libraries:
                        where = path if via == path else '%s (through %s)' % (path, via)
                        problems.append('%s of %s includes %s of %s, which %s does not link' %
                                        (where, name, header, ' or '.join(sorted(libraries)), name))
                    elif header not in seen:
                        # A helper outside every library: its includes are the includer's.
                        seen.add(header)
                        stack.append((header, header))
    return problems


def check_engine_links(targets):
    """No library of the engine side links a library of the game or the program."""
    problems = []
    for name in sorted(targets):
        target = targets[name]
        if not target.is_library() or not is_engine_side(target):
            continue
        for dep in sorted(set(target.public + target.private)):
            if dep in targets and targets[dep].is_library() and is_game_side(targets[dep].folder):
                problems.append('%s (%s) links %s (%s): the engine never links the game' %
                                (name, target.folder, dep, targets[dep].folder))
    return problems


def find_cycles(targets):
    problems = []
    libraries = {n: t for n, t in targets.items() if t.is_library()}
    state = {}
    path = []

    def visit(name):
        state[name] = 'open'
        path.append(name)
        for dep in sorted(set(libraries[name].public + libraries[name].private)):
            if dep not in libraries:
                continue
            if state.get(dep) == 'open':
                cycle = path[path.index(dep):] + [dep]
                problems.append('library cycle: ' + ' -> '.join(cycle))
            elif dep not in state:
                visit(dep)
        path.pop()
        state[name] = 'done'

    for name in sorted(libraries):
        if name not in state:
            visit(name)
    return problems


def print_graph(targets):
    for name in sorted(n for n, t in targets.items() if t.is_library()):
        target = targets[name]
        deps = [d for d in target.public + target.private if d in targets]
        print('%s -> %s' % (name, ', '.join(deps) if deps else '(none)'))


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), '..'))
    targets, cmake_folders = read_targets(root)
    owners = assign_files(root, targets, cmake_folders)
    if '--graph' in argv:
        print_graph(targets)
    problems = find_cycles(targets) + check_engine_links(targets) + check_includes(root, targets, owners)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print('check_layers: %d problem(s)' % len(problems), file=sys.stderr)
        return 1
    print('check_layers: %d targets, includes covered by links, no library cycle' % len(targets))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
