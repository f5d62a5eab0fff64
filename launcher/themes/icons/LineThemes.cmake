# The eight line themes over the legacy set: one set of shapes (lines/<name>.svg.in), drawn in each theme's
# colour and stroke. A name a theme leaves out comes from the legacy theme it inherits.

set(quor_line_icons
    about accounts appearance bug cat centralmods checkupdate copy coremods custom-commands datapacks delete
    export externaltools help instance-settings java language launch launcher loadermods log new news noaccount
    notes proxy refresh rename resourcepacks screenshot-placeholder screenshots server settings shaderpacks
    shortcut star status-bad status-good status-linked status-locked status-running status-yellow tag
    unknown_server viewfolder worlds)
set(quor_breeze_icons ${quor_line_icons})
list(REMOVE_ITEM quor_breeze_icons screenshot-placeholder unknown_server)
set(quor_simple_icons ${quor_breeze_icons})
list(REMOVE_ITEM quor_simple_icons centralmods proxy tag)

# The coloured theme fills each shape with its own colour.
set(quor_icon_accents
    about "#3b82c4"
    accounts "#4caf50"
    appearance "#ffb74d"
    bug "#e57373"
    cat "#ffa726"
    centralmods "#7986cb"
    checkupdate "#26a69a"
    copy "#90caf9"
    coremods "#8d6e63"
    custom-commands "#b0bec5"
    datapacks "#aed581"
    delete "#ef5350"
    export "#4fc3f7"
    externaltools "#90a4ae"
    help "#ab47bc"
    instance-settings "#ffca28"
    java "#e07a3f"
    language "#42a5f5"
    launch "#66bb6a"
    launcher "#4dd0e1"
    loadermods "#ba68c8"
    log "#fff59d"
    new "#81c784"
    news "#bcaaa4"
    noaccount "#bdbdbd"
    notes "#ffe082"
    proxy "#4db6ac"
    refresh "#4fc3f7"
    rename "#ffb300"
    resourcepacks "#80cbc4"
    screenshot-placeholder "#e0e0e0"
    screenshots "#78909c"
    server "#90a4ae"
    settings "#9e9e9e"
    shaderpacks "#ffd54f"
    shortcut "#4fc3f7"
    star "#ffca28"
    status-bad "#e53935"
    status-good "#43a047"
    status-linked "#4fc3f7"
    status-locked "#ffb300"
    status-running "#43a047"
    status-yellow "#fdd835"
    tag "#f06292"
    unknown_server "#b0bec5"
    viewfolder "#ffca28"
    worlds "#66bb6a"
)

# quor_line_theme(<theme> <names> <line colour> <stroke width> <cap> <join> <accent colour or "own"> <accent opacity>
#                 [<halo colour> <halo opacity> <halo width>])
# Writes the theme's pictures into the build folder and appends them to quor_line_icon_files. A halo is a wider
# copy of the lines beneath the whole picture: outside the filled shapes it outlines dark lines on a dark
# window, and on a light one it does not show.
function(quor_line_theme theme names LINE WIDTH CAP JOIN accent ACCENT_OPACITY)
    set(HALO ${ARGV8})
    set(HALO_OPACITY ${ARGV9})
    set(HALO_WIDTH ${ARGV10})
    set(files)
    foreach(name IN LISTS ${names})
        if(accent STREQUAL "own")
            list(FIND quor_icon_accents ${name} at)
            math(EXPR at "${at} + 1")
            list(GET quor_icon_accents ${at} ACCENT)
        else()
            set(ACCENT ${accent})
        endif()
        set(template "${CMAKE_CURRENT_SOURCE_DIR}/icons/lines/${name}.svg.in")
        set(target "${CMAKE_CURRENT_BINARY_DIR}/icons/${theme}/scalable/${name}.svg")
        if(HALO)
            quor_line_halo("${template}" "${target}")
        else()
            configure_file("${template}" "${target}" @ONLY)
        endif()
        list(APPEND files "${target}")
    endforeach()
    set(quor_line_icon_files ${quor_line_icon_files} ${files} PARENT_SCOPE)
endfunction()

# The template with its halo inserted after the opening line, written with the caller's colours.
function(quor_line_halo template target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${template}")
    file(STRINGS "${template}" lines)
    set(halo)
    foreach(line IN LISTS lines)
        if(line MATCHES "^<g fill=\"none\" stroke=\"@LINE@\"")
            string(REPLACE "stroke=\"@LINE@\" stroke-width=\"@WIDTH@\""
                "stroke=\"@HALO@\" stroke-opacity=\"@HALO_OPACITY@\" stroke-width=\"@HALO_WIDTH@\"" line "${line}")
            string(APPEND halo "${line}\n")
        endif()
    endforeach()
    file(READ "${template}" content)
    string(FIND "${content}" "\n" opening)
    math(EXPR body "${opening} + 1")
    string(SUBSTRING "${content}" 0 ${body} head)
    string(SUBSTRING "${content}" ${body} -1 tail)
    file(CONFIGURE OUTPUT "${target}" CONTENT "${head}${halo}${tail}" @ONLY)
endfunction()

set(quor_line_icon_files)
quor_line_theme(sv_colored quor_simple_icons "#263238" 2 round round own 1 "#ffffff" 0.75 3.6)
quor_line_theme(sv_dark quor_simple_icons "#212121" 2 round round "#212121" 0.2)
quor_line_theme(sv_light quor_simple_icons "#f5f5f5" 2 round round "#f5f5f5" 0.25)
quor_line_theme(sv_blue quor_simple_icons "#1565c0" 2 round round "#1565c0" 0.2)
quor_line_theme(breeze_light quor_breeze_icons "#232629" 1.5 square miter "#232629" 0.12)
quor_line_theme(breeze_dark quor_breeze_icons "#eff0f1" 1.5 square miter "#eff0f1" 0.15)
quor_line_theme(flat quor_line_icons "#202124" 2.2 butt miter "#202124" 0.38)
quor_line_theme(flat_white quor_line_icons "#ffffff" 2.2 butt miter "#ffffff" 0.38)
