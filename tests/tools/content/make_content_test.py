#!/usr/bin/env python3
"""The content generator: what its checks refuse, that a refusal or a failure leaves content/ as it was,
that --check sees every difference, and that a land's layout stays put when other lands come or go."""
import copy
import dataclasses
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True  # importing the generator must leave nothing in the source tree
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
SCRIPT = os.path.join(REPO, "tools", "content", "make_content.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import make_content as mc  # noqa: E402


def shipped():
    return copy.deepcopy(mc.default_tables())


# A name no real country will take, for a country the tests add.
NEW = "ZZ9"


def campaign(tables):
    """The tables with a campaign of the tests' own, so that adding lands to the game leaves them be:
    a first continent of four lands (two full rows) and a second of two."""
    enemies = [c for c in tables.countries if c != tables.player]
    return dataclasses.replace(tables, continents=[("North", enemies[0:4]), ("South", enemies[4:6])])


def with_country(tables, name, colour=True, flag=True, enum=True):
    """The tables with one more country, as its recipe adds it, leaving out the parts asked."""
    countries = tables.countries + [name]
    colours = dict(tables.land_colors, **({name: (0.5, 0.5, 0.5)} if colour else {}))
    flags = dict(tables.flags, **({name: {"bands": ("h", [(1, 2, 3)])}} if flag else {}))
    country_type = tables.country_type + ([(name, len(tables.countries))] if enum else [])
    return dataclasses.replace(tables, countries=countries, land_colors=colours, flags=flags, country_type=country_type)


def with_land(tables, continent, enemy, at=None):
    continents = []
    for name, lands in tables.continents:
        if name == continent:
            lands = list(lands)
            lands.insert(len(lands) if at is None else at, enemy)
        continents.append((name, lands))
    return dataclasses.replace(tables, continents=continents)


def snapshot(folder):
    found = {}
    for here, dirs, names in os.walk(folder):
        for name in dirs + names:
            path = os.path.join(here, name)
            if os.path.isdir(path):
                found[os.path.relpath(path, folder)] = None
            else:
                with open(path, "rb") as f:
                    found[os.path.relpath(path, folder)] = f.read()
    return found


def changed_paths(before, after):
    """The paths whose bytes differ between two snapshots: short to print when a test fails."""
    return sorted(path for path in set(before) | set(after) if before.get(path) != after.get(path))


def generated(tables):
    """The content the tables give, as {path: bytes}."""
    with tempfile.TemporaryDirectory() as folder:
        mc.generate(tables, folder)
        return snapshot(folder)


def continent_lands(files, continent):
    root = json.loads(files[f"templates/continents/{continent}.json"])["object"]
    return {child["name"]: child for child in root["children"] if child["name"].startswith("Land ")}


def child(entry, name):
    return next(c for c in entry.get("children", []) if c.get("name") == name)


def without(entry, name):
    return dict(entry, children=[c for c in entry["children"] if c.get("name") != name])


def outline(land, half):
    return child(land, half)["components"][0]["fields"]["_shape"]["outline"]


class TablesTest(unittest.TestCase):
    def test_the_shipped_tables_and_the_tests_campaign_pass(self):
        self.assertEqual(mc.validate(shipped()), [])
        self.assertEqual(mc.validate(campaign(shipped())), [])

    def test_each_fault_is_named_with_its_table_and_key(self):
        t = campaign(shipped())
        values = len(t.country_type)
        swapped = list(t.countries)
        swapped[1], swapped[2] = swapped[2], swapped[1]
        last, last_value = t.country_type[-1]
        (north, (a, b, *_)), (south, south_lands) = t.continents
        first, second = sorted((a, b), key=t.countries.index)
        near = tuple(c - 0.05 if c > 0.5 else c + 0.05 for c in t.land_colors[first])
        cases = [
            ("country without a colour", with_country(t, NEW, colour=False), f"LAND_COLORS: no entry for '{NEW}'"),
            ("country without a flag", with_country(t, NEW, flag=False), f"FLAGS: no entry for '{NEW}'"),
            ("country without a CountryType value", with_country(t, NEW, enum=False),
             f"COUNTRIES: '{NEW}' has no CountryType value; add `{NEW} = {values},`"),
            ("CountryType value without a country",
             dataclasses.replace(t, country_type=t.country_type + [(NEW, values)]), f"CountryType::{NEW}"),
            ("a gap in CountryType",
             dataclasses.replace(t, country_type=t.country_type[:-1] + [(last, last_value + 1)]),
             f"CountryType: {last} = {last_value + 1}"),
            ("countries out of CountryType order", dataclasses.replace(t, countries=swapped),
             f"COUNTRIES: '{swapped[1]}' is entry 1 but CountryType::{swapped[1]} is 2"),
            ("a country twice", dataclasses.replace(t, countries=t.countries + [a]), f"COUNTRIES: '{a}' is listed twice"),
            ("a colour for no country", dataclasses.replace(t, land_colors=dict(t.land_colors, **{NEW: (0, 0, 0)})),
             f"LAND_COLORS: '{NEW}' is not in COUNTRIES"),
            ("a colour out of range", dataclasses.replace(t, land_colors=dict(t.land_colors, **{a: (0.5, 1.5, 0.5)})),
             f"LAND_COLORS['{a}']"),
            ("neighbours in one colour", dataclasses.replace(t, land_colors=dict(t.land_colors, **{second: near})),
             f"LAND_COLORS: '{first}' and '{second}' meet on {north} but their colours differ by 0.05"),
            ("a flag band that is no colour",
             dataclasses.replace(t, flags=dict(t.flags, **{a: {"bands": ("v", [(0, 35, 300)])}})), f"FLAGS['{a}']: \"bands\""),
            ("a flag mark that does not exist",
             dataclasses.replace(t, flags=dict(t.flags, **{a: {"bands": ("v", [(0, 35, 149)]), "star": ((1, 1, 1),)}})),
             f"FLAGS['{a}']: unknown mark 'star'"),
            ("an enemy that is no country", with_land(t, south, NEW),
             f"CONTINENTS['{south}'] land {len(south_lands) + 1}: '{NEW}' is not in COUNTRIES"),
            ("the player as the enemy", with_land(t, north, t.player, at=0),
             f"CONTINENTS['{north}'] land 1: '{t.player}' is the player's country"),
            ("a continent twice", dataclasses.replace(t, continents=t.continents + [(south, [a])]),
             f"CONTINENTS: '{south}' is listed twice"),
            ("a continent without lands", dataclasses.replace(t, continents=t.continents + [("Empty", [])]),
             "CONTINENTS['Empty']: 0 lands"),
            ("a continent too large",
             dataclasses.replace(t, continents=[(north, [a] * (mc.MAX_LANDS_PER_CONTINENT + 1))]),
             f"CONTINENTS['{north}']: {mc.MAX_LANDS_PER_CONTINENT + 1} lands"),
            ("a continent name that cannot name files", dataclasses.replace(t, continents=[("north/east", [a])]),
             "CONTINENTS: entry 0 ('north/east')"),
            ("a player that is no country", dataclasses.replace(t, player=NEW), f"PLAYER_COUNTRY: '{NEW}'"),
        ]
        for label, tables, expected in cases:
            with self.subTest(label):
                problems = mc.validate(tables)
                self.assertTrue(any(expected in p for p in problems), f"{expected!r} not in {problems}")

    def test_the_enum_is_read_as_cpp_counts_it(self):
        with tempfile.TemporaryDirectory() as folder:
            header = os.path.join(folder, "CountryType.h")
            with open(header, "w") as f:
                f.write("// comment { }\nenum class CountryType : std::int32_t {\n    TR = 0,  // first\n    SP,\n"
                        "    /* gone: XX = 2, */ FR = 5,\n    JP\n};\n")
            self.assertEqual(mc.read_country_type(header), [("TR", 0), ("SP", 1), ("FR", 5), ("JP", 6)])
            with open(header, "w") as f:
                f.write("enum class Other { A };\n")
            with self.assertRaisesRegex(mc.TableError, "no `enum class CountryType"):
                mc.read_country_type(header)

    def test_the_shipped_tables_name_the_enum_of_the_game(self):
        # COUNTRIES and the C++ enum are one list; the check reads the real header.
        self.assertEqual([name for name, _ in mc.read_country_type()], mc.COUNTRIES)

    def test_every_sound_effect_of_the_game_has_a_sound(self):
        # The player's rows name effects by number; a new effect without clips would be silent.
        numbers = mc.audio_fx_numbers()
        self.assertEqual(numbers["NoSound"], 0)
        self.assertEqual(sorted(effect for effect, _ in mc.SOUND_EFFECTS), sorted(n for n in numbers if n != "NoSound"))


    def test_the_text_tables_refuse_what_a_language_file_cannot_hold(self):
        self.assertEqual(mc.localization_problems(), [])
        keys = [(1, "PLAY"), (2, "QUIT")]
        cases = [
            ({"de": {"PLAY": "SPIELEN"}}, "TRANSLATIONS['de']: no text for 'QUIT'; add one"),
            ({"de": {"PLAY": "SPIELEN", "QUIT": "ENDE", "HELP": "HILFE"}},
             "TRANSLATIONS['de']: 'HELP' is not in TEXT_KEYS; add it there or drop it"),
            ({"de": {"PLAY": "SPIELEN", "QUIT": "EN\nDE"}}, "TRANSLATIONS['de']['QUIT']: a text is one line, not empty"),
            ({"de": {"PLAY": "SPIELEN", "QUIT": ""}}, "TRANSLATIONS['de']['QUIT']: a text is one line, not empty"),
            ({"pt_BR": {"PLAY": "JOGAR", "QUIT": "SAIR"}}, "TRANSLATIONS: 'pt_BR' is not a language code such as 'de' or 'pt-BR'"),
        ]
        for translations, problem in cases:
            with self.subTest(problem=problem):
                self.assertEqual(mc.localization_problems(keys, translations), [problem])
        self.assertIn("TEXT_KEYS: the identifiers must be distinct whole numbers from 1; give a new text the next one",
                      mc.localization_problems([(1, "PLAY"), (1, "QUIT")], {}))
        self.assertIn("TEXT_KEYS: a lookup key is listed twice; list each text once",
                      mc.localization_problems([(1, "PLAY"), (2, "PLAY")], {}))

    def test_every_language_file_pairs_each_identifier_with_its_text_on_rows_without_a_final_line_feed(self):
        with tempfile.TemporaryDirectory(prefix="borderline-content-") as folder:
            mc.generate(mc.default_tables(), folder)
            keys = open(os.path.join(folder, "localization", "keys.csv"), encoding="utf-8", newline="").read()
            self.assertEqual(keys.split("\n"), [f"{n},{k}" for n, k in mc.TEXT_KEYS])
            for code, table in mc.TRANSLATIONS.items():
                with self.subTest(code=code):
                    text = open(os.path.join(folder, "localization", f"{code}.csv"), encoding="utf-8", newline="").read()
                    self.assertFalse(text.endswith("\n"))
                    rows = [row.split(",", 1) for row in text.split("\n")]
                    self.assertEqual(rows, [[str(n), table[k]] for n, k in mc.TEXT_KEYS])
            asset = json.load(open(os.path.join(folder, "data", "Localization.json")))
            self.assertEqual(asset["fields"]["csvFiles"], [f"localization/{code}.csv" for code in mc.TRANSLATIONS])


class WritingTest(unittest.TestCase):
    """The script run as a user runs it, from a copy of the repository's layout in a temporary folder."""

    def setUp(self):
        self.repo = tempfile.mkdtemp(prefix="borderline-repo-")
        self.addCleanup(shutil.rmtree, self.repo)
        for path in ("tools/content/make_content.py", "game/data/CountryType.h", "game/audio/AudioFX.h"):
            os.makedirs(os.path.dirname(os.path.join(self.repo, path)), exist_ok=True)
            shutil.copyfile(os.path.join(REPO, path), os.path.join(self.repo, path))
        self.script = os.path.join(self.repo, "tools/content/make_content.py")
        self.content = os.path.join(self.repo, "content")

    def run_script(self, *args):
        return subprocess.run([sys.executable, "-B", self.script, *args], capture_output=True, text=True, cwd=self.repo)

    def edit_tables(self, code):
        """Changes the copy's tables as an edit would: `code` runs after them, before the script does."""
        with open(self.script) as f:
            text = f.read()
        anchor = 'if __name__ == "__main__":'
        self.assertIn(anchor, text)
        with open(self.script, "w") as f:
            f.write(text.replace(anchor, code + "\n\n\n" + anchor, 1))

    def test_a_table_fault_is_one_message_and_nothing_is_written(self):
        self.assertEqual(self.run_script().returncode, 0)
        before = snapshot(self.repo)
        # The fault that used to fail after writing files: a country in play short of its colour, and
        # a land against a country that is not in the tables at all.
        (continent, lands), enemy = mc.CONTINENTS[0], mc.CONTINENTS[0][1][0]
        self.edit_tables(f"del LAND_COLORS[{enemy!r}]\nCONTINENTS[0][1].append({NEW!r})")
        result = self.run_script()
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("nothing was written", result.stderr)
        self.assertIn(f"LAND_COLORS: no entry for '{enemy}'", result.stderr)
        self.assertIn(f"CONTINENTS['{continent}'] land {len(lands) + 1}: '{NEW}' is not in COUNTRIES", result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        after = snapshot(self.repo)
        del before["tools/content/make_content.py"], after["tools/content/make_content.py"]
        self.assertEqual(after, before)

    def test_a_failure_while_writing_leaves_the_old_content(self):
        self.assertEqual(self.run_script().returncode, 0)
        before = snapshot(self.repo)
        tables = shipped()
        with mock.patch.object(mc, "write_game_scene", side_effect=RuntimeError("disk full")):
            with self.assertRaisesRegex(RuntimeError, "disk full"):
                mc.replace_content(tables, self.content)
        self.assertEqual(snapshot(self.repo), before, "content/ changed, or a half-written folder was left beside it")

    def test_check_lists_each_difference_and_writes_nothing(self):
        self.assertEqual(self.run_script().returncode, 0)
        passed = self.run_script("--check")
        self.assertEqual(passed.returncode, 0, passed.stderr)

        with open(os.path.join(self.content, "data/DataSO.json"), "a") as f:
            f.write(" ")
        os.remove(os.path.join(self.content, "materials/Sea.json"))
        with open(os.path.join(self.content, "data/levels/Stray.json"), "w") as f:
            f.write("{}")
        before = snapshot(self.repo)
        failed = self.run_script("--check")
        self.assertEqual(failed.returncode, 1)
        listed = [line.split()[:2] for line in failed.stderr.splitlines()[1:]]
        self.assertEqual(listed, [["differs:", "data/DataSO.json"], ["extra:", "data/levels/Stray.json"],
                                  ["missing:", "materials/Sea.json"]])
        self.assertEqual(snapshot(self.repo), before)

    def plant_sounds(self):
        """A sound folder as the sound script leaves it: files this script never writes."""
        planted = {"Resources/Sounds/Pull_1.wav": b"RIFF pull", "Resources/Audio/MapTheme.ogg": b"OggS map"}
        for path, data in planted.items():
            os.makedirs(os.path.dirname(os.path.join(self.content, path)), exist_ok=True)
            with open(os.path.join(self.content, path), "wb") as f:
                f.write(data)
        return planted

    def test_the_run_carries_the_sound_folder_over_untouched(self):
        self.assertEqual(self.run_script().returncode, 0)
        planted = self.plant_sounds()
        os.utime(os.path.join(self.content, "Resources/Sounds/Pull_1.wav"), (1_000_000, 1_000_000))
        self.assertEqual(self.run_script().returncode, 0)
        for path, data in planted.items():
            with open(os.path.join(self.content, path), "rb") as f:
                self.assertEqual(f.read(), data, path)
        self.assertEqual(os.stat(os.path.join(self.content, "Resources/Sounds/Pull_1.wav")).st_mtime, 1_000_000,
                         "the sound files were copied or rewritten, not moved over")
        self.assertEqual([n for n in os.listdir(self.repo) if n.startswith(".content-")], [])

    def test_a_failure_while_writing_leaves_the_sound_folder_in_place(self):
        self.assertEqual(self.run_script().returncode, 0)
        self.plant_sounds()
        before = snapshot(self.repo)
        with mock.patch.object(mc, "write_game_scene", side_effect=RuntimeError("disk full")):
            with self.assertRaises(RuntimeError):
                mc.replace_content(shipped(), self.content)
        self.assertEqual(changed_paths(before, snapshot(self.repo)), [])

    def test_a_failure_while_swapping_puts_the_sound_folder_back(self):
        self.assertEqual(self.run_script().returncode, 0)
        self.plant_sounds()
        before = snapshot(self.repo)
        real_rename = os.rename

        def rename(src, dst):
            if os.path.basename(src).startswith(".content-new-"):
                raise OSError("device busy")
            real_rename(src, dst)

        with mock.patch.object(mc.os, "rename", side_effect=rename):
            with self.assertRaisesRegex(OSError, "device busy"):
                mc.replace_content(shipped(), self.content)
        self.assertEqual(changed_paths(before, snapshot(self.repo)), [])

    def test_check_leaves_the_sound_folder_out(self):
        self.assertEqual(self.run_script().returncode, 0)
        self.plant_sounds()
        passed = self.run_script("--check")
        self.assertEqual(passed.returncode, 0, passed.stderr)
        # Beside the sound folder, a stray file is still seen.
        with open(os.path.join(self.content, "Stray.json"), "w") as f:
            f.write("{}")
        failed = self.run_script("--check")
        self.assertEqual(failed.returncode, 1)
        self.assertEqual([line.split()[:2] for line in failed.stderr.splitlines()[1:]], [["extra:", "Stray.json"]])

    def test_the_generator_never_writes_into_the_sound_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            mc.out = mc.Output(folder)
            try:
                with self.assertRaisesRegex(RuntimeError, "belongs to tools/sound/make_sounds.py"):
                    mc.write_json("Resources/Sounds/Table.json", {})
            finally:
                mc.out = None
            self.assertEqual(os.listdir(folder), [])
        self.assertNotIn("Resources", {path.split("/")[0] for path in generated(shipped())})

    def plant_gallery(self):
        """Hand-written gallery scenes beside the generated game scene."""
        planted = {"scenes/gallery/Stage.json": b'{"kind": "scene"}', "scenes/gallery/stage/notes.txt": b"by hand"}
        for path, data in planted.items():
            os.makedirs(os.path.dirname(os.path.join(self.content, path)), exist_ok=True)
            with open(os.path.join(self.content, path), "wb") as f:
                f.write(data)
        return planted

    def test_the_run_carries_the_gallery_scenes_over_untouched(self):
        self.assertEqual(self.run_script().returncode, 0)
        planted = self.plant_gallery()
        os.utime(os.path.join(self.content, "scenes/gallery/Stage.json"), (1_000_000, 1_000_000))
        self.assertEqual(self.run_script().returncode, 0)
        for path, data in planted.items():
            with open(os.path.join(self.content, path), "rb") as f:
                self.assertEqual(f.read(), data, path)
        self.assertEqual(os.stat(os.path.join(self.content, "scenes/gallery/Stage.json")).st_mtime, 1_000_000,
                         "the gallery scenes were copied or rewritten, not moved over")
        self.assertTrue(os.path.isfile(os.path.join(self.content, "scenes/Game.json")), "the game scene beside them")
        self.assertEqual([n for n in os.listdir(self.repo) if n.startswith(".content-")], [])

    def test_check_leaves_the_gallery_scenes_out_but_sees_a_stray_scene_beside_them(self):
        self.assertEqual(self.run_script().returncode, 0)
        self.plant_gallery()
        passed = self.run_script("--check")
        self.assertEqual(passed.returncode, 0, passed.stderr)
        with open(os.path.join(self.content, "scenes/Stray.json"), "w") as f:
            f.write("{}")
        failed = self.run_script("--check")
        self.assertEqual(failed.returncode, 1)
        self.assertEqual([line.split()[:2] for line in failed.stderr.splitlines()[1:]], [["extra:", "scenes/Stray.json"]])

    def test_a_failure_while_swapping_puts_the_gallery_scenes_back(self):
        self.assertEqual(self.run_script().returncode, 0)
        self.plant_sounds()
        self.plant_gallery()
        before = snapshot(self.repo)
        real_rename = os.rename

        def rename(src, dst):
            if os.path.basename(src).startswith(".content-new-"):
                raise OSError("device busy")
            real_rename(src, dst)

        with mock.patch.object(mc.os, "rename", side_effect=rename):
            with self.assertRaisesRegex(OSError, "device busy"):
                mc.replace_content(shipped(), self.content)
        self.assertEqual(changed_paths(before, snapshot(self.repo)), [])

    def test_the_generator_never_writes_into_the_gallery_scenes(self):
        with tempfile.TemporaryDirectory() as folder:
            mc.out = mc.Output(folder)
            try:
                with self.assertRaisesRegex(RuntimeError, "scenes/gallery/ belongs to the gallery"):
                    mc.write_json("scenes/gallery/Stage.json", {})
                mc.write_json("scenes/galleryish.json", {})  # only the folder itself is kept
            finally:
                mc.out = None
            self.assertEqual(sorted(os.listdir(os.path.join(folder, "scenes"))), ["galleryish.json"])
        self.assertNotIn("scenes/gallery", {os.path.dirname(path) for path in generated(shipped())})

    def test_the_run_replaces_what_is_not_written_any_more(self):
        self.assertEqual(self.run_script().returncode, 0)
        continent, lands = mc.CONTINENTS[-1]
        dropped = os.path.join(self.content, f"data/levels/{continent}_{len(lands)}.json")
        self.assertTrue(os.path.exists(dropped))
        self.edit_tables("CONTINENTS[-1][1].pop()")
        self.assertEqual(self.run_script().returncode, 0)
        self.assertFalse(os.path.exists(dropped))
        self.assertEqual(self.run_script("--check").returncode, 0)
        self.assertEqual([n for n in os.listdir(self.repo) if n.startswith(".content-")], [])


class StabilityTest(unittest.TestCase):
    """A land's random values belong to it: other lands coming or going never move them."""

    def test_the_same_tables_give_the_same_bytes(self):
        self.assertEqual(generated(shipped()), generated(shipped()))

    def test_a_land_added_at_the_end_of_a_continent_leaves_the_other_lands_as_they_were(self):
        # The difficulty follows the place in the whole campaign and moves by design; held still here,
        # what is left to move is only what the new land touches.
        held = [mock.patch.object(mc, "ai_factor", return_value=3.0),
                mock.patch.object(mc, "groups_per_side", return_value=(mc.MAX_GROUPS_PER_SIDE,) * 2),
                mock.patch.object(mc, "group_size_floor", return_value=5),
                mock.patch.object(mc, "obstacle_pairs", return_value=mc.MAX_OBSTACLE_PAIRS)]
        for patch in held:
            patch.start()
            self.addCleanup(patch.stop)
        tables = campaign(shipped())
        before = generated(tables)
        after = generated(with_land(tables, "North", tables.continents[1][1][0]))

        changed = sorted(path for path in set(before) | set(after) if before.get(path) != after.get(path))
        self.assertEqual(changed, ["data/levels/North_5.json", "templates/continents/North.json"])
        old, new = continent_lands(before, "North"), continent_lands(after, "North")
        self.assertEqual(sorted(new), sorted(list(old) + ["Land 5"]))
        # Lands 1 and 2 keep every byte; 3 and 4 lose their rough far edge to the new row beyond them.
        for name in ("Land 1", "Land 2"):
            self.assertEqual(json.dumps(new[name]), json.dumps(old[name]), name)
        for name in ("Land 3", "Land 4"):
            self.assertNotEqual(outline(new[name], "Enemy Part"), outline(old[name], "Enemy Part"), name)
            self.assertEqual(json.dumps(without(new[name], "Enemy Part")), json.dumps(without(old[name], "Enemy Part")), name)

    def test_a_lands_layout_does_not_shift_with_what_its_place_asks_for(self):
        # The fewest and the most groups and obstacles: what both have in common is drawn the same.
        def lands_with(groups, pairs):
            with mock.patch.object(mc, "groups_per_side", return_value=(groups, groups)), \
                 mock.patch.object(mc, "obstacle_pairs", return_value=pairs):
                files = generated(shipped())
            return [land for continent, _ in shipped().continents for land in continent_lands(files, continent).values()]

        few, many = lands_with(3, 1), lands_with(mc.MAX_GROUPS_PER_SIDE, mc.MAX_OBSTACLE_PAIRS)
        for a, b in zip(few, many):
            for half in ("My Part", "Enemy Part"):
                self.assertEqual(outline(a, half), outline(b, half))
            obstacles_a, obstacles_b = child(a, "Obstacles")["children"], child(b, "Obstacles")["children"]
            self.assertEqual(len(obstacles_a), 2)
            self.assertEqual(obstacles_a, obstacles_b[:2])
            self.assertEqual(child(a, "Taken Land VFX")["components"], child(b, "Taken Land VFX")["components"])
            for name in ("Player 1", "Player 3", "Opponent 1", "Opponent 3"):
                ga, gb = child(child(a, "Groups"), name), child(child(b, "Groups"), name)
                self.assertEqual(ga["transform"]["position"][2], gb["transform"]["position"][2], name)  # along the throw
                self.assertEqual(ga["overrides"], gb["overrides"], name)  # side and size



class DifficultyTest(unittest.TestCase):
    """What the shipped campaign asks of a player, land by land, as the game reads it."""

    def setUp(self):
        self.files = generated(shipped())
        self.lands = [(continent, name, land) for continent, _ in shipped().continents
                      for name, land in continent_lands(self.files, continent).items()]

    def ai_factors(self):
        found = []
        for continent, name, _ in self.lands:
            config = json.loads(self.files[f"data/levels/{continent}_{name.split()[-1]}.json"])
            found.append(config["fields"]["aiFactor"])
        return found

    def test_the_opponent_is_quicker_on_every_land_than_on_the_one_before(self):
        factors = self.ai_factors()
        self.assertEqual(factors[0], mc.TUTORIAL_AI_FACTOR)
        self.assertEqual(factors[1:], sorted(set(factors[1:])), "two lands play at the same pace, or one is slower")
        low, high = mc.AI_FACTOR_SPAN
        for factor in factors[1:]:
            # Inside the span both of the opponent's pauses still follow aiFactor; outside, one is held.
            self.assertTrue(low <= factor <= high, factor)
            self.assertLess(mc.AI_DELAY_TO_THROW * (5 - factor), mc.AI_DELAY_TO_THROW * mc.AI_DELAY_TO_THROW)

    def test_obstacles_stand_mirrored_across_the_line_and_out_of_the_throwing_lanes(self):
        for continent, name, land in self.lands:
            obstacles = [o["transform"]["position"] for o in child(land, "Obstacles").get("children", [])]
            groups = [g["transform"]["position"] for g in child(land, "Groups")["children"]]
            mine = sorted(p for p in obstacles if p[2] < 0)
            theirs = sorted([x, y, -z] for x, y, z in obstacles if z > 0)
            self.assertEqual(mine, theirs, f"{continent} {name}")
            lane = max(abs(g[0]) for g in groups) + 2.0  # a group's disc is under 2 wide each way
            for x, _, _ in obstacles:
                self.assertGreater(abs(x), lane, f"{continent} {name}: an obstacle in a lane at x = {x}")

    def test_a_span_the_pauses_cannot_follow_is_refused(self):
        low, _ = mc.AI_FACTOR_SPAN
        with mock.patch.object(mc, "FIRST_CONTINENT_AI_FACTORS", (low - 0.1, 4.0)):
            problems = mc.validate(shipped())
        self.assertEqual(len([p for p in problems if p.startswith("FIRST_CONTINENT_AI_FACTORS")]), 1, problems)
        self.assertEqual(mc.validate(shipped()), [])


class CandidateTest(unittest.TestCase):
    def test_out_writes_a_whole_content_folder_elsewhere_and_leaves_content_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            before = snapshot(mc.CONTENT)
            out = os.path.join(folder, "candidate")
            run = subprocess.run([sys.executable, "-B", SCRIPT, "--out", out], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(mc.differences(out, mc.CONTENT), [])
            for kept in mc.KEPT_FOLDERS:  # the sounds and the gallery, which the script does not write
                self.assertEqual(snapshot(os.path.join(out, kept)), snapshot(os.path.join(mc.CONTENT, kept)), kept)
            self.assertEqual(changed_paths(before, snapshot(mc.CONTENT)), [])

            again = subprocess.run([sys.executable, "-B", SCRIPT, "--out", out], capture_output=True, text=True)
            self.assertEqual(again.returncode, 2)
            self.assertIn("is not an empty folder", again.stderr)

if __name__ == "__main__":
    unittest.main()
