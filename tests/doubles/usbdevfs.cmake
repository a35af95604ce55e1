# The emulated kernel side of USB boards under umockdev, for the tests and the
# benchmark. Each binary that links it carries umockdev's preload library in
# itself, so it runs without umockdev-wrapper and ASan's runtime still comes
# first.
if(NOT TARGET varnok_usbdevfs)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(UMOCKDEV REQUIRED IMPORTED_TARGET umockdev-1.0)
    # The headers' package does not bring it; without it the link fails late.
    find_library(VARNOK_UMOCKDEV_PRELOAD umockdev-preload)
    if(NOT VARNOK_UMOCKDEV_PRELOAD)
        message(FATAL_ERROR "libumockdev-preload.so is missing (Debian: apt-get install umockdev)")
    endif()
    add_library(varnok_usbdevfs STATIC ${CMAKE_CURRENT_LIST_DIR}/usbdevfsbusse.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/usbdevfsbusse.h
                                       ${CMAKE_CURRENT_LIST_DIR}/usbdevfsboard.h)
    target_include_directories(varnok_usbdevfs PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(varnok_usbdevfs PUBLIC varnok_bus PkgConfig::UMOCKDEV)
    target_link_options(varnok_usbdevfs INTERFACE "LINKER:--push-state,--no-as-needed" -lumockdev-preload
                        "LINKER:--pop-state")
endif()
