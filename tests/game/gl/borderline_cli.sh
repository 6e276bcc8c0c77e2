#!/usr/bin/env bash
# borderline from the outside, off-screen: a script or the bot plays on a fixed 1/60 s step, so the same
# run draws the same last frame every time; --bot and --script together, or a --content that is not a
# folder, are one line and exit code 2.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

# Go to war at frame 10; by frame 90 the camera has flown to the land and the count-down shows.
printf '# go to war\n10 pointer click 270 158\n' > "$work/war.script"
printf '# nothing\n' > "$work/idle.script"

shoot() {  # name, options...
  local name="$1"
  shift
  mkdir -p "$work/$name"
  "$game" --frames 90 --data-dir "$work/$name" --screenshot "$work/$name.png" "$@" > "$work/$name.log" 2>&1 ||
    { echo "borderline $* failed:"; cat "$work/$name.log"; exit 1; }
}
shoot war1 --script "$work/war.script"
shoot war2 --script "$work/war.script"
shoot idle --script "$work/idle.script"
shoot bot1 --bot
shoot bot2 --bot

cmp -s "$work/war1.png" "$work/war2.png" || { echo "the same script drew different frames"; exit 1; }
cmp -s "$work/bot1.png" "$work/bot2.png" || { echo "the bot played differently on the same seed"; exit 1; }
# The click and the bot both leave the map; nobody pressing keeps it.
! cmp -s "$work/war1.png" "$work/idle.png" || { echo "the scripted click changed nothing"; exit 1; }
! cmp -s "$work/bot1.png" "$work/idle.png" || { echo "the bot did not press go-to-war"; exit 1; }

"$game" --help | grep -q "fixed 1/60 s per frame" || { echo "--help does not say that --script runs on a fixed step"; exit 1; }

for args in "--bot --script $work/war.script" "--content $work/none"; do
  set +e
  # shellcheck disable=SC2086
  "$game" $args > "$work/out.txt" 2> "$work/err.txt"
  code=$?
  set -e
  [ "$code" -eq 2 ] || { echo "'$args' exited with $code, not 2"; exit 1; }
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || { echo "'$args' did not give one line:"; cat "$work/err.txt"; exit 1; }
done
echo "borderline: scripted and bot runs repeat frame for frame; --bot and --script exclude each other; a bad --content is one line"
