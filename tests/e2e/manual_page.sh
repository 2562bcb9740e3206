#!/usr/bin/env bash
# The manual page renders without warnings.
set -euo pipefail
page="$(dirname "$0")/../../doc/quorvex.1"
command -v groff >/dev/null || { echo "groff not installed: skipped"; exit 0; }
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
groff -man -Tutf8 "$page" | grep -q "quorvex - programmable"
