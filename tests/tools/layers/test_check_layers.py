#!/usr/bin/env python3
"""The layer check against small trees written for each case: what it must report, and what it
must let through. Run as the CI does: the script as a process, its exit code and its lines."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "layers",
                       "check_layers.py")

# A clean tree: every layer uses only what it may.
CLEAN = {
    "engine/core/Object.h": '#pragma once\n#include <vector>\n#include "glm/glm.hpp"\n',
    "engine/render/Camera.h": '#include "engine/core/Object.h"\n',
    "service/client/Client.h": '#include "service/protocol/Value.h"\n',
    "service/protocol/Value.h": "#pragma once\n",
    "service/server/Server.h": "#pragma once\n",
    "src/match/Lobby.h": '#include "engine/core/Object.h"\n#include "src/networking/Network.h"\n',
    "src/networking/Network.h": '#include "service/client/Client.h"\n#include "service/protocol/Value.h"\n',
    "content/scenes/Scenes.cpp": '#include "src/match/Lobby.h"\n#include "engine/render/Camera.h"\n',
    "apps/game/main.cpp": '#include "content/scenes/Scenes.cpp"\n#include "service/server/Server.h"\n',
    "tests/src/match/LobbyTest.cpp": '#include "apps/game/main.cpp"\n#include "service/server/Server.h"\n',
    "bench/src/Bench.cpp": '#include "content/scenes/Scenes.cpp"\n',
    "engine/CMakeLists.txt": "stowaway_library(engine_core SOURCES core/Object.cpp)\n",
    "service/client/CMakeLists.txt": "add_library(service_client STATIC Client.cpp)\n",
    "service/server/CMakeLists.txt": "add_library(service_server STATIC Server.cpp)\n",
    "src/networking/CMakeLists.txt": textwrap.dedent("""\
        # Links the client library only (the server is: service_server).
        stowaway_library(game_networking
          SOURCES Network.cpp
          PUBLIC_DEPS engine_core service_client)
        """),
    "src/match/CMakeLists.txt": "stowaway_library(game_match SOURCES Lobby.cpp PUBLIC_DEPS game_networking)\n",
    "content/scenes/CMakeLists.txt": "stowaway_library(content_scenes SOURCES Scenes.cpp PUBLIC_DEPS game_match)\n",
    "apps/game/CMakeLists.txt": textwrap.dedent("""\
        add_executable(game main.cpp)
        target_link_libraries(game PRIVATE content_scenes service_server "engine_core")
        """),
    "tests/src/match/CMakeLists.txt": textwrap.dedent("""\
        stowaway_test(match_tests LABEL match
          SOURCES LobbyTest.cpp ${PROJECT_SOURCE_DIR}/apps/game/main.cpp
          DEPS content_scenes service_server)
        """),
}

# (name, files added to or replacing the clean tree, the lines expected, in order)
CASES = [
    ("engine includes the game", {"engine/core/Bad.h": '#pragma once\n\n#include "src/match/Lobby.h"\n'},
     ['engine/core/Bad.h:3: engine/core may not include "src/match/Lobby.h"']),
    ("engine includes the service by angle brackets", {"engine/core/Bad.h": "#include <service/client/Client.h>\n"},
     ['engine/core/Bad.h:1: engine/core may not include "service/client/Client.h"']),
    ("service includes the engine", {"service/server/Bad.cpp": '  #  include "engine/core/Object.h"\n'},
     ['service/server/Bad.cpp:1: service may not include "engine/core/Object.h"']),
    ("the game outside networking includes the service client",
     {"src/match/Bad.cpp": '#include "service/client/Client.h"\n'},
     ['src/match/Bad.cpp:1: src may not include "service/client/Client.h"']),
    ("networking includes the server", {"src/networking/Bad.cpp": '#include "service/server/Server.h"\n'},
     ['src/networking/Bad.cpp:1: src/networking may not include "service/server/Server.h"']),
    ("the game includes content", {"src/match/Bad.cpp": '#include "content/scenes/Scenes.cpp"\n'},
     ['src/match/Bad.cpp:1: src may not include "content/scenes/Scenes.cpp"']),
    ("the game includes content by a relative path", {"src/match/Bad.cpp": '#include "../../content/scenes/Scenes.cpp"\n'},
     ['src/match/Bad.cpp:1: src may not include "../../content/scenes/Scenes.cpp"']),
    ("content includes an app", {"content/scenes/Bad.cpp": '#include "apps/game/main.cpp"\n'},
     ['content/scenes/Bad.cpp:1: content may not include "apps/game/main.cpp"']),
    ("an engine module includes a module above it", {"engine/math/Vector.h": '#include "engine/core/Object.h"\n'},
     ['engine/math/Vector.h:1: engine/math may not include "engine/core/Object.h"']),
    ("an engine module includes modules below it",
     {"engine/ui/Button.h": '#include "engine/render/Camera.h"\n#include "engine/math/Vector.h"\n',
      "engine/math/Vector.h": "#pragma once\n"}, []),
    ("an engine module links a module above it",
     {"engine/math/CMakeLists.txt": "stowaway_library(engine_math SOURCES Vector.cpp PUBLIC_DEPS engine_render)\n",
      "engine/render/CMakeLists.txt": "stowaway_library(engine_render SOURCES Camera.cpp)\n"},
     ["engine/math/CMakeLists.txt:1: engine_math (engine/math) may not link engine_render "
      "(defined in engine/render/CMakeLists.txt)"]),
    ("includes in comments and of missing relative files are not ours",
     {"engine/core/Fine.h": '// #include "src/match/Lobby.h"\n#include "Missing.h"\n'}, []),
    ("the game links content",
     {"src/match/CMakeLists.txt": "stowaway_library(game_match SOURCES Lobby.cpp\n  PUBLIC_DEPS game_networking\n"
                                  "  DEPS content_scenes)\n"},
     ["src/match/CMakeLists.txt:1: game_match (src/match) may not link content_scenes "
      "(defined in content/scenes/CMakeLists.txt)"]),
    ("networking links the server through target_link_libraries",
     {"src/networking/CMakeLists.txt": "stowaway_library(game_networking SOURCES Network.cpp)\n"
                                       "target_link_libraries(game_networking PRIVATE service_server)\n"},
     ["src/networking/CMakeLists.txt:2: game_networking (src/networking) may not link service_server "
      "(defined in service/server/CMakeLists.txt)"]),
    ("the engine links the game", {"engine/CMakeLists.txt": "stowaway_library(engine_core SOURCES core/Object.cpp\n"
                                                            "  PUBLIC_DEPS game_match)\n"},
     ["engine/CMakeLists.txt:1: engine_core (engine) may not link game_match (defined in src/match/CMakeLists.txt)"]),
    ("the game globs content's sources into its own library",
     {"src/match/CMakeLists.txt": "file(GLOB scenes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../../content/scenes/*.cpp)\n"
                                  "stowaway_library(game_match SOURCES Lobby.cpp ${scenes} PUBLIC_DEPS game_networking)\n"},
     ["src/match/CMakeLists.txt:1: src/match may not build from content/scenes/*.cpp"]),
    ("the game lists a content source by the project path",
     {"src/match/CMakeLists.txt": "stowaway_library(game_match\n  SOURCES Lobby.cpp ${PROJECT_SOURCE_DIR}/content/scenes/Scenes.cpp)\n"},
     ["src/match/CMakeLists.txt:1: src/match may not build from content/scenes/Scenes.cpp"]),
    ("the game reads content's data into its own library",
     {"src/match/CMakeLists.txt": "set(map_json ${PROJECT_SOURCE_DIR}/content/maps/ship.json)\n"
                                  "file(READ ${map_json} MAP_TEXT)\n"
                                  "stowaway_library(game_match SOURCES Lobby.cpp PUBLIC_DEPS game_networking)\n"},
     ["src/match/CMakeLists.txt:1: src/match may not build from content/maps/ship.json"]),
    ("messages may name other folders", {"src/match/CMakeLists.txt": 'message(STATUS "waiting for ../../content/x")\n'
                                                                     "stowaway_library(game_match SOURCES Lobby.cpp)\n"},
     []),
    ("links and sources in CMake comments are not read",
     {"src/match/CMakeLists.txt": "# DEPS content_scenes ../../content/scenes/Scenes.cpp\n"
                                  "stowaway_library(game_match SOURCES Lobby.cpp # content_scenes\n"
                                  "  PUBLIC_DEPS game_networking)\n"}, []),
]


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, timeout=60)
    return done.returncode, [line for line in done.stdout.splitlines() if line]


class LayerCheckTest(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        code, lines = run_checker(CLEAN)
        self.assertEqual(code, 0, lines)
        self.assertEqual(len(lines), 1)
        self.assertIn("no violation", lines[0])

    def test_each_violation_is_reported_with_its_place(self):
        for name, extra, expected in CASES:
            with self.subTest(name):
                code, lines = run_checker({**CLEAN, **extra})
                if expected:
                    self.assertEqual(code, 1, lines)
                    self.assertEqual(lines, expected)
                else:
                    self.assertEqual(code, 0, lines)

    def test_every_violation_of_one_tree_is_listed(self):
        picked = [c for c in CASES if c[0] in ("engine includes the game", "service includes the engine",
                                               "networking includes the server", "the game links content")]
        extra = {k: v for _, e, _ in picked for k, v in e.items()}
        code, lines = run_checker({**CLEAN, **extra})
        self.assertEqual(code, 1)
        self.assertEqual(sorted(lines), sorted(line for _, _, e in picked for line in e))


if __name__ == "__main__":
    unittest.main()
