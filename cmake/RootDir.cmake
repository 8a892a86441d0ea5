# The root folder of the services' data. The relay is installed in its folder GStreamer (it reads its feed
# list from its own folder, where Vistrel rewrites it), and it is Vistrel's default when HKLM "ROOTDIR" is
# not set, so both must be the same path: a root other than the usual one is compiled in as well.
set(VISTREL_ROOT_DIR "/opt/Orvane/Quorvel" CACHE PATH
    "Root folder of the services' data; the relay and its feed list go to its folder GStreamer")
string(REGEX REPLACE "(.)/+$" "\\1" vistrel_root "${VISTREL_ROOT_DIR}")
# It ends up in a C string, shell scripts, a unit file and dpkg's list of configuration files (which takes no
# blanks): letters, digits and "._+-/" only, no "." or ".." folder, and short enough for the program's 260
# characters with "/GStreamer/config.txt".
string(LENGTH "${vistrel_root}" vistrel_root_length)
if(NOT vistrel_root MATCHES "^/[A-Za-z0-9._+/-]*$" OR vistrel_root MATCHES "/\\.\\.?(/|$)"
   OR vistrel_root_length GREATER 239)
  message(FATAL_ERROR "VISTREL_ROOT_DIR must be an absolute path of at most 239 characters, of letters, "
                      "digits and \"._+-/\", without \".\" or \"..\" folders: ${VISTREL_ROOT_DIR}")
endif()
if(NOT vistrel_root STREQUAL "/opt/Orvane/Quorvel")
  add_compile_definitions(VISTREL_DEFAULT_ROOT_DIR="${vistrel_root}")
endif()
