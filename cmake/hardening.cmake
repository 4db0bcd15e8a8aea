# SPDX-License-Identifier: GPL-2.0-or-later
# The hardening a Debian package is built with, as dpkg-buildflags gives it with
# hardening=+all: position-independent executables, a stack protector, fortified libc calls,
# format checks, and read-only relocations bound at start. Left out of Debug builds, where
# _FORTIFY_SOURCE has no optimiser to work with, and of the sanitizer and fuzzing builds, whose
# runtimes check the same calls themselves.
if(TOVRIN_SANITIZE OR TOVRIN_FUZZ)
    return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(tovrin_optimised $<NOT:$<CONFIG:Debug>>)
add_compile_options(
    -fstack-protector-strong
    -Wformat
    -Werror=format-security
    -Wdate-time
    "$<${tovrin_optimised}:-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
