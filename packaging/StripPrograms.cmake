# Run by cpack once the package's files are staged: strips the programs as Debian's own
# packages are stripped, the symbols and the compilers' .comment and .note sections.
find_program(strip_program strip REQUIRED)
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${strip_program}" --remove-section=.comment --remove-section=.note "${program}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Cannot strip ${program}")
    endif()
endforeach()
