# SPDX-License-Identifier: GPL-2.0-or-later
# AddressSanitizer and UndefinedBehaviorSanitizer for every target, when TOVRIN_SANITIZE is on.
# Any report ends the program with an error, so a finding fails the test that hit it.
if(TOVRIN_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TOVRIN_SANITIZE needs gcc or clang")
    endif()
    set(tovrin_sanitize_flags
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${tovrin_sanitize_flags})
    add_link_options(${tovrin_sanitize_flags})
endif()
