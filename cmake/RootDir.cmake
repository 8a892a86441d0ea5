# The root folder of the services' data. The relay is installed in its folder GStreamer (it reads its feed
# list from its own folder, where Vistrel rewrites it), and it is Vistrel's default when HKLM "ROOTDIR" is
# not set. Unset, the root is /opt/Orvane/Quorvel for the system's prefix /usr (the package's layout) and
# opt/Orvane/Quorvel under any other prefix, chosen when the install runs, so that an install into a
# prefix writes nothing outside it; Vistrel's default stays /opt/Orvane/Quorvel. Set, the root is that
# folder for every install, and Vistrel's default as well.
set(VISTREL_ROOT_DIR "" CACHE PATH
    "Root folder of the services' data (empty: /opt/Orvane/Quorvel, under the prefix unless it is /usr)")
set(vistrel_system_root /opt/Orvane/Quorvel)
string(REGEX REPLACE "(.)/+$" "\\1" vistrel_root "${VISTREL_ROOT_DIR}")
# The system's root named (as a build configured before kept it) is the default layout.
if(vistrel_root STREQUAL vistrel_system_root)
  set(vistrel_root "")
endif()
if(vistrel_root)
  # It ends up in a C string, shell scripts, a unit file and dpkg's list of configuration files (which
  # takes no blanks): letters, digits and "._+-/" only, no "." or ".." folder, and short enough for the
  # program's 260 characters with "/GStreamer/config.txt".
  string(LENGTH "${vistrel_root}" vistrel_root_length)
  if(NOT vistrel_root MATCHES "^/[A-Za-z0-9._+/-]*$" OR vistrel_root MATCHES "/\\.\\.?(/|$)"
     OR vistrel_root_length GREATER 239)
    message(FATAL_ERROR "VISTREL_ROOT_DIR must be an absolute path of at most 239 characters, of letters, "
                        "digits and \"._+-/\", without \".\" or \"..\" folders: ${VISTREL_ROOT_DIR}")
  endif()
  add_compile_definitions(VISTREL_DEFAULT_ROOT_DIR="${vistrel_root}")
endif()
# The package's root: the one set, or the system's.
if(vistrel_root)
  set(vistrel_package_root "${vistrel_root}")
else()
  set(vistrel_package_root "${vistrel_system_root}")
endif()
