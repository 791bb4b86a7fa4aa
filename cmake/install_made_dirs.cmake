# Run at install time, before anything is copied: writes down which of the install's
# folders do not exist yet under the prefix, so the uninstall target removes those
# (once empty) and no folder that was there before.
# Expects HO_INSTALL_FOLDERS (relative to the prefix) and HO_MADE_DIRS_FILE.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()  # a staging root (the package build): nothing to uninstall later
endif()
set(made)
if(EXISTS "${HO_MADE_DIRS_FILE}")
  file(STRINGS "${HO_MADE_DIRS_FILE}" made)
endif()
foreach(rel IN LISTS HO_INSTALL_FOLDERS)
  set(dir "${CMAKE_INSTALL_PREFIX}/${rel}")
  set(top "")
  while(NOT EXISTS "${dir}" AND NOT dir STREQUAL CMAKE_INSTALL_PREFIX)
    set(top "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  if(top)
    list(APPEND made "${top}")
  endif()
  if(NOT EXISTS "${CMAKE_INSTALL_PREFIX}")
    list(APPEND made "${CMAKE_INSTALL_PREFIX}")
  endif()
endforeach()
list(REMOVE_DUPLICATES made)
string(REPLACE ";" "\n" lines "${made}")
file(WRITE "${HO_MADE_DIRS_FILE}" "${lines}\n")
