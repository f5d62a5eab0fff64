#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh quor_programs
exec build/quorlauncher "$@"
