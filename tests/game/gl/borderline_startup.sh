#!/usr/bin/env bash
# borderline's start-up, off-screen: the content is read on a worker while the window is made, so a
# broken scene must still end the run with its one error line and exit code 1, and --stats must tell
# the main thread's steps (which add up to the start-up time) apart from the worker's.
set -euo pipefail
game="$1"
content="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

# A game scene naming a component type that does not exist.
cp -r "$content" "$work/content"
sed -i '0,/"type": "ApplicationInitializer"/s//"type": "NoSuchComponent"/' "$work/content/scenes/Game.json"
grep -q NoSuchComponent "$work/content/scenes/Game.json" || { echo "the fixture did not break the scene"; exit 1; }
code=0
"$game" --frames 2 --mute --content "$work/content" --data-dir "$work/broken" > "$work/broken.out" 2> "$work/broken.err" || code=$?
[ "$code" -eq 1 ] || { echo "a broken scene exited with $code, not 1:"; cat "$work/broken.err"; exit 1; }
grep -q '^borderline: \[ContentLoader::loadScenes\?\].*Game.json.*NoSuchComponent' "$work/broken.err" ||
  { echo "a broken scene was not told on stderr:"; cat "$work/broken.err"; exit 1; }
[ ! -s "$work/broken.out" ] || { echo "a broken scene still printed figures:"; cat "$work/broken.out"; exit 1; }

# The steps of the main thread, each from the end of the one before, add up to startup_ms; the
# worker's own time is its own figure and ran beside them.
"$game" --frames 3 --bot --mute --stats --data-dir "$work/stats" > "$work/stats.out" 2> "$work/stats.err" ||
  { echo "borderline --stats failed:"; cat "$work/stats.err"; exit 1; }
python3 - "$work/stats.out" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
total = float(re.search(r"startup_ms=([\d.]+)", text).group(1))
line = next(l for l in text.splitlines() if l.startswith("startup_steps_ms "))
steps = dict((k, float(v)) for k, v in re.findall(r"(\w+)=([\d.]+)", line))
main = ["options", "display", "window", "content", "backend", "audio", "scene", "first_tick", "first_present"]
missing = [k for k in main + ["worker_content"] if k not in steps]
if missing:
    sys.exit(f"the start-up line lacks {missing}: {line}")
summed = sum(steps[k] for k in main)
# Each step is printed to 0.1 ms.
if abs(summed - total) > 0.05 * len(main) + 0.05:
    sys.exit(f"the main thread's steps add up to {summed:.1f} ms, not startup_ms={total}: {line}")
if steps["worker_content"] <= 0:
    sys.exit(f"the worker's content time is missing: {line}")
PY
echo "borderline: a broken scene read ahead is one error line, exit code 1; the start-up steps add up"
