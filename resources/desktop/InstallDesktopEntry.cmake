# Run by `cmake --install`: writes the desktop entry with the full path of the
# program as installed (the prefix is known only now, `--prefix` may change
# it), then tells the desktop's databases of the new file type and entry, so
# that a double-click on a flume file opens it in Trovalin. A staged install
# (DESTDIR) leaves the databases to the package's own triggers.
#
# Set before: TROVALIN_DESKTOP_SOURCE (this folder), TROVALIN_DESKTOP_BUILD (a
# folder of the build's for the written entry), TROVALIN_BINDIR and
# TROVALIN_DATADIR (relative to the prefix).

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(program "${prefix}/${TROVALIN_BINDIR}/trovalin")
set(share "${prefix}/${TROVALIN_DATADIR}")

# Exec quotes the program only where its path holds a character that the
# entry's command line reserves: launchers that split the line at blanks
# (xdg-open without a desktop) take quotes as part of the program's name.
# Inside the quotes a backslash, a double quote, "`" and "$" take a backslash;
# the entry's own escaping then doubles every backslash and writes a tab or a
# line feed as "\t" or "\n". A "%" is written "%%".
set(exec "${program}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(TROVALIN_EXEC "${exec}")

# Written in the build folder, then installed as every other file is, so that
# DESTDIR, the install manifest and the messages treat it alike.
set(written "${TROVALIN_DESKTOP_BUILD}/trovalin.desktop")
configure_file("${TROVALIN_DESKTOP_SOURCE}/trovalin.desktop.in" "${written}" @ONLY)
file(INSTALL DESTINATION "${share}/applications" TYPE FILE FILES "${written}")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(TROVALIN_UPDATE_MIME update-mime-database)
  if(TROVALIN_UPDATE_MIME)
    execute_process(COMMAND "${TROVALIN_UPDATE_MIME}" "${share}/mime")
  endif()
  find_program(TROVALIN_UPDATE_DESKTOP update-desktop-database)
  if(TROVALIN_UPDATE_DESKTOP)
    execute_process(COMMAND "${TROVALIN_UPDATE_DESKTOP}" -q "${share}/applications")
  endif()
  # A theme that keeps a cache shows only the icons the cache knows.
  find_program(TROVALIN_UPDATE_ICONS gtk-update-icon-cache)
  if(TROVALIN_UPDATE_ICONS AND EXISTS "${share}/icons/hicolor/icon-theme.cache")
    execute_process(COMMAND "${TROVALIN_UPDATE_ICONS}" -q -t -f "${share}/icons/hicolor")
  endif()
endif()
