#!/usr/bin/env bash
# holds-no-test-code.sh PROGRAM: fails when the desktop program holds code of the scenario
# runner, of the tests or of the faults they inject, or the name of the runner's crash switch.
set -euo pipefail
program=$1
symbols=$(nm -C "$program")
# A program without its symbols would pass whatever it held.
if ! grep -q ' vb::frame::' <<<"$symbols"; then
  echo "$program has no symbols to look through"
  exit 1
fi
found=$(grep -E ' vb::(fs::)?(scenario|faults)::| testing::' <<<"$symbols" | head -5 || true)
if [ -n "$found" ]; then
  printf '%s holds test code:\n%s\n' "$program" "$found"
  exit 1
fi
if grep -aq VOXBRIDGE_CRASH_AT "$program"; then
  echo "$program holds the crash switch VOXBRIDGE_CRASH_AT"
  exit 1
fi
echo "$program holds no scenario, test or fault code"
