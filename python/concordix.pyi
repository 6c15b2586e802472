"""Concordix: negotiations between lobbies about municipal proposals, run,
analysed and put under other rules as concordix-run does.

The dicts returned are those of concordix-run --json: see docs of each
function for their keys."""

from os import PathLike
from typing import Any, Sequence

__version__: str

class Table:
    """Opinions (a row per lobby, an opinion per proposal) and a weight per
    lobby, with the names of the lobbies and proposals: the negotiation's
    table (at most 8 x 10, 32-bit values), or a council of up to 10,000
    lobbies and 1,000 proposals with weights up to 10**15."""

    def __init__(
        self,
        opinions: Sequence[Sequence[int]] | Any,
        weights: Sequence[int] | Any,
        lobby_names: Sequence[str] | None = None,
        proposal_names: Sequence[str] | None = None,
    ) -> None: ...
    @property
    def lobbies(self) -> int: ...
    @property
    def proposals(self) -> int: ...
    @property
    def lobby_names(self) -> list[str]: ...
    @property
    def proposal_names(self) -> list[str]: ...
    @property
    def opinions(self) -> list[list[int]]: ...
    @property
    def weights(self) -> list[int]: ...
    @property
    def warnings(self) -> list[str]: ...

def read(
    path: str | bytes | PathLike[str] | PathLike[bytes],
    lobbies: int | None = None,
    proposals: int | None = None,
) -> Table: ...
def run(table: Table) -> dict[str, Any]: ...
def analyze(
    table: Table, samples: int = 10000, noise: int = 1, seed: int = 1, threads: int = 0
) -> dict[str, Any]: ...
def power(
    table: Table,
    decision: str = "majority",
    samples: int | None = None,
    seed: int = 1,
    threads: int = 0,
) -> dict[str, Any] | None: ...
def rules(
    table: Table,
    decision: str = "majority",
    orders: int = 1000,
    seed: int = 1,
    threads: int = 0,
) -> dict[str, Any]: ...
