# Read by cpack: the packages are for the prefix /usr, and only a build configured
# for it (the `deb` target's, with Debian's build flags) makes them.
if(NOT CPACK_HO_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "this build installs into ${CPACK_HO_INSTALL_PREFIX}; build the Debian packages "
                      "with: cmake --build <build dir> --target deb")
endif()
