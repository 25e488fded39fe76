# The facts that the program, its documents and its tests share, each kept
# in one place: the data files' names (below), the clear colour
# (src/app/window_settings.h) and the keys (src/app/keys.txt). The
# build writes them for C++ as headers in facts/ and for the Python tests as
# facts/pelvarin_facts.json, both in the build folder, and makes every
# document that lists the keys from the one table.

# The four files the program reads, by the paths it opens them by from its
# working directory: the vertex and the fragment shader, then the two images.
set(PELVARIN_DATA_FILES Pelvarin_shader.vs Pelvarin_shader.fs resources/image_icon1.jpg
    resources/image_icon2_w_transparency.png)
list(GET PELVARIN_DATA_FILES 0 PELVARIN_VERTEX_SHADER)
list(GET PELVARIN_DATA_FILES 1 PELVARIN_FRAGMENT_SHADER)
list(GET PELVARIN_DATA_FILES 2 PELVARIN_FIRST_IMAGE)
list(GET PELVARIN_DATA_FILES 3 PELVARIN_SECOND_IMAGE)

set(PELVARIN_FACTS_DIR ${CMAKE_BINARY_DIR}/facts)
set(settings_header ${PROJECT_SOURCE_DIR}/src/app/window_settings.h)
set(key_table ${PROJECT_SOURCE_DIR}/src/app/keys.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${settings_header} ${key_table})

# The look, as the program's header gives it.
file(READ ${settings_header} settings)
if(NOT settings MATCHES "clearColour = {([^}]*)};")
    message(FATAL_ERROR "src/app/window_settings.h gives no 'clearColour = {...};'")
endif()
string(REGEX REPLACE "[fF \t\n]" "" colour "${CMAKE_MATCH_1}")
if(NOT colour MATCHES "^[0-9.]+,[0-9.]+,[0-9.]+,[0-9.]+$")
    message(FATAL_ERROR "src/app/window_settings.h: the clear colour is four numbers, not '${colour}'")
endif()
string(REPLACE "," ", " clear_colour_json "${colour}")

# The keys: each document's form of the table, a line a key.
function(pad text width output)
    string(LENGTH "${text}" length)
    while(length LESS width)
        string(APPEND text " ")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()
file(STRINGS ${key_table} key_lines REGEX "^[^#]")
foreach(line IN LISTS key_lines)
    if(NOT line MATCHES "^([^|]+) \\| (GLFW_KEY_[A-Z0-9_]+) \\| (press|hold) \\| ([^|\"]+)$")
        message(FATAL_ERROR "src/app/keys.txt: '${line}' is not 'key | GLFW_KEY_... | press or hold | what it does'")
    endif()
    set(key "${CMAKE_MATCH_1}")
    set(code "${CMAKE_MATCH_2}")
    set(effect "${CMAKE_MATCH_4}")
    set(held false)
    set(hold_text "")
    set(man_key ".B ${key}")
    if(CMAKE_MATCH_3 STREQUAL "hold")
        set(held true)
        set(hold_text " (hold)")
        set(man_key ".BR ${key} \"${hold_text}\"")
    endif()
    set(label "${key}${hold_text}")
    string(SUBSTRING "${effect}" 0 1 first)
    string(SUBSTRING "${effect}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    pad("${label}" 10 padded)
    string(APPEND PELVARIN_KEYS_MAN ".TP\n${man_key}\n${first}${rest}.\n")
    string(APPEND PELVARIN_KEYS_TEXT "${padded}${effect}\n")
    string(APPEND PELVARIN_KEYS_HELP "  ${padded}${effect}\n")
    string(APPEND PELVARIN_KEYS_METAINFO "      <li><code>${key}</code>${hold_text}: ${effect}</li>\n")
    list(APPEND html "<kbd>${key}</kbd>${hold_text} ${effect}")
    # The page's button for the key sends the place on the keyboard the browser names it by.
    if(code MATCHES "^GLFW_KEY_([A-Z0-9])$")
        set(place "Key${CMAKE_MATCH_1}")
        if(CMAKE_MATCH_1 MATCHES "[0-9]")
            set(place "Digit${CMAKE_MATCH_1}")
        endif()
    elseif(code STREQUAL "GLFW_KEY_ESCAPE")
        set(place "Escape")
    else()
        message(FATAL_ERROR "src/app/keys.txt: the page has no button for ${code}")
    endif()
    string(APPEND PELVARIN_KEYS_BUTTONS "<button data-code=\"${place}\" title=\"${effect}\">${key}</button>")
    list(APPEND json "{\"key\": \"${key}\", \"label\": \"${label}\", \"held\": ${held}, \"effect\": \"${effect}\"}")
    list(APPEND rows "    {\"${key}\", ${code}, ${held}, \"${effect}\"},")
endforeach()
string(STRIP "${PELVARIN_KEYS_MAN}" PELVARIN_KEYS_MAN)
string(STRIP "${PELVARIN_KEYS_TEXT}" PELVARIN_KEYS_TEXT)
string(REGEX REPLACE "\n$" "" PELVARIN_KEYS_HELP "${PELVARIN_KEYS_HELP}")
string(STRIP "${PELVARIN_KEYS_METAINFO}" PELVARIN_KEYS_METAINFO)
list(JOIN html " &middot;\n" PELVARIN_KEYS_HTML)
list(JOIN json ",\n    " keys_json)
list(JOIN rows "\n" key_rows)

list(JOIN PELVARIN_DATA_FILES "\", \"" data_files_json)
file(CONFIGURE OUTPUT ${PELVARIN_FACTS_DIR}/pelvarin_facts.json @ONLY CONTENT [[
{
  "data_files": ["@data_files_json@"],
  "clear_colour": [@clear_colour_json@],
  "keys": [
    @keys_json@
  ]
}
]])
file(CONFIGURE OUTPUT ${PELVARIN_FACTS_DIR}/data_files.h @ONLY CONTENT [[
//  data_files.h
//  The data files the program reads, made by the build from its one list
//  (cmake/facts.cmake).
#pragma once

constexpr const char* vertexShaderPath = "@PELVARIN_VERTEX_SHADER@";
constexpr const char* fragmentShaderPath = "@PELVARIN_FRAGMENT_SHADER@";
constexpr const char* firstImagePath = "@PELVARIN_FIRST_IMAGE@";
constexpr const char* secondImagePath = "@PELVARIN_SECOND_IMAGE@";
]])
file(CONFIGURE OUTPUT ${PELVARIN_FACTS_DIR}/key_table.h @ONLY CONTENT [[
//  key_table.h
//  The keys as src/app/keys.txt lists them, made by the build
//  (cmake/facts.cmake), for the test that holds the keyboard callback to
//  them. Needs GLFW's header first.
#pragma once

struct KeyRow {
    const char* key;
    int code;
    bool held;
    const char* effect;
};

constexpr KeyRow keyTable[] = {
@key_rows@
};
]])

# Installs the data files below `destination` by the paths the program opens them by.
function(pelvarin_install_data_files destination)
    foreach(file IN LISTS PELVARIN_DATA_FILES)
        get_filename_component(folder ${file} DIRECTORY)
        install(FILES ${PROJECT_SOURCE_DIR}/${file} DESTINATION ${destination}/${folder})
    endforeach()
endfunction()
