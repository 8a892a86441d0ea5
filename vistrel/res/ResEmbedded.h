#pragma once
// The files of the resource folder as the build embedded them (see cmake/EmbedResources.cmake).
#include <cstddef>

namespace vistrel::res::detail {

struct EmbeddedFile {
  const char* name;            // file name without folder; null ends a list
  const unsigned char* data;   // the file's bytes, followed by one 0 byte
  std::size_t size;            // without that 0 byte
};

EmbeddedFile StringTableFile();
// Every dialogs/*.dlg file, sorted by name, ended by an entry with a null name.
const EmbeddedFile* DialogFiles();
// Every images/* file, sorted by name, ended likewise.
const EmbeddedFile* ImageFiles();
// Every menus/*.menu file, sorted by name, ended likewise.
const EmbeddedFile* MenuFiles();

}  // namespace vistrel::res::detail
