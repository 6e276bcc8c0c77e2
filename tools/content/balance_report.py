#!/usr/bin/python3
"""The balance report: the bot plays the whole campaign over many seeds at several skills, and the figures
per land and skill go into DIR/balance.csv, with two plots made with matplotlib: the win rate per land and
skill as a heat map (winrate.png) and the battle length per land (battle_seconds.png).

    tools/content/balance_report.py build/release/bin/borderline-sim DIR [--seeds 60] [--skills 0.1 0.3 0.6 0.9]
                                    [--jobs N] [--battles N | --pass-limit N] [--max-battle-seconds S] [--content DIR]

Each (seed, skill) is one borderline-sim process playing one full pass (or --battles battles) in a data
directory of its own; they run side by side, --jobs at a time (default: every core). It runs on Debian's
python3, where python3-matplotlib lives (scripts/bootstrap installs it).
"""
import argparse
import concurrent.futures
import csv
import json
import math
import os
import subprocess
import sys
import tempfile

COLUMNS = ["continent", "land", "campaign_land", "ai_factor", "skill", "plays", "wins", "win_rate", "mean_seconds",
           "p95_seconds", "max_seconds", "mean_throws", "mean_opponent_throws", "timed_out"]
DEFAULT_SKILLS = [0.1, 0.3, 0.6, 0.9]
# Sixty seeds keep a land's win rate within a few points from one report to the next; thirty move it by five.
DEFAULT_SEEDS = 60
DEFAULT_PASS_LIMIT = 300


def percentile(values, share):
    """Linear interpolation between the closest ranks (numpy's default), of a non-empty list."""
    ordered = sorted(values)
    place = (len(ordered) - 1) * share
    low = math.floor(place)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (place - low)


def play(sim, seed, skill, battles, max_battle_seconds, content=None, pass_limit=None):
    """One campaign run: its battle records, as the simulator prints them."""
    with tempfile.TemporaryDirectory(prefix="borderline-balance-") as data:
        command = [sim, "--data-dir", data, "--seed", str(seed), "--bot-skill", str(skill), "--json",
                   "--max-battle-seconds", str(max_battle_seconds)]
        if battles:
            command += ["--battles", str(battles)]
        elif pass_limit:
            command += ["--pass-limit", str(pass_limit)]
        if content:
            command += ["--content", content]
        run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} exited with {run.returncode}: {run.stderr.strip()}")
    records = []
    for line in run.stdout.splitlines():
        record = json.loads(line)
        if "battle" in record:
            record["skill"] = skill
            record["seed"] = seed
            records.append(record)
    return records


def aggregate(records):
    """One row per (land, skill), in campaign order then skill order."""
    lands = sorted({(r["continent"], r["land"]) for r in records})
    number = {land: i + 1 for i, land in enumerate(lands)}
    groups = {}
    for r in records:
        groups.setdefault((r["continent"], r["land"], r["skill"]), []).append(r)
    rows = []
    for (continent, land, skill), battles in sorted(groups.items()):
        seconds = [b["gameSeconds"] for b in battles]
        wins = sum(b["winner"] == "PLAYER" for b in battles)
        rows.append({
            "continent": continent + 1,
            "land": land + 1,
            "campaign_land": number[(continent, land)],
            "ai_factor": round(battles[0]["aiFactor"], 3),  # printed from a float: 3.6 comes as 3.5999999
            "skill": skill,
            "plays": len(battles),
            "wins": wins,
            "win_rate": round(wins / len(battles), 4),
            "mean_seconds": round(sum(seconds) / len(seconds), 2),
            "p95_seconds": round(percentile(seconds, 0.95), 2),
            "max_seconds": round(max(seconds), 2),
            "mean_throws": round(sum(b["playerThrows"] for b in battles) / len(battles), 2),
            "mean_opponent_throws": round(sum(b["opponentThrows"] for b in battles) / len(battles), 2),
            "timed_out": sum(bool(b["timedOut"]) for b in battles),
        })
    return rows


def write_csv(rows, path):
    with open(path, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS)
        writer.writeheader()
        writer.writerows(rows)


def land_label(row):
    return f"{row['continent']}-{row['land']} ({row['ai_factor']:g})"


def plot(rows, folder):
    import matplotlib
    matplotlib.use("Agg")  # files only, no display
    import matplotlib.pyplot as plt

    skills = sorted({r["skill"] for r in rows})
    lands = sorted({(r["campaign_land"], land_label(r)) for r in rows})
    cell = {(r["campaign_land"], r["skill"]): r for r in rows}

    # Win rate: lands down, skills across; a land a skill never reached stays blank.
    grid = [[cell[(n, s)]["win_rate"] * 100 if (n, s) in cell else math.nan for s in skills] for n, _ in lands]
    fig, ax = plt.subplots(figsize=(1.2 + 0.9 * len(skills), 1.2 + 0.32 * len(lands)), dpi=80)
    image = ax.imshow(grid, cmap="RdYlGn", vmin=0, vmax=100, aspect="auto")
    for y, row in enumerate(grid):
        for x, value in enumerate(row):
            if not math.isnan(value):
                ax.text(x, y, f"{value:.0f}", ha="center", va="center", fontsize=8)
    ax.set_xticks(range(len(skills)), [f"{s:g}" for s in skills])
    ax.set_yticks(range(len(lands)), [label for _, label in lands], fontsize=8)
    ax.set_xlabel("bot skill")
    ax.set_ylabel("continent-land (aiFactor)")
    ax.set_title("bot win rate, %", fontsize=10)
    fig.colorbar(image, ax=ax, fraction=0.08)
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "winrate.png"))
    plt.close(fig)

    # Battle length: the mean solid, the 95th percentile dashed, one colour per skill.
    fig, ax = plt.subplots(figsize=(8, 4), dpi=80)
    for skill in skills:
        points = [(n, cell[(n, skill)]) for n, _ in lands if (n, skill) in cell]
        xs = [n for n, _ in points]
        line, = ax.plot(xs, [r["mean_seconds"] for _, r in points], marker="o", label=f"skill {skill:g}")
        ax.plot(xs, [r["p95_seconds"] for _, r in points], linestyle="--", color=line.get_color())
    ax.set_xticks([n for n, _ in lands], [label.split(" ")[0] for _, label in lands], fontsize=8)
    ax.set_xlabel("continent-land")
    ax.set_ylabel("game seconds (mean solid, p95 dashed)")
    ax.set_ylim(bottom=0)
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "battle_seconds.png"))
    plt.close(fig)


def table(rows):
    """The figures as a Markdown table: a line per land, win rate, mean and p95 seconds per skill."""
    skills = sorted({r["skill"] for r in rows})
    cell = {(r["campaign_land"], r["skill"]): r for r in rows}
    lands = sorted({(r["campaign_land"], land_label(r)) for r in rows})
    head = "| land (aiFactor) | " + " | ".join(f"skill {s:g}: won, mean s, p95 s" for s in skills) + " |"
    lines = [head, "|" + "---|" * (len(skills) + 1)]
    for n, label in lands:
        parts = []
        for s in skills:
            r = cell.get((n, s))
            parts.append(f"{r['win_rate'] * 100:.0f} %, {r['mean_seconds']:.0f}, {r['p95_seconds']:.0f}" if r else "not reached")
        lines.append(f"| {label} | " + " | ".join(parts) + " |")
    return "\n".join(lines)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Plays the campaign over many seeds and skills; writes DIR/balance.csv "
                                                 "and its plots.")
    parser.add_argument("sim", help="the borderline-sim program")
    parser.add_argument("dir", help="the folder for balance.csv, winrate.png and battle_seconds.png (made when missing)")
    parser.add_argument("--seeds", type=int, default=DEFAULT_SEEDS, help=f"seeds 1 to N for each skill (default {DEFAULT_SEEDS})")
    parser.add_argument("--skills", type=float, nargs="+", default=DEFAULT_SKILLS, help="bot skills (default 0.1 0.3 0.6 0.9)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="simulators at once (default: every core)")
    parser.add_argument("--battles", type=int, help="battles per run (default: one full pass of the campaign)")
    parser.add_argument("--pass-limit", type=int, default=DEFAULT_PASS_LIMIT,
                        help=f"a pass stops after this many battles (default {DEFAULT_PASS_LIMIT}): a low skill spends "
                             "them at the land it cannot get past")
    parser.add_argument("--max-battle-seconds", type=float, default=300.0,
                        help="game seconds after which a battle times out and its run stops (default 300)")
    parser.add_argument("--content", help="the content folder to play (default: the simulator's own); a candidate "
                                          "written by make_content.py --out")
    args = parser.parse_args(argv)
    if args.seeds < 1 or args.jobs < 1 or args.pass_limit < 1 or (args.battles is not None and args.battles < 1):
        parser.error("--seeds, --jobs, --battles and --pass-limit take a whole number from 1")
    if not all(0 <= s <= 1 for s in args.skills):
        parser.error("--skills take numbers from 0 to 1")

    os.makedirs(args.dir, exist_ok=True)
    records = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = [pool.submit(play, args.sim, seed, skill, args.battles, args.max_battle_seconds, args.content,
                               args.pass_limit)
                for skill in args.skills for seed in range(1, args.seeds + 1)]
        for run in runs:
            records.extend(run.result())
    rows = aggregate(records)
    write_csv(rows, os.path.join(args.dir, "balance.csv"))
    plot(rows, args.dir)
    print(table(rows))
    timed_out = sum(r["timed_out"] for r in rows)
    print(f"\n{len(records)} battles in {args.seeds * len(args.skills)} runs, {timed_out} timed out; "
          f"wrote balance.csv, winrate.png and battle_seconds.png in {args.dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
