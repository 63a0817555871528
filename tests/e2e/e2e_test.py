#!/usr/bin/env python3
"""End-to-end tests of one built program: exit codes, when output is written
out, the keyboard interrupt, input and output faults, and the end of input.

Run as: e2e_test.py PROGRAM EXECUTABLE GOLDEN_DIR
"""
import errno
import glob
import os
import pty
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM, EXECUTABLE, GOLDEN_DIR = sys.argv[1:4]

# For each program: what it writes last before it first waits for input; an
# answer sequence that ends in a malformed number (None: it never stops on
# one); answers that make it write well past two buffers whatever its dice;
# and, where the first prompt cannot show it, an answer and the prompt it
# brings, which into a pipe must not go out before the program ends
# (lobshot's first prompt happens to fill its third buffer exactly).
PROGRAMS = {
    "lobshot": dict(first_prompt=b"What angle? ", malformed=b"abc\n", chatty=b"",
                    held=(b"45\n", b"What angle? ")),
    "hitstand": dict(first_prompt=b"Do you want instructions? \n", malformed=b"n\nabc\n",
                     chatty=b"y\n1\n1\n1\n0\n"),
    "dicepair": dict(first_prompt=b"Do you want instructions? ", malformed=b"n\nabc\n",
                     chatty=b"y\n1\n1\n1\n"),
    "horsedice": dict(first_prompt=b"How many players? ", malformed=b"abc\n", chatty=b"1\np\n\n"),
    "triodice": dict(first_prompt=b"Want instructions? ", malformed=b"n\nabc\n",
                     chatty=b"y\n0\n0\n0\n"),
    "radixquiz": dict(first_prompt=b"Which number? ", malformed=None, chatty=b"1\n"),
}
INFO = PROGRAMS[PROGRAM]
INFO.setdefault("held", (b"", INFO["first_prompt"]))
STOP_MESSAGE = re.compile(rb"Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
QUICK = 1.0  # seconds within which a program must end once its input has


def at_clock(reading="00:00:00.00"):
    """The environment that stands the program's clock at one reading; the
    half hundredth keeps a reading such as .92 from being taken as .9199."""
    return dict(os.environ, TZ="UTC", FAKETIME=f"2026-12-22 {reading}5", LD_PRELOAD=FAKETIME)


def clock_readings(name):
    path = os.path.join(GOLDEN_DIR, PROGRAM, name + ".clock")
    if not os.path.exists(path):
        return ["00:00:00.00"]
    with open(path) as f:
        return f.read().split() or ["00:00:00.00"]


def first_reading(name):
    return clock_readings(name)[0]


def goldens():
    """(name, input, expected output, exit code) of each transcript of the program."""
    cases = []
    for path in sorted(glob.glob(os.path.join(GOLDEN_DIR, PROGRAM, "*.in"))):
        stem = path[:-3]
        with open(path, "rb") as f:
            given = f.read()
        with open(stem + ".out", "rb") as f:
            expected = f.read()
        code = 0
        if os.path.exists(stem + ".exit"):
            with open(stem + ".exit") as f:
                code = int(f.read())
        cases.append((os.path.basename(stem), given, expected, code))
    return cases


def longest_clean_golden():
    """The input of the transcript with the most output and a normal end."""
    clean = [g for g in goldens() if g[3] == 0]
    return max(clean, key=lambda g: len(g[2]))


def run(given=b"", stdout=subprocess.PIPE, stdin=None, preexec=None, env=None):
    """Runs the program to its end; returns (exit code, output, seconds)."""
    started = time.monotonic()
    proc = subprocess.run(
        [EXECUTABLE], input=None if stdin is not None else given, stdin=stdin, stdout=stdout,
        stderr=subprocess.PIPE, timeout=10, preexec_fn=preexec, env=env)
    return proc.returncode, proc.stdout, time.monotonic() - started


def wait_for(fd, wanted, seconds=QUICK):
    """Reads fd until `wanted` has appeared at the end of what was read."""
    seen = b""
    deadline = time.monotonic() + seconds
    while not seen.endswith(wanted):
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    return seen


def read_for_a_while(fd, seconds=0.3):
    """What fd delivers until it has been quiet for `seconds`."""
    seen = b""
    while select.select([fd], [], [], seconds)[0]:
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        seen += chunk
    return seen


class Spawned:
    """The program with its standard input on a pipe held open by the test."""

    def __init__(self, stdout):
        self.proc = subprocess.Popen([EXECUTABLE], stdin=subprocess.PIPE, stdout=stdout)

    def finish(self):
        code = self.proc.wait(timeout=10)
        for stream in (self.proc.stdin, self.proc.stdout):
            if stream:
                stream.close()
        return code


class OnAPseudoTerminal:
    """The program on a pseudo-terminal of its own, as at a real terminal."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(EXECUTABLE, [EXECUTABLE])

    def type(self, text):
        os.write(self.fd, text)

    def finish(self):
        rest = b""
        while True:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # the terminal is gone with the program
                break
            if not chunk:
                break
            rest += chunk
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status), rest


def reads_the_clock_once(name):
    """A fixed clock of the executable can give only one reading."""
    return len(set(clock_readings(name))) == 1


class ExitCodes(unittest.TestCase):
    def test_end_of_input_at_once_ends_in_order(self):
        code, _, seconds = run(stdin=subprocess.DEVNULL)
        self.assertEqual(code, 0)
        self.assertLess(seconds, QUICK)

    def test_every_transcript_gives_its_output_and_code(self):
        for name, given, expected, code in goldens():
            if not reads_the_clock_once(name):
                continue
            with self.subTest(name):
                got_code, out, _ = run(given, env=at_clock(first_reading(name)))
                self.assertEqual((got_code, out), (code, expected))

    def test_a_malformed_number_stops_with_106_after_the_prompt(self):
        if INFO["malformed"] is None:
            self.skipTest("no number is read")
        code, out, _ = run(INFO["malformed"])
        self.assertEqual(code, 106)
        match = STOP_MESSAGE.search(out)
        self.assertIsNotNone(match, out[-80:])
        self.assertEqual(match.group(1), b"106")
        self.assertTrue(out[: match.start()].endswith((b"? ", b"? \n")), out[-80:])

    def test_an_angle_beyond_the_real_type_stops_with_205(self):
        if PROGRAM != "lobshot":
            self.skipTest("only the artillery reads real numbers")
        code, out, _ = run(b"6e37\n")
        self.assertEqual(code, 205)
        self.assertRegex(out, rb"What angle\? Runtime error 205 at 0001:[0-9A-F]{4}\.\n\Z")


class EndOfInput(unittest.TestCase):
    def test_every_prefix_of_every_transcript_ends_quickly(self):
        for name, given, _, code in goldens():
            if not reads_the_clock_once(name):
                continue  # with other dice the answers would not fit; in-process tests cut these
            cuts = [i + 1 for i, byte in enumerate(given) if byte == ord("\n")][:-1]
            for cut in [0] + cuts:
                with self.subTest(name, cut=cut):
                    got, _, seconds = run(given[:cut], env=at_clock(first_reading(name)))
                    self.assertIn(got, (0, code))
                    self.assertLess(seconds, QUICK)

    def test_end_of_file_typed_at_a_terminal_ends_with_status_0(self):
        term = OnAPseudoTerminal()
        wait_for(term.fd, INFO["first_prompt"])
        term.type(b"\x04")
        code, _ = term.finish()
        self.assertEqual(code, 0)

    def test_odd_bytes_neither_hang_nor_crash(self):
        _, given, expected, _ = longest_clean_golden()
        odd = {
            "code 26": given.replace(b"\n", b"\n\x1a", 3),
            "code 26 alone": b"\x1a\n" * 3,
            "NUL bytes": given.replace(b"\n", b"\0\n"),
            "bytes above 127": given.replace(b"\n", b"\xe9\xff\n"),
            "long lines": given.replace(b"\n", b" " * 300 + b"x" * 700 + b"\n"),
        }
        for label, text in odd.items():
            with self.subTest(label):
                code, _, seconds = run(text)
                self.assertIn(code, (0, 106))
                self.assertLess(seconds, QUICK)

    def test_carriage_return_and_line_feed_read_like_a_line_feed(self):
        name, given, _, _ = longest_clean_golden()
        _, plain, _ = run(given, env=at_clock())
        _, crlf, _ = run(given.replace(b"\n", b"\r\n"), env=at_clock())
        self.assertEqual(crlf, plain, name)


class WrittenOut(unittest.TestCase):
    def test_a_prompt_shows_on_a_terminal_before_the_read(self):
        term = OnAPseudoTerminal()
        seen = wait_for(term.fd, INFO["first_prompt"])
        self.assertTrue(seen.endswith(INFO["first_prompt"].replace(b"\n", b"\r\n")), seen[-80:])
        term.type(b"\x04")
        term.finish()

    def test_a_prompt_into_a_pipe_waits_for_the_end(self):
        answer, prompt = INFO["held"]
        spawned = Spawned(subprocess.PIPE)
        spawned.proc.stdin.write(answer)
        spawned.proc.stdin.flush()
        early = read_for_a_while(spawned.proc.stdout.fileno())
        self.assertEqual(len(early) % 128, 0, "only whole buffers go out early")
        spawned.proc.stdin.close()
        out = early + spawned.proc.stdout.read()
        self.assertEqual(spawned.finish(), 0)
        self.assertTrue(out.startswith(early))
        self.assertIn(prompt, out[len(early):], "the prompt was held back")


class Interrupt(unittest.TestCase):
    def test_at_a_prompt_into_a_file_gives_255_with_the_output_written(self):
        with tempfile.TemporaryFile() as out:
            spawned = Spawned(out)
            time.sleep(0.3)
            spawned.proc.send_signal(signal.SIGINT)
            self.assertEqual(spawned.finish(), 255)
            out.seek(0)
            written = out.read()
        self.assertTrue(written.endswith(INFO["first_prompt"]), written[-80:])

    def test_at_a_prompt_on_a_terminal_gives_255(self):
        term = OnAPseudoTerminal()
        seen = wait_for(term.fd, INFO["first_prompt"].replace(b"\n", b"\r\n"))
        term.type(b"\x03")
        code, rest = term.finish()
        self.assertEqual(code, 255)
        self.assertNotIn(b"Runtime error", seen + rest)


class OutputFaults(unittest.TestCase):
    def setUp(self):
        self.given = INFO["chatty"]
        _, out, _ = run(self.given)
        self.assertGreater(len(out), 2 * 128, "needs output past two buffers")

    def test_a_full_disk_gives_101(self):
        with open("/dev/full", "wb") as full:
            code, _, _ = run(self.given, stdout=full)
        self.assertEqual(code, 101)

    def test_a_file_that_takes_fewer_bytes_holds_exactly_those_and_gives_101(self):
        limit = 200

        def limited():  # the signal as a shell leaves it, whatever the test runner did
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        _, whole, _ = run(self.given, env=at_clock())
        with tempfile.TemporaryFile() as out:
            code, _, _ = run(self.given, stdout=out, preexec=limited, env=at_clock())
            out.seek(0)
            held = out.read()
        self.assertEqual(code, 101)
        self.assertEqual(held, whole[:limit])

    def test_a_pipe_without_reader_gives_32_not_death_by_signal(self):
        reader, writer = os.pipe()
        os.close(reader)
        code, _, _ = run(self.given, stdout=writer)
        os.close(writer)
        self.assertEqual(code, errno.EPIPE)

    def test_standard_output_closed_gives_9(self):
        code, _, _ = run(self.given, stdout=None, preexec=lambda: os.close(1))
        self.assertEqual(code, errno.EBADF)


class InputFaults(unittest.TestCase):
    def test_standard_input_a_directory_gives_21(self):
        directory = os.open(os.path.dirname(EXECUTABLE), os.O_RDONLY)
        try:
            code, out, _ = run(stdin=directory)
        finally:
            os.close(directory)
        self.assertEqual(code, errno.EISDIR)
        self.assertRegex(out, rb"Runtime error 021 at [0-9A-F]{4}:[0-9A-F]{4}\.\n\Z")

    def test_standard_input_closed_gives_9(self):
        code, out, _ = run(stdin=subprocess.DEVNULL, preexec=lambda: os.close(0))
        self.assertEqual(code, errno.EBADF)
        self.assertRegex(out, rb"Runtime error 009 at ")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
