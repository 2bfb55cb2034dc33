#!/usr/bin/env bash
# Builds the program alone (no tests, benchmarks or fuzz targets) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" tuvo
exec "$root/build/bin/tuvo"
