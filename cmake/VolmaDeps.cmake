# Debian packages the project builds against (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(nlohmann_json 3 REQUIRED)
# The web views read pages with libxml2's HTML parser.
find_package(LibXml2 REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
# Debian ships cpp-httplib compiled; its pkg-config file carries the defines the library was built with.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_package(GTest REQUIRED)

add_library(volma_asio INTERFACE)
target_include_directories(volma_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(volma_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(volma_asio INTERFACE Threads::Threads)

add_library(volma_httplib INTERFACE)
target_include_directories(volma_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(volma_httplib INTERFACE PkgConfig::CPP_HTTPLIB Threads::Threads)
