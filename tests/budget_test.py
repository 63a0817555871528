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

Exits 77, skipped, where valgrind is not installed.
"""

import concurrent.futures
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "bench"))
import measure  # noqa: E402  (bench/measure.py)

# Each program's budget is in its record (program.json): its start-up
# instructions at most `startup` times its peer's, at most `imports`
# symbols imported, and its web module at most `module` bytes. The dice
# games and the quiz meet the end of input at their first question, and
# their peer is the minimal C program; lobshot's fires its ten shells into
# the end of input and tells where each landed, and hitstand's builds and
# shuffles the deck before it asks for a bet, as their games do.
# The rounds of a whole campaign cost on average at most this many times
# its first rounds.
ROUND = 1.10

SKIPPED = 77


def campaign_environment(program, clock_library):
    """The clock of the campaign, or noon past, standing still, set by the
    tests' clock library (tests/support/clock_readings.c), whose work does
    not depend on the real clock or the process number."""
    clock = program.campaign.get("clock", "12:34:56.00")
    return {"LD_PRELOAD": clock_library, "CLOCK_READINGS": clock, "TZ": "UTC0"}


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


def measure_program(program, build, clock_library):
    work = Path(build) / "budget" / program.name
    work.mkdir(parents=True, exist_ok=True)
    figures = {"name": program.name, "budget": program.budget, "imports": measure.imports(program.executable)}
    figures["ir"], figures["c_ir"] = startup(program, build, work)
    if program.campaign:
        figures["round"], figures["per_round"], figures["played"] = per_round(program, clock_library, work)
    return figures


def verdicts(f):
    """The failures of one program's figures."""
    budget, failures = f["budget"], []
    if budget is None:
        return ["its program.json states no budget"]
    ratio = f["ir"] / f["c_ir"]
    if ratio > budget["startup"]:
        failures.append(f"start-up {ratio:.3f}x its C peer's, budget {budget['startup']}x")
    if len(f["imports"]) > budget["imports"]:
        failures.append(f"{len(f['imports'])} imports, budget {budget['imports']}: {' '.join(f['imports'])}")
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


def main():
    build, heap_test, clock_library = sys.argv[1:4]
    if not shutil.which("valgrind"):
        print("skipped: valgrind is not installed, and it counts what the budget keeps")
        return SKIPPED
    programs = measure.built_programs(build)
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(programs)) as pool:
        results = list(pool.map(lambda p: measure_program(p, build, clock_library), programs))

    failed = False
    print(f"{'program':<10} {'start-up':>9} {'C peer':>9} {'ratio':>6} {'imports':>7} "
          f"{'first rds':>10} {'per round':>10} {'rounds':>6}")
    for f in results:
        rounds = (f"{f['round']:>10,.0f} {f['per_round']:>10,.0f} {f['played']:>6}" if "round" in f else "")
        print(f"{f['name']:<10} {f['ir']:>9,} {f['c_ir']:>9,} {f['ir'] / f['c_ir']:>5.3f}x "
              f"{len(f['imports']):>7} {rounds}")
    for f in results:
        for failure in verdicts(f):
            print(f"FAIL {f['name']}: {failure}")
            failed = True
    sound, report = heap(heap_test)
    if not sound:
        print("FAIL heap allocations during play:\n" + report)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
