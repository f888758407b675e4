find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(tsl-ordered-map REQUIRED)
find_package(utf8cpp REQUIRED)

find_package(CURL REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(Gles REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(Sdl REQUIRED IMPORTED_TARGET sdl2 SDL2_image)
# Debian's CMake package for libzip names programs that it does not ship.
pkg_check_modules(Zip REQUIRED IMPORTED_TARGET libzip)
# minizip writes the archives of ZipHelper, because libzip refuses the extra field that names an entry in UTF-8. Its
# headers are included as <minizip/zip.h>, for its folder holds a zip.h of the same name as libzip's, so only its
# library is linked.
pkg_check_modules(Minizip REQUIRED minizip)

# The build copies it into the packaged files as Fonts/default.ttc.
find_file(QEL_DEFAULT_FONT wqy-microhei.ttc PATHS /usr/share/fonts/truetype/wqy REQUIRED)

pkg_check_modules(Httplib REQUIRED IMPORTED_TARGET cpp-httplib)
