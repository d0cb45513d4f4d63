# Shared by the scripts of this folder: where things are, and the environment that Wine runs in.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
project_prefix=$root/build/wine

export LC_ALL=C.UTF-8 PYTHONDONTWRITEBYTECODE=1
export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
# No .NET, no HTML engine (Wine would offer to download one as soon as a program asks for an HTML document, and
# the programs show pages as text without it), no menu entries on the user's desktop, and a crash ends the program
# instead of waiting in a dialog.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d"

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Ends every program of the prefix in WINEPREFIX, and waits until they are gone.
stop_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# Starts a virtual display, names it in DISPLAY and keeps its process in display_pid. $1 is a folder for its notes.
start_display() {
  local number
  mkfifo "$1/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$1/display" >"$1/display.log" 2>&1 &
  display_pid=$!
  read -r number <"$1/display" || fail "the virtual display did not start: $(cat "$1/display.log")"
  export DISPLAY=:$number
}

stop_display() {
  if [ -n "${display_pid:-}" ]; then
    kill "$display_pid" 2>/dev/null || true
    wait "$display_pid" 2>/dev/null || true
  fi
}

# Some virtual machines have kernels that run 64-bit programs only.
kernel_runs_32_bit() {
  /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

# On such a kernel, puts a wine command on the PATH that runs Wine's 32-bit processes under QEMU; Wine's server runs
# natively. The loader finds everything relative to itself, so its copy gets a small tree that looks like /usr.
ensure_emulator() {
  kernel_runs_32_bit && return
  local tree
  tree=$root/build/emulator-$(cat "$root"/scripts/emulator/* /usr/lib/wine/wine | md5sum | cut -c1-8)
  PATH=$tree/bin:$PATH
  # QEMU would leave a core file for each process that it is ending when the server goes.
  ulimit -c 0
  [ -e "$tree" ] && return
  local draft=$tree.$$
  mkdir -p "$draft/bin" "$draft/lib/wine"
  cp "$root/scripts/emulator/wine" "$draft/bin"
  cp "$root/scripts/emulator/wine-preloader" /usr/lib/wine/{wine,wineserver} "$draft/lib/wine"
  gcc -m32 -O2 -fPIC -shared -nostdlib "$root/scripts/emulator/preload.c" -o "$draft/lib/wine/preload.so"
  ln -s /usr/share "$draft"
  ln -s /usr/lib/i386-linux-gnu "$draft/lib"
  # Another script may have been quicker.
  mv -T "$draft" "$tree" 2>/dev/null || rm -rf "$draft"
}

# Makes the project's Wine prefix, with a Chinese font behind the names that the windows ask for.
ensure_prefix() {
  mkdir -p "$root/build"
  ensure_emulator
  (
    flock 9
    [ -e "$project_prefix/ready" ] && exit
    echo "Making the Wine prefix..." >&2
    export WINEPREFIX=$project_prefix
    unset DISPLAY
    rm -rf "$WINEPREFIX"
    trap stop_wine EXIT
    wine wineboot -i >/dev/null 2>&1 9>&- || fail "wineboot failed"
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
      printf '"%s"="WenQuanYi Micro Hei"\r\n' 宋体 SimSun Tahoma "MS Sans Serif"
    } | iconv -f UTF-8 -t UTF-16 >"$WINEPREFIX/drive_c/fonts.reg"
    wine regedit /S 'C:\fonts.reg' 9>&- || fail "the fonts could not be registered"
    wineserver -w
    touch "$WINEPREFIX/ready"
  ) 9>"$root/build/wine.lock"
}
