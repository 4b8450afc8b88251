# Each library sees only the folders of the layers it links: a folder is exposed under
# a root of its own in the build tree (layers/<target>/<folder>, a link to the source),
# so "cef/runtime/page/PageSession.h" is found only by the libraries that link the page
# layer, and an include that climbs the layers fails to compile.

# varnholt_expose_folder(target folder): target's sources and its dependants include
# folder's headers by their path from the project's root.
function(varnholt_expose_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# varnholt_expose_headers(target folder scope): only the headers directly in folder, not its
# sub-folders (the interface layer's folder also holds the runtime that implements it).
function(varnholt_expose_headers target folder scope)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  foreach(header ${headers})
    if(NOT IS_SYMLINK ${root}/${folder}/${header})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
