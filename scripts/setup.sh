#!/bin/bash
# Installs what the build, the tests and the demo need (apt-get, only what is
# missing), then builds the native, win32 and win64 presets. The fonts: the
# dialogs' Korean, Chinese and Japanese (fonts-wqy-microhei) and Thai
# (fonts-tlwg-loma-ttf) letters under Wine, and Wine's own System font
# (fonts-wine: vgasys.fon, which discpreview gives English systems at 96 DPI).
# The kit's Debian package: its hardening flags and library dependencies
# (dpkg-dev) and its check (lintian).
set -euo pipefail
cd "$(dirname "$0")/.."

packages="cmake clang g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool
  googletest libgtest-dev python3 clang-tidy cppcheck imagemagick x11-utils fonts-wqy-microhei
  fonts-tlwg-loma-ttf fonts-wine osslsigncode openssl xorriso chromium gettext libgettextpo-dev
  dpkg-dev lintian locales bubblewrap"
missing=$(for p in $packages; do dpkg -s "$p" >/dev/null 2>&1 || echo "$p"; done)
if [ -n "$missing" ]; then
  echo "installing:" $missing
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $missing >/dev/null
fi

# The Unix locales of the English and Japanese systems the console tests run
# (Wine writes a console's text to a terminal in the locale's charset).
for loc in en_US ja_JP; do
  locale -a | grep -qix "$loc.utf8" || localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
done

jobs=$(nproc)
# native first: the win64 build lays out the sample disc with the native mkloc;
# the kit (the authors' tools for Linux) carries pieces of the Windows builds.
for preset in native win32 win64 kit; do
  echo "== building $preset"
  mkdir -p build
  log=build/$preset-build.log
  if ! { cmake --preset $preset && cmake --build --preset $preset -j "$jobs"; } >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "build of $preset failed (whole output in $log)"
    exit 1
  fi
done
