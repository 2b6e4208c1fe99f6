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
  libzip-dev libdeflate-dev zlib1g-dev libcurl4-openssl-dev libssl-dev libsodium-dev libsqlite3-dev
  fonts-dejavu-core)
# What the program uses at run time: the crontab of planned backups, the user's desktop folder.
run_pkgs=(cron xdg-user-dirs)
# passwd: a user of the tests' own for crontab; desktop-file-utils and GLib's gio check and start
# the shortcuts; dpkg-dev and file let cpack declare the Debian package's libraries; poppler-utils
# reads Handleiding.pdf back (pdftotext, pdfimages); exfat-fuse and exfatprogs make the USB stick a restore
# writes to (no case, no links, through FUSE).
test_pkgs=(python3 python3-pyftpdlib python3-openssl python3-aiosmtpd openssl zip unzip p7zip-full attr dpkg-dev file
  passwd desktop-file-utils libglib2.0-bin xdg-user-dirs dosfstools poppler-utils exfat-fuse exfatprogs)
# Daemons the tests install without their services running: FTP servers the tests start
# themselves, each on a port of its own, and cron, whose crontab program is all the tests use.
daemon_pkgs=(vsftpd cron)
# FTP servers that cannot be installed beside vsftpd (each provides ftp-server): unpacked, not
# installed, into a folder of their own each, where the tests look for them.
unpacked_pkgs=(proftpd-core pure-ftpd pure-ftpd-common)
unpacked_dir=/var/cache/kvq-test-ftpd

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

# Installs daemons without starting their services: a policy-rc.d of our own (an existing one is left
# as it is) turns the package scripts' start down; what the package enabled for the next boot is
# disabled, and a service that started all the same is stopped. A daemon that was already there
# is not touched: it may be the machine's own.
install_daemons() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local beleid=/usr/sbin/policy-rc.d eigen=0 status=0
  if [ ! -e "$beleid" ]; then
    printf '#!/bin/sh\n# Placed by tools/kvq.sh while installing test daemons.\nexit 101\n' |
      "${sudo[@]}" tee "$beleid" >/dev/null
    "${sudo[@]}" chmod 755 "$beleid"
    eigen=1
  fi
  install_missing "${missing[@]}" || status=$?
  if [ "$eigen" -eq 1 ]; then
    "${sudo[@]}" rm -f "$beleid"
  fi
  if [ "$status" -ne 0 ]; then
    return "$status"
  fi
  for p in "${missing[@]}"; do
    if [ -d /run/systemd/system ]; then
      "${sudo[@]}" systemctl disable --now "$p" >/dev/null 2>&1 || true
    else
      "${sudo[@]}" systemctl disable "$p" >/dev/null 2>&1 || true
      "${sudo[@]}" update-rc.d "$p" disable >/dev/null 2>&1 || true
      if [ -x "/etc/init.d/$p" ]; then
        "${sudo[@]}" "/etc/init.d/$p" stop >/dev/null 2>&1 || true
      fi
    fi
  done
  return 0
}

# "package version dependencies" on one line for each package the archive offers.
candidates() {
  apt-cache show --no-all-versions "$@" 2>/dev/null | awk '
    /^Package: / { p = $2 } /^Version: / { v = $2 }
    /^Depends: / { sub(/^Depends: /, ""); d = $0 }
    /^$/ && p != "" { print p, v, d; p = ""; d = "" }
    END { if (p != "") print p, v, d }'
}

# Unpacks each package into $unpacked_dir/<package>, the version it came with in .versie there; one
# already unpacked at the archive's version is left alone. The shared libraries they link are
# installed: no package script of theirs runs, so nothing else of them is set up.
unpack_daemons() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local kandidaten
  kandidaten="$(candidates "$@" || true)"
  if [ "$(grep -c . <<<"$kandidaten")" -ne $# ]; then
    "${sudo[@]}" apt-get update -qq
    kandidaten="$(candidates "$@" || true)"
    if [ "$(grep -c . <<<"$kandidaten")" -ne $# ]; then
      echo "Niet in de pakketbronnen: $* (gevonden: $(cut -d' ' -f1 <<<"$kandidaten" | xargs))" >&2
      return 1
    fi
  fi
  local p versie rest todo=() libs=()
  while read -r p versie rest; do
    [ "$(cat "$unpacked_dir/$p/.versie" 2>/dev/null)" = "$versie" ] || todo+=("$p=$versie")
    # The libraries among its dependencies: the first of alternatives, without version bounds.
    mapfile -t -O "${#libs[@]}" libs < <(tr ',' '\n' <<<"$rest" | sed 's/|.*//; s/(.*//; s/ //g' | grep '^lib')
  done <<<"$kandidaten"
  if [ ${#todo[@]} -gt 0 ]; then
    local werk deb
    werk="$(mktemp -d)"
    # apt's download user must be able to write there.
    chmod 0777 "$werk"
    (cd "$werk" && "${sudo[@]}" apt-get download -qq "${todo[@]}")
    for deb in "$werk"/*.deb; do
      p="$(dpkg-deb -f "$deb" Package)"
      "${sudo[@]}" rm -rf "$unpacked_dir/$p"
      "${sudo[@]}" mkdir -p "$unpacked_dir/$p"
      "${sudo[@]}" dpkg-deb -x "$deb" "$unpacked_dir/$p"
      dpkg-deb -f "$deb" Version | "${sudo[@]}" tee "$unpacked_dir/$p/.versie" >/dev/null
    done
    "${sudo[@]}" rm -rf "$werk"
  fi
  install_missing "${libs[@]}"
  local bestand
  while IFS= read -r bestand; do
    if ldd "$bestand" 2>/dev/null | grep -q 'not found'; then
      echo "Ontbrekende bibliotheken voor $bestand:" >&2
      ldd "$bestand" | grep 'not found' >&2
      return 1
    fi
  done < <(find "$unpacked_dir" -path '*/sbin/*' -type f -perm -u+x -o -name '*.so' -type f)
}

# Planned backups start only while the cron service runs: start it where a service manager is.
ensure_cron() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  if [ -d /run/systemd/system ]; then
    systemctl is-active --quiet cron || "${sudo[@]}" systemctl enable --now cron ||
      echo "Let op: de cron-service kon niet worden gestart; geplande back-ups starten niet." >&2
  elif command -v service >/dev/null && [ -x /etc/init.d/cron ]; then
    # A test run may have installed it disabled for the next boot.
    "${sudo[@]}" update-rc.d cron enable >/dev/null 2>&1 || true
    service cron status >/dev/null 2>&1 || "${sudo[@]}" service cron start ||
      echo "Let op: de cron-service kon niet worden gestart; geplande back-ups starten niet." >&2
  fi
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
  install_missing "${build_pkgs[@]}" "${run_pkgs[@]}"
  ensure_cron
  configure_and_build "$top/build" -DKVQ_TESTS=OFF
  exec "$top/build/app/KVQBackUp" "$@"
  ;;
test)
  install_missing "${build_pkgs[@]}" "${test_pkgs[@]}"
  install_daemons "${daemon_pkgs[@]}"
  unpack_daemons "${unpacked_pkgs[@]}"
  configure_and_build "$top/build-test" -DKVQ_TESTS=ON -DKVQ_WERROR=ON
  cd "$top/build-test"
  ctest --output-on-failure --parallel "$(nproc)" "$@"
  ;;
*)
  echo "usage: bash tools/kvq.sh start|test" >&2
  exit 2
  ;;
esac
