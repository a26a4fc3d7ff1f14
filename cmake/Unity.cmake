# Files left out of their library's unity batches (ORV_UNITY): each has a file-local helper
# (an anonymous-namespace constant or function, or a type a record of its own uses) whose
# name another file of the same library also defines, so the two cannot share a unit. Such a
# file is compiled alone, as without ORV_UNITY. Renaming the helper instead brings the file
# back into the batches; a new file whose local name clashes joins this list (the compiler
# names the clash: "redefinition of", "conflicting declaration", "is ambiguous", or
# -Wsubobject-linkage for a file-local type held by a named record).
#
# Read after every folder has been added: the properties are set in the folder that made the
# library.
set(ORV_UNITY_SKIP
    # Colour and angle constants and sprite look-ups each file defines for itself.
    game_ui                     game/ui/DashboardLayout.cpp
    game_ui                     game/ui/MenuButton.cpp
    game_ui                     game/ui/MenuDialog.cpp
    game_ui                     game/ui/MenuStatic.cpp
    game_ui                     game/ui/SimpleControls.cpp
    game_level                  game/level/HotelUnitUpdate.cpp
    game_level                  game/level/LevelPointerInput.cpp
    # Each keeps its own set of "said once" bits.
    game_gamescreen             game/gamescreen/HotelGameMenu.cpp
    game_gamescreen             game/gamescreen/HotelGamePart.cpp
)

function(orv_apply_unity_skips)
    if(NOT ORV_UNITY)
        return()
    endif()
    set(list ${ORV_UNITY_SKIP})
    list(LENGTH list n)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET list ${i} target)
        list(GET list ${j} file)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "ORV_UNITY_SKIP names ${target}, which is no target")
        endif()
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
            message(FATAL_ERROR "ORV_UNITY_SKIP names ${file}, which does not exist (remove its line)")
        endif()
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()
