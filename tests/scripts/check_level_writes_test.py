#!/usr/bin/env python3
"""Tests of scripts/check_level_writes.py on a small tree written into a temporary folder: a
level whose fields are only read, or written inside game/level, passes; each kind of write
from outside game/level fails with a line that names the file, the line and the field.

Usage: check_level_writes_test.py <path of check_level_writes.py>
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = None

LEVEL_HEADER = '''\
#pragma once
#include <vector>
// A level with public fields, private ones and a part of its own.
class CHotelLevel
{
public:
    struct SAsked
    {
        int index = -1;
    };
    void SetFlag(bool on) { flag = on; }
    bool flag = false;
    int counts[3] = {};
    std::vector<int> list;
    SAsked asked[2];
    // commented = 1;
private:
    int m_hidden = 0;
};
'''

PART_HEADER = '''\
#pragma once
class CLevelPart
{
public:
    int Value() const { return partValue; }
    int partValue = 0;

private:
    int m_secret = 0;
};
'''


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w', encoding='utf-8') as f:
        f.write(textwrap.dedent(text))


def check(root):
    result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckLevelWritesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write(self.root, 'game/level/HotelLevel.h', LEVEL_HEADER)
        write(self.root, 'game/level/LevelPart.h', PART_HEADER)
        # Inside the level every write is the level's own.
        write(self.root, 'game/level/Level.cpp', 'void F(CHotelLevel* level) { level->flag = true; ++level->counts[0]; }\n')
        # Reads, comparisons, calls and comments outside it are fine.
        write(self.root, 'game/quests/Reader.cpp', '''\
            bool R(CHotelLevel* level, CHotelLevel& other, CLevelPart& part)
            {
                // level->flag = true;
                /* level->list.clear();
                   level->counts[1] = 2; */
                level->SetFlag(true);
                const int n = level->counts[1] + part.partValue;
                if (level->flag == other.flag && level->asked[0].index != n)
                    return level->list.size() > 0;
                return false;
            }
            ''')

    def tearDown(self):
        self.tmp.cleanup()

    def test_reads_pass(self):
        code, out = check(self.root)
        self.assertEqual(code, 0, out)
        # flag, counts, list, asked and partValue; no private field, no function.
        self.assertIn('5 public level fields', out)

    def test_each_kind_of_write_fails(self):
        cases = [
            ('game/gamescreen/A.cpp', 'level->flag = true;', 'flag'),
            ('game/gamescreen/A.cpp', 'level.flag=false;', 'flag'),
            ('game/ui/B.h', 'level->counts[2] += 3;', 'counts'),
            ('game/quests/C.cpp', '++level->counts[0];', 'counts'),
            ('game/quests/C.cpp', 'level->counts[1]--;', 'counts'),
            ('game/minigames/D.cpp', 'level->list.push_back(1);', 'list'),
            ('game/minigames/D.cpp', 'level->list.clear();', 'list'),
            ('game/shell/E.cpp', 'level->asked[1].index = 4;', 'asked'),
            ('app/F.cpp', 'part.partValue |= 2;', 'partValue'),
            ('tools/G.cpp', 'm_level->flag = !m_level->flag;', 'flag'),
        ]
        for path, line, field in cases:
            with self.subTest(line=line):
                write(self.root, path, 'void W(CHotelLevel* level, CLevelPart& part)\n{\n    %s\n}\n' % line)
                code, out = check(self.root)
                os.remove(os.path.join(self.root, path))
                self.assertEqual(code, 1, out)
                self.assertIn('%s:3: writes the level field %s' % (path, field), out)

    def test_private_fields_and_test_code_are_not_looked_at(self):
        write(self.root, 'game/quests/H.cpp', 'void P(X* x) { x->m_hidden = 1; x->m_secret = 2; }\n')
        write(self.root, 'tests/game/LevelTest.cpp', 'void T(CHotelLevel* level) { level->flag = true; }\n')
        write(self.root, 'fuzz/support/Small.h', 'inline void S(CHotelLevel& level) { level.list.clear(); }\n')
        code, out = check(self.root)
        self.assertEqual(code, 0, out)

    def test_a_tree_without_level_fails(self):
        os.remove(os.path.join(self.root, 'game/level/HotelLevel.h'))
        os.remove(os.path.join(self.root, 'game/level/LevelPart.h'))
        code, out = check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn('no public field of the level', out)


if __name__ == '__main__':
    SCRIPT = sys.argv.pop(1)
    unittest.main()
