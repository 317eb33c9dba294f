#!/usr/bin/env python3
"""scripts/check-layout over small trees of its own: each breaks one of the rules once, and the
check must name that file and fail, or pass a tree that keeps them."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                     "check-layout")

# Files every tree holds: a library over base, and the viewer's window over its screen.
KEPT = {
    "src/base/Memory.h": "#pragma once\n",
    "src/reader/TagReader.cpp": '#include "TagReader.h"\n#include "reader/TagNode.h"\n'
                                '#include "base/Memory.h"\n#include "tqxmlview.h"\n',
    "src/reader/TagReader.h": "#pragma once\n",
    "src/reader/TagNode.h": "#pragma once\n",
    "include/tqxmlview.h": "#pragma once\n",
    "viewer/window/Window.cpp": '#include "ViewerScreen.h"\n#include "viewer/Doc.h"\n',
    "viewer/headless/ViewerScreen.h": "#pragma once\n",
    "viewer/Doc.h": "#pragma once\n",
    "tests/reference/Model.cpp": '#include "reference/Model.h"\n',
    "tests/reference/Model.h": "#pragma once\n",
}

# name, the file added to the tree, its text, what the check must say of it
BROKEN = [
    ("an include against the direction", "src/base/Up.cpp", '#include "reader/TagNode.h"\n',
     "src/base/ may not include reader/TagNode.h"),
    ("a folder of sources without a row", "src/newfolder/New.cpp", "int x;\n",
     "has no row"),
    ("a flat include of another folder's header", "viewer/window/Flat.cpp",
     '#include "Doc.h"\n', "Doc.h is neither in viewer/window/"),
    ("a climb out of the folder", "src/reader/Climb.cpp", '#include "../base/Memory.h"\n',
     "climbs out of its folder"),
    ("the reference model reaching the code it checks", "tests/reference/Peek.cpp",
     '#include "reader/TagNode.h"\n', "tests/reference/ may not include reader/TagNode.h"),
    ("an outside test reaching into the engine", "tests/outside/Inside_test.cpp",
     '#include "support/EngineInsides.h"\n',
     "tests/outside/ may not include support/EngineInsides.h"),
]


class CheckLayout(unittest.TestCase):
    def tree(self, extra=None, repository=True):
        root = tempfile.mkdtemp(prefix="tq-layout-")
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(CHECK, os.path.join(root, "scripts", "check-layout"))
        files = dict(KEPT, **(extra or {}))
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        if repository:
            subprocess.run(["git", "init", "-q", root], check=True)
        return root

    def run_check(self, root):
        # A tree without a repository of its own must not be taken for a part of the one
        # around it.
        env = dict(os.environ, GIT_CEILING_DIRECTORIES=os.path.dirname(root))
        return subprocess.run([sys.executable, os.path.join(root, "scripts", "check-layout")],
                              capture_output=True, text=True, cwd=root, env=env)

    def test_a_tree_that_keeps_the_rules_passes(self):
        result = self.run_check(self.tree())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_broken_rule_fails_and_names_its_file(self):
        for name, path, text, said in BROKEN:
            with self.subTest(name):
                result = self.run_check(self.tree({path: text}))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(path, result.stdout)
                self.assertIn(said, result.stdout)


    def test_a_copy_without_a_repository_is_checked_all_the_same(self):
        name, path, text, said = BROKEN[0]
        result = self.run_check(self.tree({path: text}, repository=False))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(said, result.stdout)
        kept = self.run_check(self.tree(repository=False))
        self.assertEqual(kept.returncode, 0, kept.stdout + kept.stderr)


if __name__ == "__main__":
    unittest.main()
