# SPDX-License-Identifier: BSD-2-Clause
"""The one-file transcripts, <program>/transcripts/<case>.txt, read for the
tests that run the built programs (see tests/support/transcript.h for the
form). Run as a script, it prints the input of each transcript named, which
fuzz/run takes as seeds."""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

ANY_LOCATION = b"????:????"
LOCATION = re.compile(rb"[0-9A-F]{4}:[0-9A-F]{4}")
TYPED = re.compile("«([^«»\n]*)»(\n|$)")


@dataclass
class Case:
    name: str
    clock: list = field(default_factory=list)  # the readings, "HH:MM:SS.hh", in turn
    exit_code: int = 0
    screen: str = ""
    typed: list = field(default_factory=list)  # the lines typed, without their line ends
    enter_at_end: bool = True  # False when the last line was typed without Enter

    @property
    def input(self):
        text = "".join(line + "\n" for line in self.typed)
        return (text if self.enter_at_end else text[:-1]).encode()

    @property
    def output(self):
        return TYPED.sub("", self.screen).encode()

    @property
    def readings(self):
        return self.clock or ["00:00:00.00"]

    def as_typed(self):
        """The screen as a terminal shows it, typed lines as plain text."""
        return TYPED.sub(r"\1\2", self.screen)


def parse(path):
    text = Path(path).read_bytes().decode()
    header, empty, screen = text.partition("\n\n")
    if not empty:
        raise ValueError(f"{path}: no empty line after the header")
    case = Case(Path(path).stem, screen=screen)
    for line in header.splitlines():
        key, *values = line.split()
        if key == "clock" and values:
            case.clock = values
        elif key == "exit" and len(values) == 1:
            case.exit_code = int(values[0])
        else:
            raise ValueError(f"{path}: a header line is neither clock nor exit: {line!r}")
    found = list(TYPED.finditer(screen))
    if screen.count("«") != len(found):
        raise ValueError(f"{path}: a typed line ends with neither Enter nor the file")
    case.typed = [m.group(1) for m in found]
    case.enter_at_end = not found or found[-1].group(2) == "\n"
    return case


def cases(folder):
    """Every transcript in a folder, by name."""
    return [parse(path) for path in sorted(Path(folder).glob("*.txt"))]


def first_prompt(cases):
    """What the program writes last before it first waits for input, from
    the first of `cases` with a typed line: the last line of the screen in
    front of it."""
    for case in cases:
        at = case.screen.find("«")
        if at >= 0:
            opening = case.screen[:at]
            return opening[opening.rstrip("\n").rfind("\n") + 1:].encode()
    raise ValueError("no transcript shows a typed line")


def masked_like(actual, expected):
    """The output `actual` with every location that stands where `expected`
    has the placeholder replaced by it."""
    masked = bytearray(actual)
    at = expected.find(ANY_LOCATION)
    while at >= 0:
        if LOCATION.fullmatch(actual, at, at + len(ANY_LOCATION)):
            masked[at:at + len(ANY_LOCATION)] = ANY_LOCATION
        at = expected.find(ANY_LOCATION, at + 1)
    return bytes(masked)


if __name__ == "__main__":
    for path in sys.argv[1:]:
        sys.stdout.buffer.write(parse(path).input)
