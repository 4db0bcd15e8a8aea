# SPDX-License-Identifier: GPL-2.0-or-later
# Parts of the programs loaded only when first needed: built into one folder of the build tree and
# installed into the package's private folder in the library directory. The programs find them
# through their run path, which names the one or the other.
set(TOVRIN_MODULE_BUILD_DIR ${CMAKE_BINARY_DIR}/modules)
set(TOVRIN_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tovrin-engine)
set(CMAKE_BUILD_RPATH ${TOVRIN_MODULE_BUILD_DIR})
file(RELATIVE_PATH module_dir_from_bin
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TOVRIN_MODULE_INSTALL_DIR})
set(TOVRIN_MODULE_INSTALL_RPATH "$ORIGIN/${module_dir_from_bin}")

function(tovrin_add_module target)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TOVRIN_MODULE_BUILD_DIR})
    install(TARGETS ${target} LIBRARY DESTINATION ${TOVRIN_MODULE_INSTALL_DIR})
endfunction()
