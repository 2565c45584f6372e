#!/usr/bin/env bash
# Runs a validator and fails unless it succeeds and every line it prints
# matches the allowed pattern (an extended regular expression).
# Usage: expect-quiet.sh ALLOWED COMMAND [ARG...]
set -uo pipefail
allowed=$1
shift
output=$("$@" 2>&1)
status=$?
[ -n "$output" ] && printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "FAIL: $1 exited with $status" >&2
  exit 1
fi
unexpected=$(printf '%s\n' "$output" | grep -v '^[[:space:]]*$' | grep -Ev -- "$allowed")
if [ -n "$unexpected" ]; then
  echo "FAIL: $1 reported:" >&2
  printf '%s\n' "$unexpected" >&2
  exit 1
fi
