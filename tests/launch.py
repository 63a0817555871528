# SPDX-License-Identifier: BSD-2-Clause
"""How the tests start a built program: directly, or, in a cross build,
through the emulator it names (EMULATOR, its command line as the build's
CMAKE_CROSSCOMPILING_EMULATOR gives it), which runs the program for the
other architecture here. A test that reads the game's own process (its
/proc entry, its instructions) cannot see it behind the emulator, and
skips where EMULATED."""
import os
import shlex

EMULATOR = shlex.split(os.environ.get("EMULATOR", ""))
EMULATED = bool(EMULATOR)
UNDER_AN_EMULATOR = f"run under the emulator {' '.join(EMULATOR)}, whose process is not the game's"


def command(executable, *arguments):
    """The command line that runs `executable` with `arguments`."""
    return [*EMULATOR, executable, *arguments]
