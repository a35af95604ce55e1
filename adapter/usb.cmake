# libusb only here: adapter/usbecht.cpp is the one file that sees it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
target_link_libraries(varnok_adapter PRIVATE PkgConfig::LIBUSB varnok_spur)
