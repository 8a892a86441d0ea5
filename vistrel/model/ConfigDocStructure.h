#pragma once
// The elements of a service's configuration document, as the section writers of every family write
// them and as the readers still take them in older forms. The reader of the own document and the
// reader of the other services' documents hand it to their stream, so that an element that lost its
// end tag costs that element only.
#include "vistrel/model/CXmlStream.h"

const XmlStructure& ConfigDocStructure();
