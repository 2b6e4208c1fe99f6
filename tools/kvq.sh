#!/usr/bin/env bash
# Set-up, build and run on a Debian 12 machine.
#   bash tools/kvq.sh start [args]   install what is missing, build, start KVQBackUp
#   bash tools/kvq.sh test           install what is missing, build with warnings as errors, run ctest
# Extra CMake options may come in KVQ_CMAKE_ARGS (for example -DKVQ_SANITIZE=ON).
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-}"
shift || true

build_pkgs=(g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-multimedia-dev qt6-base-dev-tools libgl-dev
  libzip-dev zlib1g-dev libcurl4-openssl-dev libsodium-dev libsqlite3-dev
  fonts-dejavu-core)
test_pkgs=(python3 python3-pyftpdlib python3-aiosmtpd openssl zip unzip p7zip-full attr dosfstools)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local dir="$1"
  shift
  # The layer check reads CMake's codemodel; asked for before the first configure, it is answered
  # by that configure.
  mkdir -p "$dir/.cmake/api/v1/query/client-kvq-lagen"
  touch "$dir/.cmake/api/v1/query/client-kvq-lagen/codemodel-v2"
  cmake -S "$top" -B "$dir" -G Ninja "$@" ${KVQ_CMAKE_ARGS:-}
  cmake --build "$dir" --parallel "$(nproc)"
}

case "$mode" in
start)
  install_missing "${build_pkgs[@]}"
  configure_and_build "$top/build" -DKVQ_TESTS=OFF
  exec "$top/build/app/KVQBackUp" "$@"
  ;;
test)
  install_missing "${build_pkgs[@]}" "${test_pkgs[@]}"
  configure_and_build "$top/build-test" -DKVQ_TESTS=ON -DKVQ_WERROR=ON
  cd "$top/build-test"
  ctest --output-on-failure --parallel "$(nproc)" "$@"
  ;;
*)
  echo "usage: bash tools/kvq.sh start|test" >&2
  exit 2
  ;;
esac
