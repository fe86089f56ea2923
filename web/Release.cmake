# The browser build's release: every link of the program is a new one. Run with cmake -P:
#   -DSTEP=new -DRELEASE_FILE=<file>: a new release id in RELEASE_FILE (before the link, which packs it
#     into salvo.data as /release).
#   -DSTEP=stamp -DRELEASE_FILE=<file> -DSOURCE=<web/> -DOUT=<build folder>: the page and the offline
#     copy's script with the id written in, and the id at the end of salvo.js, so the page can tell
#     that its program and data are of its own release (a mix of two never starts). -DPYTHON=<python3>
#     writes the emblem of the page's loading screen into the page (base64), so it is in the first paint.
if(STEP STREQUAL "new")
  string(TIMESTAMP stamp "%Y%m%d%H%M%S" UTC)
  string(RANDOM LENGTH 6 ALPHABET 0123456789abcdef salt)
  file(WRITE ${RELEASE_FILE} "${stamp}${salt}")
elseif(STEP STREQUAL "stamp")
  file(READ ${RELEASE_FILE} SALVO_RELEASE)
  execute_process(COMMAND ${PYTHON} -c "import base64, sys; sys.stdout.write(base64.b64encode(open(sys.argv[1], 'rb').read()).decode())"
    ${SOURCE}/icons/cover-emblem.png OUTPUT_VARIABLE SALVO_COVER_EMBLEM RESULT_VARIABLE failed)
  if(failed OR SALVO_COVER_EMBLEM STREQUAL "")
    message(FATAL_ERROR "Release.cmake: the loading screen's emblem (icons/cover-emblem.png) could not be read")
  endif()
  foreach(file index.html offline.js)
    configure_file(${SOURCE}/${file} ${OUT}/${file} @ONLY)
  endforeach()
  file(COPY ${SOURCE}/manifest.json ${SOURCE}/icons DESTINATION ${OUT})
  file(READ ${OUT}/salvo.js script)
  string(FIND "${script}" "\nvar salvoScriptRelease=" stamped)
  if(stamped EQUAL -1)
    file(APPEND ${OUT}/salvo.js "\nvar salvoScriptRelease=\"${SALVO_RELEASE}\";\n")
  endif()
else()
  message(FATAL_ERROR "Release.cmake: STEP is new or stamp")
endif()
