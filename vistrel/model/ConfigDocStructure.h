#pragma once
// The elements of a service's configuration document, as the section writers of every family write
// them and as the readers still take them in older forms. The reader of the own document and the
// reader of the other services' documents hand it to their stream, so that an element that lost its
// end tag costs that element only, and one out of place is known as such.
#include "vistrel/model/CXmlStream.h"

// Before the family is known: every family's elements.
const XmlStructure& ConfigDocStructure();
// One family's document (NETTYPE_*): where the families differ (the Snv audio channels in NODES, the
// Velmor audio channel in a point), a tag is placed by its own family's rules. Every family's types
// are numbered alike, so the stream can change to it once the root has named the family.
const XmlStructure& ConfigDocStructure(int netType);
// The root's name, and whether a name is one of the root's sections, as every family's structure has them.
QStringView ConfigDocRootName();
bool ConfigDocIsSection(QStringView name);
