#!/usr/bin/env bash
# The format check refuses a misformatted file; the layering check refuses a
# platform file that includes a game folder and a folder cycle. Works on a
# copy of the tree's src/ so the real tree is never touched.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf 'int  main( ){return 0 ;}\n' > "$work/misformatted.cpp"
cp "$root/.clang-format" "$work/.clang-format"
if (cd "$work" && "$root/scripts/check_format" misformatted.cpp >/dev/null); then
  echo "format check passed a misformatted file"; exit 1
fi

mkdir -p "$work/tree/scripts"
cp "$root/scripts/check_layers" "$work/tree/scripts/"
cp -r "$root/src" "$work/tree/src"
"$work/tree/scripts/check_layers" || { echo "layering check fails on the real tree"; exit 1; }
echo '#include "match/game_controller.h"' >> "$work/tree/src/platform/engine/context.cpp"
if "$work/tree/scripts/check_layers" >/dev/null; then echo "platform including a game folder passed"; exit 1; fi
cp "$root/src/platform/engine/context.cpp" "$work/tree/src/platform/engine/context.cpp"
echo '#include "menus/main_menu_screen.h"' >> "$work/tree/src/screens/base_screen.cpp"
if "$work/tree/scripts/check_layers" >/dev/null; then echo "a folder cycle passed"; exit 1; fi
echo "both checks catch their faults"
