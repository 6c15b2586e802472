#!/usr/bin/env python3
"""Writes a council for the benchmarks as a named CSV file on standard output.

    bench/make-council.py MEMBERS PROPOSALS LARGEST_WEIGHT [SEED]

Each member's weight is drawn from 1 to LARGEST_WEIGHT and each opinion from
-10 to 10, with Python's own generator seeded with SEED (default 1), so that
the same arguments give the same file everywhere.
"""
import random
import sys


def main():
    members, proposals, largest = (int(value) for value in sys.argv[1:4])
    draw = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    lines = ["lobby," + "".join(f"P{p}," for p in range(1, proposals + 1)) + "weight"]
    for member in range(1, members + 1):
        opinions = "".join(f"{draw.randint(-10, 10)}," for _ in range(proposals))
        lines.append(f"M{member},{opinions}{draw.randint(1, largest)}")
    sys.stdout.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
