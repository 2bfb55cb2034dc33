#!/usr/bin/env bash
# Builds everything and runs every test; ends with CTest's summary line and the time each half took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=$(nproc)
started=$(date +%s)
"$root/scripts/build.sh"
built=$(date +%s)

# The remote-path tests need a Firebird server on 127.0.0.1:3060; one test run at a time owns it.
exec 9>/tmp/keltro-test-firebird.lock
flock 9
trap '"$root/scripts/test-server.sh" stop' EXIT
server_env=$("$root/scripts/test-server.sh" start) || { echo "The test Firebird server did not start." >&2; exit 1; }
eval "$server_env"

cd "$root/build"
status=0
ctest --parallel "$cores" --output-on-failure --timeout 600 || status=$?
finished=$(date +%s)
echo "Build: $((built - started)) s; tests: $((finished - built)) s; on $cores cores."
exit $status
