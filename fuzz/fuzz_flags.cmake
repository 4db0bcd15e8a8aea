# SPDX-License-Identifier: GPL-2.0-or-later
# With TOVRIN_FUZZ on, every target is built for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; the fuzz targets themselves link libFuzzer's main (fuzz/).
if(TOVRIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TOVRIN_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
