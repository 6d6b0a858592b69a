# Run at install time, before anything is installed: makes each missing folder of the
# install, parents first, with mode 755 whatever the installer's umask (under umask 077 or
# 002 CMake would make them 700 or 775, which other users cannot enter, or a package must
# not ship). Folders that exist are left as they are.
#
# Expects glorpak_install_folders: the folders, relative to the prefix or absolute.

foreach(folder IN LISTS glorpak_install_folders)
  if(IS_ABSOLUTE "${folder}")
    set(full "$ENV{DESTDIR}${folder}")
  else()
    set(full "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  set(missing "")
  while(NOT EXISTS "${full}" AND NOT full STREQUAL "")
    list(PREPEND missing "${full}")
    get_filename_component(parent "${full}" DIRECTORY)
    if(parent STREQUAL full)
      break()
    endif()
    set(full "${parent}")
  endwhile()
  foreach(path IN LISTS missing)
    file(MAKE_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
endforeach()
