#!/usr/bin/env bash
# Runs a program of the engine in a runtime folder of its own, made anew at
# FOLDER as the build's at $JENTRA_RUNTIME_DIR: links to its programs,
# libraries and the data they only read, a copy of its pictures (beside
# which the engine keeps the converted ones) and an empty folder for
# recorded games, so that the build's runtime folder stays as the build made
# it. The program runs in this process's place (same process id), with
# JENTRA_RUNTIME_DIR naming FOLDER; FOLDER stays afterwards.
# Usage: JENTRA_RUNTIME_DIR=<build>/bin tests/with_runtime_copy.sh FOLDER PROGRAM [ARGUMENT...]
set -euo pipefail
if [ $# -lt 2 ] || [ -z "${JENTRA_RUNTIME_DIR:-}" ]; then
  echo "usage: JENTRA_RUNTIME_DIR=<build>/bin $0 FOLDER PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
built=$(cd "$JENTRA_RUNTIME_DIR" && pwd)
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder/Recorded"
for entry in "$built"/*; do
  case "$(basename "$entry")" in
    Recorded) ;;
    modules) cp -r "$entry" "$folder/" ;;
    *) ln -s "$entry" "$folder/" ;;
  esac
done
JENTRA_RUNTIME_DIR=$(cd "$folder" && pwd)
export JENTRA_RUNTIME_DIR
exec "$@"
