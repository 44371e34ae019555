#!/usr/bin/env python3
"""scripts/check-layers on small trees: an include that goes up a layer, a loop
between folders of one layer, a folder placed in no layer and docs that show
another order each fail with a line naming the fault; a tree that keeps the
order passes."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")


def run(files, docs=None):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        if docs is not None:
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
                f.write(docs)
        p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return p.returncode, p.stdout


def order():
    return subprocess.run([sys.executable, CHECK, "--print-order"], capture_output=True, text=True,
                          check=True).stdout


CORE = "VornEngine/Scripts/Core/"
CLEAN = {
    CORE + "App/App.h": '#include "Core/Routine/FrameRoutine.h"\n#include "host/Log.h"\n',
    CORE + "Routine/FrameRoutine.h": '#include "host/scene/Routine.h"\n',
    CORE + "Routine/FrameRoutine.cpp": '#include "Core/Routine/FrameRoutine.h"\n#include <memory>\n',
    "host/Log.h": "#pragma once\n",
    "host/scene/Routine.h": '#include "host/Log.h"\n',
    "Scripts/Runner/Runner.cpp": '#include "Core/App/App.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_order_passes(self):
        code, out = run(CLEAN, docs="# x\n\n## The order\n\n```\n" + order() + "```\n")
        self.assertEqual(code, 0, out)

    def test_an_upward_include_fails(self):
        files = dict(CLEAN)
        files[CORE + "Routine/FrameRoutine.cpp"] += '#include "Core/App/App.h"\n'
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn(CORE + 'Routine/FrameRoutine.cpp:3: includes "Core/App/App.h": Core/Routine/ (framework '
                      'services) may not include Core/App/ (framework application, a higher layer)', out)

    def test_an_upward_include_in_the_host_fails(self):
        files = dict(CLEAN)
        files["host/scene/Routine.h"] += '#include "host/ui/UIRoot.h"\n'
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn("host/scene/ (host services) may not include host/ui/", out)

    def test_a_loop_between_folders_of_one_layer_fails(self):
        files = dict(CLEAN)
        files[CORE + "Res/Res.h"] = '#include "Core/Table/TableParse.h"\n'
        files[CORE + "Table/TableParse.h"] = '#include "Core/Res/Res.h"\n'
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn("loop between Core/Res/, Core/Table/", out)

    def test_a_folder_in_no_layer_fails(self):
        files = dict(CLEAN)
        files[CORE + "Newcomer/Thing.cpp"] = '#include "host/Log.h"\n'
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn(CORE + "Newcomer/Thing.cpp: not in any layer", out)

    def test_docs_showing_another_order_fail(self):
        code, out = run(CLEAN, docs="## The order\n\n```\n 1. host base: host/*\n```\n")
        self.assertEqual(code, 1)
        self.assertIn("docs/architecture.md", out)


if __name__ == "__main__":
    unittest.main()
