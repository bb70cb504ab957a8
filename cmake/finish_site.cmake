# Run by the browser build once everything is in the site folder (cmake -P, SITE and TEMPLATE
# set): writes the service worker, with the site's files and a version made from their contents,
# and a .gz beside each file for servers that send files compressed. Files are rewritten only
# when they changed, so a build with nothing new changes nothing.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "\\.gz$")
list(REMOVE_ITEM files sw.js)
list(SORT files)

set(contents "")
set(listed "'./'")
foreach(name IN LISTS files)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  string(APPEND listed ", './${name}'")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 SCR_SITE_VERSION)
set(SCR_SITE_FILES ${listed})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

foreach(name IN LISTS files ITEMS sw.js)
  set(file ${SITE}/${name})
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND gzip -9 -n -c ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${file}: ${failed}")
    endif()
  endif()
endforeach()
