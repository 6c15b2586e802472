"""How long Ctrl+C takes to stop a study of the concordix module, by number of threads.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_interrupt_latency.py

Each study asks for every sample there is; SIGINT comes a second after it
starts, and the time from SIGINT to KeyboardInterrupt is printed (the median
of five rounds and the largest).
"""

import os
import pathlib
import signal
import statistics
import sys
import threading
import time

import concordix

TOWN = pathlib.Path(__file__).resolve().parents[1] / "examples" / "town-council.csv"


def latency(study, threads, **settings):
    table = concordix.read(TOWN)
    sent = []

    def interrupt():
        time.sleep(1)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=interrupt)
    sender.start()
    try:
        study(table, threads=threads, **settings)
    except KeyboardInterrupt:
        stopped = time.monotonic()
    sender.join()
    # The stopped study's threads end on their own: left a moment to do so
    # before the next round.
    time.sleep(1)
    return stopped - sent[0]


def main():
    signal.signal(signal.SIGINT, signal.default_int_handler)
    for name, study, settings in [("analyze", concordix.analyze, {"samples": 2**32}),
                                  ("rules", concordix.rules, {"orders": 2**32})]:
        for threads in (2, 256, 1024):
            times = [latency(study, threads, **settings) for _ in range(5)]
            print(f"{name:8} {threads:5} threads: median {statistics.median(times):.3f} s, "
                  f"largest {max(times):.3f} s")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
