#!/usr/bin/env python3
"""The include check over small trees: each case is a few tracked files and the findings expected."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

# name, files (path: text), the lines expected among the findings (empty: the tree passes)
CASES = [
    ("down in both forms passes",
     {"core/log/Log.h": '#include "platform/Path.h"\n#include <text/WideText.h>\n',
      "platform/Path.h": "#include <text/WideText.h>\n#include <windows.h>\n#include <sys/stat.h>\n",
      "text/WideText.h": "#include <string>\n"},
     []),
    ("angle-bracket include pointing up",
     {"core/ini/Ini.h": "#include <ui/toolkit/Skin.h>\n", "ui/toolkit/Skin.h": ""},
     ["core/ini/Ini.h:1: core/ini may not include <ui/toolkit/Skin.h> (ui/toolkit)"]),
    ("quoted include sideways",
     {"ui/main/Main.cpp": '\n#include "ui/macro/Macro.h"\n', "ui/macro/Macro.h": ""},
     ['ui/main/Main.cpp:2: ui/main may not include "ui/macro/Macro.h" (ui/macro)']),
    ("cycle of neighbours",
     {"core/profile/A.h": '#include "B.h"\n', "core/profile/B.h": '#include "C.h"\n',
      "core/profile/C.h": "#include <core/profile/A.h>\n"},
     ["include cycle: core/profile/A.h -> core/profile/B.h -> core/profile/C.h -> core/profile/A.h"]),
    ("file including itself",
     {"sim/Sim.h": '#include "Sim.h"\n'},
     ["include cycle: sim/Sim.h -> sim/Sim.h"]),
    ("tests include anything but not in a cycle",
     {"tests/T.cpp": '#include "app/App.h"\n#include "T.h"\n', "tests/T.h": '#include "T.cpp"\n',
      "app/App.h": ""},
     ["include cycle: tests/T.cpp -> tests/T.h -> tests/T.cpp"]),
]


class CheckIncludesTest(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            subprocess.run(["git", "init", "-q", str(root)], check=True)
            subprocess.run(["git", "-C", str(root), "add", "."], check=True)
            result = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                code, output = self.run_check(files)
                self.assertEqual(code, 1 if expected else 0, output)
                findings = [line.removeprefix("check-includes: ") for line in output.splitlines()
                            if "may not include" in line or line.startswith("check-includes: include cycle:")]
                self.assertEqual(findings, expected, output)


if __name__ == "__main__":
    unittest.main()
