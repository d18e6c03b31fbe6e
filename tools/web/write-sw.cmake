# Writes the site's service worker with the list of files to keep and a
# build id taken from their contents, so a new build replaces the cache.
#   cmake -DSITE=<site dir> -DTEMPLATE=<sw.js template> -P write-sw.cmake
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest "")
set(FILES "'./'")
foreach(f IN LISTS files)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND digest "${f} ${h}\n")
  string(APPEND FILES ", './${f}'")
endforeach()
string(SHA256 BUILD "${digest}")
string(SUBSTRING "${BUILD}" 0 16 BUILD)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
