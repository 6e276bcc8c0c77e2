#!/usr/bin/env python3
"""Writes the save seeds of fuzz_save_decode and fuzz_migrations from the payloads the tests save and
read (tests/game/data/, tests/framework/persistence/SaveFileCodecTest.cpp), in the layout
SaveFileCodec writes. Run it from anywhere after a test gains a save layout; it rewrites only its own
files (gen-*). The real save beside them (sim-*.sdata) is what borderline-sim wrote."""
import hashlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PAYLOADS = [
    # DatabaseTest: the first launch, a full record, partial records, other records.
    '{"landId":0,"continent":0,"version":100,"firstLaunchTime":0,"initialPlayTime":0,"disableAds":false,'
    '"disableHaptic":false,"sound":true}',
    '{"landId":3,"continent":2,"version":100,"firstLaunchTime":1700000000123,"initialPlayTime":-42,'
    '"disableAds":true,"disableHaptic":true,"sound":false}',
    '{"continent":2,"coins":50,"version":100}',
    '{"landId":2,"version":100}',
    '{"aiFactor":4.5}', '{"aiFactor":3.0}', '{"aiFactor":4}', '{"aiFactor":"four"}', "{}",
    "aiFactor=4", "[4]",
    # DatabaseMigrationTest: saved versions older, equal and newer than the build's, and old member names.
    '{"version":5}', '{"version":100200}', '{"version":101500}', '{"version":102000}', '{"version":0}',
    '{"landId":3}', "[100200]",
    '{"level":3,"continent":1,"version":100}', '{"kept":true}', '{"landId":1,"continent":2,"version":100}',
    '{"landId":1,"version":250}', '{"level":4,"version":100}',
    # SaveFileCodecTest: UTF-8 text.
    '{"name":"T\u00fcrkiye \u2713 \U0001F3F3"}', '{"landId":0}',
]
# Versions below the shipped one (100), so that the store migrates them.
MIGRATING = [
    '{"level":3,"continent":1,"version":50}', '{"landId":2,"version":"5"}', '{"landId":4,"continent":1,"version":99}',
    '{"level":"2","version":1}', '{"version":-5}',
]


def encode(payload: bytes) -> bytes:
    out = bytes([0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0, 0])
    n = len(payload)
    while True:
        group = n & 0x7F
        n >>= 7
        out += bytes([group | 0x80 if n else group])
        if not n:
            break
    return out + payload + bytes([0x0B])


def layouts():
    """The wrapper's refusals the codec test knows, from a good "{}" file."""
    good = encode(b"{}")
    header = good[:22]

    def patched(at, value):
        b = bytearray(good)
        b[at] = value
        return bytes(b)

    return [
        b"", good[:10], good[:-2], good[:-1], patched(0, 1), patched(1, 2), patched(5, 0), patched(9, 2),
        patched(13, 1), patched(17, 5), patched(18, 7), patched(len(good) - 1, 0x0C), good + b"x",
        header + bytes([0xFF, 0xFF, 0xFF, 0xFF, 0x07]) + b"{}" + bytes([0x0B]),
        header + bytes([0x80, 0x80, 0x80, 0x80, 0x08, 0x0B]), header + bytes([0x80, 0x80]),
        header + bytes([2, 0xC3, 0x28, 0x0B]), header + bytes([2, 0xC0, 0xAF, 0x0B]),
        header + bytes([3, 0xED, 0xA0, 0x80, 0x0B]), header + bytes([1, 0xE2, 0x0B]),
        encode(b"a" * 300),
    ]


def write(folder, data):
    os.makedirs(folder, exist_ok=True)
    name = "gen-" + hashlib.sha1(data).hexdigest()[:16]
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    for folder in ("save_decode", "migrations"):
        for old in os.listdir(os.path.join(HERE, folder)) if os.path.isdir(os.path.join(HERE, folder)) else []:
            if old.startswith("gen-"):
                os.remove(os.path.join(HERE, folder, old))
    for p in PAYLOADS + MIGRATING:
        data = p.encode("utf-8")
        write(os.path.join(HERE, "save_decode"), data)            # the text, wrapped by the target
        write(os.path.join(HERE, "save_decode"), encode(data))    # the whole file
        write(os.path.join(HERE, "migrations"), data)
    for b in layouts():
        write(os.path.join(HERE, "save_decode"), b if b else b"\x00")


if __name__ == "__main__":
    main()
