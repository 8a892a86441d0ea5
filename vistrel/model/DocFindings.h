#pragma once
// What a read of a document found, as the messages at open list it: a line each, which names the line of
// the file, the attribute or element, the value read and what Save writes in its place.
#include <QString>
#include <QStringList>
#include <vector>

#include "vistrel/model/CXmlStream.h"

enum : int {
    IDS_FINDING_VALUE = 3323,      // line, name, value, what it is, what Save does
    IDS_FINDING_RANGE = 3324,
    IDS_FINDING_LISTED = 3325,
    IDS_FINDING_LONGER = 3326,
    IDS_FINDING_NO_ADDRESS = 3327,
    IDS_FINDING_NO_NUMBER = 3328,
    IDS_FINDING_WRITES = 3329,
    IDS_FINDING_WRITES_NONE = 3330,
    IDS_FINDING_AS_READ = 3331,
    IDS_FINDING_LEFT_OUT = 3332,
    IDS_FINDING_ATTRIBUTE = 3333,
    IDS_FINDING_ATTRIBUTE_CASE = 3334,
    IDS_FINDING_ELEMENT = 3335,
    IDS_FINDING_ELEMENT_CASE = 3336,
    IDS_FINDING_NOT_WHOLE = 3337,
    IDS_FINDING_MORE = 3338,
    IDS_FINDING_BESIDE_NO_ADDRESS = 3340,
    IDS_FINDING_BESIDE_OFF = 3341,
    IDS_FINDING_NOT_HEX = 3342,
    IDS_FINDING_NOT_WRITTEN = 3343,
    IDS_FINDING_NOT_NODES = 3344,
    IDS_FINDING_NOT_BUILT_IN = 3345,
    IDS_FINDING_UNWRITTEN = 3351,       // line, the element as shown, its parent, what Save does
    IDS_FINDING_UNWRITTEN_ATTR = 3352,  // line, name, value, element, what Save does
    IDS_FINDING_UNWRITTEN_TOP = 3353,   // line, the element as shown, what Save does
    IDS_FINDING_AGAIN = 3365,
};

// The message's line for one finding.
QString DocFindingText(const XmlFinding& f);
// The line that names a reference a page left out, at that line of the file.
QString DocLeftOutText(int line, const QString& tag);
// The list of a message: the findings in file order, at most `limit` of them (0: all), then how many more
// of the `total` there are.
QStringList DocFindingLines(const std::vector<XmlFinding>& findings, int total, int limit);
