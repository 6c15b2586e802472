#!/usr/bin/env bash
# The programs and modules search for libraries only in folders named in full.
# The dynamic loader reads an empty entry of an RPATH or RUNPATH (as in
# "::::") as the current folder, and a relative entry from it: either would
# load a library planted in whatever folder the program is started from.
#   library_search_path_test.sh FILE...
set -euo pipefail
failed=0
for file in "$@"; do
  paths=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || continue
  IFS=: read -r -a entries <<<"$paths:"
  for entry in "${entries[@]}"; do
    case $entry in
      /* | '$ORIGIN' | '$ORIGIN/'*) ;;
      *) echo "$file: library search path \"$paths\" has the entry \"$entry\", which is not a full path"
         failed=1
         break ;;
    esac
  done
done
exit $failed
