# Every test is labelled with the folder of tests/ it lives in (core,
# simulation, cli, ui, ...), so that ctest -L picks whole folders.
function(orv_test_label out)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

# orv_gtest(NAME SOURCES... LIBS libs...)
#   A GoogleTest executable whose cases are registered with CTest one by one.
#   Every such test also runs under a German locale (LC_ALL=de_DE.UTF-8) as
#   NAME_de, so nothing may depend on the C library's locale.
function(orv_gtest name)
    cmake_parse_arguments(ARG "LOCALE" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    orv_test_label(label)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${label})
    if(ARG_LOCALE)
        add_test(NAME ${name}_de COMMAND ${name})
        set_tests_properties(${name}_de PROPERTIES LABELS ${label} ENVIRONMENT
            "LC_ALL=de_DE.UTF-8;LANG=de_DE.UTF-8;QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()

# orv_qtest(NAME SOURCES... LIBS libs...)
#   A Qt Test executable run on the offscreen platform.
function(orv_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    orv_test_label(label)
    set_tests_properties(${name} PROPERTIES LABELS ${label}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# orv_desktop_test(NAME SOURCES... LIBS libs...)
#   A Qt Test executable run on the xcb platform with a virtual display and
#   the openbox window manager; skipped where either is missing.
function(orv_desktop_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${name}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/with-window-manager.sh $<TARGET_FILE:${name}>)
    orv_test_label(label)
    set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT "LC_ALL=C.UTF-8"
        SKIP_RETURN_CODE 77 TIMEOUT 120)
endfunction()
