# The compiler and linker flags that dpkg-buildflags gives every Debian package, with all of its
# hardening on (stack protector, _FORTIFY_SOURCE, format checks, read-only relocations, immediate
# binding). The default preset includes this file after project(), so the build that `make
# package` packs is built as Debian builds its own. Nothing happens where dpkg-buildflags is
# missing.
find_program(KIVREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KIVREL_DPKG_BUILDFLAGS)
    return()
endif()

set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run in the source folder: its -ffile-prefix-map takes the folder it runs in.
    execute_process(COMMAND ${KIVREL_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(kivrel_deb_${kind} UNIX_COMMAND "${flags}")
endforeach()
add_compile_options(${kivrel_deb_CPPFLAGS} ${kivrel_deb_CXXFLAGS})
add_link_options(${kivrel_deb_LDFLAGS})
# The lintian check judges only a build made like this one.
set(KIVREL_DEBIAN_BUILD_FLAGS ON)
message(STATUS "Debian build flags: ${kivrel_deb_CPPFLAGS} ${kivrel_deb_CXXFLAGS} ${kivrel_deb_LDFLAGS}")
