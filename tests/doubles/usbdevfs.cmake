# Tests and the benchmark that put emulated USB boards under the real libusb:
# umockdev's library, and its preload library linked in so that no wrapper
# has to start them.
if(NOT TARGET varnok_usbdevfs)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(UMOCKDEV REQUIRED IMPORTED_TARGET umockdev-1.0)
    add_library(varnok_usbdevfs INTERFACE)
    target_link_libraries(varnok_usbdevfs INTERFACE PkgConfig::UMOCKDEV
        "-Wl,--push-state,--no-as-needed" umockdev-preload "-Wl,--pop-state")
endif()
