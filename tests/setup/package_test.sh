#!/usr/bin/env bash
# The Debian package holds everything an installation needs, depends on the
# package of every library its programs load, and works unpacked: the runner
# runs an example and Python imports the module from where the package puts it.
#   package_test.sh BUILD_DIR PYTHON VERSION
set -euo pipefail
build=$1
python=$2
version=$3
command -v dpkg-deb >/dev/null || { echo "dpkg-deb not found: not a Debian system"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "cpack -G DEB failed"; exit 1; }
package=$(ls "$work"/out/concordix_*.deb)
failed=0
fail() { echo "$package: $*"; failed=1; }

# What an installation holds.
contents=$(dpkg-deb -c "$package" | awk '{print $NF}' | sed 's|^\./|/|')
site=/usr/lib/python$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')/dist-packages
suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
for path in /usr/bin/concordix /usr/bin/concordix-run \
  /usr/lib/concordix/libconcordix_views.so /usr/lib/concordix/libconcordix_print.so \
  "$site/concordix$suffix" "$site/concordix.pyi" \
  /usr/share/applications/concordix.desktop /usr/share/mime/packages/concordix.xml \
  /usr/share/icons/hicolor/scalable/apps/concordix.svg \
  /usr/share/man/man1/concordix.1.gz /usr/share/man/man1/concordix-run.1.gz \
  /usr/share/doc/concordix/copyright /usr/share/doc/concordix/LICENSE \
  /usr/share/doc/concordix/THIRD-PARTY.md /usr/share/doc/concordix/guide/user-guide.html \
  /usr/share/doc/concordix/README.md /usr/share/doc/concordix/runner.md \
  /usr/share/doc/concordix/json-output.md \
  /usr/share/doc/concordix/data-files.md /usr/share/doc/concordix/distributed-studies.md \
  /usr/share/concordix/examples/town-council.csv; do
  grep -qxF "$path" <<<"$contents" || fail "holds no $path"
done

# Its metadata: the version, and a dependency on the package of each library
# that a program or module loads by name.
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "is not version $version"
depends=$(dpkg-deb -f "$package" Depends)
grep -q "python3 (>= " <<<"$depends" || fail "does not depend on python3: $depends"
dependencies=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
dpkg-deb -x "$package" "$work/root"
for binary in "$work"/root/usr/bin/* "$work"/root/usr/lib/concordix/*.so "$work/root$site"/*.so; do
  loaded=$(ldd "$binary")
  for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    [[ $library == ld-linux* ]] && continue # the loader, the C library's
    path=$(awk -v library="$library" '$1 == library && $2 == "=>" { print $3 }' <<<"$loaded")
    [ -n "$path" ] || { fail "${binary#"$work"/root} loads $library, which is not installed"; continue; }
    owner=$({ dpkg -S "$path" || dpkg -S "$(realpath "$path")"; } 2>/dev/null | head -n 1 | cut -d: -f1) || true
    case $owner in
      "" | libc6) ;; # the C library is everyone's
      *) grep -qxF "$owner" <<<"$dependencies" ||
           fail "${binary#"$work"/root} loads $library from $owner, which it does not depend on" ;;
    esac
  done
done

# Unpacked, it works.
"$work/root/usr/bin/concordix-run" --json "$work/root/usr/share/concordix/examples/town-council.csv" \
  >"$work/run.json" || fail "concordix-run did not run the town council"
grep -q '"lobbies": 8' "$work/run.json" || fail "concordix-run printed no run of 8 lobbies"
(cd "$work" && PYTHONPATH="$work/root$site" "$python" - "$work/root" "$version" <<'PYTHON') || fail "the module does not import"
import sys
import concordix
root, version = sys.argv[1], sys.argv[2]
assert concordix.__file__.startswith(root), concordix.__file__
assert concordix.__version__ == version, concordix.__version__
table = concordix.read(root + "/usr/share/concordix/examples/town-council.csv")
assert concordix.run(table)["lobbies"] == 8
PYTHON
for page in concordix concordix-run; do
  gzip -dc "$work/root/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH OPTIONS\|^\.SS" ||
    fail "the manual page of $page holds no options"
done
exit $failed
