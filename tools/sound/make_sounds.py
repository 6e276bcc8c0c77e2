#!/usr/bin/env python3
"""Makes every sound and music file of the game (content/Resources/) from the recipes in this script.

    tools/sound/make_sounds.py            # writes content/Resources/ (effects in Sounds/, music in Audio/)
    tools/sound/make_sounds.py --report   # a table of each file: duration, peak and RMS in dBFS, size
    tools/sound/make_sounds.py --check    # exit 1 and list the files when content/Resources/ is not what it writes

Everything is synthesised here with the standard library; nothing is recorded or downloaded. Effects are
16-bit mono WAV at 22050 Hz; music is encoded to Ogg Vorbis by oggenc (Debian's vorbis-tools, which
scripts/bootstrap installs) and decoded back by oggdec for the levels and the check.

Levels: each effect is scaled to a peak of EFFECT_PEAK_DB, and its RMS must fall inside its category's band
(RMS_BANDS), so that sounds of one kind play at one loudness; effects are written MASTER_GAIN_DB under what is
heard, since the mixer's Master group raises them by that much. Music is scaled to MUSIC_PEAK_DB, a little
under the effects as heard, since Vorbis lets peaks overshoot a little. Every value is checked before anything is written.

Determinism: the noise comes from random.Random with a fixed seed per sound, and the WAV files are the same
bytes on every run. oggenc is given a fixed stream serial, and with the same libvorbis it writes the same
bytes too; another libvorbis may round differently, so --check compares an Ogg file that differs by decoding
both and comparing length, levels and the waveform itself rather than its bytes.

Loops (the themes) are rendered onto a circle: a note that rings past the end wraps to the start, and the
filters and the reverb are run over the end of the loop first so that their state at the start is the state
the end leaves. The last sample then leads into the first as any two neighbours do.
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESOURCES = os.path.join(REPO, "content", "Resources")
SOUNDS = "Sounds"  # effects, under RESOURCES
AUDIO = "Audio"    # music and stings

RATE = 22050
# Every effect plays through the mixer's Master group, which the audio manager raises by +10 dB at start;
# music plays beside it. Effects are written that much lower, so that as heard they peak at HEARD_PEAK_DB
# beside the music instead of clipping.
MASTER_GAIN_DB = 10.0
HEARD_PEAK_DB = -3.0
EFFECT_PEAK_DB = HEARD_PEAK_DB - MASTER_GAIN_DB
MUSIC_PEAK_DB = -4.0
OGG_QUALITY = "5"

# The RMS (dBFS, over the whole file, as heard) each category must have once its peak is set.
HEARD_RMS_BANDS = {
    "tick": (-22.0, -12.0),     # clicks, countdown ticks, blips: short and sharp
    "motion": (-21.0, -12.0),   # pull, throw, landing
    "cue": (-22.0, -14.0),      # start, flag, shimmer: one-off cues
    "fanfare": (-19.0, -12.0),  # victory, defeat, continent
    "music": (-22.0, -14.0),
}
# The same bands as written in the files.
RMS_BANDS = {category: (low, high) if category == "music" else (low - MASTER_GAIN_DB, high - MASTER_GAIN_DB)
             for category, (low, high) in HEARD_RMS_BANDS.items()}
# Every file's peak must stay under this (decoded, for Ogg).
PEAK_LIMIT_DB = -1.0


# ---------------------------------------------------------------------------------------------- notes

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'A4' -> 69, 'C#5' -> 73, 'Bb3' -> 58."""
    step = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def hz(name):
    """Equal temperament, A4 = 440 Hz."""
    return 440.0 * 2.0 ** ((midi(name) - 69) / 12.0)


def semis(name, steps):
    return hz(name) * 2.0 ** (steps / 12.0)


# ---------------------------------------------------------------------------------------------- building blocks

TABLE_SIZE = 4096
TABLE_MASK = TABLE_SIZE - 1

# Timbres as harmonic weights; a table keeps only the harmonics below the Nyquist limit of its note.
TIMBRES = {
    "sine": [1.0],
    "soft": [1.0, 0.25, 0.08, 0.03],                                   # flute-like
    "warm": [1.0 / (n * n) if n % 2 else 0.35 / (n * n) for n in range(1, 10)],  # triangle-ish, rounder
    "reed": [1.0 / n if n % 2 else 0.18 / n for n in range(1, 14)],     # hollow, square-ish
    "brass": [1.0 / n for n in range(1, 18)],                           # saw; an envelope filter tames it
    "bright": [1.0, 0.5, 0.33, 0.25, 0.2, 0.15, 0.12, 0.1, 0.08, 0.06, 0.05, 0.04],
}
_tables = {}


def table(timbre, freq):
    weights = TIMBRES[timbre]
    count = max(1, min(len(weights), int(0.42 * RATE / max(freq, 1.0))))
    key = (timbre, count)
    if key not in _tables:
        values = [0.0] * TABLE_SIZE
        for n, w in enumerate(weights[:count], start=1):
            for i in range(TABLE_SIZE):
                values[i] += w * math.sin(2.0 * math.pi * n * i / TABLE_SIZE)
        top = max(abs(v) for v in values)
        _tables[key] = [v / top for v in values]
    return _tables[key]


def seconds(n):
    return int(round(n * RATE))


def note(freq, length, timbre="soft", amp=1.0, attack=0.01, decay=None, sustain=1.0, release=0.08,
         glide_to=None, glide_time=None, vibrato=0.0, vibrato_rate=5.0, vibrato_delay=0.15,
         cutoff=None, cutoff_to=None, cutoff_time=0.1, phase=0.0):
    """One voice: `length` seconds held, then `release` to silence, as a list of samples.

    The attack and the release are raised cosines, so a note never starts or stops with a step. `decay` is
    the time constant (s) towards `sustain` after the attack. `cutoff` (Hz) puts a one-pole low-pass on the
    voice, moving exponentially to `cutoff_to` with time constant `cutoff_time`: a bright attack mellowing.
    `glide_to` slides the pitch (exponentially, over `glide_time`), `vibrato` is its depth in semitones."""
    held, rel = seconds(length), seconds(release)
    total = held + rel
    att = max(1, seconds(attack))
    out = [0.0] * total
    tab = table(timbre, max(freq, glide_to or freq))
    ph = phase * TABLE_SIZE
    step0 = freq * TABLE_SIZE / RATE
    step = step0
    glide_k = 0.0
    if glide_to:
        glide_k = 1.0 - math.exp(-1.0 / (RATE * (glide_time or length) / 4.0))
        step_target = glide_to * TABLE_SIZE / RATE
    dk = math.exp(-1.0 / (RATE * decay)) if decay else 1.0
    d = 1.0
    lp = lp2 = 0.0
    if cutoff:
        c = cutoff
        ck = math.exp(-1.0 / (RATE * cutoff_time)) if cutoff_to else 1.0
        c_to = cutoff_to or cutoff
    vib_w = 2.0 * math.pi * vibrato_rate / RATE
    vib_start = seconds(vibrato_delay)
    for i in range(total):
        if glide_to:
            step += (step_target - step) * glide_k
        s = step
        if vibrato and i > vib_start:
            ramp = min(1.0, (i - vib_start) / (0.2 * RATE))
            s *= 2.0 ** (vibrato * ramp * math.sin(vib_w * i) / 12.0)
        ph += s
        v = tab[int(ph) & TABLE_MASK]
        if cutoff:
            if cutoff_to:
                c = c_to + (c - c_to) * ck
            a = 1.0 - math.exp(-2.0 * math.pi * c / RATE) if c < RATE * 0.45 else 1.0
            lp += (v - lp) * a
            lp2 += (lp - lp2) * a
            v = lp2
        if i < att:
            e = 0.5 - 0.5 * math.cos(math.pi * i / att)
        else:
            d *= dk
            e = sustain + (1.0 - sustain) * d
        if i >= held:
            e *= 0.5 + 0.5 * math.cos(math.pi * (i - held) / rel)
        out[i] = amp * e * v
    return out


def noise(count, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


def lowpass(x, cutoff, state=0.0):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y = state
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += (v - y) * a
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, centres, q=1.5):
    """A state-variable band-pass whose centre follows `centres` (Hz per sample, or one value)."""
    low = band = 0.0
    damp = 1.0 / q
    out = [0.0] * len(x)
    fixed = not isinstance(centres, list)
    if fixed:
        f = 2.0 * math.sin(math.pi * min(centres, RATE / 6.0) / RATE)
    for i, v in enumerate(x):
        if not fixed:
            f = 2.0 * math.sin(math.pi * min(centres[i], RATE / 6.0) / RATE)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out[i] = band
    return out


def envelope(count, points):
    """A curve through (time s, level) points, joined by raised cosines; flat after the last."""
    out = [0.0] * count
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        i0, i1 = seconds(t0), min(count, seconds(t1))
        span = max(1, i1 - i0)
        for i in range(i0, i1):
            k = 0.5 - 0.5 * math.cos(math.pi * (i - i0) / span)
            out[i] = v0 + (v1 - v0) * k
    last_t, last_v = points[-1]
    for i in range(min(count, seconds(last_t)), count):
        out[i] = last_v
    return out


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def bell(freq, length, amp=1.0, seed=0):
    """A small bell: inharmonic partials, the high ones dying first."""
    partials = [(1.0, 1.0, 1.0), (2.0, 0.45, 0.6), (2.76, 0.35, 0.45), (5.4, 0.18, 0.25), (8.93, 0.08, 0.15)]
    out = [0.0] * seconds(length)
    for ratio, a, life in partials:
        f = freq * ratio
        if f > 0.42 * RATE:
            continue
        voice = note(f, length * 0.1, "sine", amp=a * amp, attack=0.002, decay=length * life * 0.35,
                     sustain=0.0, release=length * 0.9, phase=(seed * 0.37 * ratio) % 1.0)
        add(out, voice, 0)
    return out


def thump(length=0.22, start=150.0, end=55.0, amp=1.0, seed=1, dirt=0.25):
    """A soft low thud: a falling sine and a puff of low noise."""
    body = note(start, length * 0.2, "sine", amp=amp, attack=0.003, decay=length * 0.25, sustain=0.0,
                release=length * 0.8, glide_to=end, glide_time=length * 0.5)
    rng = random.Random(seed)
    puff = lowpass(lowpass(noise(len(body), rng), 500.0), 700.0)
    puff_env = envelope(len(body), [(0.0, 0.0), (0.004, 1.0), (length * 0.35, 0.0)])
    return [b + dirt * 3.0 * p * e for b, p, e in zip(body, puff, puff_env)]


def add(buf, x, at, amp=1.0):
    """Adds `x` into `buf` from sample `at`, growing `buf` when `x` runs past its end."""
    end = at + len(x)
    if end > len(buf):
        buf.extend([0.0] * (end - len(buf)))
    for i, v in enumerate(x):
        buf[at + i] += amp * v


def add_circular(buf, x, at, amp=1.0):
    """Adds `x` into the loop `buf` from sample `at`; what runs past the end goes on from the start."""
    n = len(buf)
    for i, v in enumerate(x):
        buf[(at + i) % n] += amp * v


class Reverb:
    """A small room: four damped combs in parallel, two all-passes after. Stateful, so a loop can be run
    over its own end first."""
    COMBS = (0.0297, 0.0371, 0.0411, 0.0437)
    ALLPASSES = (0.005, 0.0017)

    def __init__(self, feedback=0.72, damping=0.35):
        self.combs = [[0.0] * seconds(t) for t in self.COMBS]
        self.comb_pos = [0] * len(self.combs)
        self.comb_lp = [0.0] * len(self.combs)
        self.aps = [[0.0] * seconds(t) for t in self.ALLPASSES]
        self.ap_pos = [0] * len(self.aps)
        self.feedback, self.damping = feedback, damping

    def run(self, x):
        out = [0.0] * len(x)
        fb, damp = self.feedback, self.damping
        combs, cpos, clp, aps, apos = self.combs, self.comb_pos, self.comb_lp, self.aps, self.ap_pos
        for i, v in enumerate(x):
            acc = 0.0
            for k in range(4):
                line = combs[k]
                p = cpos[k]
                y = line[p]
                clp[k] = y + (clp[k] - y) * damp
                line[p] = v + clp[k] * fb
                cpos[k] = p + 1 if p + 1 < len(line) else 0
                acc += y
            acc *= 0.25
            for k in range(2):
                line = aps[k]
                p = apos[k]
                b = line[p]
                line[p] = acc + b * 0.5
                acc = b - acc * 0.5
                apos[k] = p + 1 if p + 1 < len(line) else 0
            out[i] = acc
        return out


def reverb(x, mix=0.18, tail=0.0, feedback=0.72, damping=0.35):
    """`x` with some room, `tail` seconds longer so the room can ring out."""
    dry = x + [0.0] * seconds(tail)
    wet = Reverb(feedback, damping).run(dry)
    return [d + mix * w for d, w in zip(dry, wet)]


def reverb_loop(x, mix=0.2, warm=2.0, feedback=0.72, damping=0.35):
    room = Reverb(feedback, damping)
    room.run(x[-seconds(warm):])
    wet = room.run(x)
    return [d + mix * w for d, w in zip(x, wet)]


def lowpass_loop(x, cutoff):
    """A one-pole low-pass that starts in the state the loop's end leaves it in."""
    lead = lowpass(x[-seconds(0.5):], cutoff)
    return lowpass(x, cutoff, state=lead[-1])


def start_at_zero(x, window=0.01):
    """The loop turned to start on a zero crossing at most `window` s before its downbeat, the one where the
    wave moves least, so that the first time it plays it starts from silence rather than mid-wave."""
    n = len(x)
    best, best_cost = 0, math.inf
    for j in range(n - seconds(window), n + 1):
        a, b = x[(j - 1) % n], x[j % n]
        if (a <= 0.0 <= b or a >= 0.0 >= b) and abs(a) + abs(b) < best_cost:
            best, best_cost = j % n, abs(a) + abs(b)
    return x[best:] + x[:best]


def fade(x, fade_in=0.003, fade_out=0.008):
    """Raised-cosine ends: the first and the last sample are silence."""
    n = len(x)
    a, b = max(1, seconds(fade_in)), max(1, seconds(fade_out))
    y = list(x)
    for i in range(min(a, n)):
        y[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(b, n)):
        y[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return y


def trim(x, length):
    """`x` padded or cut to `length` seconds; refuses to cut off more than a whisper, which would click."""
    n = seconds(length)
    top = max((abs(v) for v in x), default=0.0)
    cut = max((abs(v) for v in x[n:]), default=0.0)
    if cut > 1e-3 * top:
        raise ValueError(f"cutting at {length} s drops sound at {db(cut / top):.0f} dB; let the notes end sooner")
    return (x + [0.0] * n)[:n]


def scale_to_peak(x, peak_db):
    top = max(abs(v) for v in x)
    if top == 0.0:
        raise ValueError("silent")
    k = 10.0 ** (peak_db / 20.0) / top
    return [v * k for v in x]


# ---------------------------------------------------------------------------------------------- effects

def pull(variant):
    """A rubber band stretching: a soft tone sliding up, a faint creak of filtered noise, a little
    tremolo as it strains. Short, so the game can re-trigger it while the finger keeps pulling."""
    base, rise = [("G3", 7), ("A3", 7), ("F3", 8)][variant - 1]
    f0 = hz(base)
    tone = note(f0, 0.30, "warm", attack=0.04, release=0.09, glide_to=semis(base, rise), glide_time=0.34,
                cutoff=900.0, cutoff_to=2200.0, cutoff_time=0.25, vibrato=0.12, vibrato_rate=11.0, vibrato_delay=0.05)
    rng = random.Random(100 + variant)
    n = len(tone)
    centres = [f0 * 4.0 * (1.0 + 0.8 * i / n) for i in range(n)]
    creak = bandpass(noise(n, rng), centres, q=6.0)
    creak_env = envelope(n, [(0.0, 0.0), (0.08, 0.6), (0.30, 1.0), (0.39, 0.0)])
    # It swells as the band tightens, so a re-trigger starts softer than the last one ended.
    swell = envelope(n, [(0.0, 0.35), (0.30, 1.0)])
    x = [(t + 0.5 * c * e) * w for t, c, e, w in zip(tone, creak, creak_env, swell)]
    return fade(trim(x, 0.39))


def throw(variant):
    """A whoosh: noise through a band-pass that sweeps up past the ear and falls away."""
    low, high, length = [(350.0, 2600.0, 0.46), (300.0, 2200.0, 0.52), (420.0, 3000.0, 0.42)][variant - 1]
    rng = random.Random(200 + variant)
    n = seconds(length)
    peak_at = 0.42
    centres = []
    for i in range(n):
        t = i / n
        k = math.sin(math.pi * min(t / peak_at, 1.0) / 2.0) if t < peak_at else \
            math.cos(math.pi * (t - peak_at) / (1.0 - peak_at) / 2.0)
        centres.append(low + (high - low) * k * k)
    air = bandpass(noise(n, rng), centres, q=1.2)
    body = bandpass(noise(n, rng), [c * 0.5 for c in centres], q=2.5)
    amp = envelope(n, [(0.0, 0.0), (length * peak_at, 1.0), (length, 0.0)])
    x = [(a + 0.6 * b) * e for a, b, e in zip(air, body, amp)]
    return fade(lowpass(lowpass(x, 4500.0), 4500.0), 0.01, 0.02)


def landing(variant):
    """A group landing on grass: a soft low thud with a brush of higher noise."""
    start, end, length = [(150.0, 52.0, 0.30), (135.0, 48.0, 0.32), (165.0, 58.0, 0.28)][variant - 1]
    body = thump(length, start, end, seed=300 + variant, dirt=0.35)
    rng = random.Random(310 + variant)
    brush = lowpass(bandpass(noise(len(body), rng), 1000.0, q=0.9), 2500.0)
    brush_env = envelope(len(body), [(0.0, 0.0), (0.005, 0.25), (0.09, 0.0)])
    x = [b + s * e for b, s, e in zip(body, brush, brush_env)]
    return fade(trim(x, length), 0.002, 0.02)


def side_change(variant):
    """A group changes sides: a bright two-step blip, up a fifth."""
    first, second = [("E6", "B6"), ("D6", "A6")][variant - 1]
    x = []
    add(x, note(hz(first), 0.045, "soft", attack=0.004, decay=0.05, sustain=0.4, release=0.04), 0)
    add(x, note(hz(second), 0.05, "soft", attack=0.004, decay=0.06, sustain=0.3, release=0.07), seconds(0.055), 0.9)
    return fade(trim(x, 0.19), 0.002, 0.01)


def count(number):
    """A countdown tick, one step higher each number: a small marimba bar."""
    name = {3: "G5", 2: "A5", 1: "B5"}[number]
    f = hz(name)
    x = note(f, 0.01, "sine", attack=0.002, decay=0.06, sustain=0.0, release=0.13)
    add(x, note(f * 4.0, 0.005, "sine", attack=0.001, decay=0.012, sustain=0.0, release=0.03), 0, 0.3)
    return fade(trim(x, 0.16), 0.002, 0.01)


def start():
    """'Go': the countdown's leading tone lands on a bright C major chord."""
    x = []
    for k, name in enumerate(["C6", "E6", "G6"]):
        add(x, note(hz(name), 0.12, "bright", amp=0.6, attack=0.004, decay=0.18, sustain=0.15, release=0.25,
                    cutoff=6000.0, cutoff_to=1800.0, cutoff_time=0.15), seconds(0.012 * k))
    add(x, note(hz("C5"), 0.12, "warm", amp=0.5, attack=0.004, decay=0.2, sustain=0.2, release=0.25), 0)
    add(x, bell(hz("C7"), 0.4, amp=0.15), seconds(0.02))
    return fade(reverb(trim(x, 0.45), 0.15, 0.1), 0.002, 0.02)


def brass(freq, length, amp=1.0, release=0.12, attack=0.025):
    """A soft brass voice: a saw whose brightness swells in with the attack and settles."""
    return note(freq, length, "brass", amp=amp, attack=attack, decay=0.25, sustain=0.75, release=release,
                cutoff=600.0, cutoff_to=min(2400.0, freq * 4.0), cutoff_time=0.05, vibrato=0.08, vibrato_delay=0.25)


def victory():
    """A short major fanfare: G-C-E rising in triplets to a held C major chord, sparkle on top."""
    x = []
    t = 0.0
    for name in ["G4", "C5", "E5"]:
        add(x, brass(hz(name), 0.09, amp=0.7, release=0.06), seconds(t))
        t += 0.11
    for name, amp in [("C5", 0.5), ("E5", 0.45), ("G5", 0.5), ("C6", 0.4)]:
        add(x, brass(hz(name), 0.62, amp=amp, release=0.35), seconds(t))
    add(x, note(hz("C3"), 0.6, "warm", amp=0.6, attack=0.01, release=0.35), seconds(t))
    add(x, bell(hz("G6"), 0.7, amp=0.2), seconds(t + 0.02))
    add(x, bell(hz("C7"), 0.6, amp=0.15), seconds(t + 0.14))
    return fade(reverb(trim(x, 1.35), 0.18, 0.17), 0.003, 0.04)


def defeat():
    """A short falling figure in A minor, mellow and unhurried: E-D-C falling to an A minor chord."""
    x = []
    t = 0.0
    for name in ["E5", "D5", "C5"]:
        add(x, note(hz(name), 0.2, "warm", amp=0.6, attack=0.03, release=0.12, vibrato=0.1, vibrato_delay=0.1,
                    cutoff=2000.0), seconds(t))
        t += 0.24
    for name, amp in [("A3", 0.45), ("C4", 0.35), ("E4", 0.35), ("A4", 0.5)]:
        add(x, note(hz(name), 0.4, "warm", amp=amp, attack=0.05, decay=0.5, sustain=0.6, release=0.22,
                    vibrato=0.1, vibrato_delay=0.2, cutoff=1500.0), seconds(t))
    add(x, note(hz("A2"), 0.4, "sine", amp=0.5, attack=0.05, release=0.22), seconds(t))
    return fade(reverb(trim(x, 1.35), 0.2, 0.17), 0.003, 0.04)


def flag_planted(variant):
    """A flag going into the ground: a plucky thump, then a little chime as it stands."""
    chime = ["E6", "G6"][variant - 1]
    x = thump(0.2, 180.0, 70.0, amp=0.9, seed=400 + variant, dirt=0.2)
    add(x, note(hz("C4"), 0.02, "bright", amp=0.5, attack=0.002, decay=0.08, sustain=0.0, release=0.2,
                cutoff=4000.0, cutoff_to=500.0, cutoff_time=0.05), 0)
    add(x, bell(hz(chime), 0.6, amp=0.45, seed=variant), seconds(0.06))
    add(x, bell(hz(chime) * 1.5, 0.5, amp=0.2, seed=variant + 3), seconds(0.11))
    return fade(reverb(trim(x, 0.72), 0.15, 0.1), 0.002, 0.03)


def land_blend():
    """A land taking its new colour: a soft shimmer of a Cmaj9 chord, high and detuned, swelling and fading."""
    n = seconds(1.0)
    x = [0.0] * n
    for k, name in enumerate(["C6", "E6", "G6", "B6", "D7"]):
        f = hz(name)
        for detune in (-3.0, 3.0):
            fc = f * 2.0 ** (detune / 1200.0)
            voice = note(fc, 0.4, "soft", amp=0.18, attack=0.25, release=0.4, phase=0.13 * k,
                         vibrato=0.05, vibrato_rate=4.0 + k * 0.7, vibrato_delay=0.0)
            add(x, voice, seconds(0.04 * k))
    rng = random.Random(500)
    air = highpass(noise(n, rng), 4000.0)
    air_env = envelope(n, [(0.0, 0.0), (0.4, 0.06), (0.95, 0.0)])
    x = [v + a * e for v, a, e in zip(x[:n], air, air_env)]
    tremolo = [1.0 - 0.25 * (0.5 - 0.5 * math.cos(2.0 * math.pi * 7.0 * i / RATE)) for i in range(n)]
    return fade(reverb(trim(mul(x, tremolo), 0.98), 0.25, 0.12, feedback=0.78), 0.01, 0.05)


def continent_completed():
    """A bigger fanfare: a rising arpeggio, F and G chords, then a held C major chord with a drum roll's
    last hit and bells."""
    x = []
    t = 0.0
    for name in ["C4", "E4", "G4", "C5", "E5", "G5"]:
        add(x, brass(hz(name), 0.07, amp=0.55, release=0.08, attack=0.012), seconds(t))
        t += 0.075
    t += 0.03
    for chord, length in [(["F4", "A4", "C5", "F5"], 0.22), (["G4", "B4", "D5", "G5"], 0.22)]:
        for name in chord:
            add(x, brass(hz(name), length, amp=0.38, release=0.06), seconds(t))
        add(x, note(hz(chord[0]) / 4.0, length, "warm", amp=0.5, attack=0.01, release=0.06), seconds(t))
        t += length + 0.04
    add(x, thump(0.5, 110.0, 45.0, amp=0.8, seed=600, dirt=0.2), seconds(t))
    for name, amp in [("C4", 0.35), ("E4", 0.3), ("G4", 0.35), ("C5", 0.35), ("E5", 0.3), ("G5", 0.3), ("C6", 0.28)]:
        add(x, brass(hz(name), 0.8, amp=amp, release=0.45), seconds(t))
    add(x, note(hz("C2"), 0.8, "warm", amp=0.6, attack=0.01, release=0.5), seconds(t))
    for k, name in enumerate(["C7", "G6", "E6", "C6"]):
        add(x, bell(hz(name), 0.8, amp=0.14, seed=k), seconds(t + 0.05 + 0.09 * k))
    return fade(reverb(trim(x, 2.35), 0.2, 0.2, feedback=0.75), 0.003, 0.05)


def button_press():
    """A soft click: a very short, rounded tap."""
    x = note(1800.0, 0.004, "sine", attack=0.0015, decay=0.008, sustain=0.0, release=0.03)
    add(x, note(900.0, 0.004, "sine", attack=0.0015, decay=0.01, sustain=0.0, release=0.03), 0, 0.6)
    rng = random.Random(700)
    tap = lowpass(lowpass(noise(seconds(0.007), rng), 2500.0), 2500.0)
    add(x, fade(tap, 0.0015, 0.004), 0, 0.5)
    return fade(trim(x, 0.05), 0.0015, 0.01)


# (file stem, category, recipe)
EFFECTS = (
    [(f"Pull_{v}", "motion", (lambda v=v: pull(v))) for v in (1, 2, 3)]
    + [(f"Throw_{v}", "motion", (lambda v=v: throw(v))) for v in (1, 2, 3)]
    + [(f"Landing_{v}", "motion", (lambda v=v: landing(v))) for v in (1, 2, 3)]
    + [(f"SideChange_{v}", "tick", (lambda v=v: side_change(v))) for v in (1, 2)]
    + [(f"Count_{n}", "tick", (lambda n=n: count(n))) for n in (3, 2, 1)]
    + [("Start", "cue", start),
       ("Victory", "fanfare", victory),
       ("Defeat", "fanfare", defeat)]
    + [(f"FlagPlanted_{v}", "cue", (lambda v=v: flag_planted(v))) for v in (1, 2)]
    + [("LandBlend", "cue", land_blend),
       ("ContinentCompleted", "fanfare", continent_completed),
       ("ButtonPress", "tick", button_press)]
)


# ---------------------------------------------------------------------------------------------- music

def kick(amp=1.0):
    return thump(0.28, 120.0, 45.0, amp=amp, seed=800, dirt=0.1)


def snare(amp=1.0, seed=801):
    rng = random.Random(seed)
    n = seconds(0.18)
    rattle = bandpass(noise(n, rng), 2500.0, q=0.7)
    env = envelope(n, [(0.0, 0.0), (0.002, 1.0), (0.05, 0.35), (0.18, 0.0)])
    x = [r * e * 0.9 for r, e in zip(rattle, env)]
    add(x, note(190.0, 0.01, "sine", amp=0.6, attack=0.002, decay=0.04, sustain=0.0, release=0.09), 0)
    return [v * amp for v in x]


def hat(amp=1.0, seed=802, length=0.05):
    rng = random.Random(seed)
    n = seconds(length)
    tick = highpass(highpass(noise(n, rng), 5000.0), 5000.0)
    env = envelope(n, [(0.0, 0.0), (0.001, 1.0), (length, 0.0)])
    return [v * e * amp for v, e in zip(tick, env)]


def loop_buffer(length):
    return [0.0] * seconds(length)


def map_theme():
    """Calm, for the world map: F major at 80 beats a minute, eight bars of three seconds. A warm pad holds
    each chord, a harp-like arpeggio turns over it, a soft bass under, and a flute-like tune in the second
    half that comes to rest on C so the loop leads back into F."""
    beat = 0.75
    bar = 4 * beat
    x = loop_buffer(8 * bar)
    chords = [["F3", "A3", "C4"], ["A3", "C4", "E4"], ["Bb3", "D4", "F4"], ["C4", "E4", "G4"],
              ["F3", "A3", "C4"], ["D3", "F3", "A3"], ["Bb3", "D4", "F4"], ["C4", "E4", "G4", "Bb4"]]
    basses = ["F2", "A2", "Bb2", "C3", "F2", "D2", "Bb2", "C3"]
    for b, (chord, bass) in enumerate(zip(chords, basses)):
        t = b * bar
        for k, name in enumerate(chord):
            for detune in (-4.0, 4.0):
                add_circular(x, note(hz(name) * 2.0 ** (detune / 1200.0), bar - 0.4, "warm", amp=0.09, attack=0.6,
                                     release=1.0, cutoff=1200.0, phase=0.21 * k + (0.5 if detune > 0 else 0.0)),
                             seconds(t))
        add_circular(x, note(hz(bass), bar * 0.8, "sine", amp=0.32, attack=0.08, decay=1.2, sustain=0.5,
                             release=0.6), seconds(t))
        arpeggio = chord[:3] + [chord[0][:-1] + str(int(chord[0][-1]) + 1)]
        order = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, i in enumerate(order):
            name = arpeggio[i]
            f = hz(name) * 2.0
            add_circular(x, note(f, 0.05, "bright", amp=0.13, attack=0.004, decay=0.35, sustain=0.0, release=0.9,
                                 cutoff=3500.0, cutoff_to=700.0, cutoff_time=0.12), seconds(t + k * beat / 2.0))
    tune = [  # (bar, beat, note, beats)
        (4, 0.0, "A5", 1.5), (4, 1.5, "G5", 0.5), (4, 2.0, "F5", 1.0), (4, 3.0, "C5", 1.0),
        (5, 0.0, "D5", 2.0), (5, 2.0, "F5", 1.0), (5, 3.0, "A5", 1.0),
        (6, 0.0, "Bb5", 1.5), (6, 1.5, "A5", 0.5), (6, 2.0, "G5", 1.0), (6, 3.0, "F5", 1.0),
        (7, 0.0, "G5", 2.5), (7, 2.5, "E5", 0.5), (7, 3.0, "C5", 0.9),
    ]
    for b, at, name, beats in tune:
        add_circular(x, note(hz(name), beats * beat * 0.9, "soft", amp=0.17, attack=0.06, release=0.25,
                             vibrato=0.12, vibrato_rate=5.0, vibrato_delay=0.25, cutoff=3000.0),
                     seconds(b * bar + at * beat))
    x = lowpass_loop(x, 5000.0)
    return start_at_zero(reverb_loop(x, mix=0.28, feedback=0.8, damping=0.4))


def battle_theme():
    """Lively, for a battle: G major at 120 beats a minute, twelve bars of two seconds. Kick, snare and
    hats keep a light beat, a bouncing bass and off-beat plucked chords carry G-Em-C-D, and a reedy tune
    plays over bars five to twelve, ending on D so the loop leads back into G."""
    beat = 0.5
    bar = 4 * beat
    bars = 12
    x = loop_buffer(bars * bar)
    progression = [(["G3", "B3", "D4"], "G2"), (["E3", "G3", "B3"], "E2"),
                   (["C4", "E4", "G4"], "C2"), (["D4", "F#4", "A4"], "D2")]
    k_hit, s_hits, hats = kick(0.7), [snare(0.35, 810 + i) for i in range(4)], [hat(0.12, 820 + i) for i in range(8)]
    for b in range(bars):
        t = b * bar
        chord, bass = progression[b % 4]
        for q in range(4):
            add_circular(x, k_hit if q % 2 == 0 else s_hits[(b + q) % 4], seconds(t + q * beat))
            for e in range(2):
                add_circular(x, hats[(b * 8 + q * 2 + e) % 8], seconds(t + q * beat + e * beat / 2),
                             1.0 if e else 0.6)
        bass_line = [bass, bass, bass[:-1] + str(int(bass[-1]) + 1), bass, bass, bass, bass[:-1] + str(int(bass[-1]) + 1), bass]
        for e, name in enumerate(bass_line):
            add_circular(x, note(hz(name), beat / 2 * 0.7, "warm", amp=0.34, attack=0.006, decay=0.15, sustain=0.6,
                                 release=0.05, cutoff=900.0), seconds(t + e * beat / 2))
        for q in range(4):
            for k, name in enumerate(chord):
                add_circular(x, note(hz(name) * 2.0, 0.04, "bright", amp=0.08, attack=0.003, decay=0.12,
                                     sustain=0.0, release=0.18, cutoff=3000.0, cutoff_to=900.0, cutoff_time=0.06,
                                     phase=0.3 * k), seconds(t + q * beat + beat / 2))
    tune = [  # (bar, beat, note, beats), from bar four
        (4, 0.0, "D5", 0.5), (4, 0.5, "G5", 0.5), (4, 1.0, "B5", 1.0), (4, 2.0, "A5", 0.5), (4, 2.5, "G5", 1.5),
        (5, 0.0, "E5", 0.5), (5, 0.5, "G5", 0.5), (5, 1.0, "B5", 1.0), (5, 2.0, "D6", 2.0),
        (6, 0.0, "C6", 0.5), (6, 0.5, "B5", 0.5), (6, 1.0, "A5", 1.0), (6, 2.0, "G5", 0.5), (6, 2.5, "E5", 1.5),
        (7, 0.0, "F#5", 1.0), (7, 1.0, "A5", 1.0), (7, 2.0, "D5", 2.0),
        (8, 0.0, "B5", 0.5), (8, 0.5, "A5", 0.5), (8, 1.0, "G5", 1.0), (8, 2.0, "D5", 0.5), (8, 2.5, "G5", 1.5),
        (9, 0.0, "E5", 0.5), (9, 0.5, "F#5", 0.5), (9, 1.0, "G5", 1.0), (9, 2.0, "B5", 2.0),
        (10, 0.0, "C6", 1.0), (10, 1.0, "E6", 1.0), (10, 2.0, "D6", 0.5), (10, 2.5, "C6", 1.5),
        (11, 0.0, "A5", 1.0), (11, 1.0, "B5", 0.5), (11, 1.5, "A5", 0.5), (11, 2.0, "F#5", 1.0), (11, 3.0, "D5", 1.0),
    ]
    for b, at, name, beats in tune:
        add_circular(x, note(hz(name), beats * beat * 0.85, "reed", amp=0.16, attack=0.015, decay=0.3, sustain=0.8,
                             release=0.08, vibrato=0.1, vibrato_delay=0.2, cutoff=2600.0),
                     seconds(b * bar + at * beat))
    x = lowpass_loop(x, 6000.0)
    return start_at_zero(reverb_loop(x, mix=0.16, feedback=0.7))


def victory_sting():
    """The victory fanfare played out: the same rising figure, then the chord over a bass walk to C."""
    x = victory()[:seconds(1.2)]
    x = fade(x, 0.003, 0.3)
    t = 1.0
    for name, amp in [("E5", 0.4), ("G5", 0.45), ("C6", 0.4)]:
        add(x, brass(hz(name), 1.1, amp=amp * 0.8, release=0.8, attack=0.08), seconds(t))
    for k, name in enumerate(["G2", "A2", "B2", "C3"]):
        add(x, note(hz(name), 0.25 if k < 3 else 1.0, "warm", amp=0.5, attack=0.01, release=0.1 if k < 3 else 0.7),
            seconds(t - 0.9 + 0.3 * k if k < 3 else t))
    add(x, bell(hz("E7"), 1.0, amp=0.12), seconds(t + 0.1))
    return fade(reverb(trim(x, 3.0), 0.2, 0.3), 0.003, 0.08)


def defeat_sting():
    """The defeat figure played out: the falling line, then a soft A minor chord that settles."""
    x = defeat()[:seconds(1.1)]
    x = fade(x, 0.003, 0.3)
    t = 0.95
    for name, amp in [("A3", 0.35), ("C4", 0.3), ("E4", 0.3)]:
        add(x, note(hz(name), 1.2, "warm", amp=amp, attack=0.15, release=0.9, cutoff=1200.0,
                    vibrato=0.08, vibrato_delay=0.3), seconds(t))
    add(x, note(hz("A2"), 1.2, "sine", amp=0.45, attack=0.1, release=0.9), seconds(t))
    add(x, note(hz("C5"), 0.5, "soft", amp=0.25, attack=0.05, release=0.4, glide_to=hz("B4"), glide_time=0.6),
        seconds(t + 0.3))
    return fade(reverb(trim(x, 3.1), 0.22, 0.3), 0.003, 0.1)


# (file stem, loops, recipe)
MUSIC = [
    ("MapTheme", True, map_theme),
    ("BattleTheme", True, battle_theme),
    ("VictorySting", False, victory_sting),
    ("DefeatSting", False, defeat_sting),
]


# ---------------------------------------------------------------------------------------------- files

def to_pcm(x):
    """16-bit little-endian samples; values are rounded half up and held inside the range."""
    out = bytearray()
    pack = struct.Struct("<h").pack
    for v in x:
        q = int(math.floor(v * 32767.0 + 0.5))
        out += pack(max(-32768, min(32767, q)))
    return bytes(out)


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(x))


def read_wav(path):
    """(samples in -1..1, rate) of a 16-bit WAV, mono or the first channel."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: {8 * w.getsampwidth()}-bit, not 16-bit")
        channels, rate, data = w.getnchannels(), w.getframerate(), w.readframes(w.getnframes())
    values = struct.unpack(f"<{len(data) // 2}h", data)[::channels]
    return [v / 32768.0 for v in values], rate


def tool(name):
    found = shutil.which(name)
    if not found:
        raise RuntimeError(f"{name} is missing; run scripts/bootstrap (it installs vorbis-tools)")
    return found


def encode_ogg(path, x, stem):
    with tempfile.TemporaryDirectory(prefix="borderline-sound-") as work:
        source = os.path.join(work, stem + ".wav")
        write_wav(source, x)
        # A fixed serial: oggenc picks a random one otherwise, and the file would differ on every run.
        serial = str(zlib.crc32(stem.encode()) & 0x7FFFFFFF)
        subprocess.run([tool("oggenc"), "-Q", "-q", OGG_QUALITY, "-s", serial, "-o", path, source], check=True)


def decode(path):
    """(samples, rate) of a WAV or an Ogg file, the Ogg decoded by oggdec."""
    if path.endswith(".wav"):
        return read_wav(path)
    with tempfile.TemporaryDirectory(prefix="borderline-sound-") as work:
        out = os.path.join(work, "decoded.wav")
        subprocess.run([tool("oggdec"), "-Q", "-o", out, path], check=True)
        return read_wav(out)


def db(v):
    return 20.0 * math.log10(v) if v > 0.0 else -math.inf


def measure(x):
    """(peak dBFS, RMS dBFS) of samples in -1..1."""
    peak = max((abs(v) for v in x), default=0.0)
    rms = math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0
    return db(peak), db(rms)


def render():
    """Every file as {relative path: (kind, category, samples)}; raises with every level problem found."""
    files, problems = {}, []
    recipes = [(f"{SOUNDS}/{stem}.wav", "effect", category, recipe, EFFECT_PEAK_DB) for stem, category, recipe in EFFECTS]
    recipes += [(f"{AUDIO}/{stem}.ogg", "loop" if loops else "sting", "music", recipe, MUSIC_PEAK_DB)
                for stem, loops, recipe in MUSIC]
    for path, kind, category, recipe, peak_db in recipes:
        try:
            files[path] = (kind, category, scale_to_peak(recipe(), peak_db))
        except ValueError as e:
            problems.append(f"{path}: {e}")
    for path, (_, category, x) in files.items():
        peak, rms = measure(x)
        low, high = RMS_BANDS[category]
        if not low <= rms <= high:
            problems.append(f"{path}: RMS {rms:.1f} dBFS is outside the {category} band {low:.0f}..{high:.0f}; "
                            f"change its recipe or the band in RMS_BANDS")
    if problems:
        raise LevelError(problems)
    return files


class LevelError(Exception):
    def __init__(self, problems):
        super().__init__("\n".join(problems))
        self.problems = problems


def generate(folder):
    """Writes every file into `folder` (Sounds/ and Audio/ under it); returns the relative paths."""
    files = render()
    for path, (kind, _, x) in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if path.endswith(".wav"):
            write_wav(full, x)
        else:
            encode_ogg(full, x, os.path.splitext(os.path.basename(path))[0])
    for path in files:
        peak, _ = measure(decode(os.path.join(folder, path))[0])
        if peak > PEAK_LIMIT_DB:
            raise LevelError([f"{path}: its peak is {peak:.2f} dBFS once written, over {PEAK_LIMIT_DB} dBFS; "
                              "lower MUSIC_PEAK_DB or EFFECT_PEAK_DB"])
    return set(files)


def files_under(folder):
    found = set()
    for here, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(here, name), folder).replace(os.sep, "/"))
    return found


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def same_music(expected, actual):
    """Whether two Ogg files hold the same music: the same length, the peak within 1 dB and the RMS within
    0.5 dB, and a difference between the two waveforms at least 20 dB below the music itself. The same
    music encoded at another quality differs by 25 dB or more below it; other music by less than nothing."""
    x, rate_x = decode(expected)
    y, rate_y = decode(actual)
    if rate_x != rate_y or len(x) != len(y):
        return False
    (px, rx), (py, ry) = measure(x), measure(y)
    if abs(px - py) > 1.0 or abs(rx - ry) > 0.5:
        return False
    _, rd = measure([a - b for a, b in zip(x, y)])
    return rd <= rx - 20.0


def differences(expected, actual):
    """What to say about each file that is not the same in `actual` as in `expected`, by path."""
    want, have = files_under(expected), files_under(actual)
    lines = []
    for path in sorted(want | have):
        a, b = os.path.join(expected, path), os.path.join(actual, path)
        if path not in have:
            lines.append(f"missing:  {path}")
        elif path not in want:
            lines.append(f"extra:    {path} (the script does not write it)")
        elif same_bytes(a, b):
            continue
        elif not path.endswith(".ogg") or not same_music(a, b):
            lines.append(f"differs:  {path}")
    return lines


def replace_resources(target):
    """Writes into a new folder beside `target`, then swaps it in: `target` is never half written."""
    parent = os.path.dirname(os.path.abspath(target))
    os.makedirs(parent, exist_ok=True)
    fresh = tempfile.mkdtemp(prefix=".Resources-new-", dir=parent)
    umask = os.umask(0)
    os.umask(umask)
    os.chmod(fresh, 0o777 & ~umask)  # mkdtemp makes it private; content/ is not
    try:
        written = generate(fresh)
    except BaseException:
        shutil.rmtree(fresh)
        raise
    old = None
    if os.path.exists(target):
        old = tempfile.mkdtemp(prefix=".Resources-old-", dir=parent)
        os.rmdir(old)
        os.rename(target, old)
    os.rename(fresh, target)
    if old:
        shutil.rmtree(old)
    return written


def categories():
    found = {f"{SOUNDS}/{stem}.wav": category for stem, category, _ in EFFECTS}
    found.update({f"{AUDIO}/{stem}.ogg": "music" for stem, _, _ in MUSIC})
    return found


def report(folder):
    """Prints each file's measures as they are on disk (Ogg decoded), and its category's RMS band."""
    known = categories()
    rows = []
    total = 0
    for path in sorted(files_under(folder)):
        full = os.path.join(folder, path)
        x, rate = decode(full)
        peak, rms = measure(x)
        size = os.path.getsize(full)
        total += size
        category = known.get(path)
        if category:
            low, high = RMS_BANDS[category]
            band = f"{category} {low:.0f}..{high:.0f}" + ("" if low <= rms <= high else " OUTSIDE")
        else:
            band = "not written by this script"
        rows.append(f"{path:32} {len(x) / rate:6.2f} s {peak:7.2f} {rms:7.2f} {size / 1024:7.1f}  {band}")
    print(f"{'file':32} {'duration':>8} {'peak':>7} {'RMS':>7} {'KiB':>7}  RMS band (dBFS)")
    print("\n".join(rows))
    print(f"{len(rows)} files, {total / 1024:.1f} KiB")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Makes the game's sounds and music (content/Resources/).")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--check", action="store_true",
                       help="write into a temporary folder and compare with content/Resources/; exit 1 and list "
                            "the files that differ, writing nothing into the source tree")
    group.add_argument("--report", action="store_true",
                       help="print each file's duration, peak and RMS (dBFS) and size, from content/Resources/")
    args = parser.parse_args(argv)
    name = os.path.relpath(RESOURCES, os.getcwd())
    try:
        if args.report:
            report(RESOURCES)
            return 0
        if args.check:
            with tempfile.TemporaryDirectory(prefix="borderline-sounds-") as fresh:
                generate(fresh)
                lines = differences(fresh, RESOURCES)
            if lines:
                print(f"{name} is not what tools/sound/make_sounds.py writes ({len(lines)} files); run it and "
                      "commit the result:", file=sys.stderr)
                for line in lines:
                    print(f"  {line}", file=sys.stderr)
                return 1
            print(f"{name} is what tools/sound/make_sounds.py writes")
            return 0
        written = replace_resources(RESOURCES)
    except LevelError as e:
        print("make_sounds.py: nothing was written; the levels need fixing:", file=sys.stderr)
        for problem in e.problems:
            print(f"  {problem}", file=sys.stderr)
        return 2
    except RuntimeError as e:
        print(f"make_sounds.py: {e}", file=sys.stderr)
        return 2
    print(f"wrote {len(written)} files under {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
