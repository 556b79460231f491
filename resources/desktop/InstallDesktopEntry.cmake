# Run by `cmake --install`: writes the desktop entry with the full path of the
# program as installed (the prefix is known only now, `--prefix` may change
# it), then tells the desktop's databases of the new file type and entry, so
# that a double-click on a flume file opens it in Trovalin. A staged install
# (DESTDIR) leaves the databases to the package's own triggers.
#
# Set before: TROVALIN_DESKTOP_SOURCE (this folder), TROVALIN_BINDIR and
# TROVALIN_DATADIR (relative to the prefix).

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(program "${prefix}/${TROVALIN_BINDIR}/trovalin")
set(share "${prefix}/${TROVALIN_DATADIR}")

# Exec quotes the program, as its path may hold blanks: inside the quotes a
# backslash, a double quote, "`" and "$" take a backslash, which the entry's
# own escaping doubles; a "%" is written "%%".
set(quoted "${program}")
string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
string(REPLACE "`" "\\\\`" quoted "${quoted}")
string(REPLACE "$" "\\\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(TROVALIN_EXEC "\"${quoted}\"")

set(entry "$ENV{DESTDIR}${share}/applications/trovalin.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${TROVALIN_DESKTOP_SOURCE}/trovalin.desktop.in" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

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
