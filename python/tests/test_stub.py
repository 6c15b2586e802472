"""The type stub shipped beside the module names what the module holds, with the same parameters
and defaults: a function added, renamed or given another default shows here first."""

import ast
import inspect
import pathlib
import re

import concordix

STUB = pathlib.Path(__file__).resolve().parents[1] / "concordix.pyi"
# The first line of a pybind11 docstring: name(a: type, b: type = default) -> type
SIGNATURE = re.compile(r"^(\w+)\((.*)\) -> ")


def stub_tree():
    return ast.parse(STUB.read_text(encoding="utf-8"))


def stub_parameters(function):
    """The parameter names (self left out) and defaults of a def in the stub."""
    arguments = function.args
    names = [a.arg for a in arguments.args if a.arg != "self"]
    defaults = [ast.literal_eval(d) for d in arguments.defaults]
    return names, dict(zip(names[len(names) - len(defaults):], defaults))


def module_parameters(callable_):
    """The same, read from the module's own signature line."""
    first = inspect.getdoc(callable_).splitlines()[0]
    match = SIGNATURE.match(first)
    assert match, first
    names, defaults = [], {}
    for part in filter(None, (p.strip() for p in re.split(r",\s*(?=\w+:)", match.group(2)))):
        name, _, rest = part.partition(":")
        if name == "self":
            continue
        names.append(name)
        if " = " in rest:
            defaults[name] = ast.literal_eval(rest.split(" = ", 1)[1])
    return names, defaults


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_the_stub_names_every_function_with_its_parameters_and_defaults():
    tree = stub_tree()
    functions = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    module_functions = {n for n in public(dir(concordix)) if inspect.isbuiltin(getattr(concordix, n))}
    assert set(functions) == module_functions
    for name, function in functions.items():
        assert stub_parameters(function) == module_parameters(getattr(concordix, name)), name


def test_the_stub_names_every_member_of_a_table():
    tree = stub_tree()
    table = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Table")
    members = {n.name: n for n in table.body if isinstance(n, ast.FunctionDef)}
    assert public(members) == public(dir(concordix.Table))
    for name in public(members):
        attribute = getattr(concordix.Table, name)
        if not isinstance(attribute, property):
            assert stub_parameters(members[name]) == module_parameters(attribute), name
    assert stub_parameters(members["__init__"]) == module_parameters(concordix.Table.__init__)


def stub_docstring(function):
    return " ".join((ast.get_docstring(function) or "").split())


def module_docstring(callable_):
    """The module's own docstring after its signature line, as help() shows it."""
    return " ".join(inspect.getdoc(callable_).split("\n", 1)[1].split())


def test_help_shows_what_the_stub_says_each_call_returns():
    tree = stub_tree()
    functions = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    table = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Table")
    functions["write"] = next(n for n in table.body
                              if isinstance(n, ast.FunctionDef) and n.name == "write")
    for name, function in functions.items():
        owner = concordix.Table if name == "write" else concordix
        assert stub_docstring(function) == module_docstring(getattr(owner, name)), name
