# Third-party libraries, all from Debian packages (scripts/bootstrap installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Protobuf REQUIRED)
find_package(CURL REQUIRED)
find_package(PNG REQUIRED)
find_package(pugixml REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

if(NOT TAVIK_FUZZ)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()

# The Lua C modules are linked from their static archives straight against
# LuaJIT: their pkg-config files would pull in a second Lua runtime.
set(TAVIK_LUA_MODULE_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
add_library(tavik_lua_modules INTERFACE)
target_link_libraries(tavik_lua_modules INTERFACE
  ${TAVIK_LUA_MODULE_DIR}/liblua5.1-cjson.a
  ${TAVIK_LUA_MODULE_DIR}/liblua5.1-lpeg.a
  ${TAVIK_LUA_MODULE_DIR}/liblua5.1-socket.a
  PkgConfig::LUAJIT)

set(TAVIK_PYTHON /usr/bin/python3)
