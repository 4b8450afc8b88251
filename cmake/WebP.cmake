# libwebp's decoder with its SIMD code, built by the cross toolchain from the source tree
# that scripts/install-deps.sh unpacks from Debian's source package. Gives the target
# webpdecoder (static). The benchmarks measure it against the lossless stills' decoder.
include(ExternalProject)

set(VARNHOLT_WEBP_SOURCE /usr/src/libwebp CACHE PATH
    "libwebp's source tree (Debian's source package, unpacked by scripts/install-deps.sh)")
if(NOT EXISTS ${VARNHOLT_WEBP_SOURCE}/src/webp/decode.h)
  message(FATAL_ERROR "No libwebp source in ${VARNHOLT_WEBP_SOURCE}: run scripts/install-deps.sh")
endif()

set(webp_build ${CMAKE_BINARY_DIR}/third_party/libwebp)
set(webp_library ${webp_build}/libwebpdecoder.a)
ExternalProject_Add(libwebp_build
  SOURCE_DIR ${VARNHOLT_WEBP_SOURCE}
  BINARY_DIR ${webp_build}
  CMAKE_ARGS
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${webp_build}/unused-prefix
    -DWEBP_ENABLE_SIMD=ON -DWEBP_USE_THREAD=OFF
    -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF
    -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF
    -DWEBP_BUILD_EXTRAS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${webp_build} --target webpdecoder
  BUILD_BYPRODUCTS ${webp_library}
  INSTALL_COMMAND ""
  DOWNLOAD_COMMAND "" UPDATE_COMMAND "" PATCH_COMMAND "")

add_library(webpdecoder STATIC IMPORTED GLOBAL)
set_target_properties(webpdecoder PROPERTIES IMPORTED_LOCATION ${webp_library})
# Only the decoder's own headers, as webp/<name>.h.
set(webp_include ${CMAKE_BINARY_DIR}/third_party/webp-include)
file(MAKE_DIRECTORY ${webp_include}/webp)
foreach(header decode.h types.h)
  configure_file(${VARNHOLT_WEBP_SOURCE}/src/webp/${header} ${webp_include}/webp/${header} COPYONLY)
endforeach()
target_include_directories(webpdecoder SYSTEM INTERFACE ${webp_include})
add_dependencies(webpdecoder libwebp_build)
