#!/usr/bin/env python3
"""Start-up figures of borderline binaries, warm and cold, run interleaved so that the machine's drift
touches every binary alike.

usage: tools/startup_figures.py DATA_DIR CONTENT ROUNDS BINARY [BINARY...]
  MODE=warm|cold|both (default both), FRAMES=N (default 60)

DATA_DIR is a save to start from (borderline-sim --data-dir DATA_DIR --battles 11 leaves one on a later land);
CONTENT the content folder (a binary copied out of its build tree needs it). Each run is
LP_NUM_THREADS=2 xvfb-run -a BINARY --bot --window 1280x720 --stats --mute. Warm: a shader cache of this
script's own, primed by one run of each binary first. Cold: a fresh MESA_SHADER_CACHE_DIR, and the page cache
of the binary, the content, the fonts and the GL stack (libGL*, libEGL*, libglapi, Mesa's dri drivers,
libLLVM, libSDL2) dropped with posix_fadvise(DONTNEED); pages that other running processes map stay in.
Prints each run's startup_ms and steps, then per binary and mode the median and range.
"""
import atexit, glob, os, re, shutil, subprocess, sys, tempfile, statistics

data, content, rounds, bins = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
mode = os.environ.get("MODE", "both")
frames = os.environ.get("FRAMES", "60")
LIB = "/usr/lib/x86_64-linux-gnu"
GL_STACK = (glob.glob(LIB + "/libGL*") + glob.glob(LIB + "/libEGL*") + glob.glob(LIB + "/libglapi*") +
            glob.glob(LIB + "/dri/*") + glob.glob(LIB + "/libgallium*") + glob.glob(LIB + "/libLLVM*") +
            glob.glob(LIB + "/libSDL2*"))
FONTS = glob.glob("/usr/share/fonts/truetype/dejavu/*") + glob.glob("/usr/share/fonts/truetype/droid/*")


def drop(paths):
    for p in paths:
        if os.path.isdir(p):
            for root, _, files in os.walk(p):
                drop(os.path.join(root, f) for f in files)
            continue
        try:
            fd = os.open(p, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


caches = tempfile.mkdtemp(prefix="borderline-shader-caches-")
atexit.register(shutil.rmtree, caches, True)
warm_cache = os.path.join(caches, "warm")


def run(binary, cold):
    env = dict(os.environ, LP_NUM_THREADS="2")
    if cold:
        env["MESA_SHADER_CACHE_DIR"] = tempfile.mkdtemp(prefix="cold-", dir=caches)
        drop([binary, content] + GL_STACK + FONTS)
    else:
        env["MESA_SHADER_CACHE_DIR"] = warm_cache
    out = subprocess.run(["xvfb-run", "-a", binary, "--content", content, "--data-dir", data, "--window", "1280x720", "--bot",
                          "--frames", frames, "--stats", "--mute"], env=env, capture_output=True, text=True).stdout
    total = float(re.search(r"startup_ms=([\d.]+)", out).group(1))
    steps = dict((k, float(v)) for k, v in re.findall(r"(\w+)=([\d.]+)", out.splitlines()[-1]))
    return total, steps


for b in bins:  # prime the warm cache
    run(b, False)
results = {(b, c): [] for b in bins for c in (False, True)}
for r in range(rounds):
    for cold in ([False, True] if mode == "both" else [mode == "cold"]):
        for b in (bins if r % 2 == 0 else list(reversed(bins))):
            total, steps = run(b, cold)
            results[(b, cold)].append((total, steps))
            print(f"round {r} {'cold' if cold else 'warm'} {os.path.basename(b)} startup_ms={total:.1f} " +
                  " ".join(f"{k}={v:.1f}" for k, v in steps.items()), flush=True)
print("--- medians")
for (b, cold), runs in results.items():
    if not runs:
        continue
    totals = sorted(t for t, _ in runs)
    keys = runs[0][1].keys()
    med = {k: statistics.median(s[k] for _, s in runs) for k in keys}
    print(f"{'cold' if cold else 'warm'} {os.path.basename(b)} startup_ms median={statistics.median(totals):.1f} "
          f"range={totals[0]:.1f}-{totals[-1]:.1f} | " + " ".join(f"{k}={v:.1f}" for k, v in med.items()))
