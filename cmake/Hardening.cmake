# Debian's hardening flags (dpkg-buildflags, with bindnow): fortified library calls, stack
# protection, format checks, read-only relocations bound at start. On by default, so that the
# programs the tests and the package try are the programs users get; off under the
# sanitizers and the fuzz build, which bring their own instrumentation.
option(ORV_HARDENING "Build with Debian's hardening flags" ON)
if(ORV_HARDENING AND NOT ORV_SANITIZE AND NOT ORV_TSAN AND NOT ORV_FUZZ)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
                                    ${DPKG_BUILDFLAGS} --get ${kind}
                            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            set(hardening_${kind})
            # Only the hardening: the optimisation and debug levels stay the build type's.
            foreach(flag IN LISTS flags)
                if(flag MATCHES "^(-D_FORTIFY_SOURCE=|-fstack-protector|-fstack-clash|-fcf-protection|-Wformat|-Werror=format-security|-Wl,-z,)")
                    list(APPEND hardening_${kind} ${flag})
                endif()
            endforeach()
        endforeach()
    else()
        set(hardening_CPPFLAGS -D_FORTIFY_SOURCE=2)
        set(hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
        set(hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)
    endif()
    # Fortification needs the optimiser, which a Debug build goes without.
    foreach(flag IN LISTS hardening_CPPFLAGS)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    endforeach()
    add_compile_options(${hardening_CXXFLAGS})
    add_link_options(${hardening_LDFLAGS})
    message(STATUS "Hardening: ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} ${hardening_LDFLAGS}")
endif()
