#!/usr/bin/env python3
"""The function-length check over small sources: each case is a text and the functions it should report."""
import importlib.util
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_function_length.py"
loader = importlib.util.spec_from_file_location("check_function_length", SCRIPT)
check = importlib.util.module_from_spec(loader)
loader.loader.exec_module(check)


def body(lines):
    return "".join(f"    call({i});\n" for i in range(lines))


# name, source, limit, the first lines of the functions expected (empty: the source passes)
CASES = [
    ("short function passes", "int f() {\n" + body(3) + "}\n", 5, []),
    ("long function with its brace on the signature line", "int f(int a) {\n" + body(6) + "}\n", 5, [1]),
    ("long function with its brace on a line of its own", "\nint f()\n{\n" + body(6) + "}\n", 5, [3]),
    ("member function inside a class, class itself not counted",
     "class C {\n    void m() {\n" + body(6) + "    }\n" + body(6) + "};\n", 5, [2]),
    ("namespaces, enums and initialisers are no functions",
     "namespace n {\nenum E {\n" + "A,\n" * 9 + "};\nint t[] = {\n" + "1,\n" * 9 + "};\n}\n", 5, []),
    ("braces in comments and strings do not count",
     "int f() {\n    // }\n    const char* s = \"}}\";\n    char c = '}';\n" + body(3) + "}\nint g() {\n" + body(6) +
     "}\n", 8, []),
    ("lambdas and blocks count towards their function",
     "void f() {\n    auto l = [] {\n" + body(3) + "    };\n    if (x) {\n" + body(3) + "    }\n}\n", 8, [1]),
]


class FunctionLengthTest(unittest.TestCase):
    def test_cases(self):
        for name, source, limit, expected in CASES:
            with self.subTest(name):
                found = check.long_functions("a.cpp", source, limit)
                self.assertEqual([line for _, line, _, _ in found], expected)


if __name__ == "__main__":
    unittest.main()
