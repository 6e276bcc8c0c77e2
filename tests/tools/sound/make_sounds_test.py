#!/usr/bin/env python3
"""The committed sounds and music, opened with libsndfile as the game opens them and measured: every file
there in its format, durations in their ranges, peaks under -1 dBFS, nothing silent, clean starts and
ends, loops that join; and the sound script's own guards: --check sees each kind of difference, a level
out of its band writes nothing, a cut that would click is refused."""
import ctypes
import ctypes.util
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True  # importing the script must leave nothing in the source tree
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
SCRIPT = os.path.join(REPO, "tools", "sound", "make_sounds.py")
RESOURCES = os.path.join(REPO, "content", "Resources")
sys.path.insert(0, os.path.dirname(SCRIPT))
import make_sounds as ms  # noqa: E402

RATE = 22050


def variants(stem, count, shortest, longest):
    return {f"Sounds/{stem}_{n}.wav": (shortest, longest) for n in range(1, count + 1)}


# Every file the game may ask for, and the range its duration must fall in (seconds).
EFFECTS = {
    **variants("Pull", 3, 0.2, 0.6),
    **variants("Throw", 3, 0.25, 0.8),
    **variants("Landing", 3, 0.15, 0.5),
    **variants("SideChange", 2, 0.08, 0.3),
    "Sounds/Count_3.wav": (0.06, 0.25), "Sounds/Count_2.wav": (0.06, 0.25), "Sounds/Count_1.wav": (0.06, 0.25),
    "Sounds/Start.wav": (0.2, 0.8),
    "Sounds/Victory.wav": (1.2, 1.8),
    "Sounds/Defeat.wav": (1.2, 1.8),
    **variants("FlagPlanted", 2, 0.3, 1.2),
    "Sounds/LandBlend.wav": (0.8, 1.3),
    "Sounds/ContinentCompleted.wav": (2.1, 3.0),
    "Sounds/ButtonPress.wav": (0.02, 0.12),
}
LOOPS = {"Audio/MapTheme.ogg": (20.0, 30.0), "Audio/BattleTheme.ogg": (20.0, 30.0)}
STINGS = {"Audio/VictorySting.ogg": (1.0, 5.0), "Audio/DefeatSting.ogg": (1.0, 5.0)}
EVERY = {**EFFECTS, **LOOPS, **STINGS}

PEAK_LIMIT = 10.0 ** (-1.0 / 20.0)
RMS_FLOOR_DB = -30.0
TOTAL_LIMIT = 2_000_000


# ---------------------------------------------------------------------------------------------- libsndfile

SFM_READ = 0x10
SF_FORMAT_WAV, SF_FORMAT_OGG = 0x010000, 0x200000
SF_FORMAT_PCM_16, SF_FORMAT_VORBIS = 0x0002, 0x0060
SF_FORMAT_TYPEMASK, SF_FORMAT_SUBMASK = 0x0FFF0000, 0x0000FFFF


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def libsndfile():
    name = ctypes.util.find_library("sndfile") or "libsndfile.so.1"
    lib = ctypes.CDLL(name)  # scripts/bootstrap installs libsndfile1
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_readf_float.restype = ctypes.c_int64
    lib.sf_readf_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_strerror.restype = ctypes.c_char_p
    lib.sf_strerror.argtypes = [ctypes.c_void_p]
    return lib


SNDFILE = libsndfile()


def open_sound(path):
    """(SfInfo, samples of the first channel in -1..1) as libsndfile reads the file."""
    info = SfInfo()
    handle = SNDFILE.sf_open(path.encode(), SFM_READ, ctypes.byref(info))
    if not handle:
        raise AssertionError(f"libsndfile cannot open {path}: {SNDFILE.sf_strerror(None).decode()}")
    try:
        buffer = (ctypes.c_float * (info.frames * info.channels))()
        read = SNDFILE.sf_readf_float(handle, buffer, info.frames)
    finally:
        SNDFILE.sf_close(handle)
    if read != info.frames:
        raise AssertionError(f"{path}: libsndfile read {read} of {info.frames} frames")
    return info, list(buffer)[::info.channels]


# ---------------------------------------------------------------------------------------------- measures

def db(v):
    return 20.0 * math.log10(v) if v > 0.0 else -math.inf


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


# Vorbis rebuilds the first samples of a stream as if silence came before them, with an error of up to
# about -40 dBFS; a join is held to that, over how much the wave bends around it anyway.
SEAM_SLACK = 0.015


def seam_fault(x):
    """Why the loop `x` would click where its end runs into its start, or None. Around the join (which the
    script may move a few milliseconds off the downbeat) no sample may bend the wave much more than its
    neighbours do: second differences show a step at its full size while a smooth wave keeps them small.
    And the loop must not dip or swell there: a fade at the end would join without a click but leave a
    hole."""
    near, span = 32, int(0.02 * RATE)
    around = x[-span:] + x[:span]
    bends = [0.0] + [abs(around[i + 1] - 2.0 * around[i] + around[i - 1]) for i in range(1, len(around) - 1)] + [0.0]
    for i, bend in enumerate(bends):
        if bend <= SEAM_SLACK:
            continue
        others = sorted(bends[max(0, i - near):max(0, i - 1)] + bends[i + 2:i + near])
        typical = others[int(0.9 * len(others))]
        if bend > 3.0 * typical + SEAM_SLACK:
            where = (i - span) / RATE * 1000.0
            return f"the wave bends {bend:.4f} at {where:+.1f} ms from the join, where its neighbours bend {typical:.4f}"
    second = int(0.5 * RATE)
    end, start = db(rms(x[-second:])), db(rms(x[:second]))
    if abs(end - start) > 6.0:
        return f"the last half second is at {end:.1f} dBFS and the first at {start:.1f} dBFS"
    return None


def sine(cycles, count, amp=0.5):
    return [amp * math.sin(2.0 * math.pi * cycles * i / count) for i in range(count)]


class MeasuresTest(unittest.TestCase):
    """The seam measure itself: it passes what joins and catches what would click or dip."""

    def test_a_whole_number_of_cycles_joins_and_a_cut_cycle_does_not(self):
        self.assertIsNone(seam_fault(sine(440, RATE)))
        self.assertIsNone(seam_fault(sine(55, RATE, amp=0.9)))
        self.assertIn("bends", seam_fault(sine(440.25, RATE)))

    def test_a_loop_faded_out_at_its_end_is_a_dip(self):
        x = sine(220, 2 * RATE)
        fade = int(0.6 * RATE)
        for i in range(fade):
            x[-1 - i] *= i / fade
        self.assertIn("last half second", seam_fault(x))

    def test_each_theme_cut_short_is_caught(self):
        for path in LOOPS:
            _, x = open_sound(os.path.join(RESOURCES, path))
            self.assertIsNone(seam_fault(x), path)
            cuts = [k for k in range(len(x) // 4, len(x), len(x) // 7) if abs(x[k - 1] - x[0]) > 0.05]
            self.assertTrue(cuts, path)
            for k in cuts:
                with self.subTest(path=path, cut=k):
                    self.assertIsNotNone(seam_fault(x[:k]))


# ---------------------------------------------------------------------------------------------- the files

def committed():
    found = set()
    for here, _, names in os.walk(RESOURCES):
        for name in names:
            found.add(os.path.relpath(os.path.join(here, name), RESOURCES).replace(os.sep, "/"))
    return found


class FilesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sounds = {}
        for path in sorted(EVERY):
            full = os.path.join(RESOURCES, path)
            if os.path.exists(full):
                cls.sounds[path] = open_sound(full)

    def test_every_file_is_there_and_nothing_else(self):
        self.assertEqual(sorted(set(EVERY) - committed()), [], "missing")
        self.assertEqual(sorted(committed() - set(EVERY)), [], "not asked for")

    def test_each_file_is_in_its_format(self):
        for path, (info, _) in self.sounds.items():
            with self.subTest(path):
                self.assertEqual((info.samplerate, info.channels), (RATE, 1))
                kind = info.format & SF_FORMAT_TYPEMASK, info.format & SF_FORMAT_SUBMASK
                if path.endswith(".wav"):
                    self.assertEqual(kind, (SF_FORMAT_WAV, SF_FORMAT_PCM_16))
                else:
                    self.assertEqual(kind, (SF_FORMAT_OGG, SF_FORMAT_VORBIS))

    def test_durations_fall_in_their_ranges(self):
        for path, (info, _) in self.sounds.items():
            shortest, longest = EVERY[path]
            with self.subTest(path):
                self.assertGreaterEqual(info.frames / RATE, shortest)
                self.assertLessEqual(info.frames / RATE, longest)

    def test_nothing_peaks_above_minus_one_dbfs(self):
        for path, (_, x) in self.sounds.items():
            with self.subTest(path):
                self.assertLessEqual(peak(x), PEAK_LIMIT, f"{db(peak(x)):.2f} dBFS")

    def test_effects_share_one_peak_level(self):
        for path in EFFECTS:
            with self.subTest(path):
                self.assertAlmostEqual(db(peak(self.sounds[path][1])), ms.EFFECT_PEAK_DB, delta=0.1)

    def test_nothing_is_silent(self):
        for path, (_, x) in self.sounds.items():
            with self.subTest(path):
                # Effects are written under what is heard by the mixer's Master gain.
                floor = RMS_FLOOR_DB - (ms.MASTER_GAIN_DB if path in EFFECTS else 0.0)
                self.assertGreater(db(rms(x)), floor)

    def test_variants_of_one_effect_play_at_one_loudness(self):
        groups = {}
        for path in EFFECTS:
            stem = os.path.basename(path).split(".")[0]
            if "_" in stem and not stem.startswith("Count_"):
                groups.setdefault(stem.split("_")[0], []).append(db(rms(self.sounds[path][1])))
        self.assertEqual(sorted(groups), ["FlagPlanted", "Landing", "Pull", "SideChange", "Throw"])
        for name, levels in groups.items():
            with self.subTest(name):
                self.assertLessEqual(max(levels) - min(levels), 3.0, levels)

    def test_effects_and_stings_start_softly_and_end_in_silence(self):
        tolerance = {".wav": 1.0 / 1000, ".ogg": 3.0 / 1000}  # Vorbis leaves a whisper of noise
        for path in list(EFFECTS) + list(STINGS):
            _, x = self.sounds[path]
            top = peak(x)
            with self.subTest(path):
                self.assertLessEqual(abs(x[0]), tolerance[path[-4:]])
                self.assertLessEqual(abs(x[-1]), tolerance[path[-4:]])
                # No step at the start, and the sound has died away by the end rather than being cut.
                self.assertLessEqual(db(peak(x[:int(0.0005 * RATE)]) / top), -10.0)
                self.assertLessEqual(db(peak(x[-int(0.01 * RATE):]) / top), -24.0)

    def test_loops_join_and_start_from_silence(self):
        for path in LOOPS:
            _, x = self.sounds[path]
            with self.subTest(path):
                self.assertIsNone(seam_fault(x))
                self.assertLessEqual(abs(x[0]), 0.02, "the first play starts mid-wave")

    def test_the_whole_set_is_under_two_megabytes(self):
        total = sum(os.path.getsize(os.path.join(RESOURCES, path)) for path in committed())
        self.assertLess(total, TOTAL_LIMIT)


# ---------------------------------------------------------------------------------------------- the script

def snapshot(folder):
    found = {}
    for here, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(here, name), "rb") as f:
                found[os.path.relpath(os.path.join(here, name), folder)] = f.read()
    return found


class ScriptTest(unittest.TestCase):
    """The script run as a user runs it, from a copy of the repository's layout in a temporary folder."""

    def setUp(self):
        self.repo = tempfile.mkdtemp(prefix="borderline-repo-")
        self.addCleanup(shutil.rmtree, self.repo)
        os.makedirs(os.path.join(self.repo, "tools", "sound"))
        self.script = os.path.join(self.repo, "tools", "sound", "make_sounds.py")
        shutil.copyfile(SCRIPT, self.script)
        self.resources = os.path.join(self.repo, "content", "Resources")

    def run_script(self, *args):
        return subprocess.run([sys.executable, "-B", self.script, *args], capture_output=True, text=True, cwd=self.repo)

    def test_check_lists_each_difference_and_writes_nothing(self):
        made = self.run_script()
        self.assertEqual(made.returncode, 0, made.stderr)
        passed = self.run_script("--check")
        self.assertEqual(passed.returncode, 0, passed.stderr)

        def at(path):
            return os.path.join(self.resources, path)

        # One sample of an effect moved by a single step.
        with open(at("Sounds/Pull_1.wav"), "r+b") as f:
            f.seek(44 + 2 * 3000)
            low = f.read(1)[0]
            f.seek(44 + 2 * 3000)
            f.write(bytes([low ^ 1]))
        os.remove(at("Sounds/Count_1.wav"))
        with open(at("Sounds/Stray.wav"), "wb") as f:
            f.write(b"RIFF")
        # Other music under the theme's name differs; the same music encoded otherwise does not.
        shutil.copyfile(at("Audio/MapTheme.ogg"), at("Audio/BattleTheme.ogg"))
        source = os.path.join(self.repo, "victory.wav")
        subprocess.run(["oggdec", "-Q", "-o", source, at("Audio/VictorySting.ogg")], check=True)
        subprocess.run(["oggenc", "-Q", "-q", "6", "-s", "7", "-o", at("Audio/VictorySting.ogg"), source], check=True)
        os.remove(source)
        before = snapshot(self.repo)
        failed = self.run_script("--check")
        self.assertEqual(failed.returncode, 1, failed.stderr)
        listed = [line.split()[:2] for line in failed.stderr.splitlines()[1:]]
        self.assertEqual(listed, [["differs:", "Audio/BattleTheme.ogg"], ["missing:", "Sounds/Count_1.wav"],
                                  ["differs:", "Sounds/Pull_1.wav"], ["extra:", "Sounds/Stray.wav"]])
        after = snapshot(self.repo)
        self.assertEqual(sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p)), [],
                         "--check changed the tree")
        self.assertEqual(os.listdir(os.path.join(self.repo, "content")), ["Resources"])

    def test_report_lists_every_file_with_its_measures(self):
        self.assertEqual(self.run_script().returncode, 0)
        result = self.run_script("--report")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = {line.split()[0]: line.split() for line in result.stdout.splitlines()[1:-1]}
        self.assertEqual(sorted(rows), sorted(EVERY))
        for path, row in rows.items():
            with self.subTest(path):
                info, x = open_sound(os.path.join(self.resources, path))
                self.assertAlmostEqual(float(row[1]), info.frames / RATE, delta=0.01)
                self.assertAlmostEqual(float(row[3]), db(peak(x)), delta=0.02)
                self.assertAlmostEqual(float(row[4]), db(rms(x)), delta=0.02)
                self.assertNotIn("OUTSIDE", row)


class GuardsTest(unittest.TestCase):
    def test_a_level_out_of_its_band_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "Resources")
            os.makedirs(os.path.join(target, "Sounds"))
            with open(os.path.join(target, "Sounds", "Old.wav"), "wb") as f:
                f.write(b"old")
            effects = [e for e in ms.EFFECTS if e[0] in ("ButtonPress", "Count_3")]
            bands = dict(ms.RMS_BANDS, tick=(-5.0, -4.0))
            with mock.patch.object(ms, "EFFECTS", effects), mock.patch.object(ms, "MUSIC", []), \
                    mock.patch.object(ms, "RMS_BANDS", bands):
                with self.assertRaises(ms.LevelError) as caught:
                    ms.replace_resources(target)
            self.assertEqual(sorted(p.split(":")[0] for p in caught.exception.problems),
                             ["Sounds/ButtonPress.wav", "Sounds/Count_3.wav"])
            self.assertIn("outside the tick band", caught.exception.problems[0])
            self.assertEqual(sorted(os.listdir(folder)), ["Resources"])
            self.assertEqual(snapshot(target), {os.path.join("Sounds", "Old.wav"): b"old"})

    def test_a_cut_through_a_sounding_note_is_refused(self):
        ringing = ms.note(440.0, 0.2, release=0.1)
        with self.assertRaisesRegex(ValueError, "let the notes end sooner"):
            ms.trim(ringing, 0.2)
        self.assertEqual(len(ms.trim(ringing, 0.3)), ms.seconds(0.3))

    def test_notes_are_tuned_to_equal_temperament(self):
        self.assertAlmostEqual(ms.hz("A4"), 440.0)
        self.assertAlmostEqual(ms.hz("A5"), 880.0)
        self.assertAlmostEqual(ms.hz("C4"), 261.6256, places=3)
        self.assertAlmostEqual(ms.hz("Bb3"), ms.hz("A#3"))
        self.assertAlmostEqual(ms.hz("F#4") / ms.hz("F4"), 2.0 ** (1 / 12))


if __name__ == "__main__":
    unittest.main()
