#pragma once
// The DOCTYPE as XML reads it: the declarations of its internal subset, and its general entities
// expanded where the document refers to them. What changes nothing in the document (an element's or a
// notation's declaration, an attribute list without defaults, an entity nobody refers to) is layout.
// An attribute's default value (#FIXED or not) is given to each element of its name that lacks the
// attribute. What the reader cannot apply is told: an external DTD subset, a reference to a parameter
// entity, and a reference to an entity that cannot be expanded (external, holding markup, in a loop),
// which the document then keeps as it stands.
#include <QString>
#include <vector>

// An attribute's default that the internal subset gives: the element's and the attribute's names and
// the value's literal (places in the units), and where its declaration stands. Only the first
// declaration of an element's attribute binds, as XML reads it.
struct XmlAttrDefault {
    qsizetype elementB, elementE, attrB, attrE;
    qsizetype declAt;
    qsizetype valB, valE;
    bool entity;  // the value needs XmlAppendUnescaped, as an attribute's written in a tag
};

struct XmlDoctype {
    qsizetype at = -1;                     // its "<!DOCTYPE", -1 when the document has none before its root
    // Its name and what its internal subset holds, declaration by declaration, a comment too:
    // "<!DOCTYPE QV_Serv [<!ENTITY site> <!-- -->]>".
    QString outline;
    std::vector<qsizetype> unapplied;      // places of what cannot be applied, in file order
    std::vector<XmlAttrDefault> defaults;  // in file order
    bool expanded = false;                 // entities were expanded: the units are `units`
    QString units;
    qsizetype firstBad = -1;               // the caller's first bad unit, where it stands now
    qint64 steps = 0;
};

// Reads the DOCTYPE of d[0, n) if the document has one before its root. firstBad (or -1) is a place the
// caller keeps, moved with the expansion. Places before the end of the internal subset are the same in
// the expanded units.
XmlDoctype XmlReadDoctype(const char16_t* d, qsizetype n, qsizetype firstBad);
