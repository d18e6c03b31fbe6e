# The browser build (emscripten): the game library without the headless
# driver, and one page in build/<preset>/site that holds the whole game.
# SDL2 and its libraries come from tools/web/build-deps.

# The libraries are built static only; give them their usual names.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

set(TUVIS_SITE ${PROJECT_BINARY_DIR}/site)
set(web ${PROJECT_SOURCE_DIR}/web)
add_executable(tuvis ${PROJECT_SOURCE_DIR}/src/platform/web/web_main.cpp)
set_target_properties(tuvis PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${TUVIS_SITE})
target_link_libraries(tuvis PRIVATE tuvis_web tuvis_warnings)
target_compile_definitions(tuvis PRIVATE TUVIS_VERSION="${PROJECT_VERSION}")
target_link_options(tuvis PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=FS
  # SDL's audio calls these from its inline JS (a file: CMake mangles '$').
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-js-functions.txt
  -lidbfs.js
  --shell-file ${web}/shell.html
  --pre-js ${web}/pre.js
  --preload-file ${PROJECT_SOURCE_DIR}/assets@/assets
  # The page has its own icons; the level format notes are for people.
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/icon"
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/levels/FORMAT.md"
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/fonts/README.md")
set_property(TARGET tuvis APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js)
file(GLOB_RECURSE TUVIS_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET tuvis APPEND PROPERTY LINK_DEPENDS ${TUVIS_ASSET_FILES})

# The rest of the site: manifest, icons and the service worker that lists
# every file of this build.
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/manifest.webmanifest ${TUVIS_SITE}/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TUVIS_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-32.png ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-48.png
    ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-64.png ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-128.png
    ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-256.png ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-512.png
    ${PROJECT_SOURCE_DIR}/assets/icon/tuvis.svg ${TUVIS_SITE}/icons/
  COMMAND ${CMAKE_COMMAND} -DSITE=${TUVIS_SITE} -DTEMPLATE=${web}/sw.js
    -P ${PROJECT_SOURCE_DIR}/tools/web/write-sw.cmake
  DEPENDS tuvis
  COMMENT "Web site in ${TUVIS_SITE}")
