"""Ctrl+C stops a long study: KeyboardInterrupt is raised and the module stays usable.

The studies asked for here would run for hours: a study that ignored the
interrupt would keep the test from ending, and CTest's timeout would fail it.
"""

import os
import signal
import sys
import threading

import concordix
import pytest

from conftest import EXAMPLES

# Every sample and every order one request may ask for.
STUDIES = [
    (concordix.analyze, {"samples": 2**32}),
    (concordix.rules, {"orders": 2**32}),
]


@pytest.fixture
def interrupt_handler():
    """Python's own SIGINT handler, even where this process was started with SIGINT ignored."""
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


def interrupt_once_called(function):
    """Sends SIGINT to this process once the main thread has called function."""
    called = threading.Event()

    def watch(frame, event, argument):
        if event == "c_call" and argument is function:
            called.set()

    def interrupt():
        called.wait()
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=interrupt, daemon=True)
    sender.start()
    sys.setprofile(watch)
    return sender


# On one thread, and on the most threads a study takes.
@pytest.mark.parametrize("threads", [1, 1024])
@pytest.mark.parametrize("study, settings", STUDIES, ids=["analyze", "rules"])
def test_ctrl_c_stops_a_long_study(interrupt_handler, study, settings, threads):
    table = concordix.read(EXAMPLES / "town-council.csv")
    sender = interrupt_once_called(study)
    try:
        with pytest.raises(KeyboardInterrupt):
            study(table, threads=threads, **settings)
    finally:
        sys.setprofile(None)
    sender.join()
    # The stopped study left nothing behind: a small one runs as usual.
    small = {"samples": 10} if study is concordix.analyze else {"orders": 10}
    assert study(table, threads=1, **small) == study(table, threads=2, **small)
