# libspng over zlib, the decoder of the lossless stills: libspng built by the cross
# toolchain from the source tree that scripts/install-deps.sh unpacks from Debian's source
# package, zlib from Debian's package for the cross toolchain (libz-mingw-w64-dev). Gives
# the target spng (static, zlib with it).
include(ExternalProject)

set(VARNHOLT_SPNG_SOURCE /usr/src/libspng CACHE PATH
    "libspng's source tree (Debian's source package, unpacked by scripts/install-deps.sh)")
if(NOT EXISTS ${VARNHOLT_SPNG_SOURCE}/spng/spng.h)
  message(FATAL_ERROR "No libspng source in ${VARNHOLT_SPNG_SOURCE}: run scripts/install-deps.sh")
endif()
# The static zlib, so that nothing but the executable need be shipped.
find_library(VARNHOLT_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(VARNHOLT_ZLIB_INCLUDE zlib.h REQUIRED)

set(spng_build ${CMAKE_BINARY_DIR}/third_party/libspng)
set(spng_library ${spng_build}/libspng_static.a)
ExternalProject_Add(libspng_build
  SOURCE_DIR ${VARNHOLT_SPNG_SOURCE}
  BINARY_DIR ${spng_build}
  CMAKE_ARGS
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${spng_build}/unused-prefix
    # Its static block names the shared target, which must so exist; only the static
    # library is built.
    -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF -DENABLE_OPT=ON
    -DZLIB_LIBRARY=${VARNHOLT_ZLIB_STATIC} -DZLIB_INCLUDE_DIR=${VARNHOLT_ZLIB_INCLUDE}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${spng_build} --target spng_static
  BUILD_BYPRODUCTS ${spng_library}
  INSTALL_COMMAND ""
  # The source tree is the system's; nothing is fetched or patched.
  DOWNLOAD_COMMAND "" UPDATE_COMMAND "" PATCH_COMMAND "")

add_library(spng STATIC IMPORTED GLOBAL)
set_target_properties(spng PROPERTIES IMPORTED_LOCATION ${spng_library})
# Only the API's own header: never the whole source tree (or all of the cross
# toolchain's include folder) on the include path.
set(spng_include ${CMAKE_BINARY_DIR}/third_party/spng-include)
file(MAKE_DIRECTORY ${spng_include})
configure_file(${VARNHOLT_SPNG_SOURCE}/spng/spng.h ${spng_include}/spng.h COPYONLY)
target_include_directories(spng SYSTEM INTERFACE ${spng_include})
target_compile_definitions(spng INTERFACE SPNG_STATIC)
target_link_libraries(spng INTERFACE ${VARNHOLT_ZLIB_STATIC})
add_dependencies(spng libspng_build)
