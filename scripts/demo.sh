#!/usr/bin/env bash
# Sets up and builds the kit, then starts the main job.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
if [ -x "$root/build/reader/nvreader" ]; then
    echo "Starting the reader."
    exec "$root/build/reader/nvreader"
fi
echo "The kit is built in build/. The reader and the editor are not part of it yet."
