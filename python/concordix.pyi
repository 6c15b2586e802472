"""Concordix: negotiations between lobbies about municipal proposals, run,
analysed and put under other rules as concordix-run does.

Every dict returned is what concordix-run --json prints for the same
request, read by json.loads; docs/runner.md describes each field."""

from os import PathLike
from typing import Any, Sequence

__version__: str

_Path = str | bytes | PathLike[str] | PathLike[bytes]

class Table:
    """Opinions (a row per lobby, an opinion per proposal) and a weight per
    lobby, with the names of the lobbies and proposals: the negotiation's
    table (at most 8 x 10, 32-bit values), or a council of up to 10,000
    lobbies and 1,000 proposals with weights up to 10**15.

    Tables are equal when their names, opinions and weights are; they
    pickle with their warnings."""

    def __init__(
        self,
        opinions: Sequence[Sequence[int]] | Any,
        weights: Sequence[int] | Any,
        lobby_names: Sequence[str] | None = None,
        proposal_names: Sequence[str] | None = None,
    ) -> None:
        """Checked as a named data file is; ValueError says what is wrong
        and where. Lists, tuples or NumPy arrays of whole numbers."""
    @property
    def lobbies(self) -> int: ...
    @property
    def proposals(self) -> int: ...
    @property
    def lobby_names(self) -> list[str]:
        """The names shown: a lobby without one is "Lobby N"."""
    @property
    def proposal_names(self) -> list[str]:
        """The names shown: a proposal without one is "Proj N"."""
    @property
    def opinions(self) -> list[list[int]]:
        """As given, before the run narrows any."""
    @property
    def weights(self) -> list[int]:
        """As given, before the run narrows any."""
    @property
    def warnings(self) -> list[str]:
        """What the runner warns of: counts cut, what the reader noticed,
        values that count as another number."""
    def write(self, path: _Path) -> None:
        """Saves the table as the program's Save does, in the format the
        name says (a name ending in .csv: the named format, with the names;
        any other: the classic format, values only, with a UserWarning when
        names are lost). The file is replaced whole or left as it was.
        ValueError for a value the file cannot keep (the negotiation's files
        keep -128..127) or a council under a name not ending in .csv;
        OSError when the file cannot be written."""
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...
    def __getstate__(self) -> tuple[Any, ...]: ...
    def __setstate__(self, state: tuple[Any, ...]) -> None: ...

def read(path: _Path, lobbies: int | None = None, proposals: int | None = None) -> Table:
    """Reads a data file as concordix-run does: a classic file needs both
    counts, a named .csv file gives its own and refuses counts that differ;
    "-" reads standard input. OSError when it cannot be read, ValueError
    when it holds what is not data."""

def run(table: Table) -> dict[str, Any]:
    """The run of concordix-run --json: "lobbies", "proposals", "before" and
    "after" (each with "opinions", "accepted", "satisfaction", "total"),
    "exchanges", "failures", "notices", "progress", "score", "log" (one
    {"round", "a", "p", "b", "q", "score"} per exchange), "best_exchange",
    "warnings", "lobby_names", "proposal_names". ValueError for a council
    beyond the negotiation."""

def analyze(
    table: Table, samples: int = 10000, noise: int = 1, seed: int = 1, threads: int = 0
) -> dict[str, Any]:
    """The "analysis" of concordix-run --json --analysis: "power" (None when a
    weight is negative), "welfare", "sensitivity" and "robustness" (with
    "samples", "noise", "seed", "accepted_share", "total",
    "trading_hurt_share"). threads=0: one per core. Ctrl+C stops it."""

def power(
    table: Table,
    decision: str = "majority",
    samples: int | None = None,
    seed: int = 1,
    threads: int = 0,
) -> dict[str, Any] | None:
    """The "power" of concordix-run --json --power under decision ("majority",
    "quota:N/D", "double:N1/D1:N2/D2[:block:K]"): "weight_share",
    "banzhaf_swings", "banzhaf", "shapley_shubik" and "method"; exact
    ("shapley_shubik_exact" as fractions) within 60 seconds and 2 GiB, or
    from this many samples ("banzhaf_interval", "shapley_shubik_interval",
    "samples", "seed"). None while a weight is negative. Ctrl+C stops it."""

def rules(
    table: Table,
    decision: str = "majority",
    orders: int = 1000,
    seed: int = 1,
    threads: int = 0,
) -> dict[str, Any]:
    """The "rules" of concordix-run --json --rules: "decision", "power",
    "outcomes" ("sincere", "program", "pairwise", "efficient", each with
    "accepted", "total", "worse_off" and more), "orders" (with "orders",
    "seed", "outcomes", "mean_total", "first_order_share") and "paradox"
    ("worse_off", "every_lobby"). Ctrl+C stops it."""
