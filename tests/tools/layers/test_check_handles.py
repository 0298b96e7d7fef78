#!/usr/bin/env python3
"""The raw-pointer check against small trees written for each case: the engine object members it
must report and the pointers it must let through. Run as the CI does: the script as a process,
its exit code and its lines."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "layers",
                       "check_handles.py")

# Object at the root, a component and a behaviour, a game unit through a template and an alias,
# and types that are not engine objects.
BASE = {
    "engine/core/Object.h": "#pragma once\nnamespace Engine { class Object {}; }\n",
    "engine/core/Component.h": ("#pragma once\nnamespace Engine {\nclass Component : public Object {};\n"
                                "class Behaviour : public Component {};\nstruct Sprite {};\n}\n"),
    "engine/render/Camera.h": "namespace Engine { class Camera final\n    : public Behaviour {}; }\n",
    "src/units/Ability.h": ("template <class T>\nclass Ability : public Engine::Behaviour, public virtual IAbility<T> {};\n"
                            "class Character : public Unit<Character>, public Engine::Behaviour {};\n"
                            "using CharacterAbility = Ability<Character>;\n"
                            "class MoveAbility : public CharacterAbility, public IUpdatable {};\n"
                            "struct Settings { int x; };\n"),
}


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, [line for line in done.stdout.splitlines() if line]


def holder(*members):
    return {"src/match/Holder.h": "class Holder {\n public:\n" + "".join(f"  {m}\n" for m in members) + "};\n"}


# (name, files added to the base tree, the (line, member, type) findings expected)
CASES = [
    ("a clean holder", holder("Engine::Ref<Engine::Camera> camera;", "int count = 0;"), []),
    ("a raw camera", holder("Engine::Camera* camera = nullptr;"), [(3, "camera", "Camera")]),
    ("a raw component without an initialiser", holder("Engine::Component* part;"), [(3, "part", "Component")]),
    ("braced null", holder("Engine::Camera* camera{nullptr};", "Engine::Camera* other{};"),
     [(3, "camera", "Camera"), (4, "other", "Camera")]),
    ("a const pointer", holder("const Engine::Camera* camera = nullptr;"), [(3, "camera", "Camera")]),
    ("a game unit", holder("Character* body = nullptr;  // the body"), [(3, "body", "Character")]),
    ("through an alias of a template", holder("MoveAbility* move = nullptr;"), [(3, "move", "MoveAbility")]),
    ("in content", {"content/hud/Hud.h": "struct Hud {\n  Engine::Object* root = nullptr;\n};\n"},
     [(2, "root", "Object")]),
    ("said why", holder("Engine::Camera* camera = nullptr;  // raw pointer: the registry keeps it current"), []),
    ("not engine objects", holder("Engine::Sprite* sprite = nullptr;", "Settings* settings = nullptr;",
                                  "const char* name = nullptr;", "void* any = nullptr;"), []),
    ("containers, parameters, calls and returns",
     holder("std::vector<Engine::Camera*> cameras;", "void Look(Engine::Camera* camera);",
            "Engine::Camera* Find() const;", "Engine::Camera* Main() const { return main_.get(); }"), []),
    ("commented out", holder("// Engine::Camera* camera = nullptr;", "/* Engine::Camera* c; */"), []),
    ("engine and tests are not checked",
     {"engine/render/Rig.h": "struct Rig {\n  Camera* camera = nullptr;\n};\n",
      "tests/src/Holder.h": "struct T {\n  Engine::Camera* camera = nullptr;\n};\n"}, []),
    ("a source file is not checked", {"src/match/Holder.cpp": "struct L {\n  Engine::Camera* camera = nullptr;\n};\n"},
     []),
]


class CheckHandlesTest(unittest.TestCase):
    def test_cases(self):
        for name, extra, expected in CASES:
            with self.subTest(name):
                code, lines = run_checker({**BASE, **extra})
                self.assertEqual(code, 1 if expected else 0, lines)
                self.assertEqual(len(lines), len(expected), lines)
                path = next(iter(extra))
                for line, (number, member, kind) in zip(lines, expected):
                    self.assertTrue(line.startswith(f"{path}:{number}: raw pointer member `{member}`"), line)
                    self.assertIn(f"Engine::Ref<{kind}>", line)


if __name__ == "__main__":
    unittest.main()
