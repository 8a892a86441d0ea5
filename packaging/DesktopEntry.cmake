# Writes out, Vistrel's desktop entry from template; program is its absolute path, known only when the
# install runs, as the prefix is chosen then. The path goes in double quotes with the desktop entry
# format's escapes: \ " ` $ after a backslash inside the quotes, then every backslash doubled again for
# the string value, and % doubled for the field codes.
function(vistrel_desktop_entry program template out)
  set(exec "${program}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(VISTREL_EXEC "\"${exec}\"")
  configure_file("${template}" "${out}" @ONLY)
endfunction()
