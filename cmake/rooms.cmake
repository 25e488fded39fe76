# The rooms table: each room of src/, and the executable above them, with
# what it holds and the rooms its code may include, written once here by
# the calls that make and link them. The build writes it to rooms.json in
# the build tree, against which the tests in tests/rooms/ check every row's
# compile command, every room library's symbols and docs/layout.md's table.
#
# A room is one library per folder of src/. Its headers are reached through
# a folder in the build tree that holds that room alone (rooms/ROOM/ROOM, a
# link to src/ROOM), so `#include "scene/mesh.h"` compiles only where the
# scene room is linked. A room links the rooms it may include, privately,
# but for those its own headers include (SHOWS), which its includers may
# include too.

set(PELVARIN_ROOMS_TABLE ${CMAKE_BINARY_DIR}/rooms.json)

# The row of TARGET in the table, and its links to the rooms it may include;
# ROOM names the room whose library TARGET is.
function(pelvarin_room_row target path holds)
    cmake_parse_arguments(PARSE_ARGV 3 row "" "ROOM" "INCLUDES;SHOWS")
    set(included)
    foreach(room IN LISTS row_INCLUDES)
        if(NOT TARGET pelvarin_${room})
            message(FATAL_ERROR "${target} includes ${room}, which is not made yet: rooms are "
                "made from the bottom of the house up")
        endif()
        if(room IN_LIST row_SHOWS)
            target_link_libraries(${target} PUBLIC pelvarin_${room})
        else()
            target_link_libraries(${target} PRIVATE pelvarin_${room})
        endif()
        list(APPEND included "\"${room}\"")
    endforeach()
    set(shown)
    foreach(room IN LISTS row_SHOWS)
        if(NOT room IN_LIST row_INCLUDES)
            message(FATAL_ERROR "${target} shows ${room}, which it does not include")
        endif()
        list(APPEND shown "\"${room}\"")
    endforeach()
    list(JOIN included ", " included)
    list(JOIN shown ", " shown)
    if(row_ROOM)
        set(room "\"${row_ROOM}\"")
    else()
        set(room null)
    endif()
    string(REPLACE "\"" "\\\"" holds "${holds}")
    set_property(GLOBAL APPEND PROPERTY PELVARIN_ROOM_ROWS
        "{\"target\": \"${target}\", \"room\": ${room}, \"path\": \"${path}\", \"holds\": \"${holds}\", \"includes\": [${included}], \"shows\": [${shown}]}")
endfunction()

# pelvarin_room(ROOM "what it holds" [INCLUDES rooms...] [SHOWS rooms...] SOURCES files...)
function(pelvarin_room room holds)
    cmake_parse_arguments(PARSE_ARGV 2 room "" "" "INCLUDES;SHOWS;SOURCES")
    add_library(pelvarin_${room} STATIC ${room_SOURCES})
    set(root ${CMAKE_BINARY_DIR}/rooms/${room})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${room} ${root}/${room} SYMBOLIC)
    target_include_directories(pelvarin_${room} PUBLIC ${root})
    pelvarin_warnings(pelvarin_${room})
    pelvarin_room_row(pelvarin_${room} src/${room}/ "${holds}" ROOM ${room}
        INCLUDES ${room_INCLUDES} SHOWS ${room_SHOWS})
    set_property(GLOBAL APPEND PROPERTY PELVARIN_ROOM_LIBRARIES pelvarin_${room})
endfunction()

# Links TARGET, which stands above every room (a test, a benchmark, a fuzz
# target), with each room from the top down, so that each is named once on
# its link line, and with the loader and GLFW beneath them.
function(pelvarin_link_every_room target scope)
    get_property(rooms GLOBAL PROPERTY PELVARIN_ROOM_LIBRARIES)
    list(REVERSE rooms)
    target_link_libraries(${target} ${scope} ${rooms} glad glfw)
endfunction()

# Once every row is in.
function(pelvarin_write_rooms_table)
    get_property(rows GLOBAL PROPERTY PELVARIN_ROOM_ROWS)
    list(JOIN rows ",\n " rows)
    file(CONFIGURE OUTPUT ${PELVARIN_ROOMS_TABLE} CONTENT "[${rows}]\n" @ONLY)
endfunction()
