# SPDX-License-Identifier: BSD-2-Clause
"""What bench/run and the budget test measure of the built programs: the
programs of a build with their facts, the C program each is measured against
(its peer), built with the same flags, and instructions counted by
callgrind."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests"))
import transcript  # noqa: E402  (tests/transcript.py)

# Every program runs in this environment and with no arguments: the dynamic
# linker and the C library read the environment, and a count must not
# depend on the shell it was started from.
ENVIRONMENT = {}
# And with every signal at its default disposition and none blocked, as a
# shell starts a program: whatever this process was started with (the
# interrupt ignored in a job in the background, the broken pipe ignored by
# Python) changes how a program sets up its signals, and so its counts.
AS_A_SHELL_STARTS = dict(setsigdef=signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}, setsigmask=())
# The tools whose output is read (readelf, the compiler) speak the C locale's
# English whatever the user's; the rest of the environment is left as it is.
TOOLS = dict(os.environ, LC_ALL="C")


@dataclass
class Program:
    name: str
    executable: Path
    first_prompt: str  # the opening text ends with it
    transcripts: Path  # its folder of transcripts
    campaign: Optional[dict] = None  # see "Adding a game" in HACKING.md
    budget: Optional[dict] = None

    def script(self, rounds):
        """The input of a campaign of `rounds` rounds."""
        c = self.campaign
        return c["start"] + c["between"].join(c["rounds"][i % len(c["rounds"])] for i in range(rounds)) + c["end"]


def built_programs(build):
    """The programs of the build (its programs.txt), in its order."""
    found = []
    for line in (Path(build) / "programs.txt").read_text().splitlines():
        name, executable, folder = line.split("\t")
        facts = json.loads((Path(folder) / "program.json").read_text())
        transcripts = Path(folder) / "transcripts"
        prompt = transcript.first_prompt(transcript.cases(transcripts)).decode()
        found.append(Program(name, Path(executable), prompt, transcripts, facts.get("campaign"), facts.get("budget")))
    return found


def run(argv, stdin_path, stdout_path, stderr_path=None, env=None):
    """Runs argv to its end; returns its exit status and resource usage."""
    with open(stdin_path, "rb") as given, open(stdout_path, "wb") as out, \
            open(stderr_path or os.devnull, "wb") as err:
        pid = os.posix_spawn(argv[0], argv, ENVIRONMENT if env is None else env, file_actions=[
            (os.POSIX_SPAWN_DUP2, given.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
            (os.POSIX_SPAWN_DUP2, err.fileno(), 2),
        ], **AS_A_SHELL_STARTS)
        _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage


def instructions(executable, stdin_path, work, label, env=None, from_main=False):
    """Instructions from exec to exit, or from the call of main to its
    return, counted by callgrind; and the file that holds what the program
    wrote. The program runs from its folder by a name of its own: the path
    it is started by lies on its stack, whose layout, and with it the
    alignment of what the program copies, would otherwise change the count
    with the path of the build."""
    log, out = work / f"callgrind.{label}.log", work / f"{label}.out"
    executable = Path(executable).resolve()
    run([shutil.which("env"), "-C", str(executable.parent), shutil.which("valgrind"), "--tool=callgrind",
         f"--callgrind-out-file={work.resolve()}/callgrind.{label}", *(["--toggle-collect=main"] if from_main else []),
         f"./{executable.name}"], stdin_path, out, log, env)
    found = re.search(r"Collected : (\d+)", log.read_text())
    if not found:
        sys.exit(f"callgrind did not count {label}: see {log}")
    return int(found.group(1)), out


def without_debugging_information(executable, build, copy):
    """A copy of the executable that runs the same instructions without the
    debugging information, which callgrind then need not read (nor fail to,
    as on the DWARF 5 of clang)."""
    subprocess.run([objcopy(build), "--strip-debug", str(executable), str(copy)], env=TOOLS, check=True)
    return copy


def opening_text(program, work):
    """What the program writes before it first waits for input, up to and
    with its first prompt."""
    out = work / "opening.out"
    run([str(program.executable)], os.devnull, out)
    opening = out.read_bytes()
    cut = opening.find(program.first_prompt.encode())
    if cut < 0:
        sys.exit(f"{program.name} never wrote its first prompt {program.first_prompt!r}")
    return opening[:cut + len(program.first_prompt)]


def needed_libraries(executable):
    """The shared libraries the executable has loaded at start."""
    dynamic = subprocess.run(["readelf", "--dynamic", "--wide", str(executable)],
                             capture_output=True, text=True, check=True, env=TOOLS).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", dynamic)


def imports(executable):
    """The symbols the dynamic linker resolves for the executable: all of
    them at start, as it is bound immediately."""
    symbols = subprocess.run(["readelf", "--dyn-syms", "--wide", str(executable)],
                             capture_output=True, text=True, check=True, env=TOOLS).stdout
    return sorted({fields[7].split("@")[0] for line in symbols.splitlines()
                   if len(fields := line.split()) >= 8 and fields[6] == "UND"})


def c_flags(build):
    """The compiler, compile flags and link flags of the build's C programs
    (build/cflags.txt)."""
    cc, compile_flags, link_flags = None, [], []
    for line in (Path(build) / "cflags.txt").read_text().splitlines():
        kind, _, flag = line.partition(" ")
        if not flag or kind == "objcopy":
            continue
        if kind == "cc":
            cc = flag
        elif kind == "compile":
            compile_flags.append(flag)
        elif flag.startswith("LINKER:"):  # CMake's spelling of a linker option
            link_flags.append("-Wl," + flag.removeprefix("LINKER:"))
        else:
            link_flags.append(flag)
    return cc, compile_flags, link_flags


def objcopy(build):
    """The build's objcopy, the one of its compiler's target."""
    lines = (Path(build) / "cflags.txt").read_text().splitlines()
    return next(line.removeprefix("objcopy ") for line in lines if line.startswith("objcopy "))


def optimised(build):
    """Whether the build optimises its programs: its last -O flag is there
    and is not -O0."""
    levels = [flag for flag in c_flags(build)[1] if flag.startswith("-O")]
    return bool(levels) and levels[-1] != "-O0"


def c_string(text):
    body = "".join(chr(b) if 32 <= b < 127 and b not in b'"\\?' else f"\\{b:03o}" for b in text)
    return f'"{body}"'


def number_format(text):
    """A text that shows one number, as a printf format that writes it."""
    numbers = re.findall(r"[0-9]+", text)
    if len(numbers) != 1:
        sys.exit(f"not one number in {text!r}")
    before, _, after = text.partition(numbers[0])
    return before.replace("%", "%%") + "%d" + after.replace("%", "%%")


def c_format(text):
    return c_string(number_format(text).encode())


def choice_format(first, second):
    """Two texts that show a number each, as one printf format that writes
    either, and the words that stand for "%s" in it, in turn."""
    first, second = number_format(first), number_format(second)
    head = len(os.path.commonprefix([first, second]))
    tail = len(os.path.commonprefix([first[head:][::-1], second[head:][::-1]]))
    return (first[:head] + "%s" + first[len(first) - tail:], first[head:len(first) - tail],
            second[head:len(second) - tail])


def lines(text):
    """The lines of a text, each with its line end."""
    return text.splitlines(keepends=True)


def lobshot_texts(folder):
    """sample_target overshoots, falls short, then hits; in
    end_of_input_at_an_angle the shells run out."""
    target = transcript.parse(folder / "sample_target.txt").replies
    out = lines(transcript.parse(folder / "end_of_input_at_an_angle.txt").replies[-1])
    missed, over, under = (c_string(text.encode()) for text in choice_format(lines(target[1])[0], lines(target[2])[0]))
    return {"ANGLE": c_string(lines(target[1])[1].encode()), "MISSED": missed, "OVER": over, "UNDER": under,
            "AGAIN": c_string((out[-3] + out[-2].rstrip("\n")).encode()), "KILLED": c_format(target[-1])}


def hitstand_texts(folder):
    """In quit_at_once the instructions are declined, the deck shuffled and
    a bet of 0 placed."""
    quit = transcript.parse(folder / "quit_at_once.txt").replies
    shuffled = lines(quit[1])
    return {"DECLINED": c_string(shuffled[0].encode()), "SHUFFLED": c_format(shuffled[1]),
            "BET": c_string(shuffled[2].encode()), "QUIT": c_format(quit[2])}


# What a program's own peer writes beyond its opening text, from the
# program's transcripts, as C string literals by name.
PEER_TEXTS = {"lobshot": lobshot_texts, "hitstand": hitstand_texts}


def write_texts(program, work):
    """opening.h with the program's opening text and, for a peer of its own,
    the texts it writes after it: the peer keeps no copy of a game's text."""
    texts = {"OPENING": c_string(opening_text(program, work))}
    if program.name in PEER_TEXTS:
        texts.update(PEER_TEXTS[program.name](program.transcripts))
    (work / "opening.h").write_text("".join(f"static const char {name}[] = {text};\n" for name, text in texts.items()))


def peer_source(program):
    """The C program the program is measured against: bench/<program>.c
    where the program does more than write its opening text before it
    meets the end of input, bench/minimal.c otherwise."""
    own = ROOT / "bench" / f"{program.name}.c"
    return own if own.exists() else ROOT / "bench" / "minimal.c"


def build_peer(program, build, work):
    """The program's peer writing the program's opening text, compiled and
    linked as the build links the program, and loading the math library
    when the program does: a C program's ballistics would load it too. Any
    other library a program loads is a cost the peer does not share."""
    write_texts(program, work)
    cc, compile_flags, link_flags = c_flags(build)
    # A C program links no C++ runtime, and clang warns of an option for it.
    link_flags = [flag for flag in link_flags if flag != "-static-libstdc++"]
    libraries = [f"-l:{library}" for library in needed_libraries(program.executable)
                 if library.startswith("libm.so")]
    peer = work / "peer"  # without debugging information, as the programs are measured
    subprocess.run([cc, *compile_flags, "-g0", "-I", str(work), str(peer_source(program)), "-o", str(peer),
                    *link_flags, "-Wl,--no-as-needed", *libraries], check=True, env=TOOLS)
    return peer
