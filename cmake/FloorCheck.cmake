# The floors of the launcher's libraries, bottom first (README, "Layout"). A library links only libraries on
# floors below its own; the shell, the last floor, is the only one whose libraries may link each other, and
# every ui/ library belongs to it. A test program in tests/<area>/ links nothing above the floor of <area>.
# A new library gets its place here; one missing from the table fails the configure step.
set(QUOR_FLOORS
    "quor_buildconfig quor_utils quor_nbt"
    "quor_filesystem"
    "quor_settings quor_tasks"
    "quor_archive quor_net"
    "quor_accounts quor_services quor_themes quor_versionfiles"
    "quor_meta"
    "quor_components"
    "quor_java quor_platforms"
    "quor_resources quor_worlds quor_servers"
    "quor_instances"
    "quor_modpacks"
    "quor_launch"
    "quor_app quor_shell")

# The floor number of a library, 1 at the bottom; 0 for a name that is none of the launcher's libraries.
function(quor_floor_of library out)
    if(library MATCHES "^quor_ui_")
        list(LENGTH QUOR_FLOORS shell)
        set(${out} ${shell} PARENT_SCOPE)
        return()
    endif()
    set(number 0)
    foreach(floor IN LISTS QUOR_FLOORS)
        math(EXPR number "${number} + 1")
        string(REPLACE " " ";" members "${floor}")
        if(library IN_LIST members)
            set(${out} ${number} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} 0 PARENT_SCOPE)
endfunction()

# The library of the launcher area a path names: the first folder below launcher/ (two below for worlds/nbt and
# ui/), as "quor_<area>"; empty for a path outside launcher/.
function(quor_library_of_area area out)
    if(area MATCHES "^worlds/nbt(/|$)")
        set(${out} quor_nbt PARENT_SCOPE)
    elseif(area MATCHES "^ui/([^/]+)")
        set(${out} quor_ui_${CMAKE_MATCH_1} PARENT_SCOPE)
    elseif(area MATCHES "^([^/]+)/")
        set(${out} quor_${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# Why code of library `user` may not use library `used`, as a message; empty when it may. A test may use the
# libraries of its own area's floor (allow_same).
function(quor_floor_violation user user_floor used allow_same out)
    set(${out} "" PARENT_SCOPE)
    quor_floor_of(${used} used_floor)
    list(LENGTH QUOR_FLOORS shell)
    if(used_floor EQUAL 0 OR used STREQUAL user OR user_floor EQUAL shell)
        return()
    endif()
    if(used_floor LESS user_floor OR (allow_same AND used_floor EQUAL user_floor))
        return()
    endif()
    if(used_floor EQUAL user_floor)
        set(${out} "${user} (floor ${user_floor}) uses ${used} of its own floor" PARENT_SCOPE)
    else()
        set(${out} "${user} (floor ${user_floor}) uses ${used} of floor ${used_floor}, above it" PARENT_SCOPE)
    endif()
endfunction()

function(quor_collect_targets directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        quor_collect_targets("${child}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The links a target names itself: LINK_LIBRARIES of a compiled target, INTERFACE_LINK_LIBRARIES of one
# made of headers only.
function(quor_direct_links target out)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    if(NOT links)
        set(links "")
    endif()
    set(${out} ${links} PARENT_SCOPE)
endfunction()

# Fails the configure step on every link of a launcher library, or of a test program, that breaks the floors.
function(quor_check_floors)
    quor_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    set(problems "")
    foreach(target IN LISTS targets)
        get_target_property(source ${target} SOURCE_DIR)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
        get_target_property(type ${target} TYPE)
        set(allow_same FALSE)
        # Object and utility targets (compiled resources, Qt's helper targets) belong to their library.
        if(relative MATCHES "^launcher(/|$)" AND target MATCHES "^quor_" AND type MATCHES "^(STATIC|SHARED|INTERFACE)_LIBRARY$")
            set(user ${target})
            quor_floor_of(${target} user_floor)
            if(user_floor EQUAL 0)
                list(APPEND problems "${target} has no floor in cmake/FloorCheck.cmake")
                continue()
            endif()
        elseif(relative MATCHES "^tests/(.+)" AND type STREQUAL "EXECUTABLE")
            quor_library_of_area("${CMAKE_MATCH_1}/" user)
            quor_floor_of("${user}" user_floor)
            if(user_floor EQUAL 0)
                continue()
            endif()
            set(allow_same TRUE)
        else()
            continue()
        endif()
        quor_direct_links(${target} links)
        foreach(link IN LISTS links)
            quor_floor_violation(${user} ${user_floor} "${link}" ${allow_same} problem)
            if(problem)
                if(NOT user STREQUAL target)
                    set(problem "the test ${target} of ${problem}")
                endif()
                list(APPEND problems "${problem}")
            endif()
        endforeach()
    endforeach()
    if(problems)
        list(JOIN problems "\n  " listing)
        message(FATAL_ERROR "Links that break the floors of the libraries (README, \"Layout\"):\n  ${listing}")
    endif()
endfunction()
