#!/usr/bin/env bash
# borderline-sim from the outside: same seed, same lines (but the wall-clock figures); a second run goes
# on from the save; it is silent; a save or a log file that cannot be written is said on stderr; every
# option refuses a bad value with one line that names it, exit code 2.
set -euo pipefail
sim="$1"
content="$2"  # the source tree's content, copied and broken where a case needs it
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

strip_wall() { sed -E 's/"wallSeconds":[0-9.e+-]+,"speedup":[0-9.e+-]+/"wallSeconds":_,"speedup":_/' "$1"; }

for run in a b; do
  mkdir -p "$work/$run"
  "$sim" --data-dir "$work/$run" --seed 3 --battles 3 --json --log "$work/$run.log" > "$work/$run.json" 2> "$work/$run.err"
  [ ! -s "$work/$run.err" ] || { echo "a run that saves well said something on stderr:"; cat "$work/$run.err"; exit 1; }
done
diff <(strip_wall "$work/a.json") <(strip_wall "$work/b.json")
diff "$work/a.log" "$work/b.log"
[ "$(wc -l < "$work/a.json")" -eq 4 ] || { echo "expected 3 battle lines and a summary"; exit 1; }
grep -q '^\[INFO\] ' "$work/a.log" || { echo "the log file has no [INFO] lines"; exit 1; }
grep -q '"saved":{"continent":0,"landId":3}' "$work/a.json" || { echo "three won battles should save land 3"; cat "$work/a.json"; exit 1; }
# The log tells what the phone would feel: the throw's medium tick and, once a battle, the victory pattern.
grep -qx '\[INFO\] \[Vibrator::vibrate\] predefined EFFECT_TICK (2)' "$work/a.log" || { echo "the log has no throw tick"; exit 1; }
[ "$(grep -cx '\[INFO\] \[Vibrator::vibrate\] waveform 25, 125, 25 ms at amplitudes 50, 0, 50, once' "$work/a.log")" -eq 3 ] ||
  { echo "three won battles should log the victory pattern three times"; grep Vibrator "$work/a.log"; exit 1; }

# The second run starts where the first one saved.
"$sim" --data-dir "$work/a" --seed 3 --battles 1 --json > "$work/again.json"
grep -q '"battle":1,"continent":0,"land":3' "$work/again.json" || { echo "the second run did not continue"; cat "$work/again.json"; exit 1; }

# --memory-every: a line after every N battles, the resident memory in KB.
"$sim" --data-dir "$work/m" --battles 4 --memory-every 2 --json > "$work/m.json"
[ "$(grep -cE '^\{"memory":\{"battles":(2|4),"residentKB":[1-9][0-9]*\}\}$' "$work/m.json")" -eq 2 ] ||
  { echo "--memory-every 2 over 4 battles should give two memory lines:"; cat "$work/m.json"; exit 1; }

# --pass-limit: a full pass that has not wrapped by then stops after N battles.
"$sim" --data-dir "$work/p" --pass-limit 2 --json > "$work/p.json"
[ "$(grep -c '"battle":' "$work/p.json")" -eq 2 ] || { echo "--pass-limit 2 should stop the pass after two battles:"; cat "$work/p.json"; exit 1; }

# Always silent: it says so, and it does not even link a sound library.
"$sim" --help | grep -q "always silent (it opens no sound device)" || { echo "--help does not say that the simulator is silent"; exit 1; }
! ldd "$sim" | grep -q libopenal || { echo "borderline-sim links OpenAL"; exit 1; }

# runs: expected exit code | what stderr's one line holds | the options
expect_one_line() {
  local want_code="$1" want_text="$2"
  shift 2
  set +e
  "$sim" "$@" > "$work/out.txt" 2> "$work/err.txt"
  local code=$?
  set -e
  [ "$code" -eq "$want_code" ] || { echo "'$*' exited with $code, not $want_code:"; cat "$work/err.txt"; exit 1; }
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || { echo "'$*' did not give one line on stderr:"; cat "$work/err.txt"; exit 1; }
  grep -qF -- "$want_text" "$work/err.txt" || { echo "'$*' did not say '$want_text':"; cat "$work/err.txt"; exit 1; }
}

# A data directory where no save can be written (a file stands where the save folder goes): the battles
# are played, the failure is told once (the game tries three times), and the exit code is 1.
mkdir -p "$work/blocked"
touch "$work/blocked/savedata"
expect_one_line 1 "DataSO_0.sdata' could not be written: cannot create the folder '$work/blocked/savedata': '$work/blocked/savedata' is a regular file, not a folder" \
  --data-dir "$work/blocked" --battles 2 --log "$work/blocked.log"
[ "$(grep -cE '^[0-9]+ +[0-9]+ +[0-9]+ ' "$work/out.txt")" -eq 2 ] || { echo "the blocked run did not play its two battles:"; cat "$work/out.txt"; exit 1; }
[ "$(grep -c 'DataSO_0.sdata. could not be written' "$work/blocked.log")" -ge 3 ] || { echo "the log should hold every failed save"; exit 1; }

# A game scene whose save store holds the wrong record where the progress goes: stop at once, exit 2,
# rather than play battles whose progress is never kept.
cp -r "$content" "$work/wrongstore"
sed -i '/"_saveData": \[/,/\]/ s#"data/DataSO.json"#"data/GameStateSO.json"#' "$work/wrongstore/scenes/Game.json"
expect_one_line 2 "holds a GameStateSO, but the store needs a DataSO there" --data-dir "$work/ws" --battles 1 --content "$work/wrongstore"

# A log file that cannot be written.
expect_one_line 2 "cannot write the log file /dev/full: No space left on device" --data-dir "$work/c" --battles 1 --log /dev/full

# Every option with bad values: the option, the value and what it takes, in plain numbers. Each row has
# --data-dir put in front unless it gives its own.
expect_one_line 2 "--data-dir is required" --seed 1
# option and value(s) | what the line says ("<empty>" is an empty argument)
while IFS='|' read -r text args; do
  [ -n "$text" ] || continue
  read -r -a argv <<< "$args"
  for i in "${!argv[@]}"; do [ "${argv[$i]}" != "<empty>" ] || argv[i]=""; done
  case " $args " in *" --data-dir "*) ;; *) argv=(--data-dir "$work/c" "${argv[@]}") ;; esac
  expect_one_line 2 "$text" "${argv[@]}"
done <<TABLE
--data-dir: the value is empty: give a directory|--data-dir <empty>
--data-dir: '$work/a.log' is a file, not a directory|--data-dir $work/a.log
--seed: -1 is out of range: give a whole number from 0 to 18446744073709551615|--seed -1
--seed: 18446744073709551616 is out of range|--seed 18446744073709551616
--seed: 'x1' is not a number: give a whole number from 0 to 18446744073709551615|--seed x1
--battles: 0 is out of range: give a whole number from 1 to 1000000|--battles 0
--battles: 'abc' is not a number: give a whole number from 1 to 1000000|--battles abc
--battles: 2.5 is not a whole number: give a whole number from 1 to 1000000|--battles 2.5
--battles: 1000001 is out of range|--battles 1000001
--battles needs a value|--battles
--pass-limit: 0 is out of range: give a whole number from 1 to 1000000|--pass-limit 0
--battles excludes --pass-limit|--battles 3 --pass-limit 2
--player: 'robot' is not one of bot, idle|--player robot
--bot-skill: 2 is out of range: give a number from 0 to 1|--bot-skill 2
--bot-skill: -0.1 is out of range: give a number from 0 to 1|--bot-skill -0.1
--bot-skill: 'high' is not a number: give a number from 0 to 1|--bot-skill high
--bot-skill: 'nan' is not a number|--bot-skill nan
--max-battle-seconds: -3 is out of range: give a number from 1 to 86400|--max-battle-seconds -3
--max-battle-seconds: 0 is out of range: give a number from 1 to 86400|--max-battle-seconds 0
--max-battle-seconds: 'long' is not a number|--max-battle-seconds long
--json takes no value|--json=3
--log: the value is empty: give a file for the log|--log <empty>
--log: '$work' is a directory: give a file for the log|--log $work
--log: the folder '$work/none' of '$work/none/x.log' does not exist|--log $work/none/x.log
--memory-every: 0 is out of range: give a whole number from 1 to 1000000|--memory-every 0
--memory-every: 'all' is not a number|--memory-every all
--content: the value is empty: give the game's content folder|--content <empty>
--lang: 'german' is not a language code: give a language such as ja, or a language and region such as de-DE or pt-BR|--lang german
--lang: 'de-' is not a language code|--lang de-
--content $work/none is not a folder|--content $work/none
The following argument was not expected: extra|extra
The following argument was not expected: --bogus|--bogus
TABLE

# The edges of each range are taken.
for args in "--seed 18446744073709551615 --bot-skill 0 --player idle --max-battle-seconds 1 --lang ja" "--seed 0 --bot-skill 1 --max-battle-seconds 86400"; do
  mkdir -p "$work/edge"
  # shellcheck disable=SC2086
  "$sim" --data-dir "$work/edge" --battles 1 --memory-every 1 $args > "$work/out.txt" 2> "$work/err.txt" ||
    { echo "'$args' was refused:"; cat "$work/err.txt"; exit 1; }
done
echo "borderline-sim: deterministic, continues from its save, tells of failed saves, refuses bad options in one line each"
