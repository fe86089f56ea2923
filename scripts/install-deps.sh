#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the game need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev nlohmann-json3-dev libstb-dev
  libsqlite3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libegl1 libegl-mesa0
  emscripten chromium
)

# The browser test's driver (tests/web): playwright-core from the npm registry, on Debian's chromium.
install_web_test_driver() {
  [ -d tests/web ] && command -v npm > /dev/null || return 0
  [ -d tests/web/node_modules/playwright-core ] && return 0
  echo "installing the browser test's node modules (tests/web)"
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
}
cd "$(dirname "$0")/.."
# The browser test runs on node; Debian's packages bring it where the machine has none.
command -v npm > /dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  install_web_test_driver
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_web_test_driver
