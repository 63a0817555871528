#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The budget of the built programs: what each costs at start and per round,
as a multiple of a peer measured in the same run, so that the verdict is the
same on any machine, however busy. Instructions are counted by callgrind;
nothing is timed.

- start-up, exec to exit at the end of input, against a C program doing
  the same work, built with the build's flags and loading the same
  libraries: the minimal one (bench/minimal.c) writing the same opening
  text, or the program's own (bench/<program>.c) where the program does
  more before it meets the end of input;
- the symbols resolved at start: bound immediately, each import is looked
  up at every start;
- instructions per round over the whole campaign (program.json) against the
  cost of its first rounds, on a clock that stands still;
- heap allocations during play: the heap test (heap_test), run here.

    budget_test.py BUILD HEAP_TEST CLOCK_LIBRARY
    budget_test.py --figures BUILD... [--modules FOLDER] [--programs NAME...]

Exits 77, skipped, where valgrind is not installed. In a build without
optimisation the start-up and the imports measure what the optimiser did not
do, and are left out. --figures prints what the programs of the builds
given measure, in the form of their records' budgets: the highest start-up
and every import any of the builds has, and the size of each web module
in FOLDER, with a little room; with --programs, of those programs alone.
"""

import argparse
import concurrent.futures
import dataclasses
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from launch import EMULATED, UNDER_AN_EMULATOR  # noqa: E402  (tests/launch.py)

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "bench"))
import measure  # noqa: E402  (bench/measure.py)
from preload import preloaded  # noqa: E402  (tests/preload.py)

# Each program's budget is in its record (program.json): `startup`, the
# highest multiple of its peer's start-up instructions that the optimised
# builds give (the default, Release, MinSizeRel, Debian's flags; gcc and
# clang; amd64 and i386), which it may pass by STARTUP_ROOM; and `imports`,
# the symbols it may import beyond the console's, CONSOLE_IMPORTS. The dice
# games and the quiz meet the end of input at their first question, and
# their peer is the minimal C program; lobshot's fires its ten shells into
# the end of input and tells where each landed, and hitstand's builds and
# shuffles the deck before it asks for a bet, as their games do.
# What an edit that adds no work changes (the layout, a line more, a name)
# is a few hundred instructions, well within the room.
STARTUP_ROOM = 0.03
# The symbols every program imports for the console in one optimised build
# or another: a compiler calls memset, memcpy or strlen for code that names
# none of them where it does not write the work out inline.
CONSOLE_IMPORTS = {
    "_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable", "__cxa_finalize", "__errno_location",
    "__gmon_start__", "__libc_start_main", "__longjmp_chk", "__sigsetjmp", "__stack_chk_fail",
    "clock_gettime", "fcntl", "fstat", "localtime_r", "memmove", "memset", "ppoll", "read",
    "sigaction", "sigaddset", "sigdelset", "sigemptyset", "sigprocmask", "strlen", "timer_create",
    "timer_settime", "tzset", "write",
}
# The figures give a web module's budget (which web/tests/budget.test.mjs
# holds it to) as its size with this much room, rounded up to 500 bytes:
# room for an edit that adds no work, as the start-up's STARTUP_ROOM is.
MODULE_ROOM = 2000
# The rounds of a whole campaign cost on average at most this many times
# its first rounds.
ROUND = 1.10

SKIPPED = 77


def campaign_environment(program, clock_library):
    """The clock of the campaign, or noon past, standing still, set by the
    tests' clock library (tests/support/clock_readings.c), whose work does
    not depend on the real clock or the process number."""
    clock = program.campaign.get("clock", "12:34:56.00")
    return {"LD_PRELOAD": preloaded(clock_library), "CLOCK_READINGS": clock, "TZ": "UTC0"}


def startup(program, build, work):
    peer = measure.build_peer(program, build, work)
    ir, _ = measure.instructions(program.executable, os.devnull, work, "startup")
    c_ir, _ = measure.instructions(peer, os.devnull, work, "peer")
    return ir, c_ir


def per_round(program, clock_library, work):
    """Instructions per round of the first rounds, and per round over the
    whole campaign, with the rounds played; counted in main, as the start
    is measured on its own. The first rounds are ten, or a tenth of a short
    campaign, and each count of them the median of three runs."""
    env = campaign_environment(program, clock_library)
    count = program.campaign["count"]
    first = max(1, min(10, count // 10))

    def counted(rounds, runs):
        script = work / f"campaign-{rounds}.in"
        script.write_text(program.script(rounds))
        results = [measure.instructions(program.executable, script, work, f"campaign-{rounds}", env, from_main=True)
                   for _ in range(runs)]
        played = results[0][1].read_text(errors="replace").count(program.campaign["marker"])
        return statistics.median(ir for ir, _ in results), played

    (one, _), (start, _), (whole, played) = counted(1, 3), counted(1 + first, 3), counted(count, 1)
    return (start - one) / first, (whole - one) / max(played - 1, 1), played


def measure_program(program, build, clock_library, rounds=True):
    """The program's figures; its start-up and imports where the build is
    optimised, and its rounds where it has a campaign and `rounds` asks."""
    work = Path(build) / "budget" / program.name
    work.mkdir(parents=True, exist_ok=True)
    figures = {"name": program.name, "budget": program.budget}
    program = dataclasses.replace(program, executable=measure.without_debugging_information(
        program.executable, build, work / program.name))
    if measure.optimised(build):
        figures["imports"] = measure.imports(program.executable)
        figures["ir"], figures["c_ir"] = startup(program, build, work)
    if rounds and program.campaign:
        figures["round"], figures["per_round"], figures["played"] = per_round(program, clock_library, work)
    return figures


def verdicts(f):
    """The failures of one program's figures, each naming what to change."""
    budget, failures = f["budget"], []
    if budget is None:
        return ["its program.json states no budget"]
    if "ir" in f:
        ratio, most = f["ir"] / f["c_ir"], budget["startup"] * (1 + STARTUP_ROOM)
        if ratio > most:
            failures.append(f"start-up {ratio:.3f}x its C peer's, more than {STARTUP_ROOM:.0%} above "
                            f"the record's budget.startup {budget['startup']}x (at most {most:.3f}x)")
    if "imports" in f:
        unlisted = sorted(set(f["imports"]) - CONSOLE_IMPORTS - set(budget["imports"]))
        if unlisted:
            failures.append(f"imports {' '.join(unlisted)}, which neither the record's budget.imports "
                            f"nor the console's (CONSOLE_IMPORTS) list")
    if "round" in f and f["per_round"] > ROUND * f["round"]:
        failures.append(f"{f['per_round']:,.0f} instructions per round over {f['played']} rounds, "
                        f"{f['per_round'] / f['round']:.3f}x the first rounds' {f['round']:,.0f}, budget {ROUND}x")
    return failures


def heap(heap_test):
    """The heap test: its counter sees allocations, and no play session
    makes one."""
    result = subprocess.run([heap_test, "--gtest_brief=1"],
                            capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def measured(build, clock_library, rounds=True, names=()):
    """The figures of the build's programs, or of those named."""
    programs = measure.built_programs(build)
    unknown = set(names) - {p.name for p in programs}
    if unknown:
        sys.exit(f"{build} builds no {' '.join(sorted(unknown))}: not in CONSOLE_PROGRAMS")
    programs = [p for p in programs if not names or p.name in names]
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(programs)) as pool:
        return list(pool.map(lambda p: measure_program(p, build, clock_library, rounds), programs))


def test(build, heap_test, clock_library):
    if not measure.optimised(build):
        print("not optimised (-O0): the start-up and the imports, which measure what no optimiser did,"
              " are left out; the rounds and the heap are checked")
    results = measured(build, clock_library)
    print(f"{'program':<10} {'start-up':>9} {'C peer':>9} {'ratio':>6} {'imports':>7} "
          f"{'first rds':>10} {'per round':>10} {'rounds':>6}")
    for f in results:
        start = (f"{f['ir']:>9,} {f['c_ir']:>9,} {f['ir'] / f['c_ir']:>5.3f}x {len(f['imports']):>7}"
                 if "ir" in f else f"{'-':>9} {'-':>9} {'-':>6} {'-':>7}")
        rounds = (f"{f['round']:>10,.0f} {f['per_round']:>10,.0f} {f['played']:>6}" if "round" in f else "")
        print(f"{f['name']:<10} {start} {rounds}")
    failed = False
    for f in results:
        for failure in verdicts(f):
            print(f"FAIL {f['name']}: {failure}")
            failed = True
    sound, report = heap(heap_test)
    if not sound:
        print("FAIL heap allocations during play:\n" + report)
        failed = True
    return 1 if failed else 0


def figures(builds, modules=None, names=()):
    """Prints the budgets the builds' figures call for: each program's
    highest start-up, rounded up, and its imports beyond the console's; and
    its web module's size in `modules` with MODULE_ROOM. The console's
    imports are those every program of a build shares, unless some
    programs alone are measured: then they are CONSOLE_IMPORTS."""
    startups, imports, shared = {}, {}, set()
    for build in builds:
        if not measure.optimised(build):
            print(f"{build}: left out, not optimised")
            continue
        results = measured(build, None, rounds=False, names=names)
        shared |= set.intersection(*(set(f["imports"]) for f in results))
        for f in results:
            ratio = math.ceil(f["ir"] / f["c_ir"] * 1000) / 1000
            print(f"{build}: {f['name']} start-up {ratio:.3f}x, {len(f['imports'])} imports")
            startups[f["name"]] = max(startups.get(f["name"], 0), ratio)
            imports.setdefault(f["name"], set()).update(f["imports"])
    if names:
        shared = CONSOLE_IMPORTS
    else:
        print(f"CONSOLE_IMPORTS: {json.dumps(sorted(shared))}")
    for name, ratio in startups.items():
        budget = {"startup": ratio, "imports": sorted(imports[name] - shared)}
        if modules:
            size = (Path(modules) / f"{name}.wasm").stat().st_size
            print(f"{modules}: {name} module {size} bytes")
            budget["module"] = math.ceil((size + MODULE_ROOM) / 500) * 500
        print(f'{name}: "budget": {json.dumps(budget)}')
    return 0


def main():
    if EMULATED:
        print(f"skipped: the instructions counted would be the emulator's, as the games are {UNDER_AN_EMULATOR}")
        return SKIPPED
    if not shutil.which("valgrind"):
        print("skipped: valgrind is not installed, and it counts what the budget keeps")
        return SKIPPED
    if sys.argv[1] == "--figures":
        parser = argparse.ArgumentParser(prog=f"{sys.argv[0]} --figures")
        parser.add_argument("builds", nargs="+")
        parser.add_argument("--modules")
        parser.add_argument("--programs", nargs="+", default=())
        given = parser.parse_args(sys.argv[2:])
        return figures(given.builds, given.modules, given.programs)
    return test(*sys.argv[1:4])


if __name__ == "__main__":
    sys.exit(main())
