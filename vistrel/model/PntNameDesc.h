#pragma once
// Point-name descriptors: {string id, kind, two arguments}. Tables of them are static data shared by every
// node of a model; entry k-1 names point k.
#include <QString>
#include <cstdint>

enum PntNameKind : int32_t {
  PNTNAME_PLAIN = 0,      // the text of strId
  PNTNAME_INT = 1,        // pattern strId with param1 as integer insert
  PNTNAME_STRID = 2,      // pattern strId with the text of string param1
  PNTNAME_INT_STRID = 3,  // pattern strId with param1 and the text of string param2
  PNTNAME_INT_INT = 4,    // pattern strId with param1 and param2
};

struct PntNameDesc {
  int32_t strId;
  int32_t kind;
  int32_t param1;
  int32_t param2;
};

// A name in the user-interface language; empty for no descriptor or an unknown kind.
void FormatPntName(QString& out, const PntNameDesc* desc);
// The same from the built-in table (pattern and inserted strings alike): for files and reports.
void FormatPntNameBuiltIn(QString& out, const PntNameDesc* desc);
