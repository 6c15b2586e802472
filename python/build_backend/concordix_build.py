"""Builds the concordix module's wheel with CMake, for pip.

A build backend of the project's own, so that `pip install .` needs nothing
that Debian 12 does not provide and downloads nothing: it asks for no build
requirements, builds the module's target with the system's CMake and
compiler, and writes the wheel itself (a zip file with the module, its type
stub and the metadata). The project's pyproject.toml gives the metadata.

pip install . --config-settings build-dir=build/default
    reuses a configured build tree instead of making build/python-wheel.
"""

import base64
import hashlib
import os
import re
import subprocess
import sys
import sysconfig
import tomllib
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def _version():
    cmake = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(Concordix VERSION ([0-9.]+)", cmake)
    if not found:
        raise RuntimeError("CMakeLists.txt gives no version of Concordix")
    return found.group(1)


def _project():
    with open(ROOT / "pyproject.toml", "rb") as file:
        return tomllib.load(file)["project"]


def _tag():
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    abi = interpreter + sys.abiflags
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{interpreter}-{abi}-{platform}"


def _metadata():
    project = _project()
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {_version()}",
        f"Summary: {project['description']}",
        f"License: {project['license']['text']}",
        f"Requires-Python: {project['requires-python']}",
    ]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    # pip runs the backend in the folder of the pyproject.toml it was given,
    # whose readme is named from that folder.
    readme = ROOT / project["readme"]
    given = Path.cwd() / "pyproject.toml"
    if given.exists():
        with open(given, "rb") as file:
            local = tomllib.load(file).get("project", {})
        if "readme" in local:
            readme = Path.cwd() / local["readme"]
    lines += ["Description-Content-Type: text/markdown", "", readme.read_text(encoding="utf-8")]
    return "\n".join(lines)


def _build_tree(config_settings):
    given = (config_settings or {}).get("build-dir")
    tree = Path(given).resolve() if given else ROOT / "build" / "python-wheel"
    if not (tree / "CMakeCache.txt").exists():
        subprocess.run(
            [
                "cmake", "-S", str(ROOT), "-B", str(tree),
                "-DCMAKE_BUILD_TYPE=Release",
                "-DCONCORDIX_DESKTOP=OFF", "-DCONCORDIX_TESTS=OFF",
                "-DCONCORDIX_BENCHMARKS=OFF",
                f"-DPython3_EXECUTABLE={sys.executable}",
            ],
            check=True,
        )
    subprocess.run(
        ["cmake", "--build", str(tree), "--target", "concordix_python",
         "-j", str(os.cpu_count() or 1)],
        check=True,
    )
    return tree


def _module(tree):
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    built = tree / "python" / f"concordix{suffix}"
    if not built.exists():
        others = sorted(path.name for path in (tree / "python").glob("concordix*.so"))
        raise RuntimeError(
            f"{built} is missing: the build tree holds {others or 'no module'}, built for "
            f"another Python than {sys.executable}"
        )
    return built


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    tree = _build_tree(config_settings)
    module = _module(tree)
    version = _version()
    info = f"concordix-{version}.dist-info"
    files = {
        module.name: module.read_bytes(),
        "concordix.pyi": (ROOT / "python" / "concordix.pyi").read_bytes(),
        f"{info}/METADATA": _metadata().encode(),
        f"{info}/WHEEL": (
            "Wheel-Version: 1.0\nGenerator: concordix_build\nRoot-Is-Purelib: false\n"
            f"Tag: {_tag()}\n"
        ).encode(),
        f"{info}/LICENSE": (ROOT / "LICENSE").read_bytes(),
    }
    record = [_record_line(name, data) for name, data in files.items()]
    record.append(f"{info}/RECORD,,")
    files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()

    name = f"concordix-{version}-{_tag()}.whl"
    with zipfile.ZipFile(Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in files.items():
            entry = zipfile.ZipInfo(path, date_time=(2026, 1, 1, 0, 0, 0))
            entry.external_attr = 0o644 << 16  # readable by everyone once installed
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return name
