#!/usr/bin/env python3
"""Fails when code outside game/level writes a public field of the level.

The level (CHotelLevel in game/level/HotelLevel.h, and its parts: the classes named CLevel...
declared in game/level) keeps its state itself; the rest of the game asks it through named
operations. This script lists the public data members of those classes and looks, in the
sources under game/ (but game/level), app/ and tools/, for a member access of one of those
names that writes it: an assignment or compound assignment (also to an element or a member of
it), ++ or --, or a call that changes a container (push_back, clear, ...).

Test code (tests/, fuzz/, bench/) arranges a level's state on purpose and is not looked at.
A field of another class that shares a name with a level field would be reported too: the
message names the field, so the fix (a name of its own) is plain.

Usage: check_level_writes.py [root]   (root: the repository, by default this script's parent)
Exit 0 and one summary line when nothing writes; 1 and one line per write otherwise.
"""
import os
import re
import sys

LEVEL_DIR = os.path.join('game', 'level')
SCANNED = ['game', 'app', 'tools']
MUTATORS = 'push_back|emplace_back|emplace|clear|insert|erase|resize|assign|swap|pop_back|Empty'


def strip_comments(text):
    # Block comments keep their line breaks, so that line numbers stay right.
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def class_bodies(text, name_pattern):
    """(name, body) of every class or struct whose name matches, body without its braces."""
    for m in re.finditer(r'\b(class|struct)\s+(' + name_pattern + r')\b[^;{]*\{', text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {'{': 1, '}': -1}.get(text[i], 0)
            i += 1
        yield m.group(1), m.group(2), text[m.end():i - 1]


def public_fields(kind, body):
    """The names of the data members declared public at the top level of a class body."""
    access = 'public' if kind == 'struct' else 'private'
    fields, statement, depth = [], '', 0
    for token in re.split(r'([{};])', body):
        if token == '{':
            depth += 1
            statement += ' {'
            continue
        if token == '}':
            depth -= 1
            statement += '} '
            if depth == 0 and '(' in statement.split('{')[0]:
                statement = ''  # an inline function's body ends the declaration
            continue
        if depth:
            continue
        if token != ';':
            while True:
                m = re.match(r'\s*(public|private|protected)\s*:(?!:)', token)
                if not m:
                    break
                access, token = m.group(1), token[m.end():]
                statement = ''
            statement += token
            continue
        declaration = ' '.join(statement.split())
        statement = ''
        if access != 'public' or not declaration:
            continue
        if re.match(r'(using|typedef|friend|static_assert|template|enum|struct|class|static)\b', declaration):
            continue
        head = re.split(r'=|\{', declaration)[0]
        if '(' in head or 'operator' in head:
            continue  # a function
        name = re.sub(r'\[.*', '', head).split()[-1].lstrip('*&')
        if re.fullmatch(r'[A-Za-z_]\w*', name):
            fields.append(name)
    return fields


def level_fields(root):
    fields = set()
    folder = os.path.join(root, LEVEL_DIR)
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith('.h'):
            continue
        with open(os.path.join(folder, entry), encoding='utf-8', errors='replace') as f:
            text = strip_comments(f.read())
        for kind, _, body in class_bodies(text, r'CHotelLevel|CLevel\w+'):
            fields.update(public_fields(kind, body))
    return fields


def writes(root, fields):
    names = '|'.join(sorted(fields, key=len, reverse=True))
    access = r'(?:->|\.)\s*(?P<field>' + names + r')\b'
    after = r'(?:\s*\[[^\]]*\])*(?:\s*\.\s*\w+(?:\s*\[[^\]]*\])*)*'
    patterns = [
        re.compile(access + after + r'\s*(?:(?:[-+*/%|&^]|<<|>>)?=(?!=)|\+\+|--)'),
        re.compile(access + r'\s*\.\s*(?:' + MUTATORS + r')\s*\('),
        re.compile(r'(?:\+\+|--)\s*[\w.\->()\[\]]*' + access),
    ]
    found = []
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            relative = os.path.relpath(folder, root)
            if relative == LEVEL_DIR or relative.startswith(LEVEL_DIR + os.sep):
                continue
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    lines = strip_comments(f.read()).split('\n')
                for number, line in enumerate(lines, 1):
                    for pattern in patterns:
                        m = pattern.search(line)
                        if m:
                            found.append((os.path.relpath(path, root), number, m.group('field'), line.strip()))
                            break
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    fields = level_fields(root)
    if not fields:
        print('check_level_writes: no public field of the level found (is %s there?)' % LEVEL_DIR)
        return 1
    found = writes(root, fields)
    for path, number, field, line in found:
        print('%s:%d: writes the level field %s: %s' % (path, number, field, line))
    if found:
        print('check_level_writes: %d write(s) of level fields outside %s; call a named operation of the '
              'level instead' % (len(found), LEVEL_DIR))
        return 1
    print('check_level_writes: %d public level fields, none written outside %s' % (len(fields), LEVEL_DIR))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
