#!/usr/bin/env bash
# The manual page renders without warnings.
set -euo pipefail
page="$(dirname "$0")/../../doc/quorvex.1"
command -v groff >/dev/null || { echo "groff not installed: skipped"; exit 0; }
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
groff -man -Tutf8 "$page" | grep -q "quorvex - programmable"
# The sections a new user looks for.
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
for section in KEYS PATTERNS "THE STARTUP FILE" "BATCH MODE" TUTORIAL FILES; do
    grep -qx "$section" <<<"$text" || { echo "no section $section"; exit 1; }
done
