# SPDX-License-Identifier: BSD-2-Clause
"""The one-file transcripts, <program>/transcripts/<case>.txt, read for the
tests that run the built programs. Their form is defined in
tests/support/transcript.h; this reader is tested on the cases of
tests/transcript_cases.json, as the others are. Run as a script, it prints
the input of each transcript named, which fuzz/run takes as seeds."""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

ANY_LOCATION = b"????:????"
LOCATION = re.compile(rb"[0-9A-F]{4}:[0-9A-F]{4}")
TYPED = re.compile("«([^«»\n]*)»(\n|\\Z)")
READING = re.compile(r"([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\.[0-9]{2}")
EXIT_CODE = re.compile(r"[0-9]{1,3}")


@dataclass
class Case:
    name: str
    comments: list = field(default_factory=list)  # the text of each comment line
    wanted: list = field(default_factory=list)  # what the first reading gives, in find-clock's words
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

    @property
    def replies(self):
        """What the program writes before the first typed line and after
        each, up to the read of the next: one more than the typed lines."""
        return TYPED.split(self.screen)[::3]

    def as_typed(self):
        """The screen as a terminal shows it, typed lines as plain text."""
        return TYPED.sub(r"\1\2", self.screen)


def parse(path):
    """The transcript in a file; ValueError, naming it, when it is not one."""
    try:
        return parse_text(Path(path).read_bytes().decode(), Path(path).stem)
    except ValueError as e:
        raise ValueError(f"{path}: {e}") from None


def parse_text(text, name=""):
    """A transcript; ValueError when the text is not one."""
    header = []
    screen = text
    while True:
        line, newline, screen = screen.partition("\n")
        if not newline:
            raise ValueError("no empty line after the header")
        if not line:
            break
        header.append(line)
    case = Case(name, screen=screen)
    seen = set()
    for line in header:
        if line.startswith("#"):
            case.comments.append(line[2:] if line.startswith("# ") else line[1:])
            continue
        key, *values = [word for word in line.split(" ") if word] or [""]
        if key not in ("clock", "wanted", "exit"):
            raise ValueError(f"a header line is neither a comment, wanted, clock nor exit: {line!r}")
        if key in seen:
            raise ValueError(f"a second {key} line")
        seen.add(key)
        if key == "clock" and values and all(READING.fullmatch(value) for value in values):
            case.clock = values
        elif key == "wanted" and values:
            case.wanted = values
        elif key == "exit" and len(values) == 1 and EXIT_CODE.fullmatch(values[0]) and int(values[0]) <= 255:
            case.exit_code = int(values[0])
        else:
            raise ValueError(f"a header line without its values: {line!r}")
    found = list(TYPED.finditer(screen))
    if screen.count("«") != len(found) or screen.count("»") != len(found):
        raise ValueError("a typed line ends with neither Enter nor the file, or a mark stands alone")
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
