#!/usr/bin/env bash
# pip builds and installs the module from the project with nothing but what is
# installed (no index, no download), both from the root and from python/,
# with its type stub and the programs' version.
#   pip_install_test.sh SOURCE_DIR BUILD_DIR PYTHON VERSION
set -euo pipefail
source=$1
build=$2
python=$3
version=$4
"$python" -m pip --version >/dev/null 2>&1 || { echo "pip is not installed for $python"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for project in "$source" "$source/python"; do
  target="$work/site-${project##*/}"
  PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 "$python" -m pip install --quiet --no-deps \
    --no-cache-dir --target "$target" --config-settings "build-dir=$build" "$project" ||
    { echo "pip install $project failed"; exit 1; }
  ls "$target"/concordix.pyi >/dev/null
  # The description is the module's own README.
  grep -qx "# The concordix Python module" "$target"/concordix-"$version".dist-info/METADATA ||
    { echo "pip install $project: the metadata's description is not python/README.md"; exit 1; }
  (cd "$work" && PYTHONPATH="$target" "$python" -c "
import concordix, sys
assert concordix.__file__.startswith('$target'), concordix.__file__
assert concordix.__version__ == '$version', concordix.__version__
") || { echo "the module that pip installed from $project does not import"; exit 1; }
done
