# Shared by scripts/play and scripts/test: install what is missing, configure, build.
# Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ROOST_BUILD_DIR:-$ROOT/build}"

roost_need_setup() {
  command -v cmake >/dev/null 2>&1 || return 0
  command -v ninja >/dev/null 2>&1 || return 0
  "$ROOT/scripts/setup" --check >/dev/null 2>&1 || return 0
  return 1
}

roost_build() {
  if roost_need_setup; then "$ROOT/scripts/setup"; fi
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
