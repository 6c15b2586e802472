#!/usr/bin/env python3
"""How sure is each proposal's outcome? The share of samples in which it passes
as the noise added to every opinion grows from 0 to 5, as a table, and as a
plot where matplotlib is installed.

    PYTHONPATH=build/default/python python3 python/noise_study.py [FILE] [--plot PNG]
"""

import argparse
import pathlib

import concordix

NOISES = range(0, 6)


def passing_shares(table, samples, seed):
    """For each noise, the share of samples in which each proposal passes."""
    return {noise: concordix.analyze(table, samples=samples, noise=noise, seed=seed)
            ["robustness"]["accepted_share"] for noise in NOISES}


def print_table(table, shares):
    width = max(len(name) for name in table.proposal_names)
    print(f"{'Proposal':<{width}}" + "".join(f"  noise {noise}" for noise in NOISES))
    for j, name in enumerate(table.proposal_names):
        print(f"{name:<{width}}" + "".join(f"  {shares[noise][j]:7.1%}" for noise in NOISES))


def plot(table, shares, path):
    try:
        import matplotlib
    except ImportError:
        print(f"matplotlib is not installed: no plot in {path}")
        return
    matplotlib.use("Agg")
    import matplotlib.pyplot as pyplot
    figure, axes = pyplot.subplots(figsize=(10, 5))
    for j, name in enumerate(table.proposal_names):
        axes.plot(list(NOISES), [shares[noise][j] for noise in NOISES], marker="o", label=name)
    axes.set_xlabel("noise K: every opinion moved by a whole number from -K to K")
    axes.set_ylabel("share of samples in which it passes")
    axes.legend(fontsize="small", loc="center left", bbox_to_anchor=(1, 0.5))
    figure.tight_layout()
    figure.savefig(path)
    print(f"plot written to {path}")


def main():
    examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file", nargs="?", default=examples / "town-council.csv",
                        help="a data file (default: the town council example)")
    parser.add_argument("--lobbies", type=int, help="for a classic file")
    parser.add_argument("--proposals", type=int, help="for a classic file")
    parser.add_argument("--samples", type=int, default=10000, help="samples for each noise")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--plot", metavar="PNG", help="also draw the shares into PNG")
    arguments = parser.parse_args()

    table = concordix.read(arguments.file, arguments.lobbies, arguments.proposals)
    shares = passing_shares(table, arguments.samples, arguments.seed)
    print_table(table, shares)
    if arguments.plot:
        plot(table, shares, arguments.plot)


if __name__ == "__main__":
    main()
