#!/usr/bin/env python3
"""The bot's win rate per land at a few skills over many seeds, and the battles that timed out: how
content is tuned.

    tools/content/win_rates.py build/release/bin/borderline-sim [seeds] [skills...]
"""
import collections
import json
import subprocess
import sys
import tempfile


def main():
    sim = sys.argv[1]
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    skills = [float(s) for s in sys.argv[3:]] or [0.3, 0.6, 0.9]
    for skill in skills:
        wins = collections.Counter()
        plays = collections.Counter()
        seconds = collections.defaultdict(float)
        timeouts = collections.Counter()  # a timed-out battle ends its run: the lands after it go unplayed
        for seed in range(1, seeds + 1):
            with tempfile.TemporaryDirectory() as data:
                out = subprocess.run([sim, "--data-dir", data, "--seed", str(seed), "--bot-skill", str(skill), "--json",
                                      ], capture_output=True, text=True, check=True).stdout
            for line in out.splitlines():
                record = json.loads(line)
                if "battle" not in record:
                    continue
                key = (record["continent"], record["land"])
                plays[key] += 1
                seconds[key] += record["gameSeconds"]
                wins[key] += record["winner"] == "PLAYER"
                timeouts[key] += record["timedOut"]
        print(f"skill {skill}:")
        for key in sorted(plays):
            print(f"  continent {key[0]} land {key[1]}: won {wins[key]}/{plays[key]} = {100 * wins[key] / plays[key]:.0f}%"
                  f", {seconds[key] / plays[key]:.1f} s a battle" + (f", {timeouts[key]} timed out" if timeouts[key] else ""))


if __name__ == "__main__":
    main()
