#!/usr/bin/env bash
# Every package configuration that CMake found (each Qt component, GTest, benchmark, ...)
# must come from a Debian package that scripts/install-deps.sh installs: one that it lists,
# or a hard dependency (Depends or Pre-Depends, followed through) of one that it lists. A
# package that is only recommended is not installed by `apt-get --no-install-recommends`,
# so a fresh machine would fail at configure time.
#   installed_packages_test.sh INSTALL_SCRIPT CMAKE_CACHE
set -euo pipefail
install_script=$1
cmake_cache=$2
command -v dpkg-query >/dev/null || { echo "dpkg-query not found: not a Debian system"; exit 77; }

listed=$(sed -n 's/^packages=(\(.*\))$/\1/p' "$install_script")
[ -n "$listed" ] || { echo "$install_script: no line packages=(...) found"; exit 1; }

# The installed packages with their hard dependencies and what they provide, one a line:
# package TAB depends-and-pre-depends TAB provides.
installed=$(dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\t${Depends}, ${Pre-Depends}\t${Provides}\n' |
  awk -F'\t' '$2 ~ /^ii/ { print $1 "\t" $3 "\t" $4 }')

# Everything the listed packages bring in, following every alternative that is installed.
installed_by_script=$(awk -F'\t' -v listed="$listed" '
  function name(entry) { sub(/\(.*/, "", entry); sub(/:.*/, "", entry); gsub(/[ \t]/, "", entry); return entry }
  {
    package = $1; depends[package] = $2; is_installed[package] = 1
    count = split($3, provided, ",")
    for (k = 1; k <= count; ++k) if (name(provided[k]) != "") providers[name(provided[k])] = providers[name(provided[k])] " " package
  }
  END {
    count = split(listed, queue, " ")
    for (k = 1; k <= count; ++k) seen[queue[k]] = 1
    for (head = 1; head <= count; ++head) {
      entries = split(depends[queue[head]], entry, /[,|]/)
      for (e = 1; e <= entries; ++e) {
        wanted = name(entry[e])
        candidates = (wanted in is_installed ? wanted : "") (wanted in providers ? providers[wanted] : "")
        choices = split(candidates, choice, " ")
        for (c = 1; c <= choices; ++c) if (!(choice[c] in seen)) { seen[choice[c]] = 1; queue[++count] = choice[c] }
      }
    }
    for (package in seen) print package
  }' <<<"$installed")

# Each package configuration found: name TAB its config file.
configs=$(sed -n 's/^\([A-Za-z0-9_]*\)_DIR:PATH=\(.*\)$/\1\t\2/p' "$cmake_cache" |
  while IFS=$'\t' read -r package_name folder; do
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$package_name")
    for candidate in "$folder/${package_name}Config.cmake" "$folder/${lower}-config.cmake"; do
      if [ -f "$candidate" ]; then
        printf '%s\t%s\n' "$package_name" "$candidate"
        break
      fi
    done
  done)
[ -n "$configs" ] || { echo "no package configuration found in $cmake_cache"; exit 1; }
# Owner lines "package[, package]: path", asked for all files at once.
owner_lines=$(cut -f2 <<<"$configs" | xargs dpkg-query -S 2>/dev/null || true)

failures=0
checked=0
while IFS=$'\t' read -r package_name config; do
  owners=$(awk -v path="$config" 'index($0, ": " path) && substr($0, length($0) - length(path) + 1) == path {
      sub(": " path "$", ""); gsub(/ /, ""); n = split($0, names, ","); for (k = 1; k <= n; ++k) { sub(/:.*/, "", names[k]); print names[k] } }' <<<"$owner_lines" | sort -u)
  if [ -z "$owners" ]; then
    echo "SKIP $package_name: $config belongs to no Debian package"
    continue
  fi
  checked=$((checked + 1))
  covered=no
  for owner in $owners; do
    grep -qx -- "$owner" <<<"$installed_by_script" && covered=yes
  done
  if [ "$covered" = yes ]; then
    echo "ok   $package_name: $config from $owners"
  else
    echo "FAIL $package_name: $config comes from $(tr '\n' ' ' <<<"$owners")which $install_script neither lists nor installs as a hard dependency of a package it lists"
    failures=$((failures + 1))
  fi
done <<<"$configs"

echo "$checked package configurations checked, $failures not installed by the install script"
[ "$checked" -gt 0 ] || { echo "no package configuration came from a Debian package"; exit 1; }
[ "$failures" -eq 0 ]
