#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one built program and the keyboard interrupt at
every moment, as a shell, a supervisor that forwards signals or a runner
that left signals behind would give it: a second interrupt right after the
first, a storm of them, one in the last write-out, one at a random moment,
and the signal states a parent may leave. Every interrupted run must end
with 255 after an exact prefix of what the program writes uninterrupted;
every other run exactly as if nothing had come.

The moments are drawn at random from a seed, printed first: set
INTERRUPT_SEED to it to replay a run.

Run as: interrupts_test.py PROGRAM EXECUTABLE FOLDER, the folder holding the
program's program.json, with the environment running.py describes and
NO_TIMER, a library that refuses the program its timer.
"""
import fcntl
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import transcript  # noqa: E402  (tests/transcript.py)
from running import (DEADLINE, a_file_holding, as_a_shell_leaves_them, asleep, at_clock, bytes_unread,  # noqa: E402
                     preloaded, read_to_end, until)
import running  # noqa: E402
from launch import EMULATED, UNDER_AN_EMULATOR, command  # noqa: E402  (tests/launch.py)

PROGRAM, EXECUTABLE, FOLDER = sys.argv[1:4]
COMMAND = command(EXECUTABLE)
with open(os.path.join(FOLDER, "program.json")) as facts:
    FACTS = json.load(facts)
BEFORE = (FACTS["to_a_number"] or "").encode()
AGAIN = FACTS["again"].encode()
FIXED_CLOCK = at_clock()
BUFFERSIZE = running.buffer_size()


def preloading(env, *libraries):
    """`env` with the libraries named by those variables preloaded after
    the clock's."""
    return dict(env, LD_PRELOAD=preloaded(os.environ["CLOCK_LIBRARY"], *(os.environ[name] for name in libraries)))


def a_read_after_part_of_a_buffer():
    """Where a transcript's program waits for an answer with part of a
    buffer written, so that an interrupt there has a write-out to do: the
    clock, the answers that lead there and all that is written by then."""
    for case in transcript.cases(os.path.join(FOLDER, "transcripts")):
        at = -1
        for answered in range(len(case.typed)):
            at = case.screen.index("«", at + 1)
            written = transcript.TYPED.sub("", case.screen[:at]).encode()
            if len(written) % BUFFERSIZE != 0:
                return at_clock(*case.readings), "".join(line + "\n" for line in case.typed[:answered]).encode(), written
    raise AssertionError("every question of every transcript comes after whole buffers")


WAITING_CLOCK, TO_THE_WAIT, BY_THE_WAIT = a_read_after_part_of_a_buffer()

SEED = int(os.environ.get("INTERRUPT_SEED") or random.randrange(2**32))
RUNS = 5  # runs of each case whose moment is drawn at random
MOMENTS = 200  # runs of a whole session, each interrupted at a random moment
FULL_PIPE = "a pipe full by then"
OUTPUTS = ("a file", "a pipe", FULL_PIPE)  # where the output of a waiting program goes


def flood():
    """Input that makes the program write far more than a pipe holds."""
    return BEFORE + AGAIN * 3000


def run(given, env=FIXED_CLOCK, preexec=None):
    """Exit code and output of a run on `given` to its end, nothing interrupted."""
    def prepare():
        as_a_shell_leaves_them()
        if preexec:
            preexec()

    proc = subprocess.run(COMMAND, input=given, stdout=subprocess.PIPE, env=env, preexec_fn=prepare,
                          timeout=DEADLINE)
    return proc.returncode, proc.stdout


def start(stdin, stdout, env=FIXED_CLOCK, preexec=None):
    def prepare():
        as_a_shell_leaves_them()
        if preexec:
            preexec()

    return subprocess.Popen(COMMAND, stdin=stdin, stdout=stdout, env=env, preexec_fn=prepare)


def taken_by(output):
    """The bytes written by the wait that `output` takes: a pipe that is
    full by then takes their whole buffers alone."""
    return len(BY_THE_WAIT) - len(BY_THE_WAIT) % BUFFERSIZE if output == FULL_PIPE else len(BY_THE_WAIT)


# The host's system calls an emulated game waits in: read of its input,
# write of its output, ppoll, pselect6 (x86-64's numbers: the emulator is
# a program of the host's).
EMULATOR_WAITS = {("0", "0x0"), ("1", "0x1"), ("271", None), ("270", None)}


def in_place_or_over(pid, waiting=False):
    """Whether the program has its handler of SIGINT in place (and, when
    `waiting`, sleeps in a wait for its input or output), or is over.
    Behind an emulator, whose own handler /proc shows from the start, only
    a wait in a read, a write or a poll of the game's tells that its
    handler is in place, as the game installs it before any of them."""
    with open(f"/proc/{pid}/status") as status:
        fields = dict(line.split(":", 1) for line in status)
    state = fields["State"].split()[0]
    if state == "Z":
        return True
    if EMULATED:
        with open(f"/proc/{pid}/syscall") as syscall:
            call = syscall.read().split()
        return state == "S" and len(call) > 1 and ((call[0], call[1]) in EMULATOR_WAITS
                                                  or (call[0], None) in EMULATOR_WAITS)
    in_place = int(fields["SigCgt"], 16) & 1 << signal.SIGINT - 1 != 0
    return in_place and (state == "S" or not waiting)


def interrupt(pid, gaps):
    """Sends SIGINT, then again after each gap (seconds)."""
    os.kill(pid, signal.SIGINT)
    for gap in gaps:
        time.sleep(gap)
        os.kill(pid, signal.SIGINT)


def storm(pid, seconds):
    """SIGINT as fast as it can be sent, for `seconds`, as a supervisor
    forwarding the interrupt in a loop would."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        os.kill(pid, signal.SIGINT)


def wait_for(proc):
    """The exit code of the program, which is killed when it does not end
    within the deadline."""
    try:
        return proc.wait(timeout=DEADLINE)
    finally:
        proc.kill()
        proc.wait()


class Interrupts(unittest.TestCase):
    def setUp(self):
        self.random = random.Random(f"{SEED} {self.id()}")

    def gaps(self):
        """A second interrupt 0 to 3 ms after the first."""
        return [self.random.uniform(0, 0.003)]

    def assert_interrupted_after_prefix(self, code, written, whole):
        self.assertEqual(code, 255, f"seed {SEED}")
        self.assertEqual(written, whole[:len(written)], f"seed {SEED}: no byte lost or written twice")

    def assert_taken_by_the_wait(self, code, written, output, moment=""):
        """That an interrupt at the wait ended the program with 255 after
        all it had written, or what of it a full pipe took."""
        self.assertEqual((code, written), (255, BY_THE_WAIT[:taken_by(output)]), f"seed {SEED} {moment}")

    def at_the_wait(self, send, output="a file", env=WAITING_CLOCK):
        """Runs the program with its input held open, where it waits for
        the answer after TO_THE_WAIT, its output `output` (one of
        OUTPUTS), and `send`s it interrupts there; gives its exit code and
        what the output took."""
        reader, writer = os.pipe()
        os.write(writer, TO_THE_WAIT)
        with tempfile.TemporaryFile() as file:
            pipe = os.pipe() if output != "a file" else None
            filled = fcntl.fcntl(pipe[0], fcntl.F_GETPIPE_SZ) - taken_by(output) if output == FULL_PIPE else 0
            if filled:
                os.write(pipe[1], b"-" * filled)
            proc = start(reader, pipe[1] if pipe else file, env=env)
            os.close(reader)
            if pipe:
                os.close(pipe[1])
            try:
                until(lambda: in_place_or_over(proc.pid, waiting=True), "the wait")
                send(proc.pid)
                code = wait_for(proc)
            finally:
                proc.kill()
                proc.wait()
                os.close(writer)
            if pipe:
                written = read_to_end(pipe[0])[filled:]
                os.close(pipe[0])
            else:
                file.seek(0)
                written = file.read()
        return code, written

    def at_a_full_pipe(self, send, env=FIXED_CLOCK):
        """Runs the program on a flood of answers into a pipe nobody reads
        until it waits with the pipe full, and `send`s it interrupts there;
        gives its exit code and what the pipe took."""
        reader, writer = os.pipe()
        with a_file_holding(flood()) as given:
            proc = start(given, writer, env=env)
        os.close(writer)
        try:
            # Its input a file, it sleeps only in a wait for room.
            until(lambda: in_place_or_over(proc.pid, waiting=True), "the pipe fills")
            send(proc.pid)
            code = wait_for(proc)
            return code, read_to_end(reader)
        finally:
            proc.kill()
            proc.wait()
            os.close(reader)


class ASecondInterrupt(Interrupts):
    """Right after the first, while the first is being taken: the output
    written out then is all the program ever writes."""

    def test_at_a_read_into_a_file_or_a_pipe(self):
        for output in OUTPUTS:
            for _ in range(RUNS):
                with self.subTest(output):
                    gaps = self.gaps()
                    self.assert_taken_by_the_wait(*self.at_the_wait(lambda pid: interrupt(pid, gaps), output),
                                              output, f"gap {gaps[0]:.6f} s")

    def test_at_a_write_into_a_full_pipe(self):
        whole = run(flood())[1]
        for _ in range(RUNS):
            gaps = self.gaps()
            code, written = self.at_a_full_pipe(lambda pid: interrupt(pid, gaps))
            self.assert_interrupted_after_prefix(code, written, whole)


class AStormOfInterrupts(Interrupts):
    def test_at_a_read(self):
        for output in OUTPUTS:
            with self.subTest(output):
                self.assert_taken_by_the_wait(*self.at_the_wait(lambda pid: storm(pid, 0.03), output), output)

    def test_at_a_write_into_a_full_pipe(self):
        code, written = self.at_a_full_pipe(lambda pid: storm(pid, 0.03))
        self.assert_interrupted_after_prefix(code, written, run(flood())[1])


class TheLastWriteOut(Interrupts):
    def test_an_interrupt_while_it_waits_on_a_full_pipe_ends_it_with_255(self):
        # Every whole buffer of play fits in the pipe, and the last
        # write-out finds it full: the pipe is filled beforehand with all
        # but that much.
        given, whole = next((given, whole) for given in (BEFORE + AGAIN * rounds for rounds in range(8))
                            if len(whole := run(given)[1]) % BUFFERSIZE != 0)
        in_play = len(whole) - len(whole) % BUFFERSIZE
        reader, writer = os.pipe()
        capacity = fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ)
        os.write(writer, b"-" * (capacity - in_play))
        with a_file_holding(given) as typed:
            proc = start(typed, writer)
        os.close(writer)
        try:
            until(lambda: bytes_unread(reader) == capacity and asleep(proc.pid), "the last write-out")
            interrupt(proc.pid, self.gaps())
            code = wait_for(proc)
            written = read_to_end(reader)[capacity - in_play:]
        finally:
            os.close(reader)
        self.assertEqual((code, written), (255, whole[:in_play]), f"seed {SEED}")


@unittest.skipIf(EMULATED, f"when the handler is in place is read from /proc, and the games are {UNDER_AN_EMULATOR}")
class AnInterruptAtARandomMoment(Interrupts):
    def test_of_a_session_from_file_to_file(self):
        # Before the handler is in place the interrupt kills any program;
        # from then on it ends this one with 255, or comes after its end.
        code, whole = run(flood())
        span = self.session_time(flood())
        seen = {}
        for _ in range(MOMENTS):
            delay = self.random.uniform(0, span)
            code, written = self.interrupted_after(delay, flood())
            seen[code] = seen.get(code, 0) + 1
            if code == 0:
                self.assertEqual(written, whole, f"seed {SEED}, {delay:.6f} s")
            else:
                self.assert_interrupted_after_prefix(code, written, whole)
        print(f"exit statuses seen: {seen}", file=sys.stderr)

    def session_time(self, given):
        """About how long a session takes from start to end, on this machine now."""
        began = time.monotonic()
        run(given)
        return time.monotonic() - began

    def interrupted_after(self, delay, given):
        with a_file_holding(given) as typed, tempfile.TemporaryFile() as out:
            proc = start(typed, out)
            try:
                deadline = time.monotonic() + DEADLINE  # looked at without a pause: a session takes a millisecond
                while not in_place_or_over(proc.pid) and time.monotonic() < deadline:
                    pass
                time.sleep(delay)
                os.kill(proc.pid, signal.SIGINT)
                code = wait_for(proc)
            finally:
                proc.kill()
                proc.wait()
            out.seek(0)
            return code, out.read()


def blocked(number):
    signal.pthread_sigmask(signal.SIG_BLOCK, {number})


def ticking():
    signal.setitimer(signal.ITIMER_REAL, 0.0005, 0.0005)


class SignalsLeftByTheParent(Interrupts):
    """What a parent leaves behind across exec changes nothing of a run."""

    def test_sigalrm_blocked_or_ignored_pending_or_on_a_timer_and_sigint_blocked(self):
        setups = {
            "SIGALRM blocked and pending": lambda: (blocked(signal.SIGALRM), os.kill(os.getpid(), signal.SIGALRM)),
            "SIGALRM blocked, a timer going": lambda: (blocked(signal.SIGALRM), ticking()),
            "SIGALRM ignored, a timer going": lambda: (signal.signal(signal.SIGALRM, signal.SIG_IGN), ticking()),
            "SIGINT blocked": lambda: blocked(signal.SIGINT),
        }
        expected = run(flood())
        for label, setup in setups.items():
            with self.subTest(label):
                self.assertEqual(run(flood(), preexec=setup), expected)

    def test_sigint_ignored_at_start_stays_ignored(self):
        reader, writer = os.pipe()
        with tempfile.TemporaryFile() as out:
            proc = start(reader, out, preexec=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
            os.close(reader)
            until(lambda: asleep(proc.pid), "the first read")
            interrupt(proc.pid, self.gaps())
            os.close(writer)  # the end of the input, after the interrupts
            code = wait_for(proc)
            out.seek(0)
            self.assertEqual((code, out.read()), run(b""))


class NonBlockingOutput(Interrupts):
    def test_made_so_by_the_parent_is_waited_for_like_a_blocking_one(self):
        reader, writer = os.pipe()
        os.set_blocking(writer, False)
        with a_file_holding(flood()) as given:
            proc = start(given, writer)
        os.close(writer)
        try:
            capacity = fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ)
            until(lambda: bytes_unread(reader) == capacity and asleep(proc.pid), "the pipe fills")
            written = read_to_end(reader)
        finally:
            os.close(reader)
        self.assertEqual((wait_for(proc), written), run(flood()))


class TheMomentBeforeAWait(Interrupts):
    """The interrupt that comes after the program has looked for it and
    before it waits, sent by INTERRUPT_BEFORE_WAIT; with the timer and
    refused it, as a profile of allowed system calls may refuse it."""

    def test_at_a_read_and_at_a_full_pipe_with_and_without_a_timer(self):
        for label, libraries in {"timer": [], "no timer": ["NO_TIMER"]}.items():
            with self.subTest(label, at="a read"):
                env = preloading(WAITING_CLOCK, "INTERRUPT_BEFORE_WAIT", *libraries)
                self.assert_taken_by_the_wait(*self.at_the_wait(lambda pid: None, "a pipe", env), "a pipe")
            with self.subTest(label, at="a full pipe"):
                env = preloading(FIXED_CLOCK, "INTERRUPT_BEFORE_WAIT", *libraries)
                self.assert_interrupted_after_prefix(*self.at_a_full_pipe(lambda pid: None, env), run(flood())[1])

    def test_without_a_timer_a_second_interrupt_or_a_storm_at_a_full_pipe(self):
        env = preloading(FIXED_CLOCK, "NO_TIMER")
        for label, send in {"second": lambda pid: interrupt(pid, self.gaps()),
                            "storm": lambda pid: storm(pid, 0.03)}.items():
            with self.subTest(label):
                self.assert_interrupted_after_prefix(*self.at_a_full_pipe(send, env), run(flood())[1])


if __name__ == "__main__":
    print(f"interrupts at moments drawn from seed {SEED}: INTERRUPT_SEED={SEED} replays them", file=sys.stderr)
    unittest.main(argv=sys.argv[:1], verbosity=2)
