#!/usr/bin/env python3
"""Tests of scripts/check_layers.py on small trees written into a temporary folder: a clean
tree passes, and every kind of fault the check exists for fails it with a message that
names the file, its target and the library it does not link.

Usage: check_layers_test.py <path of check_layers.py>
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = None


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w', encoding='utf-8') as f:
        f.write(textwrap.dedent(text))


class Tree:
    """A tree of three layered libraries: low <- mid (public) <- high, and hidden, which
    mid links privately."""

    def __init__(self, root):
        self.root = root
        write(root, 'CMakeLists.txt', 'project(T)\n')
        write(root, 'low/CMakeLists.txt', 'orv_library(low DEPS)\n')
        write(root, 'low/Low.h', '#pragma once\n#include <vector>\n#include "SDL.h"\n')
        write(root, 'hidden/CMakeLists.txt', 'orv_library(hidden)\n')
        write(root, 'hidden/Hidden.h', '#pragma once\n')
        write(root, 'mid/CMakeLists.txt', '# the middle layer\norv_library(mid DEPS low PRIVATE_DEPS hidden)\n')
        write(root, 'mid/Mid.h', '#pragma once\n#include "low/Low.h"\n')
        write(root, 'mid/Mid.cpp', '#include "mid/Mid.h"\n#include "hidden/Hidden.h"\n')
        write(root, 'mid/detail/Part.cpp', '#include "Local.h"\n')
        write(root, 'mid/detail/Local.h', '#include "low/Low.h"\n')
        write(root, 'high/CMakeLists.txt', textwrap.dedent('''\
            orv_library(high
                DEPS mid)
            add_executable(tool cmd/Tool.cpp)
            target_link_libraries(tool PRIVATE high)
            '''))
        write(root, 'high/High.cpp', '#include "mid/Mid.h"\n#include "low/Low.h"\n')
        write(root, 'high/cmd/Tool.cpp', '#include "high/High.h"\n')
        write(root, 'high/High.h', '#pragma once\n')
        write(root, 'tests/mid/CMakeLists.txt', 'orv_tests(mid_tests DEPS mid)\n')
        write(root, 'tests/mid/MidTest.cpp', '#include "tests/support/Helper.h"\n#include "mid/Mid.h"\n')
        write(root, 'tests/support/Helper.h', '#pragma once\n#include <gtest/gtest.h>\n#include "low/Low.h"\n')

    def check(self):
        result = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = Tree(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def assertFails(self, *needles):
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        for needle in needles:
            self.assertIn(needle, output)

    def test_clean_tree_passes(self):
        code, output = self.tree.check()
        self.assertEqual(code, 0, output)

    def test_header_of_an_unlinked_library_fails(self):
        write(self.tree.root, 'low/Low.cpp', '#include "high/High.h"\n')
        self.assertFails('low/Low.cpp of low includes high/High.h of high, which low does not link')

    def test_private_dependency_of_a_dependency_is_not_reachable(self):
        write(self.tree.root, 'high/Other.cpp', '#include "hidden/Hidden.h"\n')
        self.assertFails('high/Other.cpp of high includes hidden/Hidden.h of hidden')

    def test_subfolder_without_cmake_belongs_to_its_parent_library(self):
        write(self.tree.root, 'mid/detail/Local.h', '#include "high/High.h"\n')
        self.assertFails('mid/detail/Local.h of mid includes high/High.h of high, which mid does not link')

    def test_test_executable_is_held_to_its_deps(self):
        write(self.tree.root, 'tests/mid/MoreTest.cpp', '#include "high/High.h"\n')
        self.assertFails('tests/mid/MoreTest.cpp of mid_tests includes high/High.h of high')

    def test_helper_outside_every_library_counts_for_its_includer(self):
        write(self.tree.root, 'tests/support/Helper.h', '#pragma once\n#include "high/High.h"\n')
        self.assertFails('tests/mid/MidTest.cpp (through tests/support/Helper.h) of mid_tests includes '
                         'high/High.h of high')

    def test_listed_executable_source_is_checked_against_its_links(self):
        write(self.tree.root, 'high/CMakeLists.txt', 'orv_library(high DEPS mid)\nadd_executable(tool cmd/Tool.cpp)\n')
        self.assertFails('high/cmd/Tool.cpp of tool includes high/High.h of high, which tool does not link')

    def test_cycle_fails(self):
        write(self.tree.root, 'low/CMakeLists.txt', 'orv_library(low DEPS high)\n')
        self.assertFails('library cycle: high -> mid -> low -> high')

    def test_cycle_through_target_link_libraries_fails(self):
        write(self.tree.root, 'hidden/CMakeLists.txt', 'add_library(hidden INTERFACE)\n'
                                                       'target_link_libraries(hidden INTERFACE mid)\n')
        self.assertFails('library cycle: hidden -> mid -> hidden')

    def test_folder_added_later_is_checked(self):
        write(self.tree.root, 'later/CMakeLists.txt', 'orv_library(later DEPS low)\n')
        write(self.tree.root, 'later/Later.cpp', '#include "mid/Mid.h"\n')
        self.assertFails('later/Later.cpp of later includes mid/Mid.h of mid, which later does not link')

    def test_one_file_targets_of_other_helpers_are_checked(self):
        write(self.tree.root, 'fuzz/CMakeLists.txt', 'orv_fuzz_target(read_low DEPS low)\n')
        write(self.tree.root, 'fuzz/read_low.cpp', '#include "low/Low.h"\n#include "mid/Mid.h"\n')
        self.assertFails('fuzz/read_low.cpp of read_low includes mid/Mid.h of mid')


    def write_engine_and_game(self):
        """An engine library and a game library above it, as the real tree has them."""
        write(self.tree.root, 'engine/core/CMakeLists.txt', 'orv_library(engine_core DEPS low)\n')
        write(self.tree.root, 'engine/core/Core.h', '#pragma once\n')
        write(self.tree.root, 'game/level/CMakeLists.txt', 'orv_library(game_level DEPS engine_core)\n')
        write(self.tree.root, 'game/level/Level.h', '#pragma once\n#include "engine/core/Core.h"\n')
        write(self.tree.root, 'app/startup/CMakeLists.txt', 'orv_library(app_startup DEPS game_level)\n')
        write(self.tree.root, 'app/startup/List.h', '#pragma once\n')

    def test_game_above_the_engine_passes(self):
        self.write_engine_and_game()
        code, output = self.tree.check()
        self.assertEqual(code, 0, output)

    def test_engine_including_the_game_fails_even_when_it_links_it(self):
        # Each engine-side folder, and the engine's tests, are held to it; linking the game
        # (which here makes a cycle too) does not excuse the include.
        cases = [
            ('engine/core/Core.cpp', 'engine_core', 'game/level/Level.h'),
            ('engine/core/Core.cpp', 'engine_core', 'app/startup/List.h'),
            ('platform/base/Base.cpp', 'platform_base', 'game/level/Level.h'),
            ('particles/Kit.cpp', 'particles', 'game/level/Level.h'),
            ('tests/engine/core/CoreTest.cpp', 'engine_core_tests', 'game/level/Level.h'),
        ]
        for path, target, header in cases:
            with self.subTest(path=path, header=header):
                self.tearDown()
                self.setUp()
                self.write_engine_and_game()
                write(self.tree.root, 'platform/base/CMakeLists.txt', 'orv_library(platform_base DEPS game_level)\n')
                write(self.tree.root, 'particles/CMakeLists.txt', 'orv_library(particles DEPS game_level)\n')
                write(self.tree.root, 'tests/engine/core/CMakeLists.txt',
                      'orv_tests(engine_core_tests DEPS engine_core app_startup)\n')
                write(self.tree.root, path, '#include "%s"\n' % header)
                self.assertFails('%s of %s includes %s: the engine never includes the game' % (path, target, header))

    def test_engine_test_reaching_the_game_through_a_helper_fails(self):
        self.write_engine_and_game()
        write(self.tree.root, 'tests/engine/core/CMakeLists.txt', 'orv_tests(engine_core_tests DEPS engine_core app_startup)\n')
        write(self.tree.root, 'tests/engine/core/CoreTest.cpp', '#include "tests/support/Registration.h"\n')
        write(self.tree.root, 'tests/support/Registration.h', '#pragma once\n#include "app/startup/List.h"\n')
        self.assertFails('tests/engine/core/CoreTest.cpp (through tests/support/Registration.h) of engine_core_tests '
                         'includes app/startup/List.h: the engine never includes the game')

    def test_engine_library_linking_the_game_fails(self):
        self.write_engine_and_game()
        write(self.tree.root, 'engine/startup/CMakeLists.txt', 'orv_library(engine_startup DEPS engine_core app_startup)\n')
        self.assertFails('engine_startup (engine/startup) links app_startup (app/startup): the engine never links the game')


if __name__ == '__main__':
    SCRIPT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
