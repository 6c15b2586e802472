"""Councils of any size: concordix.power, and read, Table and rules on councils, as concordix-run does."""

import concordix
import numpy as np
import pytest

from conftest import EXAMPLES, runner_json

EU = EXAMPLES / "eu-council-2026.csv"
UN = EXAMPLES / "un-security-council.csv"
EU_RULE = "double:55/100:65/100:block:4"


@pytest.mark.parametrize("path, decision", [(EU, EU_RULE), (UN, "quota:39/45"),
                                            (EXAMPLES / "town-council.csv", "majority")])
def test_power_is_the_runners(path, decision):
    council = concordix.read(str(path))
    expected = runner_json("--power", "--decision", decision, path)["power"]
    assert concordix.power(council, decision) == expected


def test_the_security_council_has_its_published_indices():
    power = concordix.power(concordix.read(str(UN)), "quota:39/45")
    assert power["banzhaf_swings"][:6] == [848] * 5 + [84]
    assert power["shapley_shubik_exact"][:6] == ["421/2145"] * 5 + ["4/2145"]
    assert power["method"] == "exact"


def test_sampled_power_is_the_runners_for_any_number_of_threads():
    council = concordix.read(str(UN))
    expected = runner_json("--power", "--decision", "quota:39/45", "--power-samples", 500,
                           "--seed", 4, "--threads", 1, UN)["power"]
    for threads in (1, 2):
        assert concordix.power(council, "quota:39/45", samples=500, seed=4, threads=threads) == expected
    assert expected["method"] == "sampled" and len(expected["banzhaf_interval"]) == 15


def test_a_council_from_numpy_with_64_bit_weights():
    populations = np.array(runner_json("--power", EU)["weights"], dtype=np.int64)
    council = concordix.Table(np.zeros((27, 0), dtype=np.int64), populations)
    assert council.lobbies == 27 and council.weights[0] == 83502300
    assert concordix.power(council, EU_RULE)["banzhaf_swings"] == \
        concordix.power(concordix.read(str(EU)), EU_RULE)["banzhaf_swings"]
    # Beyond 32 bits, up to 10^15. A majority needs 10^15: the first alone
    # has it, and swings {}, {2} and {3}; the others swing only with each other.
    large = concordix.Table([[1], [-1], [0]], [10**15, 10**15 - 1, 1])
    assert concordix.power(large)["banzhaf_swings"] == [3, 1, 1]


def test_a_council_is_not_run_and_says_where_it_can_go():
    council = concordix.read(str(EU))
    assert (council.lobbies, council.proposals) == (27, 0)
    with pytest.raises(ValueError) as raised:
        concordix.run(council)
    assert str(raised.value) == ("the table holds 27 lobbies: the negotiation takes at most 8. Its "
                                 "power and the rules laboratory take any size: power() and rules()")
    with pytest.raises(ValueError) as raised:
        concordix.rules(council)
    assert str(raised.value).startswith("the table holds no proposal, so there is nothing to trade")


def test_rules_on_a_council_are_the_runners(tmp_path):
    rows = ["-6,-7,-5,4,-6,8", "-9,9,-9,-2,-1,-6", "-7,-7,9,2,7,-9"]
    lines = ["lobby,A,B,C,D,E,F,weight"]
    lines += [f"L{3 * copy + k + 1},{rows[k]},{k + copy + 1}" for copy in range(3) for k in range(3)]
    path = tmp_path / "nine.csv"
    path.write_text("\r\n".join(lines) + "\r\n")
    expected = runner_json("--rules", "--orders", 30, "--decision", "quota:2/3", path)["rules"]
    assert concordix.rules(concordix.read(str(path)), "quota:2/3", orders=30) == expected
    assert expected["outcomes"]["program"] is None
