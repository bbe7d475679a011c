#!/usr/bin/env bash
# Renders the start scene under Xvfb and checks a real picture came out: a
# blank or one-colour frame compresses to a few hundred bytes.
set -euo pipefail
roost="$1"
out="$2/start.png"
rm -f "$out"
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" \
  "$roost" --screenshot "$out" --seconds 0.3 --data-dir "$2/shot-data" --log-level warning
size=$(stat -c %s "$out")
echo "screenshot: $size bytes"
[ "$size" -gt 20000 ]
