# What `cmake --install` puts on a site, and the Debian package of both programs (`cpack -G DEB`, or the
# `package` target). Vistrel goes to its program folder under the prefix with what it looks for there at
# start (the splash picture and the language libraries), its desktop entry and icons; the relay, the
# metadata element that it loads (GST_PLUGIN_PATH is its own folder) and an empty feed list go to the
# folder GStreamer of the root folder (cmake/RootDir.cmake), the relay's systemd unit and the rule that
# lets the site's operators restart it go under the prefix. Nothing goes outside the prefix (and DESTDIR)
# unless VISTREL_ROOT_DIR names a root folder elsewhere. The stand-ins, test peers and benchmarks have no
# install rules.
set(vistrel_package qvs-vistrel)
set(vistrel_program_dir lib/${vistrel_package})
# The site's operators: the system group that the package makes, which owns the root folder. Vistrel's
# documents take it when it exists (vistrel/model/DocAccess.h names it too).
set(vistrel_group quorvel)
set(vistrel_unit KavraRTSPServer.service)
# For the files written from templates: the polkit rule and the maintainer scripts.
set(GROUP ${vistrel_group})
set(UNIT ${vistrel_unit})
set(vistrel_pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(vistrel_pkg_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${vistrel_pkg_out})
set(VISTREL_PACKAGE_MAINTAINER "Orvane <support@orvane.example>" CACHE STRING
    "Maintainer field of the Debian package (name <address>)")
# A key given by hand (-DVISTREL_BUILD_COUNT=N) serves this configuration only: kept in the cache, it
# would give every later build from a newer tree the same version.
set(vistrel_build_count "")
if(DEFINED CACHE{VISTREL_BUILD_COUNT})
  set(vistrel_build_count "$CACHE{VISTREL_BUILD_COUNT}")
  unset(VISTREL_BUILD_COUNT CACHE)
endif()
if(NOT vistrel_build_count MATCHES "^([0-9]+)?$")
  message(FATAL_ERROR "VISTREL_BUILD_COUNT is \"${vistrel_build_count}\": give a number, the key after the \"+\" "
                      "of the package's version")
endif()
include(${vistrel_pkg_src}/PackageVersion.cmake)

# The package's configuration gives what the operators share their rights with it.
install(TARGETS qvs-site-rights RUNTIME DESTINATION ${vistrel_program_dir})

if(TARGET vistrel)
  set(vistrel_lang_enu "${vistrel_pkg_out}/QVS Vistrel - ENU.dll")
  add_custom_command(
    OUTPUT ${vistrel_lang_enu}
    COMMAND ${CMAKE_COMMAND} -DSTRINGS=${PROJECT_SOURCE_DIR}/vistrel/res/strings.tsv -DVERSION=${PROJECT_VERSION}
            -DOUT=${vistrel_lang_enu} -P ${vistrel_pkg_src}/LangLibrary.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/vistrel/res/strings.tsv ${vistrel_pkg_src}/LangLibrary.cmake
    COMMENT "Writing the English language library"
    VERBATIM)
  add_custom_target(vistrel_lang_libraries ALL DEPENDS ${vistrel_lang_enu})

  install(TARGETS vistrel RUNTIME DESTINATION ${vistrel_program_dir})
  install(FILES ${vistrel_pkg_src}/Splash.jpg ${vistrel_lang_enu} DESTINATION ${vistrel_program_dir})
  # Where an administrator installs the companion programs: root's, so that they run as every operator.
  install(DIRECTORY DESTINATION ${vistrel_program_dir}/companions)
  # The entry names the program by its absolute path, which depends on the prefix of this install.
  install(CODE "
    include(\"${vistrel_pkg_src}/DesktopEntry.cmake\")
    vistrel_desktop_entry(\"\${CMAKE_INSTALL_PREFIX}/${vistrel_program_dir}/QVS Vistrel\"
                          \"${vistrel_pkg_src}/${vistrel_package}.desktop.in\" \"${vistrel_pkg_out}/${vistrel_package}.desktop\")
  ")
  install(FILES ${vistrel_pkg_out}/${vistrel_package}.desktop DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/vistrel/res/images/128_vistrel.png DESTINATION share/icons/hicolor/32x32/apps
          RENAME ${vistrel_package}.png)
  install(FILES ${vistrel_pkg_src}/${vistrel_package}-128.png DESTINATION share/icons/hicolor/128x128/apps
          RENAME ${vistrel_package}.png)
endif()

if(TARGET KavraRTSPServer)
  # The relay's folder, chosen when the install runs: the root set at configure time, else the system's
  # root for the prefix /usr and opt/Orvane/Quorvel under any other prefix. Relative to the prefix, so
  # that the install rules add DESTDIR and the prefix as for every other file.
  if(vistrel_root)
    set(vistrel_relay_dest "${vistrel_root}/GStreamer")
    if(vistrel_root STREQUAL "/")
      set(vistrel_relay_dest /GStreamer)
    endif()
    install(CODE "set(vistrel_relay_dir \"${vistrel_relay_dest}\")")
  else()
    string(REGEX REPLACE "^/" "" vistrel_system_rel "${vistrel_system_root}")
    set(vistrel_relay_dest "\${vistrel_relay_rel}")
    install(CODE "
      cmake_path(SET vistrel_prefix NORMALIZE \"\${CMAKE_INSTALL_PREFIX}/\")
      if(vistrel_prefix STREQUAL \"/usr/\")
        set(vistrel_relay_rel \"../${vistrel_system_rel}/GStreamer\")
      else()
        set(vistrel_relay_rel \"${vistrel_system_rel}/GStreamer\")
      endif()
      cmake_path(SET vistrel_relay_dir NORMALIZE \"\${vistrel_prefix}\${vistrel_relay_rel}\")
    ")
  endif()
  install(TARGETS KavraRTSPServer RUNTIME DESTINATION "${vistrel_relay_dest}")
  if(TARGET gstkavrametaparse)
    install(TARGETS gstkavrametaparse LIBRARY DESTINATION "${vistrel_relay_dest}")
  endif()
  # Vistrel only rewrites a feed list that exists, so the install makes an empty one; a site's own list is
  # never replaced (the package keeps it as a configuration file, an install over a site leaves it).
  file(CONFIGURE OUTPUT ${vistrel_pkg_out}/config.txt CONTENT "")
  install(CODE "
    if(NOT EXISTS \"\$ENV{DESTDIR}\${vistrel_relay_dir}/config.txt\")
      file(INSTALL DESTINATION \"\${vistrel_relay_dir}\" TYPE FILE FILES \"${vistrel_pkg_out}/config.txt\")
    endif()
  ")
  # The unit, written by the relay's own unit writer for the relay this install puts in place (so that it
  # is the text -install writes). Administrators change it in /etc/systemd/system, which this leaves alone.
  install(CODE "
    execute_process(COMMAND \"$<TARGET_FILE:kavra-unit>\" \"\${vistrel_relay_dir}/KavraRTSPServer\"
                            \"${vistrel_pkg_out}/${vistrel_unit}\" COMMAND_ERROR_IS_FATAL ANY)
  ")
  install(FILES ${vistrel_pkg_out}/${vistrel_unit} DESTINATION lib/systemd/system)
  # The site's operators start and stop the relay (Vistrel's restart after a Kavra save) without a password.
  configure_file(${vistrel_pkg_src}/qvs-vistrel.rules.in ${vistrel_pkg_out}/${vistrel_package}.rules @ONLY)
  install(FILES ${vistrel_pkg_out}/${vistrel_package}.rules DESTINATION share/polkit-1/rules.d)
endif()

# The Debian package: what a Debian package carries besides the programs, then CPack's settings. The
# changelog names the package's version, which cpack works out again when it makes the package.
find_program(VISTREL_GZIP gzip REQUIRED)
vistrel_package_version(vistrel_package_version ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} "${vistrel_build_count}"
                        ${PROJECT_BINARY_DIR})
vistrel_package_changelog(${vistrel_pkg_src}/changelog.in ${vistrel_pkg_out}/changelog ${vistrel_package_version}
                          ${vistrel_group} "${VISTREL_PACKAGE_MAINTAINER}" ${VISTREL_GZIP})
install(FILES ${vistrel_pkg_src}/copyright ${vistrel_pkg_out}/changelog.gz DESTINATION share/doc/${vistrel_package})
install(FILES ${vistrel_pkg_src}/lintian-overrides DESTINATION share/lintian/overrides RENAME ${vistrel_package})

# The package's layout: its prefix is /usr, its root the system's unless the build set another.
set(ROOT_DIR "${vistrel_package_root}")
set(PROGRAM_DIR /usr/${vistrel_program_dir})
set(UNIT_PATH /usr/lib/systemd/system/${vistrel_unit})
set(RELAY_DIR "${vistrel_package_root}/GStreamer")
if(vistrel_package_root STREQUAL "/")
  set(RELAY_DIR /GStreamer)
endif()
foreach(script postinst prerm postrm)
  configure_file(${vistrel_pkg_src}/${script}.in ${vistrel_pkg_out}/control/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
configure_file(${vistrel_pkg_src}/conffiles.in ${vistrel_pkg_out}/control/conffiles @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${vistrel_package})
# The version as the configuration found it; cpack works it out again (packaging/PackageVersion.cmake).
set(CPACK_PACKAGE_VERSION ${vistrel_package_version})
set(CPACK_PROJECT_CONFIG_FILE ${vistrel_pkg_src}/PackageVersion.cmake)
set(CPACK_VISTREL_PRODUCT_VERSION ${PROJECT_VERSION})
set(CPACK_VISTREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VISTREL_BUILD_COUNT "${vistrel_build_count}")
set(CPACK_VISTREL_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_VISTREL_CHANGELOG_IN ${vistrel_pkg_src}/changelog.in)
set(CPACK_VISTREL_CHANGELOG ${vistrel_pkg_out}/changelog)
set(CPACK_VISTREL_GROUP ${vistrel_group})
set(CPACK_VISTREL_MAINTAINER "${VISTREL_PACKAGE_MAINTAINER}")
set(CPACK_VISTREL_GZIP ${VISTREL_GZIP})
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "${VISTREL_PACKAGE_MAINTAINER}")
# The relay's folder lies outside the prefix: staged under DESTDIR like the rest, the prefix the package's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Staged in the build and written to its folder package, wherever cpack runs.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "workstation and RTSP relay of the Quorvel sensor networks
QVS Vistrel is the operator and engineering workstation of a site's
perimeter-intrusion sensor networks: it links to up to ten Quorvel network
services, shows their state, nodes and live events, edits each service's
configuration and starts the companion programs.
.
KavraRTSPServer pulls the JPEG streams of the Kavra cameras listed in its
feed list, re-encodes them to H.264 and serves them over RTSP on port 7444.
It runs as the systemd service KavraRTSPServer, which Vistrel restarts
whenever it saves a Kavra network.")
# The libraries come from the programs themselves (dpkg-shlibdeps); the GStreamer plugins that the relay's
# pipelines load by element name at run time are invisible there: tcpclientsrc (base), jpegdec and
# rtph264pay (good), jpegparse (bad), x264enc (ugly), textoverlay (x).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# adduser makes the operators' group; polkitd lets them restart the relay.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-x")
# The maintainer scripts and the configuration file are the relay's: a build without it has none.
if(TARGET KavraRTSPServer)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
      ${vistrel_pkg_out}/control/postinst ${vistrel_pkg_out}/control/prerm ${vistrel_pkg_out}/control/postrm
      ${vistrel_pkg_out}/control/conffiles)
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "polkitd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
