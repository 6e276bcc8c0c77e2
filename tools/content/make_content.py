#!/usr/bin/env python3
"""Writes the game's content (content/): the game scene, the continent, land, group, character and
flag templates, materials, sprites, flag images and data assets.

The lands are made here rather than by hand because they share one shape: two halves split by a line,
groups on both sides, border pieces around, and a difficulty that rises land by land. Run it after
changing the tables below, and commit what it writes:

    tools/content/make_content.py            # checks the tables, then replaces content/ as a whole
    tools/content/make_content.py --check    # exit 1 and list the files when content/ is not what it writes

content/ holds only what this script writes, but for the folders in KEPT_FOLDERS: content/Resources/ (the sounds
and the music, which tools/sound/make_sounds.py writes) and content/scenes/gallery/ (the gallery's hand-written
scenes). A run carries them over untouched and --check leaves them out. The tables are
checked before anything is written; the files are written into a fresh folder beside content/ that then
takes its place, so a failure leaves content/ as it was.

Each land draws its random values from its own generator, seeded from its continent's name and its
number there, and always draws the same values in the same order (draw_land), so its layout belongs to
its place: a land added at the end of a continent leaves the other lands' layouts as they were, and one
inserted in the middle moves the countries after it on by one place while each place keeps its layout.
What follows a land's place in the whole campaign moves by design: the difficulty (aiFactor, groups,
group sizes, obstacles), and the rough edge of a land that a new row covers.
"""
import argparse
import filecmp
import json
import math
import os
import random
import re
import shutil
import struct
import sys
import tempfile
import zlib
from dataclasses import dataclass

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(REPO, "content")
COUNTRY_TYPE_HEADER = os.path.join(REPO, "game", "data", "CountryType.h")
AUDIO_FX_HEADER = os.path.join(REPO, "game", "audio", "AudioFX.h")
FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"  # Debian's fonts-dejavu-core
# The folder under content/ that tools/sound/make_sounds.py owns, with its own --check (Sounds.Generated).
# Rebuilding the sounds on every content run would make this script slow and tie it to the audio tools.
SOUND_FOLDER = "Resources"
# Folders under content/ that are not this script's, by path, with who writes them: a run moves each over as
# it is, --check leaves it out, and nothing here may write into one.
KEPT_FOLDERS = {
    SOUND_FOLDER: "tools/sound/make_sounds.py",
    "scenes/gallery": "the gallery: hand-written scenes (docs/recipes/add-a-gallery-scene.md)",
}

# ---------------------------------------------------------------------------------------------- tables

# CountryType order (game/data/CountryType.h): entry k belongs to the country whose value is k.
COUNTRIES = ["TR", "SP", "FR", "JP", "GE", "IT", "USA", "AR", "BR", "CH", "MEX", "NET", "NEW", "PAK", "RUS", "SW"]

# The land colour of each country on the map.
LAND_COLORS = {
    "TR": (0.22, 0.52, 0.95), "SP": (0.96, 0.78, 0.30), "FR": (0.62, 0.55, 0.90), "JP": (0.95, 0.62, 0.70),
    "GE": (0.55, 0.55, 0.58), "IT": (0.45, 0.78, 0.45), "USA": (0.86, 0.42, 0.36), "AR": (0.55, 0.82, 0.95),
    "BR": (0.30, 0.70, 0.40), "CH": (0.92, 0.36, 0.28), "MEX": (0.78, 0.62, 0.38), "NET": (0.98, 0.58, 0.22),
    "NEW": (0.35, 0.45, 0.70), "PAK": (0.20, 0.55, 0.35), "RUS": (0.80, 0.80, 0.86), "SW": (0.98, 0.86, 0.20),
}

# Flag designs: ("h" horizontal bands | "v" vertical bands, colours), optional marks.
R, W, B, G, Y, K = (200, 16, 46), (255, 255, 255), (0, 56, 168), (0, 146, 70), (255, 206, 0), (20, 20, 20)
FLAGS = {
    "TR": {"bands": ("h", [(227, 10, 23)]), "disc": ((255, 255, 255), 0.38, 0.5, 0.22)},
    "SP": {"bands": ("h", [(170, 21, 27), (241, 191, 0), (241, 191, 0), (170, 21, 27)])},
    "FR": {"bands": ("v", [(0, 35, 149), W, (237, 41, 57)])},
    "JP": {"bands": ("h", [W]), "disc": ((188, 0, 45), 0.5, 0.5, 0.28)},
    "GE": {"bands": ("h", [K, (221, 0, 0), Y])},
    "IT": {"bands": ("v", [G, W, (206, 43, 55)])},
    "USA": {"bands": ("h", [R, W] * 6 + [R]), "canton": ((10, 49, 97), 0.42, 0.54)},
    "AR": {"bands": ("h", [(116, 172, 223), W, (116, 172, 223)]), "disc": ((246, 180, 14), 0.5, 0.5, 0.1)},
    "BR": {"bands": ("h", [G]), "diamond": (Y,), "disc": ((0, 39, 118), 0.5, 0.5, 0.17)},
    "CH": {"bands": ("h", [(222, 41, 16)]), "disc": ((255, 222, 0), 0.2, 0.3, 0.1)},
    "MEX": {"bands": ("v", [(0, 104, 71), W, (206, 17, 38)]), "disc": ((140, 90, 40), 0.5, 0.5, 0.1)},
    "NET": {"bands": ("h", [(174, 28, 40), W, (33, 70, 139)])},
    "NEW": {"bands": ("h", [(0, 36, 125)]), "disc": ((204, 20, 43), 0.75, 0.5, 0.08)},
    "PAK": {"bands": ("v", [W, (1, 65, 28), (1, 65, 28), (1, 65, 28)]), "disc": (W, 0.62, 0.5, 0.16)},
    "RUS": {"bands": ("h", [W, (0, 57, 166), (213, 43, 30)])},
    "SW": {"bands": ("h", [(0, 106, 167)]), "cross": ((254, 204, 0), 0.36, 0.5, 0.12)},
}

PLAYER_COUNTRY = "TR"
# The continents in play order: a name and the enemy country of each land, in play order. A country
# may be the enemy on more than one land.
CONTINENTS = [
    ("Europe", ["FR", "GE", "IT", "SP"]),
    ("Asia", ["JP", "CH", "PAK", "RUS", "NET"]),
    ("Americas", ["USA", "MEX", "BR", "AR", "NEW", "SW"]),
]

# Arena of one land, in the land's own frame: x across, z along the throw, the line at z = 0; the
# player's half is z < 0 (behind the check point, which faces +z).
ARENA_WIDTH = 28.0
ARENA_DEPTH = 44.0
BORDER_THICKNESS = 2.0
BORDER_HEIGHT = 3.0
LAND_SPACING_X = ARENA_WIDTH
LAND_SPACING_Z = ARENA_DEPTH
GROUP_LAYER = 9
GROUP_HEIGHT = 2.0  # the group's cylinder; its centre stands this high over the floor / 2
FLAG_SCALE = 3.2  # flags on the map halves, standing or planted: one size everywhere, readable on a phone

# Physics of a group: drag slows a full throw (250 units/s) below the rest speed of 10 in about 1.3 s, so a
# hard throw reaches the far border and may rebound: a battle is not settled by the quicker hand alone.
GROUP_DRAG = 2.5
GROUP_MASS = 1.0
# Position y and every rotation frozen: groups slide on the arena floor like pucks.
GROUP_CONSTRAINTS = 4 | 16 | 32 | 64

# The player's slingshot: the launch speed is the pull times the force factor, the pull held to the longest
# aim. Full speed (250) with a pull of a quarter of the arena's depth: a group near the back, where the screen
# ends close behind it, still goes over the line.
PLAYER_MAX_PULL = 12.5
PLAYER_FORCE_FACTOR = 20.0
AI_FORCE_FACTOR = 250.0  # the opponent's launch speed: a full throw, as hard as the player's
# The opponent's base pauses: it aims for AI_DELAY_TO_THROW x (5 - aiFactor) and waits AI_DELAY_TO_SELECT x
# (5 - aiFactor) between throws, the factor held between 0.5 and the base itself. Every land but the first has
# its aiFactor inside the span where neither bound holds (AI_FACTOR_SPAN), so each is a little quicker than the
# one before it; the first land's is where both pauses are at their longest.
AI_DELAY_TO_THROW = 1.1
AI_DELAY_TO_SELECT = 1.6
AI_FACTOR_SPAN = (5.0 - min(AI_DELAY_TO_THROW, AI_DELAY_TO_SELECT), 4.5)
TUTORIAL_AI_FACTOR = 5.0 - max(AI_DELAY_TO_THROW, AI_DELAY_TO_SELECT)  # a throw every 3.8 s
# Each continent is a step up: its lands' aiFactor from its first land to its last, the first continent's and
# the last one's; the continents between step evenly. Measured with tools/content/balance_report.py.
FIRST_CONTINENT_AI_FACTORS = (3.9, 3.95)
LAST_CONTINENT_AI_FACTORS = (4.37, 4.40)

SCREEN_REFERENCE = [1080, 1920]

# The most one land or continent may hold. A land draws the values for all of it, used or not (see
# draw_land), so its layout does not depend on how much of it its place asks for.
MAX_GROUPS_PER_SIDE = 8      # groups_per_side gives 3 to 8: two rows of four
MAX_OBSTACLE_PAIRS = 4       # more posts than four across a half leave no lane to throw through
OUTLINE_STEPS = 6            # control points of a half's coast, per side
COAST_STEPS = 16             # points per outer side of a half's outline
MAX_LANDS_PER_CONTINENT = 10  # two abreast: five rows still stand on the sea under the map (460 deep)
# Countries that meet on one continent's map differ by this much at least in red, green or blue, or
# their halves read as one country.
MIN_LAND_COLOUR_GAP = 0.15


# ---------------------------------------------------------------------------------------------- difficulty

# What follows a land's place in the campaign, its number among all lands from 0 (or its continent's number and
# its place there). By design this moves when lands are added or removed: the ramp spans the whole campaign.

def ai_factor(continent_number, continent_count, land_index, land_count, tutorial):
    """The tutorial's own; else the continent's span (between the first and the last continent's, by its place),
    in even steps over its lands."""
    if tutorial:
        return TUTORIAL_AI_FACTOR
    step = continent_number / (continent_count - 1) if continent_count > 1 else 0.0
    first, last = (a + (b - a) * step for a, b in zip(FIRST_CONTINENT_AI_FACTORS, LAST_CONTINENT_AI_FACTORS))
    place = land_index / (land_count - 1) if land_count > 1 else 0.0
    return round(first + (last - first) * place, 3)


def groups_per_side(land_number, land_count):
    """(the player's, the opponent's). Two a side: a battle is a short race in which one throw that goes wrong
    can turn it, so a slower player still wins some and a quick one loses some, and none drags on; with more,
    the quicker thrower nearly always wins, slowly. On the first land the opponent has one, so that a player
    learning to throw never sees their half fill up."""
    if land_number == 0:
        return 3, 1
    return 2, 2


def group_size_floor(land_number, land_count):
    """The smallest group of a land; a group holds up to four characters more, never over ten: the crowds
    grow over the campaign, and so do the discs they stand on, a little: big discs knock the player's over."""
    return 4 + round(2 * land_number / max(1, land_count - 1))


def front_row(land_number):
    """How far the first row of groups stands from the line. On the first land the player's throws go at half
    speed: its groups stand close enough that a full pull carries them well over."""
    return 4.5 if land_number == 0 else 7.0


def obstacle_pairs(land_number, land_count):
    """Pairs of obstacles near the line, one in each half, the second the first's mirror image: one from the
    fifth land on. A rebound off one breaks up a volley that would go on; more, or any in the lanes the groups
    are thrown along, make a land's difficulty a matter of where they happen to stand."""
    if land_number < 4:
        return 0
    return 1


def obstacle_x(u, half_w):
    """Across the arena, from a draw 0..1: left or right of the lanes the groups are thrown along."""
    side = 1 if u >= 0.5 else -1
    return side * between(7.5, half_w - 2.5, abs(u - 0.5) * 2)


# ---------------------------------------------------------------------------------------------- random draws


@dataclass(frozen=True)
class LandDraws:
    outlines: list   # [half][side][step]: where each outline point moves along the side's normal, 0..1
    groups: list     # [side][slot]: (x, z, size), each 0..1
    obstacles: list  # [pair][half]: (x, z, kind, width, depth), each 0..1
    vfx_seed: float
    coast: list      # [half][side][step]: the coast's fine ripple, 0..1 (drawn last: the draws above keep their values)


def land_random(continent_name, land_index):
    """The land's own generator. A string seed goes through SHA-512: the same on every run and machine,
    unlike hash(), which Python salts per process."""
    return random.Random(f"{continent_name}:{land_index}")


def draw_land(rng):
    """Every random value of one land, drawn in one fixed order before any of them is used."""
    u = rng.random
    return LandDraws(
        outlines=[[[u() for _ in range(OUTLINE_STEPS)] for _ in range(4)] for _ in range(2)],
        groups=[[(u(), u(), u()) for _ in range(MAX_GROUPS_PER_SIDE)] for _ in range(2)],
        obstacles=[[(u(), u(), u(), u(), u()) for _ in range(2)] for _ in range(MAX_OBSTACLE_PAIRS)],
        vfx_seed=u(),
        coast=[[[u() for _ in range(COAST_STEPS)] for _ in range(4)] for _ in range(2)],
    )


def between(low, high, u):
    return low + (high - low) * u


# ---------------------------------------------------------------------------------------------- tables, checked

@dataclass(frozen=True)
class Tables:
    countries: list
    land_colors: dict
    flags: dict
    player: str
    continents: list
    country_type: list  # (name, value) of each CountryType enumerator, in the header's order

    def country_index(self, name):
        return self.countries.index(name)

    @property
    def land_count(self):
        return sum(len(lands) for _, lands in self.continents)


class TableError(Exception):
    pass


def read_country_type(path=COUNTRY_TYPE_HEADER):
    """The enumerators of `enum class CountryType` as (name, value), values counted on as C++ does."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError as e:
        raise TableError(f"CountryType: cannot read {os.path.relpath(path, REPO)} ({e.strerror}); the country "
                         "list is checked against it") from None
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    body = re.search(r"enum\s+class\s+CountryType\b[^{]*\{(.*?)\}", text, re.S)
    if not body:
        raise TableError(f"CountryType: {os.path.relpath(path, REPO)} has no `enum class CountryType {{ ... }}`")
    entries, value = [], 0
    for item in (part.strip() for part in body.group(1).split(",")):
        if not item:
            continue
        m = re.fullmatch(r"([A-Za-z_]\w*)\s*(?:=\s*(\d+))?", item)
        if not m:
            raise TableError(f"CountryType: cannot read the enumerator '{item}' in {os.path.relpath(path, REPO)}; "
                             "write each as NAME = number,")
        if m.group(2) is not None:
            value = int(m.group(2))
        entries.append((m.group(1), value))
        value += 1
    return entries


def default_tables():
    return Tables(countries=COUNTRIES, land_colors=LAND_COLORS, flags=FLAGS, player=PLAYER_COUNTRY,
                  continents=CONTINENTS, country_type=read_country_type())


FLAG_MARKS = {  # mark: what its tuple holds after the colour
    "disc": ("centre x", "centre y", "radius"),
    "canton": ("width", "height"),
    "diamond": (),
    "cross": ("centre x", "centre y", "thickness"),
}


def is_rgb(value, top, kind):
    return (isinstance(value, (tuple, list)) and len(value) == 3 and
            all(isinstance(c, kind) and not isinstance(c, bool) and 0 <= c <= top for c in value))


def flag_problems(name, design):
    where = f"FLAGS['{name}']"
    if not isinstance(design, dict):
        return [f"{where}: expects a dict with \"bands\" and optional marks"]
    problems = []
    bands = design.get("bands")
    if (not isinstance(bands, (tuple, list)) or len(bands) != 2 or bands[0] not in ("h", "v") or
            not isinstance(bands[1], list) or not bands[1] or not all(is_rgb(c, 255, int) for c in bands[1])):
        problems.append(f"{where}: \"bands\" expects (\"h\" or \"v\", [one or more (r, g, b) from 0 to 255])")
    for mark, value in design.items():
        if mark == "bands":
            continue
        if mark not in FLAG_MARKS:
            problems.append(f"{where}: unknown mark '{mark}'; the marks are {', '.join(FLAG_MARKS)}")
            continue
        parts = FLAG_MARKS[mark]
        if (not isinstance(value, (tuple, list)) or len(value) != 1 + len(parts) or not is_rgb(value[0], 255, int) or
                not all(isinstance(v, (int, float)) and 0 <= v <= 1 for v in value[1:])):
            shape = ", ".join(("(r, g, b)",) + parts)
            problems.append(f"{where}: \"{mark}\" expects ({shape}), the colour from 0 to 255 and the rest from 0 to 1")
    return problems


def validate(tables):
    """Every problem of the tables, one line each naming the table, the key and what to do."""
    problems = localization_problems()
    low, high = AI_FACTOR_SPAN
    for table, span in (("FIRST_CONTINENT_AI_FACTORS", FIRST_CONTINENT_AI_FACTORS),
                        ("LAST_CONTINENT_AI_FACTORS", LAST_CONTINENT_AI_FACTORS)):
        if not all(low <= factor <= high for factor in span):
            problems.append(f"{table}: {span} leaves {low:g} to {high:g}, where the opponent's pauses follow aiFactor; "
                            "keep both inside it, or change AI_DELAY_TO_THROW and AI_DELAY_TO_SELECT")
    countries = tables.countries
    known = set(countries)
    header = os.path.relpath(COUNTRY_TYPE_HEADER, REPO)

    seen = {}
    for i, name in enumerate(countries):
        if not isinstance(name, str) or not re.fullmatch(r"[A-Z][A-Z0-9]*", name):
            problems.append(f"COUNTRIES: entry {i} ({name!r}) is not a name of capitals and digits; it names the "
                            "CountryType value and the country's files")
        elif name in seen:
            problems.append(f"COUNTRIES: '{name}' is listed twice (entries {seen[name]} and {i}); list each country once")
        else:
            seen[name] = i

    enum = dict(tables.country_type)
    for i, (name, value) in enumerate(tables.country_type):
        if value != i:
            problems.append(f"CountryType: {name} = {value} in {header}, but FlagCreator finds a country's entry by its "
                            f"value, so the values must run 0, 1, 2, ... without gaps; make it {i}")
        if name not in known:
            problems.append(f"COUNTRIES: CountryType::{name} ({header}) has no entry; add '{name}' to COUNTRIES "
                            f"at index {value}")
    unnumbered = [name for name in seen if name not in enum]
    for k, name in enumerate(unnumbered):
        problems.append(f"COUNTRIES: '{name}' has no CountryType value; add `{name} = {len(enum) + k},` at the end of "
                        f"CountryType in {header}")
    if not unnumbered and all(name in known for name in enum):
        # Only once both hold the same names is their order worth a word; the first place they differ says it.
        for name, i in seen.items():
            if enum[name] != i:
                problems.append(f"COUNTRIES: '{name}' is entry {i} but CountryType::{name} is {enum[name]}; "
                                "keep COUNTRIES in CountryType order")
                break

    for table, entries, fix in (("LAND_COLORS", tables.land_colors, "\"{}\": (r, g, b) with parts from 0 to 1"),
                                ("FLAGS", tables.flags, "\"{}\": {{\"bands\": (\"h\", [(r, g, b), ...])}}")):
        for name in seen:
            if name not in entries:
                problems.append(f"{table}: no entry for '{name}'; add " + fix.format(name))
        for name in entries:
            if name not in known:
                problems.append(f"{table}: '{name}' is not in COUNTRIES; remove the entry or add the country "
                                "(docs/recipes/add-a-country.md)")
    for name, rgb in tables.land_colors.items():
        if name in known and not is_rgb(rgb, 1, (int, float)):
            problems.append(f"LAND_COLORS['{name}']: {rgb!r} is not (r, g, b) with parts from 0 to 1")
    for name, design in tables.flags.items():
        if name in known:
            problems.extend(flag_problems(name, design))

    if tables.player not in known:
        problems.append(f"PLAYER_COUNTRY: '{tables.player}' is not in COUNTRIES; name one of them")

    if not tables.continents:
        problems.append("CONTINENTS: no continent; the game needs one land at least")
    names = {}
    for i, entry in enumerate(tables.continents):
        if not (isinstance(entry, (tuple, list)) and len(entry) == 2 and isinstance(entry[1], list)):
            problems.append(f"CONTINENTS: entry {i} is not (name, [enemy country of each land])")
            continue
        name, lands = entry
        if not isinstance(name, str) or not re.fullmatch(r"[A-Z][A-Za-z0-9]*", name):
            problems.append(f"CONTINENTS: entry {i} ({name!r}) is not a name of letters and digits starting with a "
                            "capital; it names the continent's files and objects")
        elif name in names:
            problems.append(f"CONTINENTS: '{name}' is listed twice (entries {names[name]} and {i}); give each continent "
                            "its own name, as its files are named after it")
        else:
            names[name] = i
        if not 1 <= len(lands) <= MAX_LANDS_PER_CONTINENT:
            problems.append(f"CONTINENTS['{name}']: {len(lands)} lands; a continent has 1 to {MAX_LANDS_PER_CONTINENT} "
                            "(start another continent)")
        for j, enemy in enumerate(lands):
            if enemy not in known:
                problems.append(f"CONTINENTS['{name}'] land {j + 1}: '{enemy}' is not in COUNTRIES; name one of them or "
                                "add the country (docs/recipes/add-a-country.md)")
            elif enemy == tables.player:
                problems.append(f"CONTINENTS['{name}'] land {j + 1}: '{enemy}' is the player's country; the enemy half "
                                "needs another")
        met = sorted({c for c in [tables.player, *lands] if c in known and is_rgb(tables.land_colors.get(c), 1, (int, float))},
                     key=countries.index)
        for a, b in ((a, b) for i, a in enumerate(met) for b in met[i + 1:]):
            gap = max(abs(x - y) for x, y in zip(tables.land_colors[a], tables.land_colors[b]))
            if gap < MIN_LAND_COLOUR_GAP:
                problems.append(f"LAND_COLORS: '{a}' and '{b}' meet on {name} but their colours differ by {gap:.2f} at "
                                f"most; move one so that red, green or blue differs by {MIN_LAND_COLOUR_GAP} or more")

    if not os.path.exists(FONT_SOURCE):
        problems.append(f"fonts: {FONT_SOURCE} is missing; run scripts/bootstrap (it installs fonts-dejavu-core)")
    return problems


# ---------------------------------------------------------------------------------------------- sound

# The effects in AudioFX order (game/audio/AudioFX.h): entry k is the effect whose value is k + 1. Each names
# its clips under Resources/Sounds/; several clips are played at random, with a little random pitch, so
# that a sound heard again and again does not repeat exactly.
SOUND_EFFECTS = [
    ("Pull", ["Pull_1", "Pull_2", "Pull_3"]),
    ("Throw", ["Throw_1", "Throw_2", "Throw_3"]),
    ("Landing", ["Landing_1", "Landing_2", "Landing_3"]),
    ("SideChange", ["SideChange_1", "SideChange_2"]),
    ("Count3", ["Count_3"]),
    ("Count2", ["Count_2"]),
    ("Count1", ["Count_1"]),
    ("Start", ["Start"]),
    ("Victory", ["Victory"]),
    ("Defeat", ["Defeat"]),
    ("FlagPlanted", ["FlagPlanted_1", "FlagPlanted_2"]),
    ("LandBlend", ["LandBlend"]),
    ("ContinentCompleted", ["ContinentCompleted"]),
    ("ButtonPress", ["ButtonPress"]),
]
VARIANT_PITCH = (0.95, 1.05)
# The music tracks under Resources/Audio/, with their volumes; stings play once.
MUSIC_TRACKS = [("MapTheme", 0.7, True), ("BattleTheme", 0.7, True), ("VictorySting", 0.9, False), ("DefeatSting", 0.9, False)]
MIXER = "data/audio/Mixer.json"

# ---------------------------------------------------------------------------------------------- writing

class Output:
    """The folder the files go to, and what has been written there."""

    def __init__(self, folder):
        self.folder = folder
        self.written = set()

    def path(self, path):
        for kept, owner in KEPT_FOLDERS.items():
            if path.startswith(kept + "/"):
                raise RuntimeError(f"{path}: {kept}/ belongs to {owner}")
        if path in self.written:
            # Two tables naming the same file would have the second overwrite the first unseen.
            raise RuntimeError(f"{path} would be written twice")
        self.written.add(path)
        full = os.path.join(self.folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full


out = None  # the Output of the run in progress


def write_json(path, data):
    with open(out.path(path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def png_bytes(width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_flag_png(path, design, width=96, height=64):
    pixels = bytearray(width * height * 4)
    orientation, bands = design["bands"]
    for y in range(height):
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) / height
            index = int((v if orientation == "h" else u) * len(bands))
            colour = bands[min(index, len(bands) - 1)]
            if "canton" in design:
                c, cw, ch = design["canton"]
                if u < cw and v < ch:
                    colour = c
            if "diamond" in design:
                if abs(u - 0.5) / 0.42 + abs(v - 0.5) / 0.4 < 1.0:
                    colour = design["diamond"][0]
            if "cross" in design:
                c, cx, cy, t = design["cross"]
                if abs(u - cx) < t * 0.5 or abs(v - cy) < t * 0.75:
                    colour = c
            if "disc" in design:
                c, cx, cy, r = design["disc"]
                if ((u - cx) * width / height) ** 2 + (v - cy) ** 2 < r * r:
                    colour = c
            i = (y * width + x) * 4
            pixels[i:i + 4] = bytes((colour[0], colour[1], colour[2], 255))
    with open(out.path(path), "wb") as f:
        f.write(png_bytes(width, height, pixels))


GEAR_SIZE = 96  # pixels: drawn at 55 to 75 on a phone's HUD, so a little larger than it shows


def write_gear_png(path, size=GEAR_SIZE, teeth=8):
    """A white gear on a clear ground: a ring with trapezoid teeth around a hole, its edges smoothed by 4x4
    samples per pixel."""
    outer, root, hole = 0.47, 0.35, 0.15  # radii, as shares of the image's side
    period = 2 * math.pi / teeth
    pixels = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            covered = 0
            for sy in range(4):
                for sx in range(4):
                    u = (x + (sx + 0.5) / 4) / size - 0.5
                    v = (y + (sy + 0.5) / 4) / size - 0.5
                    r = math.hypot(u, v)
                    phase = (math.atan2(v, u) / period) % 1.0
                    # A tooth narrows from its root to its tip.
                    half_width = 0.27 - 0.09 * (r - root) / (outer - root)
                    on_tooth = r < outer and abs(phase - 0.5) < half_width
                    covered += 1 if hole < r and (r < root or on_tooth) else 0
            i = (y * size + x) * 4
            pixels[i:i + 4] = bytes((255, 255, 255, round(255 * covered / 16)))
    with open(out.path(path), "wb") as f:
        f.write(png_bytes(size, size, pixels))


def color(rgb, a=1.0):
    return [round(rgb[0], 4), round(rgb[1], 4), round(rgb[2], 4), a]


def material(path, shader, colors=None, floats=None, textures=None, queue=None):
    fields = {"_shaderName": shader}
    if queue is not None:
        fields["_renderQueue"] = queue
    if colors:
        fields["_colors"] = [{"name": k, "value": v} for k, v in colors.items()]
    if floats:
        fields["_floats"] = [{"name": k, "value": v} for k, v in floats.items()]
    if textures:
        fields["_textures"] = [{"name": k, "value": v} for k, v in textures.items()]
    write_json(path, {"kind": "asset", "type": "Material", "fields": fields})
    return path


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, active=None, tag=None,
        layer=None, rect=None):
    entry = {"name": name}
    if tag:
        entry["tag"] = tag
    if layer is not None:
        entry["layer"] = layer
    if active is not None:
        entry["active"] = active
    transform = {}
    if rect is not None:
        transform["type"] = "RectTransform"
        transform["fields"] = rect
    if position is not None:
        transform["position"] = [round(c, 4) for c in position]
    if rotation is not None:
        transform["rotation"] = [round(c, 4) for c in rotation]
    if scale is not None:
        transform["scale"] = [round(c, 4) for c in scale]
    if transform:
        entry["transform"] = transform
    if components:
        entry["components"] = components
    if children:
        entry["children"] = children
    return entry


def comp(type_name, fields=None, enabled=None):
    entry = {"type": type_name}
    if enabled is not None:
        entry["enabled"] = enabled
    if fields:
        entry["fields"] = fields
    return entry


def mesh(shape, material_path, **params):
    shape_fields = {"shape": shape}
    shape_fields.update(params)
    return [comp("MeshFilter", {"_shape": shape_fields}), comp("MeshRenderer", {"_sharedMaterials": [material_path]})]


def look_rotation(direction):
    """Euler angles (degrees, x then y) that turn +z onto `direction`."""
    dx, dy, dz = direction
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0.0]


# ---------------------------------------------------------------------------------------------- characters

# The character's proportions (its origin at its feet). A little larger than a unit tall; the battle shows
# them CHARACTER_SCALE larger still (see battle_camera_marker), about two units, and six of them still stand
# apart on a group's ring (radius 1.6, 60 degrees apart).
_K = 1.2
CHARACTER = {
    "leg_length": 0.4 * _K, "leg_radius": 0.075 * _K,
    "hips": {"LegL": (-0.1 * _K, 0.42 * _K, 0.0), "LegR": (0.1 * _K, 0.42 * _K, 0.0)},
    "body_y": 0.66 * _K, "body_radius": 0.23 * _K, "body_height": 0.66 * _K,
    "head_y": 0.46 * _K, "head_radius": 0.2 * _K,  # above the body's centre
    "arm_length": 0.36 * _K, "arm_radius": 0.06 * _K, "arm_tilt": 12.0,  # degrees away from the body
    "shoulders": {"ArmL": (-0.27 * _K, 0.17 * _K, 0.0), "ArmR": (0.27 * _K, 0.17 * _K, 0.0)},
    "run_lean": 14.0, "run_bounce": 0.07 * _K, "leg_swing": 34.0, "arm_swing": 40.0,
    "idle_breath": 0.025 * _K, "idle_nod": 6.0, "idle_arm_sway": 4.0,
}


# Characters stand a few pixels tall and a battle holds a hundred of them: a software rasteriser sets
# up every triangle on one thread, so their meshes are as coarse as reads well.
LIMB_MESH = {"segments": 5, "rings": 1}


def limb_pose(joint, length, swing, tilt=0.0):
    """Centre and Euler angles of a limb hanging `length` from `joint`, swung `swing` degrees about x
    (positive: the far end backwards) and tilted `tilt` degrees about z (shapes are centred, so the
    joint is kept by moving the centre)."""
    a, b = math.radians(swing), math.radians(tilt)
    half = length / 2
    # Rotation x then z (as the engine's Euler angles: z * y * x applied to the hanging vector (0, -half, 0)).
    dx, dy, dz = 0.0, -half * math.cos(a), -half * math.sin(a)
    dx, dy = dx * math.cos(b) - dy * math.sin(b), dx * math.sin(b) + dy * math.cos(b)
    return [joint[0] + dx, joint[1] + dy, joint[2] + dz], [swing, 0.0, tilt]


def key(time, value):
    return {"time": round(time, 4), "value": [round(v, 4) for v in value]}


def cycle(period, samples, value_at):
    """Keys over one loop: `samples` steps of the period plus the closing key equal to the first."""
    return [key(period * i / samples, value_at(i / samples)) for i in range(samples + 1)]


def write_character_animation():
    c = CHARACTER
    position, euler = 0, 1
    idle_length, run_length = 1.2, 0.5

    def curve(path, prop, keys):
        return {"path": path, "property": prop, "keys": keys}

    # Idle: breathing (the body rises a little), a slow nod, arms swaying with the breath.
    breath = lambda u: (1 - math.cos(2 * math.pi * u)) / 2  # 0 -> 1 -> 0
    idle = [curve("Body", position, cycle(idle_length, 6, lambda u: [0, c["body_y"] + c["idle_breath"] * breath(u), 0])),
            curve("Body/Head", euler, cycle(idle_length, 6, lambda u: [c["idle_nod"] * math.sin(2 * math.pi * u), 0, 0]))]
    for name, side in (("ArmL", -1), ("ArmR", 1)):  # +z turns a hanging arm towards +x, the character's right
        poses = lambda u, side=side, name=name: limb_pose(c["shoulders"][name], c["arm_length"], 0,
                                                          side * (c["arm_tilt"] + c["idle_arm_sway"] * breath(u)))
        idle.append(curve(f"Body/{name}", position, cycle(idle_length, 6, lambda u, p=poses: p(u)[0])))
        idle.append(curve(f"Body/{name}", euler, cycle(idle_length, 6, lambda u, p=poses: p(u)[1])))

    # Run: two bounces per loop (one per step), leaning into the run, legs and arms swinging in turn.
    run = [curve("Body", position, cycle(run_length, 8, lambda u: [0, c["body_y"] + c["run_bounce"] * abs(math.sin(2 * math.pi * u)), 0])),
           curve("Body", euler, [key(0, [c["run_lean"], 0, 0]), key(run_length, [c["run_lean"], 0, 0])])]
    for name, phase in (("LegL", 1), ("LegR", -1)):
        poses = lambda u, phase=phase: limb_pose(c["hips"][name], c["leg_length"], phase * c["leg_swing"] * math.sin(2 * math.pi * u))
        run.append(curve(name, position, cycle(run_length, 8, lambda u, p=poses: p(u)[0])))
        run.append(curve(name, euler, cycle(run_length, 8, lambda u, p=poses: p(u)[1])))
    for name, phase, tilt in (("ArmL", -1, -c["arm_tilt"]), ("ArmR", 1, c["arm_tilt"])):  # each arm against its side's leg
        poses = lambda u, phase=phase, tilt=tilt, name=name: limb_pose(c["shoulders"][name], c["arm_length"],
                                                                      phase * c["arm_swing"] * math.sin(2 * math.pi * u), tilt)
        run.append(curve(f"Body/{name}", position, cycle(run_length, 8, lambda u, p=poses: p(u)[0])))
        run.append(curve(f"Body/{name}", euler, cycle(run_length, 8, lambda u, p=poses: p(u)[1])))

    for name, length, curves in (("Idle", idle_length, idle), ("Run", run_length, run)):
        write_json(f"animation/{name}.json", {"kind": "asset", "type": "AnimationClip", "name": name,
                                              "fields": {"_length": length, "_curves": curves}})

    # The game may set the pace and the phase of each character through these two parameters.
    pace = {"speedParameter": "speedMultiplier", "cycleOffsetParameter": "cycleOffset"}
    write_json("animation/Character.json", {
        "kind": "asset", "type": "AnimatorController", "name": "Character",
        "fields": {
            "_parameters": [
                {"name": "idle", "type": 2, "defaultBool": True},
                {"name": "run", "type": 2},
                {"name": "idle_type", "type": 0},
                {"name": "speedMultiplier", "type": 0, "defaultFloat": 1.0},
                {"name": "cycleOffset", "type": 0},
            ],
            "_states": [{"name": "Idle", "length": idle_length, "clip": "animation/Idle.json", **pace},
                        {"name": "Run", "length": run_length, "clip": "animation/Run.json", **pace}],
            "_transitions": [
                {"from": "*", "to": "Run", "conditions": [{"parameter": "run", "mode": 0}], "duration": 0.1},
                {"from": "*", "to": "Idle", "conditions": [{"parameter": "idle", "mode": 0}], "duration": 0.2},
            ],
            "_defaultState": "Idle",
        }})


# ---------------------------------------------------------------------------------------------- assets

def write_assets(tables):
    write_json("data/DataSO.json", {"kind": "asset", "type": "DataSO", "name": "DataSO",
                                   "fields": {"landId": 0, "continent": 0, "version": 100, "sound": True}})
    write_json("data/GameStateSO.json", {"kind": "asset", "type": "GameStateSO", "name": "GameStateSO"})

    shutil.copyfile(FONT_SOURCE, out.path(FONT))

    for name in tables.countries:
        write_flag_png(f"images/flags/{name}.png", tables.flags[name])
        write_json(f"sprites/flags/{name}.json", {"kind": "asset", "type": "Sprite", "name": name,
                                                  "fields": {"_texture": f"images/flags/{name}.png",
                                                             "_rect": {"x": 0, "y": 0, "width": 96, "height": 64}}})
        material(f"materials/flags/{name}.json", "Borderline/Flag", colors={"_Color": [1, 1, 1, 1]},
                 textures={"_MainTex": f"images/flags/{name}.png"})
        land = tables.land_colors[name]
        material(f"materials/lands/{name}.json", "Borderline/Land",
                 colors={"_Color": color(land), "_TargetTint": color(land)}, floats={"_NoseThreshold": 0.0, "_NoiseScale": 0.15})

    write_gear_png("images/ui/Gear.png")
    write_json("sprites/ui/Gear.json", {"kind": "asset", "type": "Sprite", "name": "Gear",
                                        "fields": {"_texture": "images/ui/Gear.png",
                                                   "_rect": {"x": 0, "y": 0, "width": GEAR_SIZE, "height": GEAR_SIZE}}})

    material("materials/Floor.json", "Borderline/Floor", colors={"_Color": [0.93, 0.9, 0.8, 1], "_TargetTint": [1, 1, 1, 1]},
             floats={"_NoseAlphaThreshold": 1.1, "_NoiseScale": 0.2})
    # The two sides: deep, saturated and far apart in hue, so a crowd reads on any land's colour.
    material("materials/PlayerCharacter.json", "Standard", colors={"_Color": [0.05, 0.22, 0.9, 1]})
    material("materials/OpponentCharacter.json", "Standard", colors={"_Color": [0.88, 0.05, 0.08, 1]})
    material("materials/CharacterLegs.json", "Standard", colors={"_Color": [0.16, 0.16, 0.2, 1]})
    material("materials/Group.json", "Standard", colors={"_Color": [1, 1, 1, 0.3]})
    material("materials/Shore.json", "Standard", colors={"_Color": [0.95, 0.86, 0.62, 1]})
    write_look_assets()
    material("materials/Border.json", "Standard", colors={"_Color": [0.55, 0.42, 0.3, 1]})
    material("materials/Obstacle.json", "Standard", colors={"_Color": [0.5, 0.5, 0.55, 1]})
    material("materials/Sea.json", "Borderline/Sea", colors={"_Color": [0.12, 0.42, 0.72, 1]})
    material("materials/Skin.json", "Standard", colors={"_Color": [0.96, 0.8, 0.66, 1]})
    material("materials/Pole.json", "Standard", colors={"_Color": [0.85, 0.85, 0.85, 1]})
    write_aim_materials()
    material("materials/CountryBorder.json", "Unlit/Color", colors={"_Color": [0.2, 0.2, 0.2, 1]})
    material("materials/TakenLand.json", "Particles/Unlit", colors={"_Color": [1, 0.9, 0.4, 1]})

    write_json("physics/Floor.json", {"kind": "asset", "type": "PhysicMaterial",
                                      "fields": {"friction": 0.2, "bounciness": 0.0}})
    write_json("physics/Border.json", {"kind": "asset", "type": "PhysicMaterial",
                                       "fields": {"friction": 0.1, "bounciness": 0.3}})
    write_json("physics/Group.json", {"kind": "asset", "type": "PhysicMaterial",
                                      "fields": {"friction": 0.1, "bounciness": 0.4}})

    write_character_animation()


# ---------------------------------------------------------------------------------------------- templates

def write_templates(tables):
    # A little character, its origin at its feet: a body in the side's colour carrying head and arms,
    # and two legs. Limbs hang from their joints (see limb_pose); every part is posed by the clips.
    # Meshes are coarse: a character is a few dozen pixels tall, and a battle draws eighty of them.
    c = CHARACTER
    write_json("templates/Character.json", {"kind": "template", "object": obj(
        "Character",
        components=[comp("CharacterController", {"_meshRenderer": "Character/Body"}), comp("PlayerFSM"),
                    comp("Animator", {"_controller": "animation/Character.json"}),
                    comp("AnimatorComponent", {"_animator": "Character"})],
        children=[
            obj("Body", position=[0, c["body_y"], 0], components=[
                comp("MeshFilter", {"_shape": {"shape": "capsule", "radius": c["body_radius"], "height": c["body_height"],
                                               "segments": 8, "rings": 2}}),
                comp("SkinnedMeshRenderer", {"_sharedMaterials": ["materials/PlayerCharacter.json"]})],
                children=[
                    obj("Head", position=[0, c["head_y"], 0],
                        components=mesh("sphere", "materials/Skin.json", radius=c["head_radius"], segments=8, rings=5)),
                    *[obj(name, position=limb_pose(c["shoulders"][name], c["arm_length"], 0, side_tilt)[0],
                          rotation=limb_pose(c["shoulders"][name], c["arm_length"], 0, side_tilt)[1],
                          components=mesh("capsule", "materials/Skin.json", radius=c["arm_radius"], height=c["arm_length"], **LIMB_MESH))
                      for name, side_tilt in (("ArmL", -c["arm_tilt"]), ("ArmR", c["arm_tilt"]))],
                ]),
            *[obj(name, position=limb_pose(c["hips"][name], c["leg_length"], 0)[0],
                  components=mesh("capsule", "materials/CharacterLegs.json", radius=c["leg_radius"], height=c["leg_length"], **LIMB_MESH))
              for name in ("LegL", "LegR")],
        ])})

    # A group: a disc body on layer 9 carrying its characters, with a cooldown ring.
    write_json("templates/Group.json", {"kind": "template", "object": obj(
        "Group", layer=GROUP_LAYER, position=[0, GROUP_HEIGHT / 2, 0],
        components=[
            comp("Rigidbody", {"_mass": GROUP_MASS, "_drag": GROUP_DRAG, "_angularDrag": 0.5, "_useGravity": False,
                               "_constraints": GROUP_CONSTRAINTS, "_detection": 1}),
            # A little shorter than the group stands high: it slides just over the floor, never on it, so
            # resting groups cost the physics no contacts.
            comp("CylinderCollider", {"_radius": 0.5, "_height": GROUP_HEIGHT - 0.3, "_material": "physics/Group.json"}),
            comp("MeshFilter", {"_shape": {"shape": "cylinder", "radius": 0.5, "height": 0.1}}),
            comp("MeshRenderer", {"_sharedMaterials": ["materials/Group.json"]}),
            comp("ControlGroup", {"_groupType": 0, "_groupSize": 6, "_cooldown": "Group/Cooldown", "_distance": 0.3}),
            group_feel("Group"),
        ],
        children=group_look_children() + [dust_puff()])})

    # Flags: a pole and a cloth. The animated one waves harder.
    for kind, amplitude in (("AnimatedFlag", 0.18), ("FixedFlag", 0.04)):
        cloth_material = f"materials/flags/{kind}Cloth.json"
        material(cloth_material, "Borderline/Flag", colors={"_Color": [1, 1, 1, 1]},
                 floats={"_WaveAmplitude": amplitude}, textures={"_MainTex": f"images/flags/{tables.player}.png"})
        # A planted flag takes its template's scale, so the templates carry the standing flags' size.
        write_json(f"templates/flags/{kind}.json", {"kind": "template", "object": obj(
            kind, scale=[FLAG_SCALE] * 3, components=[comp("FlagObject", {"meshRenderer": f"{kind}/Cloth"}), comp("FlagFacing")],
            children=[
                obj("Pole", position=[0, 1.6, 0], components=mesh("cylinder", "materials/Pole.json", radius=0.08, height=3.2, segments=8)),
                obj("Cloth", position=[0.75, 2.6, 0],
                    components=[comp("MeshFilter", {"_shape": {"shape": "quad", "size": [1.5, 1.0, 1]}}),
                                comp("MeshRenderer", {"_sharedMaterials": [cloth_material]})]),
            ])})

    # The save-data migrations: one component per version step ("V101", ...) goes on this root.
    write_json("templates/Versions.json", {"kind": "template", "object": obj("Versions")})

    # The HUD's cooldown ring, a radial fill.
    write_json("templates/ui/Cooldown.json", {"kind": "template", "object": obj(
        "UICooldown", rect={"_sizeDelta": [120, 120]},
        components=[comp("UICooldown", {"_filledImage": "UICooldown/Fill"})],
        children=[obj("Fill", rect={"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]},
                      components=[comp("Image", {"_color": [1, 1, 1, 0.8], "_type": 3, "_fillMethod": 4, "_fillAmount": 1})])])})


# ---------------------------------------------------------------------------------------------- lands

COAST_BULGE = 5.0      # the most a coast swells out past the arena, in units
COAST_RIPPLE = 0.45    # the fine ripple on top
COAST_CORNER = (0.5, 4.5)  # how far a coast point where two halves or lands meet stands out
SHORE_WIDTH = 1.3      # the sand rim around the coast


@dataclass(frozen=True)
class HalfCoast:
    outlines: list  # [side][control]: the coast's slow swell
    coast: list     # [side][step]: its fine ripple


def shore(outline, coast):
    """The sand rim: a slab a little wider than the half's coast, just under the land's top. Only the band
    outside the coast is built; the rest would lie hidden under the land and still cost its pixels."""
    return obj("Shore", position=[0, -0.1, 0], components=[
        comp("MeshFilter", {"_shape": {"shape": "extrudedBand", "outline": outline, "inner": coast, "height": 0.55}}),
        comp("MeshRenderer", {"_sharedMaterials": ["materials/Shore.json"]})])


def coast_corner(continent_name, wx, wz):
    """How far out the coast stands where halves or lands meet, from the point's place on the continent: the
    neighbours on both sides of a border compute the same value, so their shared side stays one straight line."""
    rng = random.Random(f"{continent_name}:coast:{wx:.2f}:{wz:.2f}")
    return between(*COAST_CORNER, rng.random())


def smooth(controls, t):
    """A smooth curve through the control values, 0 at both ends of the side."""
    values = [0.0] + list(controls) + [0.0]
    x = t * (len(values) - 1)
    i = min(int(x), len(values) - 2)
    f = x - i
    f = f * f * (3 - 2 * f)
    return values[i] + (values[i + 1] - values[i]) * f


def coast_outline(x0, z0, x1, z1, draws, outer, corner_at, extra=0.0):
    """A half's outline (x, z), counter-clockwise, from the rectangle x0..x1, z0..z1 that the arena keeps.
    Outer sides (bottom, right, top, left) swell out to a rough coast and never cut into the rectangle; a
    shared side stays straight, its ends moved out along it to where the coast meets it. `extra` pushes
    the coast further out (the shore under it). corner_at(x, z) gives the coast's standing-out at a corner."""
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    normals = [(0, -1), (1, 0), (0, 1), (-1, 0)]
    moved = []
    for k, (cx, cz) in enumerate(corners):
        before, after = (k - 1) % 4, k  # the sides that meet at corner k
        dx = dz = 0.0
        if outer[before] or outer[after]:
            out = corner_at(cx, cz) + extra
            for side in (before, after):
                if outer[side]:
                    dx += normals[side][0] * out
                    dz += normals[side][1] * out
        moved.append((cx + dx, cz + dz, (dx, dz)))
    points = []
    for side in range(4):
        ax, az, da = moved[side]
        bx, bz, db = moved[(side + 1) % 4]
        points.append([round(ax, 3), round(az, 3)])
        if not outer[side]:
            continue
        nx, nz = normals[side]
        (rax, raz), (rbx, rbz) = corners[side], corners[(side + 1) % 4]
        oa, ob = da[0] * nx + da[1] * nz, db[0] * nx + db[1] * nz
        for i in range(1, COAST_STEPS):
            t = i / COAST_STEPS
            bulge = smooth([between(0.0, COAST_BULGE, v) for v in draws.outlines[side]], t)
            ripple = between(-COAST_RIPPLE, COAST_RIPPLE, draws.coast[side][i]) * math.sin(math.pi * t)
            offset = max(0.2, oa + (ob - oa) * t + bulge + ripple)
            x, z = rax + (rbx - rax) * t + nx * offset, raz + (rbz - raz) * t + nz * offset
            points.append([round(x, 3), round(z, 3)])
    return points


# The aim a drag draws: a line from the group with an arrow head at its tip, kept out of sight when idle.
AIM_LINE = {"_useWorldSpace": True, "_startWidth": 1.1, "_endWidth": 0.7, "_positions": []}
# The dark edge drawn under it (AimOutline), this much wider on each side.
AIM_OUTLINE_MARGIN = 0.25
AIM_OUTLINE_COLOUR = [0.05, 0.06, 0.09, 1]
# Bright cores that stand out on every land colour once the dark edge holds them apart from it.
PLAYER_AIM_COLOUR = [0.55, 0.92, 1.0, 1]
OPPONENT_AIM_COLOUR = [1.0, 0.66, 0.2, 1]
# Blended queues: the edge first, the core over it, neither hidden by the other's depth.
AIM_OUTLINE_QUEUE = 3000
AIM_CORE_QUEUE = 3001
LANDING_MARKER_RADIUS = 1.3


def arrow_head(material_path):
    return obj("Arrow Head", position=[9999, 9999, 9999], components=mesh("box", material_path, size=[1.2, 0.2, 1.2]))


def write_aim_materials():
    material("materials/PlayerAim.json", "Unlit/Color", colors={"_Color": PLAYER_AIM_COLOUR}, queue=AIM_CORE_QUEUE)
    material("materials/OpponentAim.json", "Unlit/Color", colors={"_Color": OPPONENT_AIM_COLOUR}, queue=AIM_CORE_QUEUE)
    material("materials/AimOutline.json", "Unlit/Color", colors={"_Color": AIM_OUTLINE_COLOUR}, queue=AIM_OUTLINE_QUEUE)


def outlined_arrow_head(material_path):
    """An arrow head with a dark, slightly larger box under it."""
    head = arrow_head(material_path)
    head["children"] = [obj("Outline", position=[0, -0.04, 0],
                            components=mesh("box", "materials/AimOutline.json", size=[1.2 + 2 * AIM_OUTLINE_MARGIN, 0.16,
                                                                                   1.2 + 2 * AIM_OUTLINE_MARGIN]))]
    return head


def aim_outline():
    m = 2 * AIM_OUTLINE_MARGIN
    return obj("Aim Outline", components=[
        comp("LineRenderer", {"_useWorldSpace": True, "_startWidth": AIM_LINE["_startWidth"] + m,
                              "_endWidth": AIM_LINE["_endWidth"] + m, "_positions": [],
                              "_sharedMaterials": ["materials/AimOutline.json"]}),
        comp("AimOutline")])


def landing_marker():
    """Where the held pull would bring the group to rest: a bright ring with a dark edge on the ground."""
    floor = -GROUP_HEIGHT / 2
    r = LANDING_MARKER_RADIUS
    return obj("Landing Marker", position=[9999, 9999, 9999], children=[
        obj("Edge", position=[0, floor + 0.06, 0],
            components=mesh("ring", "materials/AimOutline.json", innerRadius=r - 0.55, radius=r + 0.2, segments=32)),
        obj("Ring", position=[0, floor + 0.1, 0],
            components=mesh("ring", "materials/PlayerAim.json", innerRadius=r - 0.35, radius=r, segments=32)),
    ])


# A knock of a group on a group or on the border at 45 units/s or more shakes the camera a little; one
# at 160 or more shakes it fully, 0.35 units for a quarter of a second.
CAMERA_SHAKE = {"_amplitude": 0.35, "_duration": 0.25, "_frequency": 30.0}
GROUP_FEEL = {"_restSpeed": 10.0, "_puffSpeed": 25.0, "_dustCount": 10, "_shakeSpeed": 45.0, "_fullShakeSpeed": 160.0}


def group_feel(group_path):
    return comp("GroupFeel", dict(GROUP_FEEL, _dust=f"{group_path}/Dust"))


def dust_puff():
    """A few soft dots that rise and fade where a thrown group comes to rest; few, for software drawing."""
    material("materials/Dust.json", "Particles/Unlit", colors={"_Color": [1, 1, 1, 1]})
    return obj("Dust", position=[0, -GROUP_HEIGHT / 2 + 0.3, 0], components=[comp("ParticleSystem", {
        "_main": {"duration": 0.6, "loop": False, "playOnAwake": False, "startLifetime": 0.55, "startSpeed": 2.5,
                  "startSize": 0.9, "startColor": [0.93, 0.88, 0.76, 0.85], "endColor": [0.93, 0.88, 0.76, 0.0],
                  "gravityModifier": -0.08, "maxParticles": 12, "simulationSpace": 1},
        "_emission": {"rateOverTime": 0, "bursts": []},
        "_shape": {"type": 1, "radius": 1.4},
        "_sharedMaterials": ["materials/Dust.json"]})])


def aim_controllers():
    """The player's and the opponent's aim: each a bright line with its dark edge and an arrow head."""
    return [
        obj("GroupController", components=[
            comp("LineRenderer", dict(AIM_LINE, _sharedMaterials=["materials/PlayerAim.json"])),
            comp("GroupController", {"_maxForceLenght": PLAYER_MAX_PULL, "_forceFactor": PLAYER_FORCE_FACTOR,
                                     "_arrowHead": "GroupController/Arrow Head", "_landingMarker": "GroupController/Landing Marker"})],
            children=[outlined_arrow_head("materials/PlayerAim.json"), aim_outline(), landing_marker()]),
        obj("AIController", components=[
            comp("LineRenderer", dict(AIM_LINE, _sharedMaterials=["materials/OpponentAim.json"])),
            comp("AIController", {"_delayToSelect": AI_DELAY_TO_SELECT, "_delayToThrow": AI_DELAY_TO_THROW, "_maxForceLenght": 25,
                                  "_forceFactor": AI_FORCE_FACTOR, "_arrowHead": "AIController/Arrow Head"})],
            children=[outlined_arrow_head("materials/OpponentAim.json"), aim_outline()]),
    ]


# The first land's lesson: a hand that presses on a group, pulls back and lets go, drawing the player's
# own aim line (ThrowHint). Its canvas lies over the arena and under the HUD; the hand is about a
# fingertip wide at the press and 110 px tall on a 540x960 phone, upright or on its side.
HINT_SORTING_ORDER = 5
HINT_HAND_SIZE = 280
HINT_SHADOW = (0, 0, 0, 0.38)


def throw_hint(path_prefix):
    """The tutorial objects of a land; `path_prefix` is the land's path from the continent root."""
    path = f"{path_prefix}/Tutorial"
    canvas = f"{path}/Hint Canvas"
    pointer = f"{canvas}/Hand/Pointer"
    fill = rect((0, 0), (1, 1), size=(0, 0))
    return obj("Tutorial", components=[
        comp("LineRenderer", dict(AIM_LINE, _sharedMaterials=["materials/PlayerAim.json"])),
        comp("ThrowHint", {"_hand": f"{canvas}/Hand", "_pointer": pointer, "_shadow": f"{pointer}/Shadow",
                           "_fade": canvas, "_line": path, "_arrowHead": f"{path}/Arrow Head"}),
    ], children=[
        arrow_head("materials/PlayerAim.json"),
        obj("Hint Canvas", rect=fill, components=[
            comp("Canvas", {"_sortingOrder": HINT_SORTING_ORDER}),
            comp("CanvasScaler", {"_uiScaleMode": 1, "_referenceResolution": SCREEN_REFERENCE, "_matchWidthOrHeight": 0.5}),
            comp("CanvasGroup", {"_alpha": 0, "_interactable": False, "_blocksRaycasts": False}),
        ], children=[obj("Hand", rect=rect((0, 0), size=(0, 0)), children=[
            # Pivoted on the painted fingertip, so that the hand's point is where the finger presses.
            obj("Pointer", rect=rect((0.5, 0.5), pivot=(0.47, 0.945), size=(HINT_HAND_SIZE, HINT_HAND_SIZE)), children=[
                obj("Shadow", rect=fill, components=[image(HINT_SHADOW, raycast=False),
                                                     comp("DrawnSprite", {"_shape": "hand shadow", "_size": 128})]),
                obj("Picture", rect=fill, components=[image(raycast=False), comp("DrawnSprite", {"_shape": "hand", "_size": 256})]),
            ])])]),
    ])


def land_entries(tables, continent_name, land_index, global_index, enemy_country, column, row, columns, rows):
    continent_number = [name for name, _ in tables.continents].index(continent_name)
    continent_enemies = tables.continents[continent_number][1]
    draws = draw_land(land_random(continent_name, land_index))
    global_count = tables.land_count
    name = f"Land {land_index + 1}"
    prefix = name  # paths inside the continent template start at the continent root
    lx = (column - (columns - 1) / 2) * LAND_SPACING_X
    lz = row * LAND_SPACING_Z
    half_w, half_d = ARENA_WIDTH / 2, ARENA_DEPTH / 2
    tutorial = global_index == 0

    # The halves, as pieces of the continent's landmass: outer sides rough, shared sides straight.
    outer_left = column == 0 or column == 0.5
    outer_right = column == columns - 1 or column == 0.5
    outer_bottom = row == 0
    outer_top = row == rows - 1
    my_sides = (outer_bottom, outer_right, False, outer_left)
    enemy_sides = (False, outer_right, outer_top, outer_left)
    corner_at = lambda x, z: coast_corner(continent_name, lx + x, lz + z)  # noqa: E731
    my_coast = HalfCoast(draws.outlines[0], draws.coast[0])
    enemy_coast = HalfCoast(draws.outlines[1], draws.coast[1])
    my_outline = coast_outline(-half_w, -half_d, half_w, 0, my_coast, my_sides, corner_at)
    enemy_outline = coast_outline(-half_w, 0, half_w, half_d, enemy_coast, enemy_sides, corner_at)
    shores = {"My Part": coast_outline(-half_w, -half_d, half_w, 0, my_coast, my_sides, corner_at, SHORE_WIDTH),
              "Enemy Part": coast_outline(-half_w, 0, half_w, half_d, enemy_coast, enemy_sides, corner_at, SHORE_WIDTH)}

    def half(part_name, country, outline, z_centre):
        return obj(part_name, position=[0, -0.6, 0], components=[
            comp("MeshFilter", {"_shape": {"shape": "extrudedPolygon", "outline": outline, "height": 0.55}}),
            comp("MeshRenderer", {"_sharedMaterials": [f"materials/lands/{country}.json"]}),
            comp("MapPart", {"_defaultCountry": tables.country_index(country), "_flagObject": f"{prefix}/{part_name}/Flag",
                             "_meshRenderer": f"{prefix}/{part_name}/Floor"}),
        ], children=[
            obj("Floor", position=[0, 0.62, z_centre], components=[
                comp("MeshFilter", {"_shape": {"shape": "plane", "size": [ARENA_WIDTH, 1, half_d], "segments": 4}}),
                comp("MeshRenderer", {"_sharedMaterials": ["materials/Floor.json"]})]),
            {"template": "templates/flags/FixedFlag.json", "name": "Flag", "transform": {"position": [0, 0.55, z_centre]}},
            shore(shores[part_name], outline),
        ])

    # Groups: rows on each side, away from the line.
    counts = groups_per_side(global_index, global_count)  # (the player's, the opponent's)
    assert max(counts) <= MAX_GROUPS_PER_SIDE
    smallest = group_size_floor(global_index, global_count)
    groups = []
    group_paths = []
    for side, (sign, group_type) in enumerate(((-1, 0), (1, 1))):
        per_row = 4
        for g in range(counts[side]):
            r, c = divmod(g, per_row)
            in_row = min(per_row, counts[side] - r * per_row)
            ux, uz, usize = draws.groups[side][g]
            x = (c - (in_row - 1) / 2) * (ARENA_WIDTH - 6) / per_row + between(-0.6, 0.6, ux)
            z = sign * (front_row(global_index) + r * 7.5 + between(-0.8, 0.8, uz))
            gname = f"{'Player' if group_type == 0 else 'Opponent'} {g + 1}"
            size = min(10, smallest + int(usize * 5))
            groups.append({"template": "templates/Group.json", "name": gname,
                           "transform": {"position": [round(x, 3), GROUP_HEIGHT / 2, round(z, 3)]},
                           "overrides": [{"path": "", "components": [
                               {"type": "ControlGroup", "fields": {"_groupType": group_type, "_groupSize": size}}]}]})
            group_paths.append(f"{prefix}/Groups/{gname}")

    # Border pieces: two long sides and two ends, tall enough that nothing leaves the arena.
    t = BORDER_THICKNESS
    borders = []
    border_specs = [
        ("Border Left", [-half_w - t / 2, BORDER_HEIGHT / 2, 0], [t, BORDER_HEIGHT, ARENA_DEPTH + 2 * t]),
        ("Border Right", [half_w + t / 2, BORDER_HEIGHT / 2, 0], [t, BORDER_HEIGHT, ARENA_DEPTH + 2 * t]),
        ("Border Back", [0, BORDER_HEIGHT / 2, -half_d - t / 2], [ARENA_WIDTH, BORDER_HEIGHT, t]),
        ("Border Front", [0, BORDER_HEIGHT / 2, half_d + t / 2], [ARENA_WIDTH, BORDER_HEIGHT, t]),
    ]
    for bname, position, size in border_specs:
        borders.append(obj(bname, position=position, components=[
            comp("BoxCollider", {"_size": size, "_material": "physics/Border.json"}),
            comp("MeshFilter", {"_shape": {"shape": "box", "size": size}}),
            comp("MeshRenderer", {"_sharedMaterials": ["materials/Border.json"]})]))

    # Obstacles: posts and blocks in each half, clear of the line and the start rows.
    obstacles = []
    for pair in draws.obstacles[:obstacle_pairs(global_index, global_count)]:
        ux, uz, ukind, uw, ud = pair[0]  # the second half's draws stay drawn, so later draws keep their values
        for sign in (-1, 1):  # mirrored across the line: a fair fight
            x = obstacle_x(ux, half_w)
            z = sign * between(3.0, 5.0, uz)
            if ukind < 0.5:
                size = [round(between(1.5, 3.0, uw), 3), 2.0, round(between(1.0, 2.0, ud), 3)]
                obstacles.append(obj(f"Block {len(obstacles) + 1}", position=[x, 1.0, z], components=[
                    comp("BoxCollider", {"_size": size, "_material": "physics/Border.json"}),
                    comp("MeshFilter", {"_shape": {"shape": "box", "size": size}}),
                    comp("MeshRenderer", {"_sharedMaterials": ["materials/Obstacle.json"]})]))
            else:
                obstacles.append(obj(f"Post {len(obstacles) + 1}", position=[x, 1.0, z], components=[
                    comp("CylinderCollider", {"_radius": 0.8, "_height": 2.0, "_material": "physics/Border.json"}),
                    comp("MeshFilter", {"_shape": {"shape": "cylinder", "radius": 0.8, "height": 2.0}}),
                    comp("MeshRenderer", {"_sharedMaterials": ["materials/Obstacle.json"]})]))

    children = [
        half("My Part", tables.player, my_outline, -half_d / 2),
        half("Enemy Part", enemy_country, enemy_outline, half_d / 2),
        # Wider than the arena: a finger pulling back past the border still points at the ground.
        obj("Arena Floor", position=[0, -0.5, -10], components=[
            comp("BoxCollider", {"_size": [ARENA_WIDTH + 40, 1.0, ARENA_DEPTH + 60], "_material": "physics/Floor.json"})]),
        obj("Check Point", position=[0, 0, 0], components=[comp("CheckPoint")]),
        obj("Groups", children=groups),
        obj("Obstacles", children=obstacles),
        obj("Borders", children=borders),
        battle_camera_marker(),
        obj("Taken Land VFX", position=[0, 0.5, half_d / 2], components=[comp("ParticleSystem", {
            "_sharedMaterials": ["materials/TakenLand.json"],
            "_main": {"duration": 1.5, "loop": False, "playOnAwake": False, "startLifetime": 1.2, "startSpeed": 6.0,
                      "startSize": 0.6, "gravityModifier": 0.5, "maxParticles": 200},
            "_emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": 80}]},
            "_seed": 1 + int(draws.vfx_seed * 999_999)})]),
    ]
    tutorial_path = None
    if tutorial:
        children.append(throw_hint(f"{continent_name}/{prefix}"))
        tutorial_path = f"{prefix}/Tutorial"

    config_path = f"data/levels/{continent_name}_{land_index + 1}.json"
    write_json(config_path, {"kind": "asset", "type": "ConfigSO", "name": f"{continent_name} {land_index + 1}",
                             "fields": {"aiFactor": ai_factor(continent_number, len(tables.continents), land_index,
                                                              len(continent_enemies), tutorial)}})

    level_fields = {
        "_levelConfig": config_path,
        "_groupParent": f"{prefix}/Groups",
        "_camPositon": f"{prefix}/Cam Position",
        "_obstacles": f"{prefix}/Obstacles",
        "_takenLandVFX": f"{prefix}/Taken Land VFX",
        "_borderPieces": [f"{prefix}/Borders/{b[0]}" for b in border_specs],
        "_checkPoints": [f"{prefix}/Check Point"],
        "_groups": group_paths,
        "_myPart": f"{prefix}/My Part",
        "_enemyPart": f"{prefix}/Enemy Part",
        "_tutorialObjects": tutorial_path,
    }
    land = obj(name, position=[lx, 0, lz], components=[comp("LevelItem", level_fields)], children=children)
    return land, (lx, lz), land_loop(my_outline, enemy_outline)


# The map view: the camera looks down at MAP_PITCH degrees and stands where every land and flag fits inside
# MAP_FRAME (shares of the screen, from the bottom-left) on an upright phone; above it the names, below it
# the go-to-war button. The frame's bottom also clears the button where it sits on a screen on its side
# (WAR_BUTTON_PLACES): a perspective camera puts a point at the same height share on both.
MAP_PITCH = 55.0
MAP_FIELD_OF_VIEW = 60.0  # vertical, the main camera's
MAP_FRAME = {"left": 0.04, "right": 0.96, "bottom": 0.25, "top": 0.80}
PORTRAIT_ASPECT = 540 / 960
FLAG_TOP = 3.6 * FLAG_SCALE  # the cloth's top over the land


def map_view_points(loops):
    """What the map view must show, in continent coordinates: every land's outline and its flags' tops."""
    points = []
    for (lx, lz), loop in loops:
        points += [(lx + x, 0.0, lz + z) for x, z in loop]
        points += [(lx, FLAG_TOP, lz + dz) for dz in (-ARENA_DEPTH / 4, ARENA_DEPTH / 4)]
    return points


def project(points, position, pitch, aspect):
    """Screen shares (0..1 from the bottom-left) of points seen from `position`, looking along +z tilted down."""
    s, c = math.sin(math.radians(pitch)), math.cos(math.radians(pitch))
    t = math.tan(math.radians(MAP_FIELD_OF_VIEW / 2))
    shares = []
    for x, y, z in points:
        dx, dy, dz = x - position[0], y - position[1], z - position[2]
        depth = -dy * s + dz * c
        up = dy * c + dz * s
        shares.append((0.5 + dx / (depth * t * aspect) / 2, 0.5 + up / (depth * t) / 2))
    return shares


def frame_map(loops):
    """The map-view camera marker's position and direction for a continent: as close as MAP_FRAME allows."""
    points = map_view_points(loops)
    cx = (min(p[0] for p in points) + max(p[0] for p in points)) / 2
    cz = (min(p[2] for p in points) + max(p[2] for p in points)) / 2
    s, c = math.sin(math.radians(MAP_PITCH)), math.cos(math.radians(MAP_PITCH))
    frame = MAP_FRAME

    def placed(distance):
        # Slides the camera along z until the map's top and bottom margins in the frame are equal.
        low, high = cz - distance, cz + distance
        for _ in range(60):
            z = (low + high) / 2
            shares = project(points, (cx, distance * s, z - distance * c), MAP_PITCH, PORTRAIT_ASPECT)
            ys = [y for _, y in shares]
            if (min(ys) - frame["bottom"]) > (frame["top"] - max(ys)):
                low = z
            else:
                high = z
        position = (cx, distance * s, (low + high) / 2 - distance * c)
        return position, project(points, position, MAP_PITCH, PORTRAIT_ASPECT)

    def fits(shares):
        return all(frame["left"] <= x <= frame["right"] and frame["bottom"] <= y <= frame["top"] for x, y in shares)

    near, far = 10.0, 2000.0
    for _ in range(60):
        middle = (near + far) / 2
        if fits(placed(middle)[1]):
            far = middle
        else:
            near = middle
    position = placed(far)[0]
    return [round(v, 3) for v in position], (0.0, -s, c)


def land_loop(my_outline, enemy_outline):
    """A land's whole outline: the player's half up to the dividing line, then the opponent's half round to it."""
    on_line = [i for i, (_, z) in enumerate(my_outline) if z == 0]  # the half's two corners on the line
    right, left = on_line[0], on_line[1]
    return my_outline[:right + 1] + enemy_outline[2:] + [enemy_outline[0]] + my_outline[left + 1:]


def country_border(loops):
    """The borders the map shows: every land's outline, coasts and shared borders alike."""
    return obj("Country Border", children=[
        obj(f"Outline {n + 1}", position=[lx, 0.02, lz], components=[comp("LineRenderer", {
            "_sharedMaterials": ["materials/CountryBorder.json"], "_useWorldSpace": False, "_loop": True,
            "_startWidth": 0.35, "_endWidth": 0.35, "_positions": [[x, 0, z] for x, z in loop]})])
        for n, ((lx, lz), loop) in enumerate(loops)])


def write_continents(tables):
    global_index = 0
    continent_paths = []
    for continent_name, enemies in tables.continents:
        columns = 2
        rows = math.ceil(len(enemies) / columns)
        lands = []
        land_names = []
        centres = []
        loops = []
        for land_index, enemy in enumerate(enemies):
            row, col = divmod(land_index, columns)
            if row % 2 == 1:
                col = columns - 1 - col  # a snake, so each land borders the one before
            if len(enemies) % 2 == 1 and land_index == len(enemies) - 1:
                col = 0.5 if columns == 2 else col  # a lone last land sits in the middle
            entry, centre, loop = land_entries(tables, continent_name, land_index, global_index, enemy, col, row, columns, rows)
            loops.append((centre, loop))
            lands.append(entry)
            land_names.append(entry["name"])
            centres.append(centre)
            global_index += 1
        view_position, view_direction = frame_map(loops)
        continent = obj(continent_name, components=[comp("LevelHandler", {
            "_mapViewCamPosition": f"{continent_name}/Map View Cam Position",
            "_levelItems": [f"{continent_name}/{n}" for n in land_names],
            "_countryBorder": f"{continent_name}/Country Border"})],
            children=lands + [
                obj("Map View Cam Position", position=view_position, rotation=look_rotation(view_direction)),
                country_border(loops),
            ])
        # Paths inside a template start at its root, so land paths get the continent's name in front.
        prefix_lands(continent, continent_name)
        path = f"templates/continents/{continent_name}.json"
        write_json(path, {"kind": "template", "object": continent})
        continent_paths.append(path)
    return continent_paths


def prefix_lands(continent, continent_name):
    """Land field paths were written from the land; make them start at the continent root."""
    for land in continent["children"]:
        for component in land.get("components", []):
            if component["type"] != "LevelItem":
                continue
            fields = component["fields"]
            for key, value in list(fields.items()):
                if isinstance(value, str) and value.startswith("Land "):
                    fields[key] = f"{continent_name}/{value}"
                elif isinstance(value, list):
                    fields[key] = [f"{continent_name}/{v}" if isinstance(v, str) and v.startswith("Land ") else v for v in value]
        for child in land.get("children", []):
            for component in child.get("components", []):
                if component["type"] == "MapPart":
                    for key in ("_flagObject", "_meshRenderer"):
                        component["fields"][key] = f"{continent_name}/{component['fields'][key]}"


# ---------------------------------------------------------------------------------------------- texts

# Every text a player sees, by its lookup key. The key is the English text itself, so a device language
# without a table (or a text with no row) still reads as English. Identifiers are the row numbers: give a
# new text the next number and never reuse one. Texts keep to one line; a comma in a text is fine.
# What the player plays for, under the score: their own number must go down (see score_header).
SCORE_CAPTION = "EMPTY YOUR SIDE TO WIN"
LOCALIZATION_FOLDER = "localization"
TEXT_KEYS = [
    (1, "GO TO WAR"), (2, "START"), (3, "VICTORY"), (4, "DEFEAT"), (5, "GAME OVER"), (6, "REPLAY"),
    (7, "SETTINGS"), (8, "SOUND"), (9, "ON"), (10, "OFF"), (11, "CLOSE"), (12, "VS"), (13, "Loading..."),
    (14, "DEVELOPER"), (15, "Level:"), (16, "- LAND"), (17, "+ LAND"), (18, "SKIP ADS"), (19, "RESET SAVE"),
    (20, "LANGUAGE"), (21, "HAPTICS"), (22, SCORE_CAPTION),
]
# The map's names: the continents (by their scene objects' names), the countries (by COUNTRY_NAMES) and the
# banner of a conquered continent. Appended here so the rows above keep their numbers.
MAP_TEXTS = {
    "en": {},
    "tr": {"Europe": "Avrupa", "Asia": "Asya", "Americas": "Amerika", "Turkey": "Türkiye", "Spain": "İspanya",
           "France": "Fransa", "Japan": "Japonya", "Germany": "Almanya", "Italy": "İtalya", "United States": "ABD",
           "Argentina": "Arjantin", "Brazil": "Brezilya", "China": "Çin", "Mexico": "Meksika", "Netherlands": "Hollanda",
           "New Zealand": "Yeni Zelanda", "Pakistan": "Pakistan", "Russia": "Rusya", "Sweden": "İsveç",
           "{0} conquered!": "{0} fethedildi!"},
    "es": {"Europe": "Europa", "Asia": "Asia", "Americas": "América", "Turkey": "Turquía", "Spain": "España",
           "France": "Francia", "Japan": "Japón", "Germany": "Alemania", "Italy": "Italia", "United States": "EE. UU.",
           "Argentina": "Argentina", "Brazil": "Brasil", "China": "China", "Mexico": "México", "Netherlands": "Países Bajos",
           "New Zealand": "Nueva Zelanda", "Pakistan": "Pakistán", "Russia": "Rusia", "Sweden": "Suecia",
           "{0} conquered!": "¡{0} conquistada!"},
    "fr": {"Europe": "Europe", "Asia": "Asie", "Americas": "Amériques", "Turkey": "Turquie", "Spain": "Espagne",
           "France": "France", "Japan": "Japon", "Germany": "Allemagne", "Italy": "Italie", "United States": "États-Unis",
           "Argentina": "Argentine", "Brazil": "Brésil", "China": "Chine", "Mexico": "Mexique", "Netherlands": "Pays-Bas",
           "New Zealand": "Nouvelle-Zélande", "Pakistan": "Pakistan", "Russia": "Russie", "Sweden": "Suède",
           "{0} conquered!": "{0} conquise\u00a0!"},
    "de": {"Europe": "Europa", "Asia": "Asien", "Americas": "Amerika", "Turkey": "Türkei", "Spain": "Spanien",
           "France": "Frankreich", "Japan": "Japan", "Germany": "Deutschland", "Italy": "Italien", "United States": "USA",
           "Argentina": "Argentinien", "Brazil": "Brasilien", "China": "China", "Mexico": "Mexiko", "Netherlands": "Niederlande",
           "New Zealand": "Neuseeland", "Pakistan": "Pakistan", "Russia": "Russland", "Sweden": "Schweden",
           "{0} conquered!": "{0} erobert!"},
    "it": {"Europe": "Europa", "Asia": "Asia", "Americas": "Americhe", "Turkey": "Turchia", "Spain": "Spagna",
           "France": "Francia", "Japan": "Giappone", "Germany": "Germania", "Italy": "Italia", "United States": "USA",
           "Argentina": "Argentina", "Brazil": "Brasile", "China": "Cina", "Mexico": "Messico", "Netherlands": "Paesi Bassi",
           "New Zealand": "Nuova Zelanda", "Pakistan": "Pakistan", "Russia": "Russia", "Sweden": "Svezia",
           "{0} conquered!": "{0} conquistata!"},
    "pt-BR": {"Europe": "Europa", "Asia": "Ásia", "Americas": "Américas", "Turkey": "Turquia", "Spain": "Espanha",
              "France": "França", "Japan": "Japão", "Germany": "Alemanha", "Italy": "Itália", "United States": "EUA",
              "Argentina": "Argentina", "Brazil": "Brasil", "China": "China", "Mexico": "México", "Netherlands": "Holanda",
              "New Zealand": "Nova Zelândia", "Pakistan": "Paquistão", "Russia": "Rússia", "Sweden": "Suécia",
              "{0} conquered!": "{0} conquistada!"},
    "nl": {"Europe": "Europa", "Asia": "Azië", "Americas": "Amerika", "Turkey": "Turkije", "Spain": "Spanje",
           "France": "Frankrijk", "Japan": "Japan", "Germany": "Duitsland", "Italy": "Italië", "United States": "VS",
           "Argentina": "Argentinië", "Brazil": "Brazilië", "China": "China", "Mexico": "Mexico", "Netherlands": "Nederland",
           "New Zealand": "Nieuw-Zeeland", "Pakistan": "Pakistan", "Russia": "Rusland", "Sweden": "Zweden",
           "{0} conquered!": "{0} veroverd!"},
    "ru": {"Europe": "Европа", "Asia": "Азия", "Americas": "Америка", "Turkey": "Турция", "Spain": "Испания",
           "France": "Франция", "Japan": "Япония", "Germany": "Германия", "Italy": "Италия", "United States": "США",
           "Argentina": "Аргентина", "Brazil": "Бразилия", "China": "Китай", "Mexico": "Мексика", "Netherlands": "Нидерланды",
           "New Zealand": "Новая Зеландия", "Pakistan": "Пакистан", "Russia": "Россия", "Sweden": "Швеция",
           "{0} conquered!": "{0}: завоёвано!"},
    "sv": {"Europe": "Europa", "Asia": "Asien", "Americas": "Amerika", "Turkey": "Turkiet", "Spain": "Spanien",
           "France": "Frankrike", "Japan": "Japan", "Germany": "Tyskland", "Italy": "Italien", "United States": "USA",
           "Argentina": "Argentina", "Brazil": "Brasilien", "China": "Kina", "Mexico": "Mexiko", "Netherlands": "Nederländerna",
           "New Zealand": "Nya Zeeland", "Pakistan": "Pakistan", "Russia": "Ryssland", "Sweden": "Sverige",
           "{0} conquered!": "{0} erövrat!"},
    "ja": {"Europe": "ヨーロッパ", "Asia": "アジア", "Americas": "アメリカ大陸", "Turkey": "トルコ", "Spain": "スペイン",
           "France": "フランス", "Japan": "日本", "Germany": "ドイツ", "Italy": "イタリア", "United States": "アメリカ",
           "Argentina": "アルゼンチン", "Brazil": "ブラジル", "China": "中国", "Mexico": "メキシコ", "Netherlands": "オランダ",
           "New Zealand": "ニュージーランド", "Pakistan": "パキスタン", "Russia": "ロシア", "Sweden": "スウェーデン",
           "{0} conquered!": "{0}を制覇！"},
    "zh-CN": {"Europe": "欧洲", "Asia": "亚洲", "Americas": "美洲", "Turkey": "土耳其", "Spain": "西班牙",
              "France": "法国", "Japan": "日本", "Germany": "德国", "Italy": "意大利", "United States": "美国",
              "Argentina": "阿根廷", "Brazil": "巴西", "China": "中国", "Mexico": "墨西哥", "Netherlands": "荷兰",
              "New Zealand": "新西兰", "Pakistan": "巴基斯坦", "Russia": "俄罗斯", "Sweden": "瑞典",
              "{0} conquered!": "{0}已征服！"},
}
# The English name of each country the map shows, in CountryType order.
COUNTRY_NAMES = {
    "TR": "Turkey", "SP": "Spain", "FR": "France", "JP": "Japan", "GE": "Germany", "IT": "Italy", "USA": "United States",
    "AR": "Argentina", "BR": "Brazil", "CH": "China", "MEX": "Mexico", "NET": "Netherlands", "NEW": "New Zealand",
    "PAK": "Pakistan", "RUS": "Russia", "SW": "Sweden",
}
TEXT_KEYS += [(23 + n, key) for n, key in enumerate(MAP_TEXTS["tr"])]
# One table per language file, named by its code (a language, or language-REGION); files are matched in
# this order, so of two files of one language the later wins for a region that has neither.
TRANSLATIONS = {
    "en": {k: k for _, k in TEXT_KEYS},
    "tr": {"GO TO WAR": "SAVAŞA GİR", "START": "BAŞLA!", "VICTORY": "ZAFER", "DEFEAT": "YENİLGİ",
           "GAME OVER": "OYUN BİTTİ", "REPLAY": "TEKRAR OYNA", "SETTINGS": "AYARLAR", "SOUND": "SES", "ON": "AÇIK",
           "OFF": "KAPALI", "CLOSE": "KAPAT", "VS": "VS", "Loading...": "Yükleniyor...", "DEVELOPER": "GELİŞTİRİCİ",
           "Level:": "Seviye:", "- LAND": "- BÖLGE", "+ LAND": "+ BÖLGE", "SKIP ADS": "REKLAMSIZ",
           "RESET SAVE": "KAYDI SIFIRLA", "LANGUAGE": "DİL", "HAPTICS": "TİTREŞİM"},
    "es": {"GO TO WAR": "¡A LA GUERRA!", "START": "¡YA!", "VICTORY": "VICTORIA", "DEFEAT": "DERROTA",
           "GAME OVER": "FIN DEL JUEGO", "REPLAY": "REPETIR", "SETTINGS": "AJUSTES", "SOUND": "SONIDO", "ON": "SÍ",
           "OFF": "NO", "CLOSE": "CERRAR", "VS": "VS", "Loading...": "Cargando...", "DEVELOPER": "DESARROLLADOR",
           "Level:": "Nivel:", "- LAND": "- TIERRA", "+ LAND": "+ TIERRA", "SKIP ADS": "SIN ANUNCIOS",
           "RESET SAVE": "BORRAR PARTIDA", "LANGUAGE": "IDIOMA", "HAPTICS": "VIBRACIÓN"},
    # French puts a space before "!" and ":"; a no-break one, so that the mark never wraps onto a line alone.
    "fr": {"GO TO WAR": "À\u00a0L'ATTAQUE\u00a0!", "START": "GO\u00a0!", "VICTORY": "VICTOIRE", "DEFEAT": "DÉFAITE",
           "GAME OVER": "PARTIE TERMINÉE", "REPLAY": "REJOUER", "SETTINGS": "PARAMÈTRES", "SOUND": "SON", "ON": "OUI",
           "OFF": "NON", "CLOSE": "FERMER", "VS": "VS", "Loading...": "Chargement...", "DEVELOPER": "DÉVELOPPEUR",
           "Level:": "Niveau\u00a0:", "- LAND": "- TERRE", "+ LAND": "+ TERRE", "SKIP ADS": "SANS PUBS",
           "RESET SAVE": "EFFACER LA PARTIE", "LANGUAGE": "LANGUE", "HAPTICS": "VIBRATIONS"},
    "de": {"GO TO WAR": "ZUM ANGRIFF", "START": "LOS!", "VICTORY": "SIEG", "DEFEAT": "NIEDERLAGE",
           "GAME OVER": "SPIEL VORBEI", "REPLAY": "NOCHMAL", "SETTINGS": "EINSTELLUNGEN", "SOUND": "TON", "ON": "AN",
           "OFF": "AUS", "CLOSE": "SCHLIESSEN", "VS": "VS", "Loading...": "Lädt...", "DEVELOPER": "ENTWICKLER",
           "Level:": "Level:", "- LAND": "- LAND", "+ LAND": "+ LAND", "SKIP ADS": "KEINE WERBUNG",
           "RESET SAVE": "SPIELSTAND LÖSCHEN", "LANGUAGE": "SPRACHE", "HAPTICS": "VIBRATION"},
    "it": {"GO TO WAR": "ALL'ATTACCO!", "START": "VIA!", "VICTORY": "VITTORIA", "DEFEAT": "SCONFITTA",
           "GAME OVER": "FINE PARTITA", "REPLAY": "RIGIOCA", "SETTINGS": "IMPOSTAZIONI", "SOUND": "AUDIO", "ON": "SÌ",
           "OFF": "NO", "CLOSE": "CHIUDI", "VS": "VS", "Loading...": "Caricamento...", "DEVELOPER": "SVILUPPATORE",
           "Level:": "Livello:", "- LAND": "- TERRA", "+ LAND": "+ TERRA", "SKIP ADS": "NO PUBBLICITÀ",
           "RESET SAVE": "CANCELLA SALVATAGGIO", "LANGUAGE": "LINGUA", "HAPTICS": "VIBRAZIONE"},
    "pt-BR": {"GO TO WAR": "À GUERRA!", "START": "JÁ!", "VICTORY": "VITÓRIA", "DEFEAT": "DERROTA",
              "GAME OVER": "FIM DE JOGO", "REPLAY": "JOGAR DE NOVO", "SETTINGS": "CONFIGURAÇÕES", "SOUND": "SOM",
              "ON": "SIM", "OFF": "NÃO", "CLOSE": "FECHAR", "VS": "VS", "Loading...": "Carregando...",
              "DEVELOPER": "DESENVOLVEDOR", "Level:": "Nível:", "- LAND": "- TERRA", "+ LAND": "+ TERRA",
              "SKIP ADS": "SEM ANÚNCIOS", "RESET SAVE": "APAGAR PROGRESSO", "LANGUAGE": "IDIOMA", "HAPTICS": "VIBRAÇÃO"},
    "nl": {"GO TO WAR": "TEN AANVAL!", "START": "GO!", "VICTORY": "GEWONNEN", "DEFEAT": "VERLOREN",
           "GAME OVER": "GAME OVER", "REPLAY": "OPNIEUW", "SETTINGS": "INSTELLINGEN", "SOUND": "GELUID", "ON": "AAN",
           "OFF": "UIT", "CLOSE": "SLUITEN", "VS": "VS", "Loading...": "Laden...", "DEVELOPER": "ONTWIKKELAAR",
           "Level:": "Level:", "- LAND": "- LAND", "+ LAND": "+ LAND", "SKIP ADS": "GEEN RECLAME",
           "RESET SAVE": "VOORTGANG WISSEN", "LANGUAGE": "TAAL", "HAPTICS": "TRILLEN"},
    "ru": {"GO TO WAR": "В БОЙ!", "START": "ВПЕРЁД!", "VICTORY": "ПОБЕДА", "DEFEAT": "ПОРАЖЕНИЕ",
           "GAME OVER": "ИГРА ОКОНЧЕНА", "REPLAY": "ЕЩЁ РАЗ", "SETTINGS": "НАСТРОЙКИ", "SOUND": "ЗВУК", "ON": "ВКЛ",
           "OFF": "ВЫКЛ", "CLOSE": "ЗАКРЫТЬ", "VS": "VS", "Loading...": "Загрузка...", "DEVELOPER": "РАЗРАБОТЧИК",
           "Level:": "Уровень:", "- LAND": "- ЗЕМЛЯ", "+ LAND": "+ ЗЕМЛЯ", "SKIP ADS": "БЕЗ РЕКЛАМЫ",
           "RESET SAVE": "СБРОС ПРОГРЕССА", "LANGUAGE": "ЯЗЫК", "HAPTICS": "ВИБРАЦИЯ"},
    "sv": {"GO TO WAR": "TILL ANFALL!", "START": "KÖR!", "VICTORY": "SEGER", "DEFEAT": "FÖRLUST",
           "GAME OVER": "SPELET ÄR SLUT", "REPLAY": "SPELA IGEN", "SETTINGS": "INSTÄLLNINGAR", "SOUND": "LJUD",
           "ON": "PÅ", "OFF": "AV", "CLOSE": "STÄNG", "VS": "VS", "Loading...": "Laddar...", "DEVELOPER": "UTVECKLARE",
           "Level:": "Nivå:", "- LAND": "- LAND", "+ LAND": "+ LAND", "SKIP ADS": "INGA ANNONSER",
           "RESET SAVE": "NOLLSTÄLL SPEL", "LANGUAGE": "SPRÅK", "HAPTICS": "VIBRATION"},
    "ja": {"GO TO WAR": "いざ出陣！", "START": "スタート！", "VICTORY": "勝利！", "DEFEAT": "敗北…",
           "GAME OVER": "ゲームオーバー", "REPLAY": "もう一度", "SETTINGS": "設定", "SOUND": "サウンド", "ON": "オン",
           "OFF": "オフ", "CLOSE": "閉じる", "VS": "VS", "Loading...": "読み込み中…", "DEVELOPER": "開発者",
           "Level:": "レベル:", "- LAND": "- エリア", "+ LAND": "+ エリア", "SKIP ADS": "広告なし",
           "RESET SAVE": "データ消去", "LANGUAGE": "言語", "HAPTICS": "振動"},
    "zh-CN": {"GO TO WAR": "出征！", "START": "开始！", "VICTORY": "胜利！", "DEFEAT": "失败",
              "GAME OVER": "游戏结束", "REPLAY": "再来一局", "SETTINGS": "设置", "SOUND": "声音", "ON": "开",
              "OFF": "关", "CLOSE": "关闭", "VS": "VS", "Loading...": "加载中…", "DEVELOPER": "开发者",
              "Level:": "关卡:", "- LAND": "- 领土", "+ LAND": "+ 领土", "SKIP ADS": "免广告",
              "RESET SAVE": "重置存档", "LANGUAGE": "语言", "HAPTICS": "振动"},
}
for _code, _texts in MAP_TEXTS.items():
    TRANSLATIONS[_code].update(_texts if _texts else {k: k for k in MAP_TEXTS["tr"]})


# The score caption in every language (merged into the tables above).
SCORE_CAPTION_TRANSLATIONS = {
    "en": SCORE_CAPTION, "tr": "KAZANMAK İÇİN TARAFINI BOŞALT", "es": "VACÍA TU LADO PARA GANAR",
    "fr": "VIDE TON CAMP POUR GAGNER", "de": "RÄUM DEINE SEITE FÜR DEN SIEG", "it": "SVUOTA LA TUA METÀ PER VINCERE",
    "pt-BR": "ESVAZIE SEU LADO PARA VENCER", "nl": "MAAK JE KANT LEEG OM TE WINNEN", "ru": "ОЧИСТИ СВОЮ СТОРОНУ ДЛЯ ПОБЕДЫ",
    "sv": "TÖM DIN SIDA FÖR ATT VINNA", "ja": "自陣を空にすれば勝ち", "zh-CN": "清空己方即获胜",
}
for _code, _caption in SCORE_CAPTION_TRANSLATIONS.items():
    TRANSLATIONS[_code][SCORE_CAPTION] = _caption


# ---------------------------------------------------------------------------------------------- endings and pause

# The texts of the victory and defeat bands, the pause and the quit question, and the country names the
# bands write; joined to TEXT_KEYS and TRANSLATIONS below. "{0}" stands for a country's name, where each
# language's word order puts it; the phrasings keep clear of the country's gender and article.
ENDING_COUNTRY_NAMES = ["TURKEY", "SPAIN", "FRANCE", "JAPAN", "GERMANY", "ITALY", "USA", "ARGENTINA", "BRAZIL",
                        "CHINA", "MEXICO", "NETHERLANDS", "NEW ZEALAND", "PAKISTAN", "RUSSIA", "SWEDEN"]  # CountryType order
ENDING_TEXTS = ["NEXT", "TRY AGAIN", "{0} TAKEN!", "Back one land: win {0} again", "First land lost: the continent starts again",
                "PAUSED", "RESUME", "RESTART LAND", "QUIT", "QUIT THE GAME?", "YES", "NO"] + ENDING_COUNTRY_NAMES
NBSP = "\u00a0"
ENDING_TRANSLATIONS = {
    "tr": ["SIRADAKİ", "TEKRAR DENE", "{0} FETHEDİLDİ!", "Bir bölge geri: {0} yeniden alınmalı",
           "İlk bölge kaybedildi: kıta baştan başlıyor", "DURAKLATILDI", "DEVAM ET", "BÖLGEYİ YENİDEN BAŞLAT", "ÇIK",
           "OYUNDAN ÇIKILSIN MI?", "EVET", "HAYIR",
           "TÜRKİYE", "İSPANYA", "FRANSA", "JAPONYA", "ALMANYA", "İTALYA", "ABD", "ARJANTİN", "BREZİLYA", "ÇİN", "MEKSİKA",
           "HOLLANDA", "YENİ ZELANDA", "PAKİSTAN", "RUSYA", "İSVEÇ"],
    "es": ["SIGUIENTE", "REINTENTAR", "¡HAS CONQUISTADO {0}!", "Retrocedes una tierra: vuelve a ganar {0}",
           "Primera tierra perdida: el continente vuelve a empezar", "PAUSA", "CONTINUAR", "REINICIAR TIERRA", "SALIR",
           "¿SALIR DEL JUEGO?", "SÍ", "NO",
           "TURQUÍA", "ESPAÑA", "FRANCIA", "JAPÓN", "ALEMANIA", "ITALIA", "EE. UU.", "ARGENTINA", "BRASIL", "CHINA", "MÉXICO",
           "PAÍSES BAJOS", "NUEVA ZELANDA", "PAKISTÁN", "RUSIA", "SUECIA"],
    "fr": ["SUIVANT", "RÉESSAYER", f"TERRE CONQUISE{NBSP}: {{0}}{NBSP}!", f"Une terre en arrière, à reconquérir{NBSP}: {{0}}",
           f"Première terre perdue{NBSP}: le continent recommence", "PAUSE", "REPRENDRE", "REJOUER LA TERRE", "QUITTER",
           f"QUITTER LE JEU{NBSP}?", "OUI", "NON",
           "TURQUIE", "ESPAGNE", "FRANCE", "JAPON", "ALLEMAGNE", "ITALIE", "ÉTATS-UNIS", "ARGENTINE", "BRÉSIL", "CHINE",
           "MEXIQUE", "PAYS-BAS", "NOUVELLE-ZÉLANDE", "PAKISTAN", "RUSSIE", "SUÈDE"],
    "de": ["WEITER", "NOCHMAL VERSUCHEN", "{0} EROBERT!", "Ein Land zurück, neu zu erobern: {0}",
           "Erstes Land verloren: der Kontinent beginnt von vorn", "PAUSE", "FORTSETZEN", "LAND NEU STARTEN", "BEENDEN",
           "SPIEL BEENDEN?", "JA", "NEIN",
           "TÜRKEI", "SPANIEN", "FRANKREICH", "JAPAN", "DEUTSCHLAND", "ITALIEN", "USA", "ARGENTINIEN", "BRASILIEN", "CHINA",
           "MEXIKO", "NIEDERLANDE", "NEUSEELAND", "PAKISTAN", "RUSSLAND", "SCHWEDEN"],
    "it": ["AVANTI", "RIPROVA", "TERRA CONQUISTATA: {0}!", "Una terra indietro, da riconquistare: {0}",
           "Prima terra persa: il continente ricomincia", "PAUSA", "RIPRENDI", "RIGIOCA LA TERRA", "ESCI",
           "USCIRE DAL GIOCO?", "SÌ", "NO",
           "TURCHIA", "SPAGNA", "FRANCIA", "GIAPPONE", "GERMANIA", "ITALIA", "USA", "ARGENTINA", "BRASILE", "CINA", "MESSICO",
           "PAESI BASSI", "NUOVA ZELANDA", "PAKISTAN", "RUSSIA", "SVEZIA"],
    "pt-BR": ["PRÓXIMO", "TENTAR DE NOVO", "TERRA CONQUISTADA: {0}!", "Uma terra para trás, a reconquistar: {0}",
              "Primeira terra perdida: o continente recomeça", "PAUSA", "CONTINUAR", "REINICIAR TERRA", "SAIR",
              "SAIR DO JOGO?", "SIM", "NÃO",
              "TURQUIA", "ESPANHA", "FRANÇA", "JAPÃO", "ALEMANHA", "ITÁLIA", "EUA", "ARGENTINA", "BRASIL", "CHINA", "MÉXICO",
              "HOLANDA", "NOVA ZELÂNDIA", "PAQUISTÃO", "RÚSSIA", "SUÉCIA"],
    "nl": ["VOLGENDE", "OPNIEUW PROBEREN", "{0} VEROVERD!", "Eén land terug: herover {0}",
           "Eerste land verloren: het continent begint opnieuw", "GEPAUZEERD", "HERVATTEN", "LAND HERSTARTEN", "STOPPEN",
           "SPEL STOPPEN?", "JA", "NEE",
           "TURKIJE", "SPANJE", "FRANKRIJK", "JAPAN", "DUITSLAND", "ITALIË", "VS", "ARGENTINIË", "BRAZILIË", "CHINA", "MEXICO",
           "NEDERLAND", "NIEUW-ZEELAND", "PAKISTAN", "RUSLAND", "ZWEDEN"],
    "ru": ["ДАЛЕЕ", "ПОПРОБОВАТЬ СНОВА", "ЗЕМЛЯ ЗАХВАЧЕНА: {0}!", "На одну землю назад, отвоюйте снова: {0}",
           "Первая земля потеряна: континент начинается заново", "ПАУЗА", "ПРОДОЛЖИТЬ", "НАЧАТЬ ЗЕМЛЮ ЗАНОВО", "ВЫЙТИ",
           "ВЫЙТИ ИЗ ИГРЫ?", "ДА", "НЕТ",
           "ТУРЦИЯ", "ИСПАНИЯ", "ФРАНЦИЯ", "ЯПОНИЯ", "ГЕРМАНИЯ", "ИТАЛИЯ", "США", "АРГЕНТИНА", "БРАЗИЛИЯ", "КИТАЙ", "МЕКСИКА",
           "НИДЕРЛАНДЫ", "НОВАЯ ЗЕЛАНДИЯ", "ПАКИСТАН", "РОССИЯ", "ШВЕЦИЯ"],
    "sv": ["NÄSTA", "FÖRSÖK IGEN", "{0} ERÖVRAT!", "Ett land tillbaka: erövra {0} igen",
           "Första landet förlorat: kontinenten börjar om", "PAUSAT", "FORTSÄTT", "STARTA OM LANDET", "AVSLUTA",
           "AVSLUTA SPELET?", "JA", "NEJ",
           "TURKIET", "SPANIEN", "FRANKRIKE", "JAPAN", "TYSKLAND", "ITALIEN", "USA", "ARGENTINA", "BRASILIEN", "KINA", "MEXIKO",
           "NEDERLÄNDERNA", "NYA ZEELAND", "PAKISTAN", "RYSSLAND", "SVERIGE"],
    "ja": ["次へ", "再挑戦", "{0}を制圧！", "1つ前のエリアへ：{0}を再び制圧せよ", "最初のエリアを失った：大陸は最初から",
           "一時停止", "再開", "やり直す", "終了", "ゲームを終了しますか？", "はい", "いいえ",
           "トルコ", "スペイン", "フランス", "日本", "ドイツ", "イタリア", "アメリカ", "アルゼンチン", "ブラジル", "中国", "メキシコ",
           "オランダ", "ニュージーランド", "パキスタン", "ロシア", "スウェーデン"],
    "zh-CN": ["下一关", "再试一次", "攻占{0}！", "退回一块领土：再次夺回{0}", "失去第一块领土：大陆从头开始",
              "已暂停", "继续", "重新开始本关", "退出", "退出游戏？", "是", "否",
              "土耳其", "西班牙", "法国", "日本", "德国", "意大利", "美国", "阿根廷", "巴西", "中国", "墨西哥",
              "荷兰", "新西兰", "巴基斯坦", "俄罗斯", "瑞典"],
}


def add_ending_texts(keys, translations):
    """Joins the endings' texts to the tables, numbered on from the last identifier."""
    first = max(n for n, _ in keys) + 1
    keys.extend((first + i, k) for i, k in enumerate(ENDING_TEXTS))
    translations["en"].update({k: k for k in ENDING_TEXTS})
    for code, words in ENDING_TRANSLATIONS.items():
        if len(words) != len(ENDING_TEXTS):
            raise RuntimeError(f"ENDING_TRANSLATIONS['{code}']: {len(words)} texts for {len(ENDING_TEXTS)}; give one each")
        translations[code].update(zip(ENDING_TEXTS, words))


add_ending_texts(TEXT_KEYS, TRANSLATIONS)


def localization_problems(keys=None, translations=None):
    """What is wrong with the text tables, one line each."""
    keys = TEXT_KEYS if keys is None else keys
    translations = TRANSLATIONS if translations is None else translations
    problems = []
    numbers = [n for n, _ in keys]
    if len(set(numbers)) != len(numbers) or not all(isinstance(n, int) and n > 0 for n in numbers):
        problems.append("TEXT_KEYS: the identifiers must be distinct whole numbers from 1; give a new text the next one")
    names = [k for _, k in keys]
    if len(set(names)) != len(names):
        problems.append("TEXT_KEYS: a lookup key is listed twice; list each text once")
    for code, table in translations.items():
        if not re.fullmatch(r"[a-z]{2,3}(-[A-Z]{2}|-[0-9]{3})?", code):
            problems.append(f"TRANSLATIONS: '{code}' is not a language code such as 'de' or 'pt-BR'")
        for key in names:
            if key not in table:
                problems.append(f"TRANSLATIONS['{code}']: no text for '{key}'; add one")
        for key, value in table.items():
            if key not in names:
                problems.append(f"TRANSLATIONS['{code}']: '{key}' is not in TEXT_KEYS; add it there or drop it")
            if not isinstance(value, str) or not value or re.search(r"[\r\n]", value):
                problems.append(f"TRANSLATIONS['{code}']['{key}']: a text is one line, not empty")
    return problems


def write_text(path, text):
    with open(out.path(path), "w", encoding="utf-8", newline="") as f:
        f.write(text)


def write_localization():
    """The key file, one file per language and the LocalizationData asset that lists them. The files end
    without a line feed: the reader counts the empty piece after a final one as a malformed row."""
    folder = LOCALIZATION_FOLDER
    write_text(f"{folder}/keys.csv", "\n".join(f"{n},{k}" for n, k in TEXT_KEYS))
    for code, table in TRANSLATIONS.items():
        write_text(f"{folder}/{code}.csv", "\n".join(f"{n},{table[k]}" for n, k in TEXT_KEYS))
    write_json("data/Localization.json", {"kind": "asset", "type": "LocalizationData", "name": "Localization", "fields": {
        "keys": f"{folder}/keys.csv", "csvFiles": [f"{folder}/{code}.csv" for code in TRANSLATIONS]}})


# ---------------------------------------------------------------------------------------------- game scene

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), position=(0, 0), size=(100, 100)):
    anchor_max = anchor_max or anchor_min
    return {"_anchorMin": list(anchor_min), "_anchorMax": list(anchor_max), "_pivot": list(pivot),
            "_anchoredPosition": list(position), "_sizeDelta": list(size)}


FONT = "fonts/DejaVuSans-Bold.ttf"


def text(value, size, colour=(1, 1, 1, 1), alignment=4, best_fit=False):
    return comp("Text", {"_text": value, "_font": FONT, "_fontSize": size, "_color": list(colour), "_alignment": alignment,
                         "_bestFit": best_fit, "_raycastTarget": False})


def fitted(shown):
    """A text shrunk to fit its box, from its size down."""
    size = shown["fields"]["_fontSize"]
    shown["fields"].update({"_bestFit": True, "_minSize": max(10, size // 3), "_maxSize": size})
    return shown


# A big button's word keeps clear of its edges, however long the language makes it.
BUTTON_LABEL_INSET = (-48, -24)


def label(value, size, colour=(1, 1, 1, 1), alignment=4):
    """A text a player reads: translated when it starts (its text is the lookup key, see TEXT_KEYS), and
    shrunk to fit its box (from `size` down) since translations run longer or shorter than English."""
    if value not in dict((k, n) for n, k in TEXT_KEYS):
        raise RuntimeError(f"label '{value}' is not in TEXT_KEYS; add it and its translations")
    return [fitted(text(value, size, colour, alignment)), comp("TextLocalization")]


def image(colour=(1, 1, 1, 1), sprite=None, raycast=True):
    fields = {"_color": list(colour), "_raycastTarget": raycast}
    if sprite:
        fields["_sprite"] = sprite
    return comp("Image", fields)


def end_panel(name, band_colour, caption):
    return obj(name, active=False, rect=rect((0, 0), (1, 1), size=(0, 0)),
               components=[comp("EndGamePanel", {"_bandTransform": f"HUD/{name}/Band"})],
               children=[obj("Band", rect=rect((0, 0.5), (1, 0.5), position=(0, 0), size=(0, 260)),
                             components=[image(band_colour, raycast=False)],
                             children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=label(caption, 110))])])


# The settings panel (UISettingsPanel), in the HUD's units (SCREEN_REFERENCE). The gear sits in the top
# right corner, where nothing else of the map view is; the card hangs under it, clear of the lands nearest
# the player and of the go-to-war button (on a 540x960 phone three rows still end above the first lands).
# A finger needs about 9 mm: the gear is 75 px on a 540x960 phone.
SETTINGS = "HUD/Safe Area/Settings"
SETTINGS_MARGIN = 40
SETTINGS_GEAR = 150
SETTINGS_CARD_WIDTH = 580  # in landscape the card then ends right of the go-to-war button
SETTINGS_PADDING = 28
SETTINGS_TITLE_HEIGHT = 84
SETTINGS_ROW_HEIGHT = 130
SETTINGS_SPACING = 16
SETTINGS_CLOSE_HEIGHT = 120
SWITCH_SIZE = (240, 110)
SWITCH_KNOB = 90
SWITCH_OFF_COLOUR = (0.3, 0.3, 0.4, 1)
SWITCH_ON_COLOUR = (0.18, 0.62, 0.28, 1)
HUD_SHADE = (0, 0, 0, 0.35)          # the score header's ground, under the gear too
CARD_COLOUR = (0.08, 0.10, 0.16, 0.94)
ROW_COLOUR = (1, 1, 1, 0.06)
HAPTICS_LABEL = "HAPTICS"  # the haptics row's name: its lookup key in TEXT_KEYS


def settings_switch(row_path):
    """An on/off switch: the toggle's graphic is the green fill; UISettingsPanel moves the knob to the side
    it stands for and writes ON or OFF on the other."""
    path = f"{row_path}/Switch"
    return obj("Switch", rect=rect((1, 0.5), pivot=(1, 0.5), position=(-10, 0), size=SWITCH_SIZE),
               components=[image(SWITCH_OFF_COLOUR),
                           comp("Toggle", {"_isOn": True, "_graphic": f"{path}/Fill", "_targetGraphic": path})],
               children=[
                   obj("Fill", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[image(SWITCH_ON_COLOUR, raycast=False)]),
                   obj("State", rect=rect((0, 0), (1, 1), size=(-48, 0)), components=[fitted(text("ON", 44, alignment=3))]),
                   obj("Knob", rect=rect((1, 0.5), pivot=(1, 0.5), position=(-10, 0), size=(SWITCH_KNOB, SWITCH_KNOB)),
                       components=[image((0.96, 0.96, 0.98, 1), raycast=False)]),
               ])


def settings_row(rows_path, name, caption, control):
    """One setting: its name on the left, its control (made from the row's path) on the right."""
    path = f"{rows_path}/{name}"
    # The name shrinks to fit between the row's edge and its control rather than run into it.
    label_width = SETTINGS_CARD_WIDTH - 2 * SETTINGS_PADDING - 24 - 10 - SWITCH_SIZE[0] - 16
    label_text = label(caption, 54, alignment=3)[0]
    label_text["fields"].update({"_maxSize": 54, "_minSize": 30})
    return obj(name, rect=rect((0, 1), pivot=(0, 1), size=(SETTINGS_CARD_WIDTH - 2 * SETTINGS_PADDING, SETTINGS_ROW_HEIGHT)),
               components=[image(ROW_COLOUR, raycast=False)],
               children=[obj("Label", rect=rect((0, 0.5), pivot=(0, 0.5), position=(24, 0), size=(label_width, SETTINGS_ROW_HEIGHT)),
                             components=[label_text, comp("TextLocalization")]),
                         control(path)])


def settings_panel():
    card = f"{SETTINGS}/Panel/Card"
    rows_path = f"{card}/Rows"
    # A new setting is one more row here: the card grows to hold it.
    rows = [settings_row(rows_path, "Sound", "SOUND", settings_switch),
            settings_row(rows_path, "Haptics", HAPTICS_LABEL, settings_switch)]
    rows_height = len(rows) * SETTINGS_ROW_HEIGHT + (len(rows) - 1) * SETTINGS_SPACING
    rows_top = SETTINGS_PADDING + SETTINGS_TITLE_HEIGHT + SETTINGS_SPACING
    card_height = rows_top + rows_height + SETTINGS_SPACING + SETTINGS_CLOSE_HEIGHT + SETTINGS_PADDING
    inner = SETTINGS_CARD_WIDTH - 2 * SETTINGS_PADDING
    return obj("Settings", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[comp("UISettingsPanel", {
        "_openButton": f"{SETTINGS}/Gear",
        "_panel": f"{SETTINGS}/Panel",
        "_closeButton": f"{card}/Close",
        "_outsideButton": f"{SETTINGS}/Panel/Outside",
        "_soundToggle": f"{rows_path}/Sound/Switch",
        "_soundStateText": f"{rows_path}/Sound/Switch/State",
        "_soundKnob": f"{rows_path}/Sound/Switch/Knob",
        "_hapticToggle": f"{rows_path}/Haptics/Switch",
        "_hapticStateText": f"{rows_path}/Haptics/Switch/State",
        "_hapticKnob": f"{rows_path}/Haptics/Switch/Knob",
        "_closeKey": 0,  # None: the back key's routing (UIBackNavigation) closes it
    })], children=[
        obj("Panel", active=False, rect=rect((0, 0), (1, 1), size=(0, 0)), children=[
            # A press anywhere off the card closes it, and never reaches the map or its button.
            obj("Outside", rect=rect((0, 0), (1, 1), size=(0, 0)),
                components=[image((0, 0, 0, 0)), comp("Button", {"_targetGraphic": f"{SETTINGS}/Panel/Outside"})]),
            obj("Card", rect=rect((1, 1), pivot=(1, 1), position=(-SETTINGS_MARGIN, -(2 * SETTINGS_MARGIN + SETTINGS_GEAR)),
                                  size=(SETTINGS_CARD_WIDTH, card_height)),
                components=[image(CARD_COLOUR)], children=[
                    obj("Title", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -SETTINGS_PADDING), size=(inner, SETTINGS_TITLE_HEIGHT)),
                        components=label("SETTINGS", 60)),
                    obj("Rows", rect=rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -rows_top), size=(0, rows_height)),
                        components=[comp("VerticalLayoutGroup", {"_padding": {"left": SETTINGS_PADDING, "right": SETTINGS_PADDING,
                                                                              "top": 0, "bottom": 0},
                                                                 "_spacing": SETTINGS_SPACING})],
                        children=rows),
                    obj("Close", rect=rect((0.5, 0), pivot=(0.5, 0), position=(0, SETTINGS_PADDING), size=(inner, SETTINGS_CLOSE_HEIGHT)),
                        components=[image((0.2, 0.55, 0.95, 1)), comp("Button", {"_targetGraphic": f"{card}/Close"})],
                        children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=label("CLOSE", 56))]),
                ]),
        ]),
        # After the panel, so that the gear stays on top of it and closes it again.
        obj("Gear", rect=rect((1, 1), pivot=(1, 1), position=(-SETTINGS_MARGIN, -SETTINGS_MARGIN), size=(SETTINGS_GEAR, SETTINGS_GEAR)),
            components=[image(HUD_SHADE), comp("Button", {"_targetGraphic": f"{SETTINGS}/Gear"})],
            children=[obj("Icon", rect=rect((0, 0), (1, 1), size=(-36, -36)),
                          components=[image(sprite="sprites/ui/Gear.json", raycast=False)])]),
    ])


# The victory and defeat bands (EndGamePanel slides the band in; UIBattleResult writes the outcome and
# binds the button under it), the pause over a battle and the quit question on the map, in the HUD's
# units. The band holds its title, the country's flag and the outcome line; the button hangs under it
# and slides in with it. Landscape leaves 1080 units of height, which the band and its button keep to.
END_BAND_HEIGHT = 440
END_BAND_Y = -70  # under the settings card, which the map can show beside it
END_BUTTON_SIZE = (560, 170)
CONFETTI_COLOURS = [(0.98, 0.82, 0.2), (0.95, 0.3, 0.35), (0.3, 0.7, 1.0), (0.45, 0.9, 0.45), (1, 1, 1), (0.85, 0.45, 0.95)]
PAUSE = "HUD/Safe Area/Pause"
QUIT_QUESTION = "HUD/Quit Question"  # the HUD's last: over the game-over panel and the gear too
PAUSE_CARD_WIDTH = 720
PAUSE_BUTTON_HEIGHT = 140
PAUSE_SPACING = 26
PAUSE_TITLE_HEIGHT = 120
PAUSE_PADDING = 40
SHADE = (0, 0, 0, 0.55)


def result_panel(name, band_colour, caption, button_caption, button_colour, victory):
    path = f"HUD/{name}"
    band = f"{path}/Band"
    children = []
    detail = text("", 70)
    detail["fields"]["_text"] = ""
    children.append(obj("Band", rect=rect((0, 0.5), (1, 0.5), position=(0, END_BAND_Y), size=(0, END_BAND_HEIGHT)),
                        components=[image(band_colour, raycast=False)], children=[
        obj("Label", rect=rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -16), size=(-80, 140)), components=label(caption, 120)),
        obj("Flag", rect=rect((0.5, 0.5), position=(0, 10), size=(150, 100)),
            components=[image(sprite=f"sprites/flags/{PLAYER_COUNTRY}.json", raycast=False)]),
        obj("Detail", rect=rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 30), size=(-80, 110)), components=[fitted(detail)]),
        obj("Action", rect=rect((0.5, 0), pivot=(0.5, 1), position=(0, -40), size=END_BUTTON_SIZE),
            components=[image(button_colour), comp("Button", {"_targetGraphic": f"{band}/Action"})],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=BUTTON_LABEL_INSET), components=label(button_caption, 80))]),
    ]))
    if victory:
        # Under the band and its button, whose words stay clear; the pieces take no presses.
        children.insert(0, obj("Confetti", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[comp("UIConfetti", {
            "_count": 32, "_seconds": 2.2, "_pieceSize": 44, "_colors": [color(c) for c in CONFETTI_COLOURS], "_seed": 7})]))
    fields = {"_victory": victory, "_detailText": f"{band}/Detail", "_flag": f"{band}/Flag", "_actionButton": f"{band}/Action"}
    if victory:
        fields["_confetti"] = f"{path}/Confetti"
    return obj(name, active=False, rect=rect((0, 0), (1, 1), size=(0, 0)),
               components=[comp("EndGamePanel", {"_bandTransform": band}), comp("UIBattleResult", fields)], children=children)


def end_screens():
    """The victory and defeat panels, in the HUD after its safe area."""
    return [result_panel("Victory Panel", (0.15, 0.6, 0.25, 0.92), "VICTORY", "NEXT", (0.2, 0.55, 0.95, 1), True),
            result_panel("Defeated Panel", (0.7, 0.15, 0.12, 0.92), "DEFEAT", "TRY AGAIN", (0.2, 0.55, 0.95, 1), False)]


def card_button(card_path, name, caption, colour, y):
    path = f"{card_path}/{name}"
    return obj(name, rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, y), size=(PAUSE_CARD_WIDTH - 2 * PAUSE_PADDING, PAUSE_BUTTON_HEIGHT)),
               components=[image(colour), comp("Button", {"_targetGraphic": path})],
               children=[obj("Label", rect=rect((0, 0), (1, 1), size=BUTTON_LABEL_INSET), components=label(caption, 64))])


def pause_screens():
    """The pause panel and the back key's routing, in the safe area before the settings (which open over
    the pause)."""
    card = f"{PAUSE}/Panel/Card"
    rows = [("Resume", "RESUME", (0.18, 0.62, 0.28, 1)), ("Restart", "RESTART LAND", (0.2, 0.55, 0.95, 1)),
            ("Settings", "SETTINGS", (0.3, 0.3, 0.4, 1)), ("Quit", "QUIT", (0.7, 0.15, 0.12, 1))]
    top = PAUSE_PADDING + PAUSE_TITLE_HEIGHT + PAUSE_SPACING
    buttons = [card_button(card, n, c, colour, -(top + i * (PAUSE_BUTTON_HEIGHT + PAUSE_SPACING))) for i, (n, c, colour) in enumerate(rows)]
    card_height = top + len(rows) * PAUSE_BUTTON_HEIGHT + (len(rows) - 1) * PAUSE_SPACING + PAUSE_PADDING
    pause = obj("Pause", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[comp("UIPausePanel", {
        "_panel": f"{PAUSE}/Panel", "_card": card, "_resumeButton": f"{card}/Resume", "_restartButton": f"{card}/Restart",
        "_settingsButton": f"{card}/Settings", "_quitButton": f"{card}/Quit", "_settingsPanel": SETTINGS})], children=[
        # The shade takes every press off the card, so nothing under the pause is touched.
        obj("Panel", active=False, rect=rect((0, 0), (1, 1), size=(0, 0)), components=[image(SHADE)], children=[
            obj("Card", rect=rect((0.5, 0.5), size=(PAUSE_CARD_WIDTH, card_height)), components=[image(CARD_COLOUR)], children=[
                obj("Title", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -PAUSE_PADDING), size=(PAUSE_CARD_WIDTH - 2 * PAUSE_PADDING, PAUSE_TITLE_HEIGHT)),
                    components=label("PAUSED", 90)),
            ] + buttons)])])
    back = obj("Back Key", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[comp("UIBackNavigation", {
        "_pausePanel": PAUSE, "_quitQuestion": QUIT_QUESTION, "_settingsPanel": SETTINGS})])
    return [pause, back]


def quit_question():
    """The question whether to leave the game, the HUD's last child."""
    question_card = f"{QUIT_QUESTION}/Panel/Card"
    half = (PAUSE_CARD_WIDTH - 2 * PAUSE_PADDING - PAUSE_SPACING) // 2
    question = obj("Quit Question", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[comp("UIQuitQuestion", {
        "_panel": f"{QUIT_QUESTION}/Panel", "_yesButton": f"{question_card}/Yes", "_noButton": f"{question_card}/No"})], children=[
        obj("Panel", active=False, rect=rect((0, 0), (1, 1), size=(0, 0)), components=[image(SHADE)], children=[
            obj("Card", rect=rect((0.5, 0.5), size=(PAUSE_CARD_WIDTH, 2 * PAUSE_PADDING + PAUSE_TITLE_HEIGHT + PAUSE_SPACING + PAUSE_BUTTON_HEIGHT)),
                components=[image(CARD_COLOUR)], children=[
                    obj("Title", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -PAUSE_PADDING), size=(PAUSE_CARD_WIDTH - 2 * PAUSE_PADDING, PAUSE_TITLE_HEIGHT)),
                        components=label("QUIT THE GAME?", 70)),
                    obj("Yes", rect=rect((0, 0), pivot=(0, 0), position=(PAUSE_PADDING, PAUSE_PADDING), size=(half, PAUSE_BUTTON_HEIGHT)),
                        components=[image((0.7, 0.15, 0.12, 1)), comp("Button", {"_targetGraphic": f"{question_card}/Yes"})],
                        children=[obj("Label", rect=rect((0, 0), (1, 1), size=BUTTON_LABEL_INSET), components=label("YES", 64))]),
                    obj("No", rect=rect((1, 0), pivot=(1, 0), position=(-PAUSE_PADDING, PAUSE_PADDING), size=(half, PAUSE_BUTTON_HEIGHT)),
                        components=[image((0.2, 0.55, 0.95, 1)), comp("Button", {"_targetGraphic": f"{question_card}/No"})],
                        children=[obj("Label", rect=rect((0, 0), (1, 1), size=BUTTON_LABEL_INSET), components=label("NO", 64))]),
                ])])])
    return question


def audio_fx_numbers(path=AUDIO_FX_HEADER):
    """The enumerators of `enum class AudioFX` by name; content names an effect by its number."""
    with open(path) as f:
        body = re.search(r"enum\s+class\s+AudioFX\b[^{]*\{(.*?)\}", f.read(), re.S).group(1)
    numbers, value = {}, -1
    for item in (i.strip() for i in body.split(",")):
        if not item:
            continue
        name, _, given = (p.strip() for p in item.partition("="))
        value = int(given, 0) if given else value + 1
        numbers[name] = value
    return numbers


def write_audio_assets():
    """The mixer, one sound asset per effect and one music asset per track; returns the player's rows. The
    tracks name their files as the sounds do, so a world without a resource root still loads them."""
    write_json(MIXER, {"kind": "asset", "type": "AudioMixer", "name": "Mixer", "fields": {
        "_groups": [{"name": "Master"}], "_exposedParameters": [{"name": "MasterVolume", "group": "Master"}]}})
    rows = []
    numbers = audio_fx_numbers()
    for effect, clips in SOUND_EFFECTS:
        if effect not in numbers:
            raise RuntimeError(f"AudioFX: {os.path.relpath(AUDIO_FX_HEADER, REPO)} has no effect '{effect}'")
        number = numbers[effect]
        fields = {"_clips": [f"Resources/Sounds/{c}.wav" for c in clips]}
        if len(clips) > 1:
            fields.update({"_randomClipPlay": True, "_usePitch": True, "_randomPitch": True,
                           "_pitch": {"minValue": VARIANT_PITCH[0], "maxValue": VARIANT_PITCH[1]}})
        path = f"data/audio/{effect}.json"
        write_json(path, {"kind": "asset", "type": "BasicAudioSO", "name": effect, "fields": fields})
        rows.append({"soundFX": number, "audio": path})
    for track, volume, loop in MUSIC_TRACKS:
        write_json(f"data/audio/music/{track}.json", {"kind": "asset", "type": "MusicSO", "name": track,
                                                      "fields": {"_music": f"Resources/Audio/{track}.ogg", "_assetName": track,
                                                                 "_volume": volume, "_loop": loop}})
    return rows


# Where the go-to-war button stands (anchor and pivot alike, offset in canvas units): at the bottom, under the
# map's frame (MAP_FRAME["bottom"]) on an upright phone and lower still on a screen on its side.
WAR_BUTTON_SIZE = (620, 190)
WAR_BUTTON_PLACES = {"portrait": ((0.5, 0.0), (0, 210)), "landscape": ((0.5, 0.0), (0, 24))}
CONFETTI_COLOURS = [(0.95, 0.25, 0.3), (1.0, 0.82, 0.2), (0.3, 0.75, 1.0)]
CONFETTI_PER_COLOUR = 30


def map_look_objects(tables):
    """The map's names, the marker of the land to play next, the cheer of a conquered continent and the
    go-to-war button's placement."""
    material("materials/LandMarker.json", "Unlit/Color", colors={"_Color": [1.0, 0.86, 0.1, 0.95]}, queue=3000)
    material("materials/Confetti.json", "Particles/Unlit", colors={"_Color": [1, 1, 1, 1]})
    scaler = comp("CanvasScaler", {"_uiScaleMode": 1, "_referenceResolution": SCREEN_REFERENCE, "_matchWidthOrHeight": 0.5})
    fill = rect((0, 0), (1, 1), size=(0, 0))
    title = obj("Map Title", rect=fill, components=[
        comp("Canvas", {"_sortingOrder": 8}), scaler,
        comp("CanvasGroup", {"_alpha": 1, "_interactable": False, "_blocksRaycasts": False}),
        comp("MapTitle", {"_continentText": "Map Title/Band/Continent", "_landText": "Map Title/Band/Land",
                          "_group": "Map Title", "_countryNames": [COUNTRY_NAMES[c] for c in tables.countries]}),
        comp("WarButtonPlacement", {"_button": "HUD/Safe Area/GoToWarButton",
                                    **{f"_{k}": {"anchor": list(a), "position": list(p)} for k, (a, p) in WAR_BUTTON_PLACES.items()}}),
    ], children=[obj("Band", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -24), size=(640, 200)),
                     components=[image((0.05, 0.1, 0.2, 0.45), raycast=False)], children=[
        obj("Continent", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -8), size=(620, 108)),
            components=[text(tables.continents[0][0], 84, (1, 0.9, 0.45, 1))]),
        obj("Land", rect=rect((0.5, 0), pivot=(0.5, 0), position=(0, 10), size=(620, 80)),
            components=[text(COUNTRY_NAMES[tables.continents[0][1][0]], 62)]),
    ])])
    confetti = [obj(f"Confetti {n + 1}", rotation=[-90, 0, 0], components=[comp("ParticleSystem", {
        "_sharedMaterials": ["materials/Confetti.json"],
        "_main": {"duration": 1.0, "loop": False, "playOnAwake": False, "startLifetime": 2.0, "startSpeed": 11.0,
                  "startSize": 0.75, "startColor": color(rgb), "endColor": color(rgb, 0.0), "gravityModifier": 0.35,
                  "maxParticles": CONFETTI_PER_COLOUR, "simulationSpace": 1},
        "_emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": CONFETTI_PER_COLOUR}]},
        "_shape": {"type": 2, "radius": 6.0, "angle": 55.0},
        "_seed": 7 + n})]) for n, rgb in enumerate(CONFETTI_COLOURS)]
    celebration = obj("Celebration", rect=fill, components=[
        comp("Canvas", {"_sortingOrder": 9}), scaler,
        comp("ContinentCelebration", {"_banner": "Celebration/Banner", "_bannerText": "Celebration/Banner/Caption",
                                      "_confetti": [f"Celebration/{c['name']}" for c in confetti]}),
    ], children=[obj("Banner", active=False, rect=rect((0.5, 0.55), size=(1000, 240)),
                     components=[image((0.98, 0.72, 0.16, 0.95), raycast=False)], children=[
        obj("Caption", rect=rect((0, 0), (1, 1), size=(-60, -30)), components=[text("Europe conquered!", 84, (0.2, 0.1, 0.05, 1))]),
    ])] + confetti)
    marker = obj("Land Marker", components=[
        comp("MeshFilter", {"_shape": {"shape": "ring", "innerRadius": 3.3, "radius": 4.5, "segments": 40}}),
        comp("MeshRenderer", {"_sharedMaterials": ["materials/LandMarker.json"]}, enabled=False),
        comp("LandMarker")])
    return [title, celebration, marker]


def write_game_scene(tables, continent_paths):
    sound_rows = write_audio_assets()
    land_items = [{"flag": f"sprites/flags/{c}.json", "flagMaterial": f"materials/flags/{c}.json",
                   "landMaterial": f"materials/lands/{c}.json", "landColor": color(tables.land_colors[c])}
                  for c in tables.countries]
    first_enemy = tables.continents[0][1][0]  # the HUD shows the first battle's flags until it fills them in
    first_map = 110.0
    hud = obj("HUD", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[
        comp("Canvas", {"_sortingOrder": 10}),
        comp("CanvasScaler", {"_uiScaleMode": 1, "_referenceResolution": SCREEN_REFERENCE, "_matchWidthOrHeight": 0.5}),
        comp("UIGameMenuCanvas", {
            "_playerScoreText": "HUD/Safe Area/Score Header/Player Score",
            "_opponentScoreText": "HUD/Safe Area/Score Header/Opponent Score",
            "_playerFlag": "HUD/Safe Area/Score Header/Player Flag",
            "_opponentFlag": "HUD/Safe Area/Score Header/Opponent Flag",
            "_scoreHeaderObject": "HUD/Safe Area/Score Header",
            "_countDownToStartText": "HUD/Safe Area/Count Down",
            "_uiCooldownPrefab": "templates/ui/Cooldown.json",
            "_goToWarButton": "HUD/Safe Area/GoToWarButton",
            "_scoreHeader": "HUD/Safe Area/Score Header",
            "_gameOverPanel": "HUD/Game Over",
            "_defeatedPanel": "HUD/Defeated Panel",
            "_victoryPanel": "HUD/Victory Panel",
            "_replayButton": "HUD/Game Over/ReplayButton",
            **SCORE_BAR_FIELDS,
        }),
    ], children=[
        obj("Safe Area", rect=rect((0, 0), (1, 1), size=(0, 0)),
            components=[comp("SafeArea", {"ConformX": True, "ConformY": True, "Logging": False})], children=[
        score_header(tables, first_enemy),
        obj("Count Down", active=False, rect=rect((0.5, 0.5), position=(0, 200), size=(800, 300)), components=[text("3", 220)]),
        obj("GoToWarButton", rect=rect(WAR_BUTTON_PLACES["portrait"][0], pivot=WAR_BUTTON_PLACES["portrait"][0],
                                       position=WAR_BUTTON_PLACES["portrait"][1], size=WAR_BUTTON_SIZE),
            components=[image((0.92, 0.3, 0.2, 1)), comp("Button", {"_targetGraphic": "HUD/Safe Area/GoToWarButton"})],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=BUTTON_LABEL_INSET), components=label("GO TO WAR", 84))]),
        *pause_screens(),
        settings_panel(),
        ]),
        *end_screens(),
        obj("Game Over", active=False, rect=rect((0, 0), (1, 1), size=(0, 0)), components=[image((0, 0, 0, 0.7))], children=[
            obj("Title", rect=rect((0.5, 0.5), position=(0, 260), size=(1000, 200)), components=label("GAME OVER", 130)),
            obj("ReplayButton", rect=rect((0.5, 0.5), position=(0, -120), size=(560, 180)),
                components=[image((0.2, 0.55, 0.95, 1)), comp("Button", {"_targetGraphic": "HUD/Game Over/ReplayButton"})],
                children=[obj("Label", rect=rect((0, 0), (1, 1), size=BUTTON_LABEL_INSET), components=label("REPLAY", 84))]),
        ]),
        quit_question(),
    ])

    control_panel = obj("Control Panel Canvas", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[
        comp("Canvas", {"_sortingOrder": 50}),
        comp("CanvasScaler", {"_uiScaleMode": 1, "_referenceResolution": SCREEN_REFERENCE, "_matchWidthOrHeight": 0.5}),
        comp("ControlPanelController", {
            "data": "data/DataSO.json",
            "levelText": "Control Panel Canvas/Panel/Level",
            "skipAdstoggle": "Control Panel Canvas/Panel/Skip Ads",
            "panel": "Control Panel Canvas/Panel",
            "levelButtons": [{"button": "Control Panel Canvas/Panel/Previous", "level": -1},
                             {"button": "Control Panel Canvas/Panel/Next", "level": 1}],
            "resetSaveButton": "Control Panel Canvas/Panel/Reset Save",
            "hidePanelButton": "Control Panel Canvas/Panel/Close",
            "languageDropdown": "Control Panel Canvas/Panel/Language",
            "languageButtons": [{"button": "Control Panel Canvas/Panel/Previous Language", "step": -1},
                                {"button": "Control Panel Canvas/Panel/Next Language", "step": 1}],
        }),
    ], children=[obj("Panel", active=False, rect=rect((0, 0), (1, 1), size=(0, 0)), components=[image((0.05, 0.05, 0.1, 0.9))], children=[
        obj("Title", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -120), size=(900, 120)), components=label("DEVELOPER", 70)),
        obj("Level", rect=rect((0.5, 0.5), position=(0, 420), size=(900, 120)), components=[text("Level 1", 70)]),
        obj("Previous", rect=rect((0.5, 0.5), position=(-250, 220), size=(380, 150)),
            components=[image((0.3, 0.3, 0.4, 1)), comp("Button")],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=label("- LAND", 60))]),
        obj("Next", rect=rect((0.5, 0.5), position=(250, 220), size=(380, 150)),
            components=[image((0.3, 0.3, 0.4, 1)), comp("Button")],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=label("+ LAND", 60))]),
        obj("Skip Ads", rect=rect((0.5, 0.5), position=(0, 20), size=(500, 120)),
            components=[image((0.3, 0.3, 0.4, 1)), comp("Toggle", {"_isOn": False, "_graphic": "Control Panel Canvas/Panel/Skip Ads/Check"})],
            children=[obj("Check", rect=rect((0, 0.5), position=(60, 0), size=(80, 80)), components=[image((0.3, 0.9, 0.4, 1), raycast=False)]),
                      obj("Label", rect=rect((0, 0), (1, 1), position=(60, 0), size=(-120, 0)), components=label("SKIP ADS", 54))]),
        obj("Reset Save", rect=rect((0.5, 0.5), position=(0, -180), size=(600, 150)),
            components=[image((0.75, 0.2, 0.2, 1)), comp("Button")],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=label("RESET SAVE", 60))]),
        obj("Close", rect=rect((0.5, 0.5), position=(0, -380), size=(600, 150)),
            components=[image((0.3, 0.3, 0.4, 1)), comp("Button")],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=label("CLOSE", 56))]),
        # The drop-down shows the language code; the arrows step through its options.
        obj("Language Title", rect=rect((0.5, 0.5), position=(0, -545), size=(600, 80)), components=label("LANGUAGE", 48)),
        obj("Previous Language", rect=rect((0.5, 0.5), position=(-320, -660), size=(140, 130)),
            components=[image((0.3, 0.3, 0.4, 1)), comp("Button")],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[text("<", 60)])]),
        obj("Language", rect=rect((0.5, 0.5), position=(0, -660), size=(460, 130)),
            components=[image((0.2, 0.2, 0.3, 1)),
                        comp("Dropdown", {"_captionText": "Control Panel Canvas/Panel/Language/Caption", "_interactable": False})],
            children=[obj("Caption", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[text("en-US", 56)])]),
        obj("Next Language", rect=rect((0.5, 0.5), position=(320, -660), size=(140, 130)),
            components=[image((0.3, 0.3, 0.4, 1)), comp("Button")],
            children=[obj("Label", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[text(">", 60)])]),
    ])])

    transition_canvas = obj("TransitionCanvas", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[
        comp("Canvas", {"_sortingOrder": 100}),
        comp("CanvasScaler", {"_uiScaleMode": 1, "_referenceResolution": SCREEN_REFERENCE, "_matchWidthOrHeight": 0.5}),
        comp("TransitionAgent", {"_transitionImage": "SceneManager/TransitionCanvas/TransitionImage",
                                 "_loadingBar": "SceneManager/TransitionCanvas/LoadingBar",
                                 "_loadingBarBG": "SceneManager/TransitionCanvas/LoadingBarBG",
                                 "_progressText": "SceneManager/TransitionCanvas/ProgressText"}),
    ], children=[
        obj("TransitionImage", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[image((0.08, 0.10, 0.16, 0))]),
        obj("LoadingBarBG", rect=rect((0.5, 0.15), size=(640, 28)), components=[image((0.2, 0.22, 0.28, 1), raycast=False)]),
        obj("LoadingBar", rect=rect((0.5, 0.15), size=(640, 28)), components=[
            comp("Image", {"_color": [0.30, 0.75, 0.35, 1], "_raycastTarget": False, "_type": 3, "_fillMethod": 0,
                           "_fillOrigin": 0, "_fillAmount": 0})]),
        obj("ProgressText", rect=rect((0.5, 0.15), position=(0, 44), size=(640, 40)),
            components=[dict(text("Loading...", 32), enabled=False), comp("TextLocalization")]),
    ])
    scene = {"kind": "scene", "name": "Game", "objects": [
        obj("ApplicationInitializer", components=[comp("ApplicationInitializer", {"_useSocialSdk": True,
                                                                                   "_localizationData": "data/Localization.json"})]),
        obj("SceneManager", components=[comp("SceneManager", {"_transitionAgent": "SceneManager/TransitionCanvas"})],
            children=[transition_canvas]),
        obj("Dispatcher", components=[comp("Dispatcher")]),
        obj("AudioManager", components=[comp("AudioManager", {"_mixer": MIXER, "_audioParent": "AudioManager/Audio Parent"})],
            children=[obj("Audio Parent")]),
        obj("AudioPlayer", components=[comp("AudioPlayer", {"_audioList": sound_rows})]),
        obj("HapticManager", components=[comp("HapticManager", {"_isActive": True})]),
        obj("Music", components=[comp("MusicDirector", {
            "_mapTheme": "data/audio/music/MapTheme.json", "_battleTheme": "data/audio/music/BattleTheme.json",
            "_victorySting": "data/audio/music/VictorySting.json", "_defeatSting": "data/audio/music/DefeatSting.json"})]),
        obj("Database", components=[comp("DBMigrationManager", {"_versionPrefab": "templates/Versions.json"}),
                                    comp("Database", {"_saveData": ["data/DataSO.json"], "_migrationManager": "Database"})]),
        obj("Main Camera", tag="MainCamera", position=[0, first_map, -50], rotation=look_rotation((0, -110, 50)),
            components=[comp("Camera", {"_fieldOfView": 60, "_near": 0.3, "_far": 1000, "_clearFlags": 1,
                                        "_backgroundColor": [0.45, 0.72, 0.92, 1]}),
                        comp("CameraManager"), comp("CameraShake", CAMERA_SHAKE)]),
        obj("Directional Light", rotation=[50, -30, 0],
            components=[comp("Light", {"_type": 0, "_color": [1, 0.97, 0.9, 1], "_intensity": 1.1, "_shadows": 2})]),
        obj("Sea", position=[0, -0.7, 40], components=mesh("plane", "materials/Sea.json", size=[520, 1, 460], segments=32)),
        obj("GameManager", components=[comp("GameManager")]),
        obj("LevelManager", components=[comp("LevelManager", {"_data": "data/DataSO.json", "_levelPrefabs": continent_paths,
                                                               "_seaTransform": "Sea"})]),
        obj("FlagCreator", components=[comp("FlagCreator", {"animatedFlag": "templates/flags/AnimatedFlag.json",
                                                             "fixedFlag": "templates/flags/FixedFlag.json",
                                                             "mapLandItems": land_items})]),
        obj("CharacterCreator", components=[comp("CharacterCreator", {
            "_characterPrefab": "templates/Character.json",
            "_charMaterials": ["materials/PlayerCharacter.json", "materials/OpponentCharacter.json"],
            "_characterScale": CHARACTER_SCALE})]),
        *aim_controllers(),
        obj("EventSystem", components=[comp("EventSystem")]),
        obj("UIManager", components=[comp("UIManager")]),
        hud,
        *battle_look_objects(),
        control_panel,
        *map_look_objects(tables),
    ]}
    write_json("scenes/Game.json", scene)


# ---------------------------------------------------------------------------------------------- battle look

# The battle camera: pitched 45 degrees down the throw. Upright (540x960) it stands close enough that a
# character is about 28 px tall and the arena fills the width at the line, with the floor still on the
# screen 14 units behind the player's back row (a full pull, with a finger's overshoot) and the opponent's
# back row clear of the score header. Wider than tall, the header takes more of the height, so the camera
# stands higher and the whole arena shows under it. Found with a small search over the framing.
BATTLE_CAMERA_PITCH_DIRECTION = (0, -1, 1)
BATTLE_CAMERA_PORTRAIT = [0, 28.5, -39.5]
BATTLE_CAMERA_LANDSCAPE = [0, 38, -40.5]


def battle_camera_marker():
    return obj("Cam Position", position=BATTLE_CAMERA_PORTRAIT, rotation=look_rotation(BATTLE_CAMERA_PITCH_DIRECTION),
               components=[comp("BattleFraming", {"_portrait": BATTLE_CAMERA_PORTRAIT, "_landscape": BATTLE_CAMERA_LANDSCAPE})])


# Blended things over the floor, in the order they are drawn: shadows, the cooldown ring's dark track, its
# bright arc, the press highlight.
SHADOW_QUEUE, TRACK_QUEUE, RING_QUEUE, HIGHLIGHT_QUEUE = 2990, 3000, 3001, 3002
SHADOW_SIZE = 1.4   # against the group's disc: the crowd stands inside it
LOOK_TEXTURE = 64   # pixels a side of the shadow and highlight images


def smoothstep(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def write_radial_png(path, alpha_at, size=LOOK_TEXTURE):
    """A white image whose alpha follows alpha_at(r), r from 0 in the middle to 1 at the edge's midpoints."""
    pixels = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            r = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
            i = (y * size + x) * 4
            pixels[i:i + 4] = bytes((255, 255, 255, round(255 * max(0.0, min(1.0, alpha_at(r))))))
    with open(out.path(path), "wb") as f:
        f.write(png_bytes(size, size, pixels))


BADGE_IMAGE = 48


def write_look_assets():
    # A soft blob: dark in the middle where the crowd stands, gone at the edge.
    write_radial_png("images/look/Shadow.png", lambda r: 0.5 * (1 - smoothstep(0.35, 1.0, r)))
    material("materials/look/Shadow.json", "Sprites/Default", colors={"_Color": [0, 0, 0, 1]},
             textures={"_MainTex": "images/look/Shadow.png"}, queue=SHADOW_QUEUE)
    # A glowing band just outside the crowd, soft on both sides.
    write_radial_png("images/look/Highlight.png", lambda r: max(0.0, 1 - abs(r - 0.78) / 0.3) ** 1.2)
    material("materials/look/Highlight.json", "Sprites/Default", colors={"_Color": [1, 0.92, 0.25, 1]},
             textures={"_MainTex": "images/look/Highlight.png"}, queue=HIGHLIGHT_QUEUE)
    # The cooldown: a bright arc over a dark track, so it reads on every land's colour.
    material("materials/CooldownRing.json", "Borderline/CooldownRing", colors={"_Color": [1, 1, 1, 1]},
             floats={"_NoseThreshold": 1.0}, queue=RING_QUEUE)
    material("materials/look/CooldownTrack.json", "Sprites/Default", colors={"_Color": [0.04, 0.05, 0.1, 0.6]}, queue=TRACK_QUEUE)
    # The count badge's disc, white so the code tints it in the side's colour; its edge smoothed.
    write_radial_png("images/look/Badge.png", lambda r: 1 - smoothstep(0.9, 1.0, r), size=BADGE_IMAGE)
    write_json("sprites/look/Badge.json", {"kind": "asset", "type": "Sprite", "name": "Badge",
                                           "fields": {"_texture": "images/look/Badge.png",
                                                      "_rect": {"x": 0, "y": 0, "width": BADGE_IMAGE, "height": BADGE_IMAGE}}})


def group_look_children():
    """What a group shows besides its characters: its shadow and its cooldown ring (arc and track)."""
    floor = -GROUP_HEIGHT / 2
    return [
        obj("Shadow", position=[0, floor + 0.035, 0],
            components=mesh("plane", "materials/look/Shadow.json", size=[SHADOW_SIZE, 1, SHADOW_SIZE], segments=1)),
        obj("Cooldown", active=False, position=[0, floor + 0.05, 0], components=[
            comp("MeshFilter", {"_shape": {"shape": "ring", "innerRadius": 0.34, "radius": 0.56, "segments": 48}}),
            comp("MeshRenderer", {"_sharedMaterials": ["materials/CooldownRing.json"]}),
            comp("Cooldown")],
            children=[obj("Track", position=[0, -0.005, 0],
                          components=mesh("ring", "materials/look/CooldownTrack.json", innerRadius=0.31, radius=0.59, segments=48))]),
    ]


BADGE_SLOTS = 2 * MAX_GROUPS_PER_SIDE
BADGE_SIZE = 64          # canvas units (1080x1920): 32 px on a 540x960 phone
BADGE_ABOVE = 2.9        # world units over a group's centre: at the heads' height
BADGE_ASIDE = 2.3        # and to the right of the crowd, where the player's aim line (straight ahead) does not run
CHARACTER_SCALE = 1.3    # the battle's characters against the template (about 2 units tall)
BADGE_SORTING_ORDER = 4  # under the first land's hand and the HUD


def battle_look_objects():
    fill = rect((0, 0), (1, 1), size=(0, 0))
    badges = "Group Badges"
    return [
        obj("Press Highlight", components=[comp("PressHighlight", {"_controller": "GroupController", "_ring": "Press Highlight/Ring"})],
            children=[obj("Ring", active=False, components=mesh("plane", "materials/look/Highlight.json", size=[1, 1, 1], segments=1))]),
        obj(badges, rect=fill, components=[
            comp("Canvas", {"_sortingOrder": BADGE_SORTING_ORDER}),
            comp("CanvasScaler", {"_uiScaleMode": 1, "_referenceResolution": SCREEN_REFERENCE, "_matchWidthOrHeight": 0.5}),
            comp("CanvasGroup", {"_interactable": False, "_blocksRaycasts": False}),
            comp("GroupBadges", {"_discs": [f"{badges}/Discs/Disc {i + 1}" for i in range(BADGE_SLOTS)],
                                 "_numbers": [f"{badges}/Numbers/Number {i + 1}" for i in range(BADGE_SLOTS)],
                                 "_above": BADGE_ABOVE, "_aside": BADGE_ASIDE}),
        ], children=[
            # All discs, then all numbers: two draw calls however many groups there are.
            obj("Discs", rect=fill, children=[
                obj(f"Disc {i + 1}", active=False, rect=rect((0, 0), size=(BADGE_SIZE, BADGE_SIZE)),
                    components=[image(sprite="sprites/look/Badge.json", raycast=False)]) for i in range(BADGE_SLOTS)]),
            obj("Numbers", rect=fill, children=[
                obj(f"Number {i + 1}", active=False, rect=rect((0, 0), size=(BADGE_SIZE, BADGE_SIZE)),
                    components=[text("6", 44)]) for i in range(BADGE_SLOTS)]),
        ]),
    ]


# The score header: each side's flag, its count of groups (as setStore gives it) and a bar of its share of
# the land's groups, and under them what the player plays for: their own number going down to nothing.
HEADER = "HUD/Safe Area/Score Header"
SCORE_BAR_FIELDS = {"_playerScoreBar": f"{HEADER}/Player Bar/Fill", "_opponentScoreBar": f"{HEADER}/Opponent Bar/Fill"}
PLAYER_SCORE_COLOUR = (0.35, 0.65, 1, 1)
OPPONENT_SCORE_COLOUR = (1, 0.45, 0.4, 1)
SCORE_BAR_SIZE = (330, 22)
SCORE_BAR_TRACK = (1, 1, 1, 0.18)


def score_bar(name, x, origin, colour):
    return obj(name, rect=rect((0.5, 0.5), position=(x, -35), size=SCORE_BAR_SIZE),
               components=[image(SCORE_BAR_TRACK, raycast=False)],
               children=[obj("Fill", rect=rect((0, 0), (1, 1), size=(0, 0)), components=[
                   comp("Image", {"_color": list(colour), "_raycastTarget": False, "_type": 3, "_fillMethod": 0,
                                  "_fillOrigin": origin, "_fillAmount": 1})])])


def score_header(tables, first_enemy):
    row = 30  # the flags and numbers, over the bars
    return obj("Score Header", rect=rect((0.5, 1), pivot=(0.5, 1), position=(0, -60), size=(900, 210)),
               components=[comp("CanvasGroup", {"_alpha": 0, "_interactable": False, "_blocksRaycasts": False}),
                           image(HUD_SHADE, raycast=False)],
               children=[
                   obj("Player Flag", rect=rect((0, 0.5), position=(110, row), size=(150, 100)),
                       components=[image(sprite=f"sprites/flags/{tables.player}.json", raycast=False)]),
                   obj("Player Score", rect=rect((0, 0.5), position=(300, row), size=(180, 130)),
                       components=[text("0", 96, PLAYER_SCORE_COLOUR)]),
                   obj("Versus", rect=rect((0.5, 0.5), position=(0, row), size=(120, 100)), components=label("VS", 60)),
                   obj("Opponent Score", rect=rect((1, 0.5), position=(-300, row), size=(180, 130)),
                       components=[text("0", 96, OPPONENT_SCORE_COLOUR)]),
                   obj("Opponent Flag", rect=rect((1, 0.5), position=(-110, row), size=(150, 100)),
                       components=[image(sprite=f"sprites/flags/{first_enemy}.json", raycast=False)]),
                   # The player's bar runs out towards the middle; the opponent's fills from its own end.
                   score_bar("Player Bar", -225, 1, PLAYER_SCORE_COLOUR),
                   score_bar("Opponent Bar", 225, 0, OPPONENT_SCORE_COLOUR),
                   obj("Caption", rect=rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 6), size=(-40, 46)),
                       components=label(SCORE_CAPTION, 36, (1, 1, 1, 0.9))),
               ])



def generate(tables, folder):
    """Writes the whole content into `folder`, which must be empty; returns the paths written."""
    global out
    out = Output(folder)
    try:
        write_assets(tables)
        write_templates(tables)
        continent_paths = write_continents(tables)
        write_game_scene(tables, continent_paths)
        write_localization()
        return out.written
    finally:
        out = None


def files_under(folder):
    """The files under `folder` by relative path, leaving out the kept folders, which are not ours."""
    found = set()
    for here, dirs, names in os.walk(folder):
        below = os.path.relpath(here, folder).replace(os.sep, "/")
        dirs[:] = [d for d in dirs if (d if below == "." else f"{below}/{d}") not in KEPT_FOLDERS]
        for name in names:
            found.add(os.path.relpath(os.path.join(here, name), folder).replace(os.sep, "/"))
    return found


def differences(expected, actual):
    """What to say about each file that is not the same in `actual` as in `expected`, by path."""
    want, have = files_under(expected), files_under(actual)
    lines = []
    for path in sorted(want | have):
        if path not in have:
            lines.append(f"missing:  {path}")
        elif path not in want:
            lines.append(f"extra:    {path} (the generator does not write it)")
        elif not filecmp.cmp(os.path.join(expected, path), os.path.join(actual, path), shallow=False):
            lines.append(f"differs:  {path}")
    return lines


def write_candidate(tables, folder):
    """A whole content folder elsewhere: what the generator writes, and the kept folders copied from content/."""
    os.makedirs(folder, exist_ok=True)
    written = generate(tables, folder)
    for kept in KEPT_FOLDERS:
        source = os.path.join(CONTENT, kept)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(folder, kept))
    return written


def replace_content(tables, target):
    """Writes into a new folder beside `target`, then swaps it in: `target` is never half written. The kept
    folders move over from the old `target` as they are."""
    parent = os.path.dirname(os.path.abspath(target))
    fresh = tempfile.mkdtemp(prefix=".content-new-", dir=parent)
    umask = os.umask(0)
    os.umask(umask)
    os.chmod(fresh, 0o777 & ~umask)  # mkdtemp makes it private; content/ is not
    try:
        written = generate(tables, fresh)
    except BaseException:
        shutil.rmtree(fresh)
        raise
    carried = []  # (where it was, where it is now), to put back on a failure
    try:
        for kept in KEPT_FOLDERS:
            source, into = os.path.join(target, kept), os.path.join(fresh, kept)
            if os.path.isdir(source):
                os.makedirs(os.path.dirname(into), exist_ok=True)
                os.rename(source, into)
                carried.append((source, into))
    except BaseException:
        for source, into in reversed(carried):
            os.rename(into, source)
        shutil.rmtree(fresh, ignore_errors=True)
        raise
    old = None
    try:
        if os.path.exists(target):
            old = tempfile.mkdtemp(prefix=".content-old-", dir=parent)
            os.rmdir(old)
            os.rename(target, old)
        os.rename(fresh, target)
    except BaseException:
        if old and not os.path.exists(target):
            os.rename(old, target)
        for source, into in reversed(carried):
            if os.path.isdir(into):
                os.rename(into, source)
        shutil.rmtree(fresh, ignore_errors=True)
        raise
    if old:
        shutil.rmtree(old)
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the game's content/ from the tables in this script.")
    parser.add_argument("--check", action="store_true",
                        help="write into a temporary folder and compare with content/; exit 1 and list the files "
                             "that differ, writing nothing into the source tree")
    parser.add_argument("--out", metavar="DIR",
                        help="write a whole content folder into DIR (new or empty), the kept folders copied from "
                             "content/, leaving content/ as it is: a candidate to play with --content")
    args = parser.parse_args(argv)
    name = os.path.relpath(CONTENT, os.getcwd())

    try:
        tables = default_tables()
        problems = validate(tables)
    except TableError as e:
        problems = [str(e)]
    if problems:
        print(f"make_content.py: the tables at the top of {os.path.relpath(__file__, os.getcwd())} need fixing; "
              f"nothing was written:", file=sys.stderr)
        for problem in problems:
            print(f"  {problem}", file=sys.stderr)
        return 2

    if args.check:
        with tempfile.TemporaryDirectory(prefix="borderline-content-") as fresh:
            generate(tables, fresh)
            lines = differences(fresh, CONTENT)
        if lines:
            print(f"{name} is not what tools/content/make_content.py writes ({len(lines)} files); run it and commit "
                  "the result:", file=sys.stderr)
            for line in lines:
                print(f"  {line}", file=sys.stderr)
            return 1
        print(f"{name} is what tools/content/make_content.py writes")
        return 0

    if args.out:
        if os.path.exists(args.out) and (not os.path.isdir(args.out) or os.listdir(args.out)):
            print(f"make_content.py: --out {args.out} is not an empty folder; give a new or empty one", file=sys.stderr)
            return 2
        written = write_candidate(tables, args.out)
        print(f"wrote {len(written)} files under {args.out}, with the kept folders of {name}")
        return 0

    written = replace_content(tables, CONTENT)
    print(f"wrote {len(written)} files under {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
