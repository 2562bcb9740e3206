# Copies the data files that exist into the build tree's share/quorvex, the
# layout an install gives (<bin>/../share/quorvex).
file(MAKE_DIRECTORY "${DEST}")
foreach(name vexil.hlp vexil.rc)
  if(EXISTS "${SRC}/${name}")
    file(COPY "${SRC}/${name}" DESTINATION "${DEST}")
  endif()
endforeach()
