#!/usr/bin/env bash
# Fails when a tracked source file includes a header of a room it may not use ("..." or <...>), or when
# files include each other in a cycle; lists each finding. The rooms and the rules are in check_includes.py.
set -uo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/check_includes.py" "$@"
