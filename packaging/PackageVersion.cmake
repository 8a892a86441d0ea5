# The package's version: the product's (the version the programs show) and the build's own key after a
# "+", so that a package built from a later tree upgrades the one installed, never the other way, and
# every one of them the earlier package (2.6.0.4). The key is the time of the tree in UTC, YYYYMMDDhhmmss,
# which every kind of tree has and which orders them all alike (dpkg --compare-versions):
#   a committed tree          2.6.0.4+20261218083000           the time of its last commit
#   with uncommitted changes  2.6.0.4+20261218083000+20261218091512   and the time of the build after it,
#                             above its commit's and below any later commit's, and each build its own
#   a shallow clone           as a committed tree: its commit's time is there, its count of commits is not
#   a tree without git        2.6.0.4+20261218083000           the newest time of its files (git archive
#                             gives them the commit's), so that a changed file makes a later version
# and every one of them above a version of the earlier kind, 2.6.0.4+<count of commits>. VISTREL_BUILD_COUNT,
# given for one configuration only, replaces the key as it stands (the administrator's order).
#
# Included by the build when it is configured (for the changelog that cmake --install puts in place), and
# read by cpack as its project configuration when it makes the package, so that a package made after new
# commits or changes has their key without a new configuration: there it sets the package's version and
# writes the changelog of that version before the files are staged.

# The UTC time of the epoch seconds given, as the version's key.
function(vistrel_utc_key out seconds)
  # TIMESTAMP formats only now (or SOURCE_DATE_EPOCH): the seconds go in through that variable.
  set(had FALSE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(had TRUE)
  endif()
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${seconds}")
  string(TIMESTAMP key "%Y%m%d%H%M%S" UTC)
  if(had)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

function(vistrel_package_version out product source count binary)
  if(count MATCHES "^[0-9]+$")
    set(${out} "${product}+${count}" PARENT_SCOPE)
    return()
  endif()
  find_program(vistrel_git git)
  set(commit "")
  if(vistrel_git)
    execute_process(COMMAND "${vistrel_git}" -C "${source}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    # Only the source tree's own repository: not one that merely holds the tree somewhere below it.
    if(rc EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${source}" here)
    endif()
    if(rc EQUAL 0 AND top STREQUAL here)
      execute_process(COMMAND "${vistrel_git}" -C "${source}" log -1 --format=%ct HEAD
                      OUTPUT_VARIABLE commit RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT rc EQUAL 0 OR NOT commit MATCHES "^[0-9]+$")
        set(commit "")
      endif()
    endif()
  endif()
  if(commit)
    vistrel_utc_key(key ${commit})
    # Changes not committed (tracked files, or new files not ignored): a version of this build's own.
    execute_process(COMMAND "${vistrel_git}" -C "${source}" status --porcelain
                    OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0 OR NOT changes STREQUAL "")
      string(TIMESTAMP now "%Y%m%d%H%M%S" UTC)
      string(APPEND key "+${now}")
    endif()
  else()
    # No git: the newest file of the tree, builds (folders with a CMakeCache.txt) left out.
    set(newest 0)
    find_program(vistrel_find find)
    if(vistrel_find)
      execute_process(COMMAND "${vistrel_find}" "${source}" ( -type d ( -path "${binary}" -o -path "${source}/build*"
                                -o -path "${source}/.git" ) -prune ) -o -type f -printf "%T@\\n"
                      OUTPUT_VARIABLE times ERROR_QUIET)
      string(REGEX REPLACE "\\.[0-9]*" "" times "${times}")
      string(REGEX MATCHALL "[0-9]+" seconds "${times}")
      foreach(t IN LISTS seconds)
        if(t GREATER newest)
          set(newest ${t})
        endif()
      endforeach()
    endif()
    if(newest EQUAL 0)
      string(TIMESTAMP newest "%s" UTC)
    endif()
    vistrel_utc_key(key ${newest})
  endif()
  set(${out} "${product}+${key}" PARENT_SCOPE)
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
                          "${CPACK_VISTREL_BUILD_COUNT}" "${CPACK_VISTREL_BINARY_DIR}")
  set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_PACKAGE_VERSION}")
  vistrel_package_changelog("${CPACK_VISTREL_CHANGELOG_IN}" "${CPACK_VISTREL_CHANGELOG}" "${CPACK_PACKAGE_VERSION}"
                            "${CPACK_VISTREL_GROUP}" "${CPACK_VISTREL_MAINTAINER}" "${CPACK_VISTREL_GZIP}")
endif()
