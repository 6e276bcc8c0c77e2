#!/usr/bin/env python3
"""Fails when a source file includes what its layer may not see. The rules live here, once; the
architecture page (docs/architecture.md) explains them.

    tools/check_layers.py          # checks the tree this script sits in; exit 1 on a broken rule

Layers, lowest first: engine, framework (Tovik), game, then apps, benchmarks and tests. A layer includes
only itself and the layers below it. Inside a layer, each area (a folder) names the areas of its own layer
that it may include; nothing may include an area above it. A backend folder (render/gl, input/sdl,
physics/bullet, audio/openal) is the only place its library's headers appear, and only the apps, the
benchmarks and the tests include a backend's own headers.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# ---------------------------------------------------------------------------------------------- rules

# Each area of a layer and the areas of the same layer it may include (besides itself).
ENGINE = {
    "engine/math": [],
    "engine/core": ["engine/math"],
    "engine/platform": ["engine/core", "engine/math"],
    "engine/input": ["engine/core", "engine/math", "engine/platform"],
    "engine/image": ["engine/core", "engine/math"],
    "engine/content": ["engine/core", "engine/math", "engine/platform"],
    "engine/ui": ["engine/core", "engine/math", "engine/platform", "engine/input", "engine/image"],
    # The fade shortcuts: UI graphics and groups, and an audio source's volume.
    "engine/tween": ["engine/core", "engine/math", "engine/ui", "engine/audio"],
    "engine/render": ["engine/core", "engine/math", "engine/platform", "engine/image"],
    "engine/physics": ["engine/core", "engine/math", "engine/render"],
    # With no AudioListener enabled, sound is heard from the main camera (Camera::main()).
    "engine/audio": ["engine/core", "engine/math", "engine/platform", "engine/render"],
    # Registration names every type of the areas below so that content files can name them.
    "engine/types": ["engine/core", "engine/math", "engine/platform", "engine/input", "engine/image", "engine/content",
                     "engine/ui", "engine/tween", "engine/render", "engine/physics", "engine/audio"],
}
# A backend sees its own area and what that area sees, and the areas it draws or reads for.
BACKENDS = {
    "engine/render/gl": ["engine/render", "engine/ui", "engine/image", "engine/platform", "engine/core", "engine/math"],
    "engine/input/sdl": ["engine/input", "engine/platform", "engine/core", "engine/math"],
    "engine/physics/bullet": ["engine/physics", "engine/render", "engine/core", "engine/math"],
    "engine/audio/openal": ["engine/audio", "engine/platform", "engine/core", "engine/math"],
}
FRAMEWORK = {
    "framework/core": [],
    "framework/persistence": ["framework/core"],
    "framework/scenes": ["framework/core", "framework/persistence"],
    "framework/ui": ["framework/core"],
    "framework/audio": ["framework/core"],
    "framework/haptics": ["framework/core"],
    "framework/localization": ["framework/core"],
    "framework/camera": ["framework/core"],
}
GAME = {
    "game/data": [],
    "game/audio": ["game/data"],
    "game/haptics": ["game/data"],
    "game/battle": ["game/data", "game/audio", "game/haptics", "game/battle/feel"],
    "game/battle/feel": [],  # the throw's looks: engine only
    "game/map": ["game/battle", "game/data", "game/audio", "game/haptics"],  # the HUD (map/hud) is part of the map
    "game/input": ["game/data"],
    "game/helpers": ["game/data"],
    # The first land's hints: they read the fight and the player's throws.
    "game/tutorial": ["game/data", "game/battle"],
    "game/app": ["game/data", "game/battle", "game/map", "game/input", "game/helpers", "game/audio", "game/haptics",
                 "game/gallery", "game/tutorial"],
    # The gallery shows the framework's and the game's services, each in a scene of its own.
    "game/gallery": ["game/data", "game/battle", "game/map", "game/input", "game/helpers", "game/audio", "game/haptics"],
    "game/sim": ["game/data", "game/battle", "game/map", "game/app", "game/haptics"],
}
# The few includes that run up inside a layer, each with its reason. Keep this list short.
EXCEPTIONS = {
    # GameManager starts the map and the camera on the map's first frame and shows the score on the HUD.
    ("game/battle/GameManager.cpp", "game/map/LevelManager.h"),
    ("game/battle/GameManager.cpp", "game/map/CameraManager.h"),
    ("game/battle/GameManager.cpp", "game/map/hud/UIGameMenuCanvas.h"),
}
# Library headers that only a backend folder may include.
LIBRARY_HEADERS = [
    (re.compile(r"^(SDL|SDL2/)"), "engine/render/gl", "engine/input/sdl"),
    (re.compile(r"^(GL|EGL|GLES\d?)/"), "engine/render/gl"),
    (re.compile(r"^(btBullet|BulletCollision/|BulletDynamics/|LinearMath/)"), "engine/physics/bullet"),
    (re.compile(r"^(AL/|al\.h|alc\.h)"), "engine/audio/openal"),
]

# What each layer sees, as path prefixes of the files it may include.
SOURCE_LAYERS = {"engine": ["engine/"], "framework": ["framework/", "engine/"], "game": ["game/", "framework/", "engine/"]}
OUTER = {
    "apps": ["apps/", "game/", "framework/", "engine/"],
    "bench": ["bench/", "game/", "framework/", "engine/", "tests/support/"],
    "tests/engine": ["tests/engine/", "tests/support/", "engine/"],
    "tests/framework": ["tests/framework/", "tests/support/", "framework/", "engine/"],
    "tests/game": ["tests/game/", "tests/support/", "game/", "framework/", "engine/"],
    "tests/support": ["tests/support/", "engine/"],
    "tests/apps": ["tests/"],
    "tests/fuzz": ["tests/", "game/", "framework/", "engine/"],
    "fuzz": ["fuzz/", "game/", "framework/", "engine/", "tests/support/"],
}

# ---------------------------------------------------------------------------------------------- check

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def area_of(path, table):
    best = None
    for area in table:
        if path == area or path.startswith(area + "/"):
            if best is None or len(area) > len(best):
                best = area
    return best


def backend_of(path):
    return area_of(path, BACKENDS)


def check_file(path, text):
    """Every broken rule of one file, as messages."""
    problems = []
    layer = path.split("/")[0]
    outer = area_of(path, OUTER)
    for kind, target in INCLUDE.findall(text):
        where = f"{path}: #include {'<' if kind == '<' else chr(34)}{target}{'>' if kind == '<' else chr(34)}"
        if kind == "<":
            for pattern, *owners in LIBRARY_HEADERS:
                if pattern.match(target) and not any(path.startswith(o + "/") for o in owners):
                    problems.append(f"{where}: only {' or '.join(owners)} may include this library; go through its interface")
            continue
        if not target.startswith(("engine/", "framework/", "game/", "apps/", "tests/", "bench/", "fuzz/")):
            continue  # a header next to the file, or a library's own
        if outer:
            if not any(target.startswith(p) for p in OUTER[outer]):
                problems.append(f"{where}: {outer} may include only {', '.join(OUTER[outer])}")
            continue
        if layer not in SOURCE_LAYERS:
            continue
        if not any(target.startswith(p) for p in SOURCE_LAYERS[layer]):
            problems.append(f"{where}: {layer} may not include {target.split('/')[0]}, a layer above it")
            continue
        target_backend = backend_of(target)
        own_backend = backend_of(path)
        if target_backend and target_backend != own_backend:
            problems.append(f"{where}: a backend's headers are for the apps and tests; use {target_backend.rsplit('/', 1)[0]}'s interface")
            continue
        if target.split("/")[0] != layer:
            continue  # a lower layer: any of its areas
        table = {"engine": ENGINE, "framework": FRAMEWORK, "game": GAME}[layer]
        mine = own_backend or area_of(path, table)
        if mine is None:
            problems.append(f"{path}: the folder is not in the layer rules; add its area to tools/check_layers.py")
            break
        theirs = target_backend or area_of(target, table)
        if theirs is None:
            problems.append(f"{where}: {target.rsplit('/', 1)[0]} is not in the layer rules; add its area to tools/check_layers.py")
            continue
        if theirs == mine:
            continue
        allowed = BACKENDS[mine] if mine in BACKENDS else table[mine]
        if theirs not in allowed and (path, target) not in EXCEPTIONS:
            problems.append(f"{where}: {mine} may not include {theirs} (it may include {', '.join(allowed) or 'nothing else of ' + layer})")
    return problems


def source_files(root):
    for top in ("engine", "framework", "game", "apps", "bench", "tests", "fuzz"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


# Planted includes, each with whether the rules must refuse it: the check is worth only what it catches.
SELF_TEST = [
    ("engine/ui/Image.cpp", '#include "engine/render/Mesh.h"', True),
    ("engine/content/ContentLoader.cpp", '#include "engine/physics/Rigidbody.h"', True),
    ("engine/core/World.cpp", '#include "framework/core/Dispatcher.h"', True),
    ("engine/core/World.cpp", "#include <SDL.h>", True),
    ("engine/render/Camera.cpp", '#include "engine/render/gl/GlWindow.h"', True),
    ("framework/core/Utils.cpp", '#include "game/map/LevelItem.h"', True),
    ("game/battle/ControlGroup.cpp", '#include "game/map/LevelManager.h"', True),
    ("game/data/DataSO.cpp", '#include "game/battle/GameManager.h"', True),
    # A new folder joins the rules before anything in it, or anything that includes it, passes.
    ("engine/newarea/Thing.cpp", '#include "engine/core/World.h"', True),
    ("engine/core/Thing.cpp", '#include "engine/newarea/Thing.h"', True),
    ("tests/engine/core/WorldTest.cpp", '#include "game/battle/GameManager.h"', True),
    ("engine/types/RegisterUiTypes.cpp", '#include "engine/ui/Image.h"', False),
    ("engine/render/gl/GlUiRenderer.cpp", '#include "engine/ui/Canvas.h"', False),
    ("engine/render/gl/GlWindow.cpp", "#include <SDL.h>", False),
    ("game/battle/GameManager.cpp", '#include "game/map/LevelManager.h"', False),
    ("game/map/LevelItem.cpp", '#include "game/battle/ControlGroup.h"', False),
    ("apps/borderline/main.cpp", '#include "engine/render/gl/GlWindow.h"', False),
    ("fuzz/fuzz_content.cpp", '#include "fuzz/support/FuzzSupport.h"', False),
    ("fuzz/fuzz_content.cpp", '#include "apps/borderline/Options.h"', True),
    ("engine/content/ContentLoader.cpp", '#include "fuzz/support/FuzzSupport.h"', True),
]


def self_test():
    wrong = []
    for path, line, refused in SELF_TEST:
        if bool(check_file(path, line)) != refused:
            wrong.append(f"{path}: {line}: expected {'refused' if refused else 'allowed'}")
    for w in wrong:
        print(w)
    print(f"check_layers self-test: {len(SELF_TEST)} cases, {len(wrong)} wrong")
    return 1 if wrong else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else ROOT
    problems = []
    count = 0
    for path, full in source_files(root):
        with open(full, encoding="utf-8", errors="replace") as f:
            problems += check_file(path, f.read())
        count += 1
    for (path, target) in sorted(EXCEPTIONS):
        if not os.path.exists(os.path.join(root, path)):
            problems.append(f"{path}: listed as an exception in tools/check_layers.py but gone; remove the entry")
    for p in problems:
        print(p)
    print(f"check_layers: {count} files, {len(problems)} broken rule(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
