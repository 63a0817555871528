#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""End-to-end tests of one built program on the outputs a user's system may
give it that it cannot open anew or that its /proc misnames: no /proc at
all, a /proc that is not the kernel's, a pipe or terminal of another user,
a socket; and the keyboard interrupt that comes after a stop's message.

Each setup is made as a system makes it: a mount namespace (unshare) where
the test runs as root, the program run as another user, real pipes, sockets
and pseudo-terminals, the signals at their default dispositions. A setup the
test cannot make is skipped with the reason.

Run as: setups_test.py PROGRAM EXECUTABLE FOLDER, the folder holding the
program's program.json, with CLOCK_LIBRARY (see running.py) and
HOLD_AT_STOP (the library that holds a program after its stop message, of
e2e/hold_at_stop.c) in the environment.
"""
import array
import fcntl
import json
import os
import pty
import pwd
import re
import shlex
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time
import unittest

from running import AGAIN_ENDS, DEADLINE, STOP_MESSAGE, as_a_shell_leaves_them, at_clock, preloaded

PROGRAM, EXECUTABLE, FOLDER = sys.argv[1:4]
EXECUTABLE = os.path.realpath(EXECUTABLE)

# From program.json: the answers that lead to its first number question
# (None: it reads no number), and an answer there that brings the question
# round again, with more output each time.
with open(os.path.join(FOLDER, "program.json")) as facts:
    FACTS = json.load(facts)
BEFORE = (FACTS["to_a_number"] or "").encode()
AGAIN = FACTS["again"].encode()
FLOOD = BEFORE + AGAIN * 3000  # far more output than any pipe, socket or terminal holds
FIXED_CLOCK = at_clock()
OWNER, PLAYER = "games", "nobody"  # a terminal's owner, and the other user who plays on it


def as_user(name):
    """The preexec step that runs the program as the user `name`."""
    user = pwd.getpwnam(name)

    def switch():
        as_a_shell_leaves_them()
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)
    return switch


# Commands that run the program in a mount namespace of its own: without
# /proc, or with a /proc whose /proc/self/fd/1 names another file.
IN_A_NAMESPACE = ["unshare", "--mount", "--propagation", "private", "sh", "-c"]
WITHOUT_PROC = IN_A_NAMESPACE + ['umount -l /proc && exec "$0"']


def with_proc_self_fd_1(named):
    return IN_A_NAMESPACE + [f'mount -t tmpfs none /proc && mkdir -p /proc/self/fd'
                             f' && ln -s {shlex.quote(named)} /proc/self/fd/1 && exec "$0"']


def why_it_fails(command, **options):
    """None where `command`, which runs the program's --version, works here;
    otherwise the reason."""
    try:
        tried = subprocess.run(command, stderr=subprocess.PIPE, timeout=DEADLINE, **options)
    except (OSError, subprocess.SubprocessError) as error:
        return str(error)
    if tried.returncode == 0:
        return None
    # What it said, less a sanitizer's process numbers, warnings and hints.
    said = [re.sub(r"^==\d+==", "", line) for line in tried.stderr.decode(errors="replace").splitlines()]
    said = [line for line in said if line.strip() and not line.startswith(("WARNING", "HINT"))]
    return f"exit status {tried.returncode}: {' '.join(said[:2])}"


def why_namespaces_fail():
    """None where the program runs in a mount namespace of its own, without
    /proc and with a /proc of the test's making, otherwise the reason: no
    privilege to make one, or a runtime in the program (a sanitizer's) that
    needs the kernel's /proc."""
    for command in (WITHOUT_PROC, with_proc_self_fd_1(os.devnull)):
        failure = why_it_fails(command + [EXECUTABLE, "--version"], stdout=subprocess.DEVNULL,
                               preexec_fn=as_a_shell_leaves_them)
        if failure:
            return f"the program cannot run in a mount namespace ({shlex.join(command[:4])}): {failure}"
    return None


def why_users_fail():
    """None where the program runs as PLAYER on a terminal owned by OWNER,
    otherwise the reason: no such users, no privilege to switch to one, or a
    folder on the way to the program closed to PLAYER."""
    try:
        owner = pwd.getpwnam(OWNER)
        switch = as_user(PLAYER)
    except KeyError as missing:
        return f"no user {missing}"
    terminal, program_side = pty.openpty()
    try:
        os.fchown(program_side, owner.pw_uid, owner.pw_gid)
        failure = why_it_fails([EXECUTABLE, "--version"], stdout=program_side, preexec_fn=switch)
    except OSError as error:
        failure = f"a terminal cannot be given to {OWNER}: {error}"
    finally:
        os.close(terminal)
        os.close(program_side)
    return failure and f"the program cannot run as {PLAYER} on a terminal owned by {OWNER}: {failure}"


NAMESPACES_FAIL = why_namespaces_fail()
USERS_FAIL = why_users_fail()

# The setups where the program cannot open its output anew: the command
# around the program, the preexec step, why the setup cannot be made here.
NO_PROC = (WITHOUT_PROC, as_a_shell_leaves_them, NAMESPACES_FAIL)
ANOTHER_USER = ([], as_user(PLAYER) if USERS_FAIL is None else None, USERS_FAIL)


def reference_output(given):
    """What the program writes on `given` into a pipe, at the fixed clock."""
    return subprocess.run([EXECUTABLE], input=given, stdout=subprocess.PIPE, env=FIXED_CLOCK,
                          preexec_fn=as_a_shell_leaves_them, timeout=DEADLINE).stdout


def start(stdout, around, preexec, given=FLOOD, env=FIXED_CLOCK, **options):
    """Starts the program with `given` as its input file."""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(given)
        stdin.seek(0)
        return subprocess.Popen(around + [EXECUTABLE], stdin=stdin, stdout=stdout, env=env,
                                preexec_fn=preexec, **options)


def wait_until(proc, wanted, needs):
    """Waits until the program itself, past any command that starts it, is
    in the state `wanted` (of /proc/PID/stat). With its input a file, it
    sleeps ("S") only while it waits for its output. A program that ends
    first fails the test, saying what its input `needs` of it."""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        try:
            running = os.readlink(f"/proc/{proc.pid}/exe") == EXECUTABLE
            with open(f"/proc/{proc.pid}/stat") as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:  # between the commands
            running = False
        if running and state == wanted:
            return
        if proc.poll() is not None:
            raise AssertionError(f"the program ended with {proc.returncode} before it was {wanted}: {needs}")
        time.sleep(0.01)
    raise AssertionError(f"the program did not reach the state {wanted} within {DEADLINE} s")


def queued(fd):
    """The bytes waiting to be read at fd, the reading end of a pipe or socket."""
    count = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return count[0]


def read_all(fd):
    seen = b""
    while chunk := os.read(fd, 65536):
        seen += chunk
    return seen


def interrupted(proc):
    """Sends the interrupt; gives the exit code, or None when the program has
    not ended within the deadline, and is then killed."""
    proc.send_signal(signal.SIGINT)
    try:
        return proc.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def socket_room():
    """How many bytes a socket nobody reads takes in writes of the console's
    buffer size."""
    ours, theirs = socket.socketpair()
    with ours, theirs:
        ours.setblocking(False)
        taken = 0
        try:
            while True:
                taken += ours.send(b"x" * 128)
        except BlockingIOError:
            return taken


class AnOutputNobodyReads(unittest.TestCase):
    """The output fills as far as it takes bytes before the program waits,
    and the interrupt ends the wait with 255, however the output came."""

    def fill_then_interrupt(self, proc, reader):
        """The bytes the output held once the program waited, and all it got."""
        try:
            wait_until(proc, "S", AGAIN_ENDS)
            held = queued(reader)
            self.assertEqual(interrupted(proc), 255)
        finally:
            proc.kill()
            proc.wait()
        return held, read_all(reader)

    def test_a_pipe_fills_to_its_capacity(self):
        whole = reference_output(FLOOD)
        for label, (around, preexec, failure), size in (("no /proc", NO_PROC, None),
                                                         ("no /proc, a pipe of one page", NO_PROC, 4096),
                                                         ("a pipe of another user", ANOTHER_USER, None)):
            with self.subTest(label):
                if failure:
                    self.skipTest(failure)
                reader, writer = os.pipe()
                try:
                    if size:
                        fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, size)
                    capacity = fcntl.fcntl(writer, fcntl.F_GETPIPE_SZ)
                    proc = start(writer, around, preexec)
                    os.close(writer)
                    held, written = self.fill_then_interrupt(proc, reader)
                finally:
                    os.close(reader)
                self.assertEqual(held, capacity, "every write the pipe could take went in")
                self.assertEqual(written, whole[:capacity], "no byte lost or written twice")

    def test_a_pipe_full_before_the_program_starts_lets_the_interrupt_in(self):
        # The program waits in its first read or write, with output still in
        # its buffer that the pipe can no longer take.
        reader, writer = os.pipe()
        answers, typist = os.pipe()
        try:
            os.set_blocking(writer, False)
            try:
                while os.write(writer, b"x" * 4096):
                    pass
            except BlockingIOError:
                os.set_blocking(writer, True)
            proc = subprocess.Popen([EXECUTABLE], stdin=answers, stdout=writer, env=FIXED_CLOCK,
                                    preexec_fn=as_a_shell_leaves_them)
            try:
                wait_until(proc, "S", "its input, a pipe nobody writes, must keep it waiting")
                self.assertEqual(interrupted(proc), 255)
            finally:
                proc.kill()
                proc.wait()
        finally:
            for fd in (reader, writer, answers, typist):
                os.close(fd)

    def test_a_socket_fills_as_far_as_it_takes(self):
        room = socket_room()
        ours, theirs = socket.socketpair()
        with ours, theirs:
            proc = start(theirs, [], as_a_shell_leaves_them)
            theirs.close()
            held, written = self.fill_then_interrupt(proc, ours.fileno())
        self.assertEqual(held, room)
        self.assertEqual(written, reference_output(FLOOD)[:room])

    def test_a_terminal_lets_the_interrupt_in(self):
        for label, (around, preexec, failure) in (("no /proc", NO_PROC), ("another user's terminal", ANOTHER_USER)):
            with self.subTest(label):
                if failure:
                    self.skipTest(failure)
                terminal, program_side = pty.openpty()
                try:
                    owner = pwd.getpwnam(OWNER)
                    os.fchown(program_side, owner.pw_uid, owner.pw_gid)
                    os.fchmod(program_side, 0o600)
                    proc = start(program_side, around, preexec, start_new_session=True)
                    os.close(program_side)
                    try:
                        wait_until(proc, "S", AGAIN_ENDS)
                        code = interrupted(proc)
                    finally:
                        proc.kill()
                        proc.wait()
                finally:
                    os.close(terminal)
                self.assertEqual(code, 255, "the interrupt ended the wait for a reader")


@unittest.skipIf(NAMESPACES_FAIL, NAMESPACES_FAIL)
class AProcThatIsNotTheKernels(unittest.TestCase):
    def test_the_output_goes_to_standard_output_and_nowhere_else(self):
        given = BEFORE + AGAIN
        with tempfile.TemporaryDirectory() as folder:
            other = os.path.join(folder, "other")
            os.mkfifo(other)
            elsewhere = os.open(other, os.O_RDONLY | os.O_NONBLOCK)  # a reader: the FIFO could be opened
            try:
                proc = start(subprocess.PIPE, with_proc_self_fd_1(other), as_a_shell_leaves_them, given=given)
                out, _ = proc.communicate(timeout=DEADLINE)
                try:
                    strayed = os.read(elsewhere, 65536)
                except BlockingIOError:
                    strayed = b""
            finally:
                os.close(elsewhere)
        self.assertEqual((proc.returncode, out), (0, reference_output(given)))
        self.assertEqual(strayed, b"")


@unittest.skipIf(FACTS["to_a_number"] is None, "the program reads no number, so no stop can be provoked")
class AnInterruptAfterTheStopMessage(unittest.TestCase):
    def test_leaves_the_stops_exit_code(self):
        given = BEFORE + b"abc\n"  # a malformed number
        whole = reference_output(given)
        held = dict(FIXED_CLOCK, LD_PRELOAD=preloaded(os.environ["CLOCK_LIBRARY"], os.environ["HOLD_AT_STOP"]))
        proc = start(subprocess.PIPE, [], as_a_shell_leaves_them, given=given, env=held)
        try:
            # The message is out, and the program held before it ends.
            wait_until(proc, "T", "its record's `to_a_number` answers must lead to a number question")
            proc.send_signal(signal.SIGINT)
            proc.send_signal(signal.SIGCONT)
            out, _ = proc.communicate(timeout=DEADLINE)
        finally:
            proc.kill()
            proc.wait()
        self.assertEqual(out, whole)
        self.assertEqual(proc.returncode, int(STOP_MESSAGE.search(whole).group(1)))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
