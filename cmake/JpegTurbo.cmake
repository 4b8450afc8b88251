# libjpeg-turbo with its SIMD code, built by the cross toolchain from the source tree that
# scripts/install-deps.sh unpacks from Debian's source package. Gives the target jpegturbo
# (the TurboJPEG API, static).
include(ExternalProject)

set(VARNHOLT_JPEG_SOURCE /usr/src/libjpeg-turbo CACHE PATH
    "libjpeg-turbo's source tree (Debian's source package, unpacked by scripts/install-deps.sh)")
if(NOT EXISTS ${VARNHOLT_JPEG_SOURCE}/turbojpeg.h)
  message(FATAL_ERROR "No libjpeg-turbo source in ${VARNHOLT_JPEG_SOURCE}: run scripts/install-deps.sh")
endif()
find_program(VARNHOLT_NASM nasm REQUIRED)

set(jpeg_build ${CMAKE_BINARY_DIR}/third_party/libjpeg-turbo)
set(jpeg_library ${jpeg_build}/libturbojpeg.a)
ExternalProject_Add(libjpeg_turbo_build
  SOURCE_DIR ${VARNHOLT_JPEG_SOURCE}
  BINARY_DIR ${jpeg_build}
  CMAKE_ARGS
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    # Never installed; its default prefix (a Windows path) breaks its package files.
    -DCMAKE_INSTALL_PREFIX=${jpeg_build}/unused-prefix
    -DCMAKE_ASM_NASM_COMPILER=${VARNHOLT_NASM}
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF
    # Without its SIMD code the decoder is no faster than the platform's: fail instead.
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${jpeg_build} --target turbojpeg-static
  BUILD_BYPRODUCTS ${jpeg_library}
  INSTALL_COMMAND ""
  # The source tree is the system's; nothing is fetched or patched.
  DOWNLOAD_COMMAND "" UPDATE_COMMAND "" PATCH_COMMAND "")

add_library(jpegturbo STATIC IMPORTED GLOBAL)
set_target_properties(jpegturbo PROPERTIES IMPORTED_LOCATION ${jpeg_library})
# Only the API's own header: never the whole source tree on the include path.
set(jpeg_include ${CMAKE_BINARY_DIR}/third_party/jpeg-include)
file(MAKE_DIRECTORY ${jpeg_include})
configure_file(${VARNHOLT_JPEG_SOURCE}/turbojpeg.h ${jpeg_include}/turbojpeg.h COPYONLY)
target_include_directories(jpegturbo SYSTEM INTERFACE ${jpeg_include})
add_dependencies(jpegturbo libjpeg_turbo_build)
