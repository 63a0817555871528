#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Installs the suite the way a distribution would and checks what lands.

InstalledTree: `cmake --install` into a scratch DESTDIR: every game and its
manual page and the suite's page, consolegames(6), each game's desktop
entry, the suite's icon and its AppStream file, nothing else; each game
runs to its end on an empty input and each page renders without a warning.
The pages list the games from the list of programs and their records; the
entries and the AppStream file pass their validators and name every game
as its record tells.
DebianPackage: `cpack -G DEB`: the package's control fields and file list,
its copyright and changelog, lintian's verdict, then the package installed by
dpkg into a scratch root, games run from there.
"""
import argparse
import gzip
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1]))
from launch import command  # noqa: E402  (tests/launch.py)

ARGS = None
PREFIX = "/usr"
SOURCE_DIR = Path(__file__).parents[2]
SUITE_PAGE = "consolegames"
APP_ID = "org.example.consolegames"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)


def games_dir():
    return os.path.join(PREFIX, ARGS.gamesdir).lstrip("/")


def man6_dir():
    return os.path.join(PREFIX, ARGS.mandir, "man6").lstrip("/")


def doc_dir():
    return os.path.join(PREFIX, "share/doc/consolegames").lstrip("/")


def record(program):
    return json.loads((SOURCE_DIR / program / "program.json").read_text(encoding="utf-8"))


def summary(program):
    """The line about a game, from its record."""
    return record(program)["summary"]


def pages():
    return [*ARGS.programs, SUITE_PAGE]


def share_dir(folder):
    return os.path.join(PREFIX, "share", folder).lstrip("/")


def desktop_entry(program):
    return f"{share_dir('applications')}/{APP_ID}.{program}.desktop"


def metainfo():
    return f"{share_dir('metainfo')}/{APP_ID}.metainfo.xml"


def icons():
    """Each icon's path with its size, None for the scalable one."""
    folder = share_dir("icons/hicolor")
    return {f"{folder}/scalable/apps/{SUITE_PAGE}.svg": None,
            **{f"{folder}/{n}x{n}/apps/{SUITE_PAGE}.png": n for n in ICON_SIZES}}


def expected_files():
    """Path under the root of every file installed, with its mode."""
    files = {f"{man6_dir()}/{SUITE_PAGE}.6.gz": 0o644, metainfo(): 0o644, **{icon: 0o644 for icon in icons()}}
    for program in ARGS.programs:
        files[f"{games_dir()}/{program}"] = 0o755
        files[f"{man6_dir()}/{program}.6.gz"] = 0o644
        files[desktop_entry(program)] = 0o644
    return files


def see_also(page):
    """The pages a page's SEE ALSO names."""
    return re.findall(r"(?m)^\.BR (\S+) \(6\)", page.split("\n.SH SEE ALSO\n", 1)[1])


def entry_keys(text):
    """The keys of a desktop entry's [Desktop Entry] group."""
    group = text.split("[Desktop Entry]\n", 1)[1].split("\n[", 1)[0]
    return dict(line.split("=", 1) for line in group.splitlines() if line and not line.startswith("#"))


def png_size(path):
    """The width and height in a PNG's header."""
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", f"{path} is no PNG"
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class InstalledGames:
    """Checks of a tree holding the installed games, shared by both tests."""

    root: Path

    def assert_games_run_to_end_of_input(self):
        for program in ARGS.programs:
            with self.subTest(program=program):
                with open(os.devnull) as nothing:
                    result = run(command(self.root / games_dir() / program), stdin=nothing)
                self.assertEqual(result.returncode, 0, result.stdout[-500:])
                self.assertTrue(result.stdout, "no output at all")
                self.assertEqual(result.stderr, "")

    def validated(self, tool, *arguments):
        """The validator's verdict on an installed file: its exit status and
        what it wrote."""
        if not shutil.which(tool):
            self.skipTest(f"{tool} is not installed")
        result = run([tool, *arguments])
        return result.returncode, result.stdout + result.stderr

    def assert_desktop_entries_start_each_game_in_a_terminal(self):
        for program in ARGS.programs:
            with self.subTest(program=program):
                path = self.root / desktop_entry(program)
                self.assertEqual(self.validated("desktop-file-validate", path), (0, ""))
                keys = entry_keys(path.read_text(encoding="utf-8"))
                line = summary(program)
                self.assertEqual(keys, {"Type": "Application", "Name": program, "Comment": line[0].upper() + line[1:],
                                        "Exec": f"/{games_dir()}/{program}", "Icon": SUITE_PAGE, "Terminal": "true",
                                        "Categories": "".join(f"{c};" for c in record(program)["categories"]),
                                        "Keywords": "".join(f"{k};" for k in record(program)["keywords"])})

    def assert_icon_at_every_size(self):
        for path, size in icons().items():
            with self.subTest(icon=path):
                if size:
                    self.assertEqual(png_size(self.root / path), (size, size))
                else:
                    self.assertIn(b"<svg", (self.root / path).read_bytes())

    def assert_metainfo_names_every_entry_and_game(self):
        # The whole tree, so that each entry the file names must be there.
        status, said = self.validated("appstreamcli", "validate-tree", "--pedantic", "--no-net", self.root)
        self.assertEqual(status, 0, said)
        self.assertNotRegex(said, r"(?m)^\s*[EWIP]: ", said)
        text = (self.root / metainfo()).read_text(encoding="utf-8")
        self.assertEqual(re.findall(r'<launchable type="desktop-id">(.*?)</launchable>', text),
                         [Path(desktop_entry(program)).name for program in ARGS.programs])
        self.assertEqual(re.findall(r"<binary>(.*?)</binary>", text), ARGS.programs)
        self.assertIn(f'<release version="{ARGS.version}" ', text)


class InstalledTree(unittest.TestCase, InstalledGames):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = Path(cls.scratch.name)
        cls.install = run([ARGS.cmake, "--install", ARGS.build_dir, "--prefix", PREFIX],
                          env={**os.environ, "DESTDIR": cls.scratch.name})

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def setUp(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)

    def test_installs_each_game_its_page_and_entry_and_nothing_else(self):
        installed = {str(path.relative_to(self.root)): stat.S_IMODE(path.stat().st_mode)
                     for path in self.root.rglob("*") if not path.is_dir()}
        self.assertEqual(installed, expected_files())

    def test_games_run_to_end_of_input(self):
        self.assert_games_run_to_end_of_input()

    def test_desktop_entries_start_each_game_in_a_terminal(self):
        self.assert_desktop_entries_start_each_game_in_a_terminal()

    def test_icon_at_every_size(self):
        self.assert_icon_at_every_size()

    def test_metainfo_names_every_entry_and_game(self):
        self.assert_metainfo_names_every_entry_and_game()

    def page(self, name):
        return gzip.decompress((self.root / man6_dir() / f"{name}.6.gz").read_bytes()).decode()

    def test_pages_are_compressed_without_name_or_time(self):
        for program in pages():
            with self.subTest(program=program):
                header = (self.root / man6_dir() / f"{program}.6.gz").read_bytes()[:10]
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3] & 0x08, 0, "the file name is stored")
                self.assertEqual(header[4:8], b"\0\0\0\0", "a time stamp is stored")

    def test_pages_render_without_warnings(self):
        for program in pages():
            with self.subTest(program=program):
                result = run(["groff", "-man", "-ww", "-z"], input=self.page(program))
                self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_each_page_has_the_title_line_and_the_sections_of_a_page_of_the_suite(self):
        sections = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "NOTES", "SEE ALSO"]
        for program in pages():
            with self.subTest(program=program):
                page = self.page(program)
                self.assertRegex(page, rf'(?m)^\.TH {program.upper()} 6 \S+ "consolegames {re.escape(ARGS.version)}" ')
                found = re.findall(r'(?m)^\.SH "?([A-Z ]+?)"?$', page)
                self.assertEqual([name for name in found if name in sections], sections)

    def test_each_game_page_has_its_records_line_and_points_to_every_other_page(self):
        for program in ARGS.programs:
            with self.subTest(program=program):
                page = self.page(program)
                self.assertIn(f"\n.SH NAME\n{program} \\- {summary(program)}\n", page)
                self.assertEqual(see_also(page), sorted({SUITE_PAGE, *ARGS.programs} - {program}))

    def test_the_suite_page_lists_every_game_with_its_line(self):
        page = self.page(SUITE_PAGE)
        self.assertRegex(page, rf"(?m)^\.SH NAME\n{SUITE_PAGE} \\- \S")
        for program in ARGS.programs:
            with self.subTest(program=program):
                self.assertIn(f"\n.TP\n.BR {program} (6)\n{summary(program)}\n", page)
        self.assertEqual(see_also(page), sorted(ARGS.programs))


class DebianPackage(unittest.TestCase, InstalledGames):
    @classmethod
    def setUpClass(cls):
        if ARGS.cross_build:
            raise unittest.SkipTest("a cross build's package is for another architecture than this machine's, "
                                    "whose dpkg neither labels nor installs it so")
        cls.scratch = tempfile.TemporaryDirectory()
        out = Path(cls.scratch.name)
        cls.build = run([ARGS.cpack, "-G", "DEB", "-B", out / "out"], cwd=ARGS.build_dir)
        cls.debs = sorted((out / "out").glob("*.deb"))
        cls.root = out / "root"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def setUp(self):
        self.assertEqual(self.build.returncode, 0, self.build.stdout + self.build.stderr)
        self.assertEqual(len(self.debs), 1, self.debs)
        self.deb = self.debs[0]

    def fields(self):
        result = run(["dpkg-deb", "-f", self.deb])
        self.assertEqual(result.returncode, 0, result.stderr)
        return dict(re.findall(r"(?m)^([A-Za-z-]+): (.*(?:\n .*)*)", result.stdout))

    def test_control_fields(self):
        fields = self.fields()
        architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(fields["Package"], "consolegames")
        self.assertEqual(fields["Version"], ARGS.version)
        self.assertEqual(fields["Architecture"], architecture)
        self.assertEqual(fields["Section"], "games")
        self.assertEqual(fields["Priority"], "optional")
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        synopsis, *extended = fields["Description"].split("\n")
        self.assertTrue(synopsis and len(synopsis) <= 80, synopsis)
        self.assertTrue(extended and all(line.startswith(" ") for line in extended), extended)
        text = " ".join(line.strip() for line in extended)
        for program in ARGS.programs:
            with self.subTest(program=program):
                self.assertIn(f"{program} ({summary(program)})", text)
        self.assertEqual(self.deb.name, f"consolegames_{ARGS.version}_{architecture}.deb")

    def test_dependencies_are_met_by_the_building_machine(self):
        depends = self.fields()["Depends"]
        self.assertRegex(depends, r"(^|, )libc6( |,|$)")
        for dependency in depends.split(", "):
            with self.subTest(dependency=dependency):
                name, relation, version = re.fullmatch(r"(\S+)(?: \((\S+) (\S+)\))?", dependency).groups()
                installed = run(["dpkg-query", "-W", "-f", "${Version}", name]).stdout
                self.assertTrue(installed, f"{name} is not installed")
                if relation:
                    self.assertEqual(run(["dpkg", "--compare-versions", installed, relation, version]).returncode, 0)

    def test_holds_each_game_and_its_page_owned_by_root(self):
        result = run(["dpkg-deb", "-c", self.deb])
        self.assertEqual(result.returncode, 0, result.stderr)
        listing = [line.split(None, 5) for line in result.stdout.splitlines()]
        files = {path.removeprefix("./"): (mode, owner) for mode, owner, _, _, _, path in listing
                 if not mode.startswith("d")}
        modes = {0o755: "-rwxr-xr-x", 0o644: "-rw-r--r--"}
        expected = {**expected_files(), f"{doc_dir()}/copyright": 0o644, f"{doc_dir()}/changelog.gz": 0o644}
        self.assertEqual(files, {path: (modes[mode], "root/root") for path, mode in expected.items()})
        folders = {path.removeprefix("./").rstrip("/") for mode, _, _, _, _, path in listing if mode.startswith("d")}
        parents = {str(parent) for path in files for parent in Path(path).parents if str(parent) != "."}
        self.assertEqual(folders, parents)

    def test_lintian_finds_no_error(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        result = run(["lintian", "--tag-display-limit", "0", self.deb])
        errors = [line for line in result.stdout.splitlines() if line.startswith("E: ")]
        self.assertEqual(errors, [], result.stdout)

    def test_installs_with_dpkg_and_its_games_run(self):
        admin = self.root / "var/lib/dpkg"
        (admin / "info").mkdir(parents=True)
        (admin / "updates").mkdir()
        (admin / "status").touch()
        # The scratch root holds no C library: the dependency is checked above.
        result = run(["dpkg", f"--root={self.root}", f"--log={self.root / 'dpkg.log'}",
                      "--force-depends", "--force-not-root", "-i", self.deb])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assert_games_run_to_end_of_input()
        self.assert_desktop_entries_start_each_game_in_a_terminal()
        self.assert_icon_at_every_size()
        self.assert_metainfo_names_every_entry_and_game()
        licence = (SOURCE_DIR / "LICENSE").read_text()
        self.assertEqual((self.root / doc_dir() / "copyright").read_text(), licence)
        changelog = gzip.decompress((self.root / doc_dir() / "changelog.gz").read_bytes()).decode()
        self.assertRegex(changelog, rf"^consolegames \({re.escape(ARGS.version)}-\d+\) ")
        for program in ARGS.programs:
            with self.subTest(program=program):
                sections = run(["readelf", "-S", "-W", self.root / games_dir() / program]).stdout
                self.assertNotIn(" .comment ", sections)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--gamesdir", required=True)
    parser.add_argument("--mandir", required=True)
    parser.add_argument("--programs", required=True, type=lambda text: text.split(","))
    parser.add_argument("--cross-build", action="store_true")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
