#!/usr/bin/env bash
# Installs the built program into a prefix of its own, as a user installs it
# into ~/.local, and checks what the desktop needs of it: a valid desktop
# entry, the flume file type for every case of ".flm" with Trovalin as its
# program, and that the entry's command, given a flume file as a file manager
# gives it on a double-click, starts the installed program on that flume.
# Arguments: cmake, the build folder, a flume file.
set -euo pipefail
cmake=$1 build=$2 flume=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }
share=$prefix/share
for f in bin/trovalin share/Trovalin/Trovalin.conf share/Trovalin/Trovalin.Hlp \
         share/applications/trovalin.desktop share/mime/packages/trovalin.xml \
         share/icons/hicolor/scalable/apps/trovalin.svg; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/trovalin" ] || fail "the program is not executable"

# The desktop entry: valid, without a word of warning.
entry=$share/applications/trovalin.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"

# The file type, as the desktop of a user sees it whose data folders are the prefix's.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
desktop_env=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u KDE_SESSION_VERSION
             -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID -u XDG_MENU_PREFIX
             XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$share" XDG_CONFIG_HOME="$work/config"
             XDG_CONFIG_DIRS="$work/config-dirs" HOME="$work/home")
mkdir -p "$work/data-home" "$work/config" "$work/config-dirs" "$work/home" "$work/my flumes"
for name in a.flm b.Flm c.FLM; do
  cp "$flume" "$work/my flumes/$name"
  type=$("${desktop_env[@]}" xdg-mime query filetype "$work/my flumes/$name")
  [ "$type" = application/x-trovalin-flume ] || fail "$name is of type '$type'"
done
default=$("${desktop_env[@]}" xdg-mime query default application/x-trovalin-flume)
[ "$default" = trovalin.desktop ] || fail "flume files open with '$default'"

# A double-click: the entry's command with the file for %f, run by the
# desktop with its own data folders (not the prefix's), so that the program
# finds its files from where it is installed. It ends by itself once started.
opened="$work/my flumes/b.Flm"
mapfile -t command < <(python3 - "$entry" "$opened" <<'PY'
import configparser, shlex, sys
entry = configparser.ConfigParser(interpolation=None)
entry.optionxform = str
entry.read(sys.argv[1])
line = entry["Desktop Entry"]["Exec"]
# The entry's own escapes first (a doubled backslash), then its quoting.
words = shlex.split(line.replace("\\\\", "\\"))
print("\n".join(sys.argv[2] if w == "%f" else w.replace("%%", "%") for w in words))
PY
)
[ "${command[0]}" = "$prefix/bin/trovalin" ] || fail "the entry starts '${command[0]}'"
config=$work/program-config
status=0
(cd "$work/home" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$config" \
   XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS=/nonexistent TROVALIN_QUIT_AFTER_STARTUP=1 \
   timeout 60 "${command[@]}") >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/run.log" >&2; fail "the installed program ended with status $status"; }
# Only a flume that opened goes to the recent files.
grep -qxF "RecentFile1=$opened" "$config/Trovalin/Trovalin.ini" ||
  { cat "$config/Trovalin/Trovalin.ini" >&2; fail "the flume did not open"; }
echo "installed, registered and started on a flume: $prefix"
