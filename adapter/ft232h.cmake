# libftdi1 only here: adapter/ft232hzugangecht.cpp is the one file that sees it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBFTDI REQUIRED IMPORTED_TARGET libftdi1)
target_link_libraries(varnok_adapter PRIVATE PkgConfig::LIBFTDI varnok_spur)
