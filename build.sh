#!/usr/bin/env bash
# Sets a Debian machine up for Kelvarn, builds it and runs it.
#
#   ./build.sh demo   install what is missing, build, run the demo
#   ./build.sh test   install what is missing, build, run the tests, then
#                     build again with AddressSanitizer and UBSan and run
#                     the tests there too
#   ./build.sh package
#                     install what is missing, build, make the Debian
#                     package build/kelvarn_VERSION_amd64.deb and have
#                     lintian check it
#
# Works from any folder; the builds go to build/ and build-asan/ in the
# source tree.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly root
readonly packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-l10n-tools libxlsxwriter-dev zlib1g-dev libpugixml-dev
  libxml2-utils nodejs
  python3-openpyxl python3-ezdxf python3-jsonschema
  xvfb xauth fonts-noto-cjk fonts-liberation2
  libreoffice-calc-nogui librecad poppler-utils fonts-crosextra-carlito
  dpkg-dev file lintian desktop-file-utils locales qt6-translations-l10n
)
jobs="$(nproc)"
readonly jobs

usage() {
  echo "usage: $0 demo|test|package" >&2
  exit 2
}

install_missing_packages() {
  local missing=() package
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  # The tests' IFC reader is installed with npm. Some Node builds bundle npm;
  # there Debian's npm package would try to replace nodejs, so it is asked
  # for only when no npm is found.
  if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
  fi
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [[ "$(id -u)" -ne 0 ]]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# build FOLDER CMAKE-OPTIONS...: configure and build every target.
build() {
  local folder="$1"
  shift
  cmake -S "$root" -B "$root/$folder" "$@"
  cmake --build "$root/$folder" --parallel "$jobs"
}

run_tests() {
  ctest --test-dir "$root/$1" --output-on-failure --parallel "$jobs"
}

main() {
  [[ $# -eq 1 ]] || usage
  case "$1" in
    demo)
      install_missing_packages
      build build -DCMAKE_BUILD_TYPE=Release
      "$root/build/kelvarn" demo
      ;;
    test)
      install_missing_packages
      build build -DCMAKE_BUILD_TYPE=Release
      local failed=0
      run_tests build || failed=1
      # -O1 with line tables: readable sanitizer reports at a fraction of the
      # build time of a full optimised debug build.
      build build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
        -DKELVARN_SANITIZE=ON -DKELVARN_BENCH=OFF
      run_tests build-asan || failed=1
      if [[ $failed -ne 0 ]]; then
        echo "Tests failed (see above)." >&2
        exit 1
      fi
      echo "All tests passed, plain and with the sanitizers."
      ;;
    package)
      install_missing_packages
      build build -DCMAKE_BUILD_TYPE=Release
      rm -f "$root"/build/kelvarn_*_amd64.deb
      (cd "$root/build" && cpack -G DEB)
      local deb
      deb="$(ls "$root"/build/kelvarn_*_amd64.deb)"
      lintian --fail-on error "$deb"
      echo "The package: $deb"
      ;;
    *) usage ;;
  esac
}

main "$@"
