#!/usr/bin/env bash
# Fuzzes the gauge scanner for about a minute; fails on any finding.
set -euo pipefail
exec "$(dirname "$0")/../fuzz.sh" 60
