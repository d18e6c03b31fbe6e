# Puts the web site together from what the linker and the packer wrote:
# the page (told the size of each file it loads, for its progress bar), the
# game, the manifest, icons, store screenshots and the service worker with
# the hash of every file it keeps and a build id that is the hash of all
# shipped files (the same sources give the same id).
#   cmake -DSITE=<site> -DPAGE=<linker output> -DWEB=<web/> -DSOURCE=<repo> -P write-site.cmake
file(MAKE_DIRECTORY "${SITE}/icons" "${SITE}/screenshots")
foreach(f index.js index.wasm)
  file(COPY_FILE "${PAGE}/${f}" "${SITE}/${f}" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${WEB}/manifest.webmanifest" "${SITE}/manifest.webmanifest" ONLY_IF_DIFFERENT)
foreach(size 32 48 64 128 256 512)
  file(COPY_FILE "${SOURCE}/assets/icon/tuvis-${size}.png" "${SITE}/icons/tuvis-${size}.png" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${SOURCE}/assets/icon/tuvis.svg" "${SITE}/icons/tuvis.svg" ONLY_IF_DIFFERENT)
foreach(shot menu level)
  file(COPY_FILE "${SOURCE}/data/screenshots/${shot}.png" "${SITE}/screenshots/${shot}.png" ONLY_IF_DIFFERENT)
endforeach()

# The page learns how many bytes it loads.
set(sizes "")
foreach(f index.wasm assets.pack.gz assets.pack)
  file(SIZE "${SITE}/${f}" n)
  string(APPEND sizes "\"${f}\":${n},")
endforeach()
string(REGEX REPLACE ",$" "" sizes "${sizes}")
file(READ "${PAGE}/index.html" html)
string(REPLACE "@TUVIS_SIZES@" "{${sizes}}" html "${html}")
file(CONFIGURE OUTPUT "${SITE}/index.html.new" CONTENT "${html}" @ONLY)
file(COPY_FILE "${SITE}/index.html.new" "${SITE}/index.html" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE}/index.html.new")

# What the worker keeps: what a start needs. The rest (the plain packs for
# browsers that cannot unzip, big icons, screenshots) is kept when asked for.
set(kept index.html index.js index.wasm assets.pack.gz art.pack.gz music.pack manifest.webmanifest
  icons/tuvis-32.png)
file(GLOB_RECURSE shipped RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM shipped sw.js)
list(SORT shipped)
set(digest "")
foreach(f IN LISTS shipped)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND digest "${f} ${h}\n")
endforeach()
file(SHA256 "${WEB}/sw.js" h)
string(APPEND digest "sw.js ${h}\n")
string(SHA256 BUILD "${digest}")
string(SUBSTRING "${BUILD}" 0 16 BUILD)
set(FILES "{")
foreach(f IN LISTS kept)
  file(SHA256 "${SITE}/${f}" h)
  if(f STREQUAL "index.html")
    set(f "")
  endif()
  string(APPEND FILES "\n  './${f}': '${h}',")
endforeach()
string(APPEND FILES "\n}")
configure_file("${WEB}/sw.js" "${SITE}/sw.js" @ONLY)
