#!/usr/bin/env bash
# borderline from the outside, off-screen: a script or the bot plays on a fixed 1/60 s step, so the same
# run draws the same last frame every time; without a sound device it plays on after one warning line;
# a display that cannot be opened, and a bad value of any option, are one line and exit code 2. The runs
# are muted, or on OpenAL Soft's null driver, so that nothing reaches a speaker.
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
  "$game" --frames 90 --mute --data-dir "$work/$name" --screenshot "$work/$name.png" "$@" > "$work/$name.log" 2>&1 ||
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

# --haptics-debug: the same bot game, once its first throws are felt, with the vibrations written over it.
for haptics in plain debug; do
  mkdir -p "$work/haptics-$haptics"
  "$game" --frames 600 --mute --bot --data-dir "$work/haptics-$haptics" --screenshot "$work/haptics-$haptics.png" \
    $([ "$haptics" = debug ] && echo --haptics-debug) > "$work/haptics-$haptics.log" 2>&1 ||
    { echo "borderline --haptics-debug failed:"; cat "$work/haptics-$haptics.log"; exit 1; }
  [ "$(grep -c "SdlRumble" "$work/haptics-$haptics.log")" -le 1 ] || { echo "the missing controller was told more than once"; exit 1; }
done
! cmp -s "$work/haptics-plain.png" "$work/haptics-debug.png" || { echo "--haptics-debug showed nothing"; exit 1; }
"$game" --help | grep -q -- "--haptics-debug .*vibration" || { echo "--help does not tell of --haptics-debug"; exit 1; }

"$game" --help | grep -q "fixed 1/60 s per frame" || { echo "--help does not say that --script runs on a fixed step"; exit 1; }
"$game" --help | grep -q -- "--mute .*no sound device is opened" || { echo "--help does not tell of --mute"; exit 1; }

# Sound: a device that plays into nothing is taken quietly; with none at all the game plays on after the
# engine's one warning; --mute does not look for one.
nosound="[installOpenAlAudio] No sound:"
sound_run() {  # name, ALSOFT_DRIVERS, options...
  local name="$1" drivers="$2"
  shift 2
  mkdir -p "$work/$name"
  ALSOFT_DRIVERS="$drivers" "$game" --frames 30 --data-dir "$work/$name" --screenshot "$work/$name.png" "$@" \
    > "$work/$name.out" 2> "$work/$name.err" || { echo "borderline $* with ALSOFT_DRIVERS=$drivers failed:"; cat "$work/$name.err"; exit 1; }
  [ -s "$work/$name.png" ] || { echo "borderline $* with ALSOFT_DRIVERS=$drivers drew no frame"; exit 1; }
}
sound_run nulldevice null --script "$work/idle.script"
sound_run nodevice nosuchdriver --script "$work/idle.script"
sound_run muted nosuchdriver --mute --script "$work/idle.script"
! grep -qF "$nosound" "$work/nulldevice.err" || { echo "the null device was refused:"; grep -F "$nosound" "$work/nulldevice.err"; exit 1; }
[ "$(grep -cF "$nosound" "$work/nodevice.err")" -eq 1 ] ||
  { echo "without a device there is not exactly one warning:"; grep -F "No sound" "$work/nodevice.err"; exit 1; }
! grep -qF "$nosound" "$work/muted.err" || { echo "--mute still looked for a device"; exit 1; }
cmp -s "$work/nodevice.png" "$work/muted.png" || { echo "the game without a device drew otherwise than muted"; exit 1; }

# runs: what stderr's one line holds | the options; exit code 2
expect_refusal() {
  local want_text="$1"
  shift
  set +e
  timeout 60 "$@" > "$work/out.txt" 2> "$work/err.txt"
  local code=$?
  set -e
  [ "$code" -eq 2 ] || { echo "'$*' exited with $code, not 2:"; cat "$work/err.txt"; exit 1; }
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || { echo "'$*' did not give one line on stderr:"; cat "$work/err.txt"; exit 1; }
  grep -qF -- "$want_text" "$work/err.txt" || { echo "'$*' did not say '$want_text':"; cat "$work/err.txt"; exit 1; }
}

# No usable display: a DISPLAY where no X server answers, with the X11 driver named and without (SDL would
# then draw off-screen, unseen), and none at all.
expect_refusal "borderline: cannot open display ':12345'" env DISPLAY=:12345 SDL_VIDEODRIVER=x11 "$game" --frames 30 --data-dir "$work/d"
expect_refusal "borderline: cannot open display ':12345'" env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:12345 "$game" --frames 30 --data-dir "$work/d"
expect_refusal "borderline: no display: neither DISPLAY nor WAYLAND_DISPLAY is set" env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY "$game" --frames 30 --data-dir "$work/d"

# Every option with bad values: the option, the value and what it takes, in plain numbers.
# what the line says | the options ("<empty>" is an empty argument)
printf '10 pointer dance 1 2\n' > "$work/bad.script"
while IFS='|' read -r text args; do
  [ -n "$text" ] || continue
  read -r -a argv <<< "$args"
  for i in "${!argv[@]}"; do [ "${argv[$i]}" != "<empty>" ] || argv[i]=""; done
  expect_refusal "$text" "$game" --frames 2 "${argv[@]}"
done <<TABLE
--data-dir: the value is empty: give a directory|--data-dir <empty>
--data-dir: '$work/war.script' is a file, not a directory|--data-dir $work/war.script
--window: '10x10' is not a window size: give WxH, each side from 64 to 16384, e.g. 540x960|--window 10x10
--window: '20000x960' is not a window size|--window 20000x960
--window: '540x960px' is not a window size|--window 540x960px
--window: 'wide' is not a window size|--window wide
--fullscreen takes no value|--fullscreen=2
--seed: -1 is out of range: give a whole number from 0 to 18446744073709551615|--seed -1
--seed: 'x' is not a number|--seed x
--script: the value is empty: give a script file|--script <empty>
--script: [ScriptedInputDriver::fromFile] Cannot open "$work/none"|--script $work/none
--script: [ScriptedInputDriver::fromText] $work/bad.script:1: pointer takes down|--script $work/bad.script
--script excludes --bot|--bot --script $work/war.script
--bot takes no value|--bot=1
--frames: 0 is out of range: give a whole number from 1 to 1000000000|--frames 0
--frames: 'abc' is not a number: give a whole number from 1 to 1000000000|--frames abc
--frames: 2.5 is not a whole number|--frames 2.5
--screenshot: the value is empty: give a file for the PNG|--screenshot <empty>
--screenshot: '$work' is a directory|--screenshot $work
--screenshot: the folder '$work/none' of '$work/none/shot.png' does not exist|--screenshot $work/none/shot.png
--msaa: '3' is not one of 0, 2, 4, 8|--msaa 3
--stats takes no value|--stats=yes
--mute takes no value|--mute=1
--haptics-debug takes no value|--haptics-debug=1
--content: the value is empty: give the game's content folder|--content <empty>
--lang: 'german' is not a language code: give a language such as ja, or a language and region such as de-DE or pt-BR|--lang german
--lang: 'de-' is not a language code|--lang de-
--scene: 'nope' is not a gallery scene: give one of overview, stage|--scene nope
--scene: '' is not a gallery scene|--scene <empty>
--content $work/none is not a folder|--content $work/none
The following argument was not expected: extra|extra
TABLE

# The gallery: --scene list is the table, a line a scene; a scene opens in place of the game, and N in a
# script steps to the next one behind the loading screen.
"$game" --scene list > "$work/list.txt"
[ "$(head -n 1 "$work/list.txt" | awk '{print $1}')" = overview ] || { echo "--scene list does not start with overview:"; cat "$work/list.txt"; exit 1; }
grep -q '^stage  *a camera' "$work/list.txt" || { echo "--scene list does not tell of stage:"; cat "$work/list.txt"; exit 1; }
printf '# next scene\n5 key press N\n' > "$work/next.script"
mkdir -p "$work/gallery"
"$game" --scene overview --frames 60 --mute --data-dir "$work/gallery" --script "$work/next.script" > "$work/gallery.log" 2>&1 ||
  { echo "borderline --scene overview failed:"; cat "$work/gallery.log"; exit 1; }
grep -qF "[SceneManager::onSceneLoadingComplete] Scenename: stage" "$work/gallery.log" ||
  { echo "N did not change to the next scene through the scene manager:"; cat "$work/gallery.log"; exit 1; }

# The edges of the ranges are taken.
mkdir -p "$work/edge"
"$game" --frames 1 --mute --window 64x64 --msaa 0 --seed 18446744073709551615 --lang pt_BR --data-dir "$work/edge" > "$work/edge.log" 2>&1 ||
  { echo "the edges of the ranges were refused:"; cat "$work/edge.log"; exit 1; }
echo "borderline: scripted and bot runs repeat frame for frame; no sound device is one warning; no display and every bad option value are one line, exit code 2"
