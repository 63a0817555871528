# SPDX-License-Identifier: BSD-2-Clause
"""Libraries handed to a program in LD_PRELOAD, whatever their paths.

The dynamic linker splits LD_PRELOAD at blanks and colons, and a build
folder may have either in its path; and a program run as another user
cannot load a library from a folder closed to that user. So each library
goes in as a copy in a folder of this process's own, made where the path
has neither, readable by every user, and removed at exit.
"""
import atexit
import functools
import os
import re
import shutil
import tempfile

SPLITS = re.compile(r"[\s:]")


def readable_folder(parent):
    """A new folder in `parent` that every user may enter and read."""
    folder = tempfile.mkdtemp(dir=parent)
    os.chmod(folder, 0o755)
    return folder


@functools.cache
def copies_folder():
    for parent in (tempfile.gettempdir(), "/tmp"):
        if not SPLITS.search(parent):
            folder = readable_folder(parent)
            atexit.register(shutil.rmtree, folder, ignore_errors=True)
            return folder
    raise RuntimeError(f"no folder for preloaded libraries: {tempfile.gettempdir()!r} and /tmp"
                       " have blanks or colons in their paths")


@functools.cache
def copy_of(library):
    copy = os.path.join(readable_folder(copies_folder()), os.path.basename(library))
    if SPLITS.search(copy):
        raise RuntimeError(f"a library whose name has a blank or a colon cannot be preloaded: {library!r}")
    shutil.copyfile(library, copy)
    os.chmod(copy, 0o755)  # whatever the umask the build was made with
    return copy


def preloaded(*libraries):
    """The LD_PRELOAD value that loads `libraries`, in order."""
    return ":".join(copy_of(library) for library in libraries)
