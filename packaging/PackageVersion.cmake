# The package's version: the product's (the version the programs show) and the build's own count after a
# "+", e.g. 2.6.0.4+812, so that a package built from a newer tree upgrades the one installed, and every
# one of them the earlier package (2.6.0.4). The count is VISTREL_BUILD_COUNT where the build sets it,
# else the commits of the source tree (git rev-list --count HEAD), else 0.
#
# Included by the build when it is configured (for the changelog that cmake --install puts in place), and
# read by cpack as its project configuration when it makes the package, so that a package made after new
# commits has their count without a new configuration: there it sets the package's version and writes the
# changelog of that version before the files are staged.

function(vistrel_package_version out product source count)
  if(NOT count MATCHES "^[0-9]+$")
    set(count 0)
    find_program(vistrel_git git)
    if(vistrel_git)
      execute_process(COMMAND "${vistrel_git}" -C "${source}" rev-list --count HEAD
                      OUTPUT_VARIABLE commits RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(rc EQUAL 0 AND commits MATCHES "^[0-9]+$")
        set(count ${commits})
      endif()
    endif()
  endif()
  set(${out} "${product}+${count}" PARENT_SCOPE)
endfunction()

# The changelog of the version, compressed as Debian's tools do: at most, without the file's name and time.
function(vistrel_package_changelog template out version group maintainer gzip)
  set(PACKAGE_VERSION "${version}")
  set(GROUP "${group}")
  set(MAINTAINER "${maintainer}")
  configure_file("${template}" "${out}" @ONLY)
  execute_process(COMMAND "${gzip}" -9nc "${out}" OUTPUT_FILE "${out}.gz" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(CPACK_VISTREL_PRODUCT_VERSION)
  vistrel_package_version(CPACK_PACKAGE_VERSION "${CPACK_VISTREL_PRODUCT_VERSION}" "${CPACK_VISTREL_SOURCE_DIR}"
                          "${CPACK_VISTREL_BUILD_COUNT}")
  set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_PACKAGE_VERSION}")
  vistrel_package_changelog("${CPACK_VISTREL_CHANGELOG_IN}" "${CPACK_VISTREL_CHANGELOG}" "${CPACK_PACKAGE_VERSION}"
                            "${CPACK_VISTREL_GROUP}" "${CPACK_VISTREL_MAINTAINER}" "${CPACK_VISTREL_GZIP}")
endif()
