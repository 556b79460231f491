#!/usr/bin/env bash
# Installs the built program as a user installs it, and checks what the desktop
# needs of it: a valid desktop entry that every launcher reads (also xdg-open
# under a bare window manager, which splits the command at blanks), the flume
# file type for every case of ".flm" with Trovalin as its program, and that the
# entry's command, given a flume file as a file manager gives it on a
# double-click, starts the installed program on that flume. A staged install
# (DESTDIR) lists in its manifest every file as installed under the prefix, and
# nothing is installed that the program does not use. Last, with the program
# installed in a home's ~/.local and for every user, the start-up tests still
# pass in the tests' environment: nothing installed changes their results.
# Arguments: cmake, the build folder, a flume file, the shell's test program.
set -euo pipefail
cmake=$1 build=$2 flume=$3 shell_tests=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
started=()  # the X server and the window manager, stopped at the end
stop_started() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap 'stop_started; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What an install puts in the prefix, and nothing else (the databases that an
# install without DESTDIR updates are the desktop's, not the program's).
installed_files=(bin/trovalin share/Trovalin/Trovalin.Hlp share/Trovalin/Trovalin.conf
                 share/applications/trovalin.desktop share/icons/hicolor/scalable/apps/trovalin.svg
                 share/mime/packages/trovalin.xml)
install_into() {  # prefix [environment assignments]
  local prefix=$1
  env "${@:2}" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install --prefix $prefix"; }
}
# The manifest's lines, sorted, against the expected files under `prefix`.
check_manifest() {  # prefix
  local expected listed
  expected=$(printf "$1/%s\n" "${installed_files[@]}" | sort)
  listed=$(sort "$build/install_manifest.txt")
  [ "$listed" = "$expected" ] || fail "the install manifest lists
$listed
where it should list
$expected"
}
# The entry's Exec, split as the Desktop Entry rules split it: the string's
# escapes first, then the command line's quoting, then %f and %%.
exec_words() {  # entry file
  python3 - "$1" "$2" <<'PY'
import configparser, re, sys
entry = configparser.ConfigParser(interpolation=None)
entry.optionxform = str
entry.read(sys.argv[1])
line = entry["Desktop Entry"]["Exec"]
line = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)), line)
words, word, quoted, i = [], None, False, 0
while i < len(line):
    c = line[i]
    if quoted and c == "\\" and i + 1 < len(line) and line[i + 1] in '"`$\\':
        word, i = word + line[i + 1], i + 2
        continue
    if c == '"':
        quoted, word = not quoted, word or ""
    elif c == " " and not quoted:
        if word is not None:
            words.append(word)
        word = None
    else:
        word = (word or "") + c
    i += 1
if quoted:
    sys.exit("an unclosed quote in: " + line)
if word is not None:
    words.append(word)
print("\n".join(sys.argv[2] if w == "%f" else w.replace("%%", "%") for w in words))
PY
}
desktop_env() {  # share folder of the prefix: the desktop of a user whose data folders are the prefix's
  desktop=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u KDE_SESSION_VERSION
           -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID -u XDG_MENU_PREFIX -u BROWSER
           XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$1" XDG_CONFIG_HOME="$work/config"
           XDG_CONFIG_DIRS="$work/config-dirs" HOME="$work/home")
}
mkdir -p "$work/data-home" "$work/config" "$work/config-dirs" "$work/home" "$work/my flumes"
for name in a.flm b.Flm c.FLM; do cp "$flume" "$work/my flumes/$name"; done

# 1. An install into a prefix whose path needs no quotes, and one whose path
# holds blanks and other characters that the entry's command line reserves.
plain=$work/prefix
odd="$work/my prefix's \$HOME & (1)"
for prefix in "$plain" "$odd"; do
  install_into "$prefix"
  check_manifest "$prefix"
  for f in "${installed_files[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $prefix/$f"; done
  [ -x "$prefix/bin/trovalin" ] || fail "the program is not executable"
  entry=$prefix/share/applications/trovalin.desktop
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  mapfile -t command < <(exec_words "$entry" "$work/my flumes/b.Flm")
  [ "${#command[@]}" -eq 2 ] && [ "${command[0]}" = "$prefix/bin/trovalin" ] &&
    [ "${command[1]}" = "$work/my flumes/b.Flm" ] || fail "the entry's command is: ${command[*]}"
done
# The print system's library comes at the first printout, not at every start.
if ldd "$plain/bin/trovalin" | grep -q 'libcups\.'; then fail "the program loads the print system's library as it starts"; fi
# Quotes only where the path needs them: a launcher that splits at blanks
# finds the program of a plain path.
grep -qxF "Exec=$plain/bin/trovalin %f" "$plain/share/applications/trovalin.desktop" ||
  fail "the entry's command: $(grep '^Exec=' "$plain/share/applications/trovalin.desktop")"

# 2. The file type, as the desktop of a user sees it whose data folders are the prefix's.
share=$plain/share
desktop_env "$share"
for name in a.flm b.Flm c.FLM; do
  type=$("${desktop[@]}" xdg-mime query filetype "$work/my flumes/$name")
  [ "$type" = application/x-trovalin-flume ] || fail "$name is of type '$type'"
done
default=$("${desktop[@]}" xdg-mime query default application/x-trovalin-flume)
[ "$default" = trovalin.desktop ] || fail "flume files open with '$default'"

# 3. A double-click: the entry's command with the file for %f, run by the
# desktop with its own data folders (not the prefix's), so that the program
# finds its files from where it is installed. It ends by itself once started.
# Only a flume that opened goes to the recent files.
opened_by() {  # the program's settings folder, the flume, then the command that opens it
  local config=$1 opened=$2 status=0
  (cd "$work/home" && env XDG_CONFIG_HOME="$config" TROVALIN_QUIT_AFTER_STARTUP=1 timeout 120 "${@:3}") \
    >"$work/run.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/run.log" >&2; fail "${*:3} ended with status $status"; }
  grep -qxF "RecentFile1=$opened" "$config/Trovalin/Trovalin.ini" 2>/dev/null ||
    { cat "$work/run.log" "$config/Trovalin/Trovalin.ini" >&2; fail "${*:3} did not open $opened"; }
}
runs=0
for prefix in "$plain" "$odd"; do
  mapfile -t command < <(exec_words "$prefix/share/applications/trovalin.desktop" "$work/my flumes/b.Flm")
  runs=$((runs + 1))
  opened_by "$work/program-config-$runs" "$work/my flumes/b.Flm" env -u DISPLAY -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS=/nonexistent "${command[@]}"
done

# 4. xdg-open where a window manager runs and no desktop: an X server and
# openbox of the test's own.
read_line() {  # fifo: the first line written to it, within two minutes
  local fd line
  exec {fd}<>"$1"
  read -r -t 120 -u "$fd" line || line=
  exec {fd}<&-
  echo "$line"
}
command -v Xvfb >/dev/null && command -v openbox >/dev/null ||
  fail "Xvfb and openbox are needed (scripts/install-deps installs xvfb and openbox)"
mkfifo "$work/x-display" "$work/wm-up"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/x-display" 2>"$work/xvfb.log" &
started+=($!)
number=$(read_line "$work/x-display")
[ -n "$number" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not come up"; }
mkdir -p "$work/wm"
# The window manager keeps the system's configuration and themes.
env -u XDG_CONFIG_DIRS -u XDG_DATA_DIRS DISPLAY=":$number" HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" \
  openbox --sm-disable --startup "sh -c 'echo up > \"$work/wm-up\"'" >"$work/openbox.log" 2>&1 &
started+=($!)
[ "$(read_line "$work/wm-up")" = up ] || { cat "$work/openbox.log" >&2; fail "openbox did not come up"; }
# The program keeps its settings where the desktop's XDG_CONFIG_HOME says.
desktop_env "$share"
opened_by "$work/config" "$work/my flumes/c.FLM" env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$number" \
  "${desktop[@]}" xdg-open "$work/my flumes/c.FLM"
stop_started
started=()

# 5. A staged install: the manifest lists each file as installed under the
# prefix, without the staging folder, and the staging folder holds just those.
stage=$work/stage
install_into /usr/local DESTDIR="$stage"
check_manifest /usr/local
staged=$(cd "$stage" && find . ! -type d | sed 's|^\./|/|' | sort)
[ "$staged" = "$(sort "$build/install_manifest.txt")" ] || fail "staged, beside the manifest's files:
$staged"
grep -qxF "Exec=/usr/local/bin/trovalin %f" "$stage/usr/local/share/applications/trovalin.desktop" ||
  fail "the staged entry does not start the program where the package puts it"

# 6. Installed for the user (~/.local) and for every user (a prefix standing
# for /usr/local, reached as /usr/local is, through the system's data
# folders): the start-up tests pass all the same in the tests' environment.
user_home=$work/user
install_into "$user_home/.local"
install_into "$work/usr-local"
mkdir -p "$work/tests-run"
(
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME
  export HOME=$user_home XDG_DATA_DIRS=$work/usr-local/share
  . "$here/../../scripts/test-environment"
  isolate_tests "$work/tests-environment"
  cd "$work/tests-run"
  "$shell_tests" --gtest_filter='Startup*' --gtest_brief=1
) >"$work/tests.log" 2>&1 || { cat "$work/tests.log" >&2; fail "the start-up tests fail with the program installed"; }
echo "installed, registered, opened by its entry and by xdg-open, staged, and tested installed: $plain"
