#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking ZOR551 needs.
# Idempotent and non-interactive; returns quickly when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  juce-modules-source
  libasound2-dev libcurl4-gnutls-dev libflac-dev libfreetype-dev libfontconfig1-dev
  libgl-dev libgtk-3-dev libjpeg-dev libpng-dev libvorbis-dev libwebkit2gtk-4.0-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
  zlib1g-dev libjack-jackd2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  lv2-dev lilv-utils liblilv-dev
  alsa-utils
  # The renderer's tests encode FLAC files of depths that JUCE's FLAC writer does not write.
  flac
  xvfb xauth fonts-dejavu-core
  xdotool
  # Clang's sanitizer runtimes (ThreadSanitizer's among them) are only recommended by clang.
  clang clang-format libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# apt and dpkg report every package they unpack and set up; that goes to a log, which is
# shown only when the installation fails.
log=$(mktemp -t zor551-install-deps.XXXXXX.log)
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if $SUDO apt-get update -qq > "$log" 2>&1 &&
   $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >> "$log" 2>&1; then
  echo "Installed."
  rm -f "$log"
else
  tail -n 40 "$log" >&2
  echo "Installing the packages failed; the whole log is in $log" >&2
  exit 1
fi
