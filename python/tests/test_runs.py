"""concordix.run, analyze and rules give what concordix-run --json prints for the same data."""

import concordix
import numpy as np
import pytest

from conftest import EXAMPLES, EXAMPLE_FILES, count_arguments, runner_json


def read_example(name, lobbies, proposals):
    path = EXAMPLES / name
    return concordix.read(path, lobbies, proposals), [*count_arguments(lobbies, proposals), path]


@pytest.mark.parametrize("name, lobbies, proposals", EXAMPLE_FILES)
@pytest.mark.parametrize("samples, noise, seed, threads", [(300, 1, 1, 1), (500, 3, 2**64 - 1, 2)])
def test_the_analysis_is_the_runners(name, lobbies, proposals, samples, noise, seed, threads):
    table, arguments = read_example(name, lobbies, proposals)
    expected = runner_json("--analysis", "--samples", samples, "--noise", noise, "--seed", seed,
                           "--threads", threads, *arguments)
    assert concordix.analyze(table, samples=samples, noise=noise, seed=seed,
                             threads=threads) == expected["analysis"]


def test_the_analysis_defaults_are_the_runners():
    table, arguments = read_example("town-council.csv", None, None)
    assert concordix.analyze(table) == runner_json("--analysis", *arguments)["analysis"]


@pytest.mark.parametrize("name, lobbies, proposals", EXAMPLE_FILES)
@pytest.mark.parametrize("decision, orders, seed, threads", [
    ("majority", 200, 1, 1),
    ("quota:2/3", 100, 7, 2),
    ("double:1/2:3/5", 0, 1, 0),
])
def test_the_rules_laboratory_is_the_runners(name, lobbies, proposals, decision, orders, seed,
                                             threads):
    table, arguments = read_example(name, lobbies, proposals)
    expected = runner_json("--rules", "--decision", decision, "--orders", orders, "--seed", seed,
                           *(["--threads", threads] if threads else []), *arguments)
    assert concordix.rules(table, decision=decision, orders=orders, seed=seed,
                           threads=threads) == expected["rules"]


def test_the_rules_defaults_are_the_runners():
    table, arguments = read_example("vote-trading-paradox.csv", None, None)
    assert concordix.rules(table) == runner_json("--rules", *arguments)["rules"]


def test_a_negative_weight_leaves_the_laboratory_undefined(write_file):
    path = write_file("negative.csv", "lobby,Bridge,weight\nShops,3,-2\nHomes,-1,4\n")
    table = concordix.Table([[3], [-1]], np.array([-2, 4]), ["Shops", "Homes"])
    assert concordix.rules(table) is None
    assert concordix.rules(table) == runner_json("--rules", path)["rules"]


# Each study's settings are checked before anything runs, as the runner checks its options.
ARGUMENT_REFUSALS = [
    (concordix.analyze, {"samples": 0}, "samples needs a whole number from 1 to 4294967296, not 0"),
    (concordix.analyze, {"samples": 2**32 + 1}, "samples needs a whole number from 1 to 4294967296"),
    (concordix.analyze, {"noise": -1}, "noise needs a whole number from 0 to 2147483647, not -1"),
    (concordix.analyze, {"noise": 1.5}, "noise needs a whole number from 0 to 2147483647, not 1.5"),
    (concordix.analyze, {"seed": -1}, "seed needs a whole number from 0 to 18446744073709551615"),
    (concordix.analyze, {"seed": 2**64}, "seed needs a whole number from 0 to 18446744073709551615"),
    (concordix.analyze, {"threads": 1025}, "threads needs a whole number from 0 to 1024, not 1025"),
    (concordix.rules, {"decision": "quota:1/3"}, "decision: "),
    (concordix.rules, {"decision": "plurality"}, "decision: "),
    (concordix.rules, {"decision": 2}, 'decision must be a text such as "quota:2/3", not 2'),
    # Every value quoted by the one rule: invisible characters escaped, at most 60 shown.
    (concordix.rules, {"decision": "quota:2/3\x00junk"}, 'decision: a share is written N/D in '
     'digits, D above 0 (such as 2/3), not "2/3\\x00junk"'),
    (concordix.rules, {"decision": "\ud800"}, 'decision: a rule is majority, quota:N/D or '
     'double:N1/D1:N2/D2, not "\\xED\\xA0\\x80"'),
    (concordix.rules, {"decision": "quota:" + "7" * 100000}, "decision: a share is written"),
    (concordix.rules, {"orders": -1}, "orders needs a whole number from 0 to 4294967296, not -1"),
    (concordix.rules, {"threads": -1}, "threads needs a whole number from 0 to 1024, not -1"),
]


@pytest.mark.parametrize("study, settings, message", ARGUMENT_REFUSALS)
def test_settings_out_of_range_are_refused(study, settings, message):
    table = concordix.Table([[1, -1], [-1, 1]], [1, 1])
    with pytest.raises(ValueError) as raised:
        study(table, **settings)
    assert str(raised.value).startswith(message)
    assert len(str(raised.value)) < 200
