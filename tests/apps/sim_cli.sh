#!/usr/bin/env bash
# borderline-sim from the outside: same seed, same lines (but the wall-clock figures); a second run goes
# on from the save; a bad option is one line and exit code 2.
set -euo pipefail
sim="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

strip_wall() { sed -E 's/"wallSeconds":[0-9.e+-]+,"speedup":[0-9.e+-]+/"wallSeconds":_,"speedup":_/' "$1"; }

for run in a b; do
  mkdir -p "$work/$run"
  "$sim" --data-dir "$work/$run" --seed 3 --battles 3 --json --log "$work/$run.log" > "$work/$run.json"
done
diff <(strip_wall "$work/a.json") <(strip_wall "$work/b.json")
diff "$work/a.log" "$work/b.log"
[ "$(wc -l < "$work/a.json")" -eq 4 ] || { echo "expected 3 battle lines and a summary"; exit 1; }
grep -q '^\[INFO\] ' "$work/a.log" || { echo "the log file has no [INFO] lines"; exit 1; }
grep -q '"saved":{"continent":0,"landId":3}' "$work/a.json" || { echo "three won battles should save land 3"; cat "$work/a.json"; exit 1; }

# The second run starts where the first one saved.
"$sim" --data-dir "$work/a" --seed 3 --battles 1 --json > "$work/again.json"
grep -q '"battle":1,"continent":0,"land":3' "$work/again.json" || { echo "the second run did not continue"; cat "$work/again.json"; exit 1; }

# Bad options and values, a --content that is not a folder among them: one line naming it, exit code 2.
for args in "--data-dir $work/c --bogus" "--data-dir $work/c --bot-skill 2" "--data-dir $work/c --player robot" "--seed 1" \
            "--data-dir $work/c --content $work/none"; do
  set +e
  # shellcheck disable=SC2086
  "$sim" $args > "$work/out.txt" 2> "$work/err.txt"
  code=$?
  set -e
  [ "$code" -eq 2 ] || { echo "'$args' exited with $code, not 2"; exit 1; }
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || { echo "'$args' did not give one line:"; cat "$work/err.txt"; exit 1; }
done
echo "borderline-sim: deterministic, continues from its save, refuses bad options"
