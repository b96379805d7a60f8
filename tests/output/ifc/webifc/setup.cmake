# Installs the pinned web-ifc of tests/output/ifc/package-lock.json into the
# build folder (cmake -DSOURCE=... -DDEST=... -DNPM=... -P setup.cmake), once
# per lock file: a second run with the same lock file does nothing.
foreach(file package.json package-lock.json)
  configure_file(${SOURCE}/${file} ${DEST}/${file} COPYONLY)
endforeach()
file(SHA256 ${DEST}/package-lock.json lock_hash)
set(stamp ${DEST}/node_modules/.kelvarn-lock-sha256)
if(EXISTS ${stamp})
  file(READ ${stamp} installed)
  if(installed STREQUAL lock_hash AND EXISTS ${DEST}/node_modules/web-ifc/web-ifc-api-node.js)
    return()
  endif()
endif()
execute_process(COMMAND ${NPM} ci --prefix ${DEST} --no-audit --no-fund --loglevel=error
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci of web-ifc failed (${status}): the IFC reader tests need the npm registry once")
endif()
file(WRITE ${stamp} ${lock_hash})
