#!/usr/bin/python3
"""The balance report: its figures from known battles, and a tiny run of the real simulator whose CSV agrees
with what the simulator printed and whose plots are written.

    balance_report_test.py path/to/borderline-sim
"""
import collections
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # importing the tool must leave nothing in the source tree
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
TOOL = os.path.join(REPO, "tools", "content", "balance_report.py")
sys.path.insert(0, os.path.dirname(TOOL))
import balance_report as br  # noqa: E402

SIM = None  # from the command line


def battle(continent, land, skill, winner, seconds, throws=4, theirs=2, timed_out=False, ai=1.0):
    return {"continent": continent, "land": land, "aiFactor": ai, "skill": skill, "winner": winner,
            "gameSeconds": seconds, "playerThrows": throws, "opponentThrows": theirs, "timedOut": timed_out}


class FiguresTest(unittest.TestCase):
    def test_percentile_interpolates_between_ranks(self):
        for values, share, expected in (([10, 20, 30, 40], 0.95, 38.5), ([5], 0.95, 5), ([3, 1, 2], 0.5, 2),
                                        ([0, 100], 0.95, 95), ([1, 2, 3, 4, 5], 1.0, 5)):
            self.assertAlmostEqual(br.percentile(values, share), expected, msg=(values, share))

    def test_rows_count_each_land_and_skill_apart_in_campaign_order(self):
        records = [
            battle(1, 0, 0.6, "ENEMY", 30.0, throws=10, theirs=8, ai=3.5999999046325684),
            battle(0, 1, 0.6, "PLAYER", 10.0, throws=5, theirs=1, ai=1.5),
            battle(0, 1, 0.6, "ENEMY", 20.0, throws=7, theirs=3, ai=1.5),
            battle(0, 1, 0.3, "NONE", 300.0, throws=1, theirs=9, timed_out=True, ai=1.5),
            battle(0, 1, 0.6, "PLAYER", 40.0, throws=6, theirs=2, ai=1.5),
        ]
        rows = br.aggregate(records)
        self.assertEqual([(r["continent"], r["land"], r["skill"]) for r in rows], [(1, 2, 0.3), (1, 2, 0.6), (2, 1, 0.6)])
        self.assertEqual([r["campaign_land"] for r in rows], [1, 1, 2])
        self.assertEqual(rows[0], {"continent": 1, "land": 2, "campaign_land": 1, "ai_factor": 1.5, "skill": 0.3, "plays": 1,
                                   "wins": 0, "win_rate": 0.0, "mean_seconds": 300.0, "p95_seconds": 300.0,
                                   "max_seconds": 300.0, "mean_throws": 1.0, "mean_opponent_throws": 9.0, "timed_out": 1})
        land = rows[1]
        self.assertEqual((land["plays"], land["wins"], land["win_rate"], land["timed_out"]), (3, 2, 0.6667, 0))
        self.assertEqual((land["mean_seconds"], land["p95_seconds"], land["max_seconds"]), (23.33, 38.0, 40.0))
        self.assertEqual((land["mean_throws"], land["mean_opponent_throws"]), (6.0, 2.0))
        self.assertEqual(set(rows[2]), set(br.COLUMNS))
        self.assertEqual(rows[2]["ai_factor"], 3.6)

    def test_the_table_has_a_line_per_land_and_says_where_a_skill_never_came(self):
        rows = br.aggregate([battle(0, 0, 0.3, "PLAYER", 12.0), battle(0, 0, 0.9, "PLAYER", 4.0),
                             battle(0, 1, 0.9, "ENEMY", 50.0, ai=2.0)])
        lines = br.table(rows).splitlines()
        self.assertEqual(len(lines), 4)
        self.assertEqual(lines[2], "| 1-1 (1) | 100 %, 12, 12 | 100 %, 4, 4 |")
        self.assertEqual(lines[3], "| 1-2 (2) | not reached | 0 %, 50, 50 |")


class TinyRunTest(unittest.TestCase):
    SEEDS, SKILL, BATTLES = 2, 0.6, 3

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="borderline-balance-test-")
        run = subprocess.run([sys.executable, "-B", TOOL, SIM, cls.folder, "--seeds", str(cls.SEEDS), "--skills", str(cls.SKILL),
                              "--battles", str(cls.BATTLES), "--jobs", "2"], capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError(f"the report failed ({run.returncode}): {run.stderr}")
        cls.stdout = run.stdout
        with open(os.path.join(cls.folder, "balance.csv"), newline="") as f:
            reader = csv.DictReader(f)
            cls.columns = reader.fieldnames
            cls.rows = list(reader)
        # What the simulator itself says for the same runs.
        cls.battles = []
        for seed in range(1, cls.SEEDS + 1):
            with tempfile.TemporaryDirectory() as data:
                out = subprocess.run([SIM, "--data-dir", data, "--seed", str(seed), "--bot-skill", str(cls.SKILL), "--json",
                                      "--battles", str(cls.BATTLES)], capture_output=True, text=True, check=True).stdout
            cls.battles += [r for r in map(json.loads, out.splitlines()) if "battle" in r]

    @classmethod
    def tearDownClass(cls):
        for name in os.listdir(cls.folder):
            os.remove(os.path.join(cls.folder, name))
        os.rmdir(cls.folder)

    def test_the_csv_has_its_columns_and_a_row_per_land_played(self):
        self.assertEqual(self.columns, br.COLUMNS)
        lands = {(b["continent"] + 1, b["land"] + 1) for b in self.battles}
        self.assertEqual(sorted((int(r["continent"]), int(r["land"])) for r in self.rows), sorted(lands))
        self.assertTrue(all(float(r["skill"]) == self.SKILL for r in self.rows))

    def test_the_figures_are_those_of_the_battles_played(self):
        by_land = collections.defaultdict(list)
        for b in self.battles:
            by_land[(b["continent"] + 1, b["land"] + 1)].append(b)
        self.assertEqual(sum(int(r["plays"]) for r in self.rows), len(self.battles))
        for r in self.rows:
            played = by_land[(int(r["continent"]), int(r["land"]))]
            seconds = [b["gameSeconds"] for b in played]
            wins = sum(b["winner"] == "PLAYER" for b in played)
            with self.subTest(land=(r["continent"], r["land"])):
                self.assertEqual(int(r["plays"]), len(played))
                self.assertEqual(int(r["wins"]), wins)
                self.assertAlmostEqual(float(r["win_rate"]), wins / len(played), places=4)
                self.assertAlmostEqual(float(r["mean_seconds"]), sum(seconds) / len(seconds), places=2)
                self.assertAlmostEqual(float(r["max_seconds"]), max(seconds), places=2)
                self.assertLessEqual(float(r["p95_seconds"]), float(r["max_seconds"]))
                self.assertGreaterEqual(float(r["p95_seconds"]), min(seconds))
                self.assertAlmostEqual(float(r["mean_throws"]), sum(b["playerThrows"] for b in played) / len(played), places=2)
                self.assertAlmostEqual(float(r["ai_factor"]), played[0]["aiFactor"], places=3)
                self.assertEqual(int(r["timed_out"]), sum(b["timedOut"] for b in played))

    def test_the_plots_are_png_images(self):
        for name in ("winrate.png", "battle_seconds.png"):
            with open(os.path.join(self.folder, name), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n", name)
            width, height = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
            self.assertGreater(width, 100, name)
            self.assertGreater(height, 100, name)

    def test_the_printed_table_has_a_line_per_land(self):
        self.assertEqual(sum(bool(re.match(r"\| \d+-\d+ ", line)) for line in self.stdout.splitlines()), len(self.rows))


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: balance_report_test.py path/to/borderline-sim [unittest options]")
    SIM = sys.argv.pop(1)
    unittest.main()
