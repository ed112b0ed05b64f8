# Every library the project links, found once so each folder can name the
# imported targets. The Debian packages that provide them are listed in
# debian-packages.txt.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(OpenGL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(pugixml REQUIRED CONFIG)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile vorbisenc)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc)
pkg_check_modules(PGF REQUIRED IMPORTED_TARGET libpgf)
# Some benchmarks reuse the tests' fixtures, which assert with GoogleTest.
if(K3_BUILD_TESTS OR K3_BUILD_BENCH)
  find_package(GTest REQUIRED)
endif()
if(K3_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
