# Debian's build flags (dpkg-buildflags, every hardening feature on: stack protector,
# fortified functions, full RELRO, bind now), added to the compiler and linker flags.
# The package build (the `deb` target) turns this on.
find_program(HO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${HO_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE ho_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_C_FLAGS " ${ho_CPPFLAGS} ${ho_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${ho_CPPFLAGS} ${ho_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ho_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ho_LDFLAGS}")
message(STATUS "Debian build flags: ${ho_CPPFLAGS} ${ho_CXXFLAGS} ${ho_LDFLAGS}")
