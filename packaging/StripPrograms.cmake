# Run by cpack once the package's files are staged: strips the programs as Debian's own
# packages are stripped, the symbols and the compilers' .comment and .note sections; the
# private shared objects (orv-cli's modules) keep the symbols they export.
find_program(strip_program strip REQUIRED)
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${strip_program}" --remove-section=.comment --remove-section=.note "${program}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Cannot strip ${program}")
    endif()
endforeach()
file(GLOB_RECURSE modules "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/*.so")
foreach(module IN LISTS modules)
    execute_process(COMMAND "${strip_program}" --remove-section=.comment --remove-section=.note
                            --strip-unneeded "${module}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Cannot strip ${module}")
    endif()
endforeach()
