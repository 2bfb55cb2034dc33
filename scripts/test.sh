#!/usr/bin/env bash
# Builds everything and runs every test; ends with CTest's summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"

# The remote-path tests need a Firebird server on 127.0.0.1:3060; one test run at a time owns it.
exec 9>/tmp/keltro-test-firebird.lock
flock 9
trap '"$root/scripts/test-server.sh" stop' EXIT
server_env=$("$root/scripts/test-server.sh" start) || { echo "The test Firebird server did not start." >&2; exit 1; }
eval "$server_env"

cd "$root/build"
ctest --parallel "$(nproc)" --output-on-failure --timeout 600
