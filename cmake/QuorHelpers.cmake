# The moc step re-reads a folder only when one of the folder's CMake files changes; a globbed file is not
# one of them, so the list of files is written to a CMake file that the folder includes (file(CONFIGURE)
# rewrites it only when the list changed). Without this an added Q_OBJECT header is never moc'ed in an
# existing build folder.
function(quor_track_globbed_sources name sources)
    list(JOIN sources "\n#   " listing)
    set(listFile "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake")
    file(CONFIGURE OUTPUT "${listFile}" CONTENT "# Files of ${name}:\n#   ${listing}\n")
    include("${listFile}")
endfunction()

# The shell's libraries (app and ui/) link each other, which only static libraries may; they are built
# into the one shared library quor_shell, which programs and tests link in their place.
set(QUOR_SHELL_PATTERN "^quor_(app|ui_.+)$")

# quor_add_library(<name> [LIBS <libraries>...])
# A shared library of every .cpp/.h in the calling folder and its platform/ sub-folder (a part of quor_shell
# for the shell's libraries). Include paths are rooted at launcher/, so code writes #include "utils/Json.h".
function(quor_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.ui" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc"
        "${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/platform/*.h")
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(NOT compiled)
        # An area with headers only (or none yet) still gives its users include paths and libraries.
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/launcher")
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
        return()
    endif()
    if(name MATCHES "${QUOR_SHELL_PATTERN}")
        add_library(${name} STATIC ${sources})
        set_property(GLOBAL APPEND PROPERTY QUOR_SHELL_PARTS ${name})
        foreach(library IN LISTS ARG_LIBS)
            if(NOT library MATCHES "${QUOR_SHELL_PATTERN}")
                set_property(GLOBAL APPEND PROPERTY QUOR_SHELL_USES ${library})
            endif()
        endforeach()
    else()
        add_library(${name} SHARED ${sources})
        install(TARGETS ${name} LIBRARY DESTINATION "${QUOR_INSTALL_LIBDIR}")
    endif()
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/launcher" "${PROJECT_BINARY_DIR}/launcher")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    quor_track_globbed_sources(${name} "${sources}")
endfunction()

# quor_add_shell_library(): quor_shell, every part of the shell whole, once all of them are defined.
function(quor_add_shell_library)
    get_property(parts GLOBAL PROPERTY QUOR_SHELL_PARTS)
    get_property(uses GLOBAL PROPERTY QUOR_SHELL_USES)
    list(REMOVE_DUPLICATES uses)
    set(empty "${PROJECT_BINARY_DIR}/launcher/quor_shell.cpp")
    file(CONFIGURE OUTPUT "${empty}" CONTENT "// The shell's code comes from its parts.\n")
    add_library(quor_shell SHARED "${empty}")
    set(archives "")
    foreach(part IN LISTS parts)
        list(APPEND archives "$<TARGET_FILE:${part}>")
    endforeach()
    # Whole, since nothing in the library itself asks for the parts' code; the plain links after it bring
    # their compiled resources and their order among each other.
    target_link_options(quor_shell PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
    target_link_libraries(quor_shell PRIVATE ${parts} PUBLIC ${uses})
    target_include_directories(quor_shell PUBLIC "${PROJECT_SOURCE_DIR}/launcher" "${PROJECT_BINARY_DIR}/launcher")
    install(TARGETS quor_shell LIBRARY DESTINATION "${QUOR_INSTALL_LIBDIR}")
endfunction()

# The libraries a program names, with the shell's parts replaced by quor_shell.
function(quor_program_libraries out)
    set(libraries "")
    foreach(library IN LISTS ARGN)
        if(library MATCHES "${QUOR_SHELL_PATTERN}")
            set(library quor_shell)
        endif()
        list(APPEND libraries ${library})
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# quor_add_test(<Name> [SOURCES <extra sources>...] [LIBS <libraries>...])
# One Qt Test program from <Name>.cpp in the calling folder, run headless by CTest
# inside a folder of its own that also serves as HOME, XDG base folders and TMPDIR. The folder is emptied
# at every start (RunInFreshFolder.sh), so that a run never finds what an earlier one left.
function(quor_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} "${name}.cpp" ${ARG_SOURCES})
    quor_program_libraries(libraries ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE Qt6::Test quor_testsupport ${libraries})
    if(quor_shell IN_LIST libraries)
        target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/shell/NoTranslationsServer.cpp")
    endif()
    set(work "${CMAKE_CURRENT_BINARY_DIR}/work/${name}")
    # Made here too, for running the program by hand from its folder.
    file(MAKE_DIRECTORY "${work}/home" "${work}/tmp")
    add_test(NAME ${name} COMMAND "${PROJECT_SOURCE_DIR}/cmake/RunInFreshFolder.sh" "${work}" "$<TARGET_FILE:${name}>"
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set(environment "QT_QPA_PLATFORM=offscreen;HOME=${work}/home;XDG_DATA_HOME=${work}/home/.local/share;XDG_CONFIG_HOME=${work}/home/.config;XDG_CACHE_HOME=${work}/home/.cache;TMPDIR=${work}/tmp;QUOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};QUOR_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(QUOR_SANITIZE)
        # libarchive's zip writer leaks a compression state after a failed write; leaks are not checked.
        list(APPEND environment "ASAN_OPTIONS=detect_leaks=0" "UBSAN_OPTIONS=print_stacktrace=1")
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
endfunction()

# quor_add_benchmark(<Name> [SOURCES ...] [LIBS ...]): built with the project, never run by CTest.
function(quor_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} "${name}.cpp" ${ARG_SOURCES})
    quor_program_libraries(libraries ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE Qt6::Test quor_benchsupport ${libraries})
    # Benchmarks talk only to their own loopback servers, never to the build's translations server.
    if(quor_shell IN_LIST libraries)
        target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/shell/NoTranslationsServer.cpp")
    endif()
endfunction()

# quor_test_uses_program_jars(<test>)
# A test program whose application object looks for the program's jars beside itself: the build's
# "jars" folder is linked there, and the jars are built first.
function(quor_test_uses_program_jars name)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink "${PROJECT_BINARY_DIR}/jars" "$<TARGET_FILE_DIR:${name}>/jars")
    add_dependencies(${name} JavaCheck NewLaunch NewLaunchLegacy)
endfunction()
