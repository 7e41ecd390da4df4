# Finds every third-party library and wraps them in one interface target, halvik::thirdparty,
# linked only by the engine layer. Headers come in as system includes.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(halvik_recast INTERFACE)
target_include_directories(halvik_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(halvik_recast INTERFACE
  ${RECAST_DebugUtils_LIBRARY} ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY}
  ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(SDL2 REQUIRED CONFIG)
find_package(OpenGL REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

add_library(halvik_thirdparty INTERFACE)
target_link_libraries(halvik_thirdparty INTERFACE
  PkgConfig::BULLET halvik_recast SQLite::SQLite3 nlohmann_json::nlohmann_json
  PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL Threads::Threads ${CMAKE_DL_LIBS})
# Mark every third-party include directory as a system one so -Werror never trips on them.
get_target_property(_bullet_inc PkgConfig::BULLET INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(_imgui_inc PkgConfig::IMGUI INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(halvik_thirdparty SYSTEM INTERFACE ${_bullet_inc} ${_imgui_inc})
add_library(halvik::thirdparty ALIAS halvik_thirdparty)
