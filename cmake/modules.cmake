# SPDX-License-Identifier: GPL-2.0-or-later
# Parts of the programs loaded only when first needed: built into one folder of the build tree and
# installed into the package's private folder in the library directory. The programs find them
# through their run path, which names the one or the other.
# On a multiarch system that folder is in the architecture's library directory whatever the
# prefix, as a distribution's build puts it, so a package made from any build holds it there
# (and its maintainer scripts need no ldconfig call for it).
set(TOVRIN_MODULE_BUILD_DIR ${CMAKE_BINARY_DIR}/modules)
set(TOVRIN_MODULE_LIBDIR ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT TOVRIN_MODULE_LIBDIR MATCHES "/${CMAKE_LIBRARY_ARCHITECTURE}$")
    string(APPEND TOVRIN_MODULE_LIBDIR /${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(TOVRIN_MODULE_INSTALL_DIR ${TOVRIN_MODULE_LIBDIR}/tovrin-engine)
set(CMAKE_BUILD_RPATH ${TOVRIN_MODULE_BUILD_DIR})
file(RELATIVE_PATH module_dir_from_bin
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TOVRIN_MODULE_INSTALL_DIR})
set(TOVRIN_MODULE_INSTALL_RPATH "$ORIGIN/${module_dir_from_bin}")

# A program of the kit, installed in bin/ with the run path to the modules and the picture helper:
# every program that plays, checks or exports a quiz may need them.
function(tovrin_install_program target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${TOVRIN_MODULE_INSTALL_RPATH}")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

function(tovrin_add_module target)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TOVRIN_MODULE_BUILD_DIR})
    install(TARGETS ${target} LIBRARY DESTINATION ${TOVRIN_MODULE_INSTALL_DIR})
endfunction()
