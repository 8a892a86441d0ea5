#!/usr/bin/env python3
# Writes the UTF-16 fixtures of the stream tests. Each file is small enough to read with
# `iconv -f UTF-16 -t UTF-8`. Run from this folder; the outputs are checked in.
BOM = b"\xff\xfe"
DECL = '<?xml version="1.0" encoding="UTF-16"?>'


def doc(lines, bom=True, decl=True, tail=b""):
    text = "".join(l + "\r\n" for l in ([DECL] if decl else []) + lines)
    return (BOM if bom else b"") + text.encode("utf-16-le") + tail


files = {
    # What the writer test produces, byte for byte.
    "writer_golden.xml": doc([
        '<QV_Serv type="Vm" ver="2.6.0.4">',
        ' <NODES db_ver="-5">',
        '  <NODE id="5" type="515" desc="Fence &amp; gate &lt;north&gt; &apos;A&apos; &quot;1&quot;">',
        '   <INPT id="3" type="1" desc="Zone 1, Alarm"> <QV_PNT net="1" node="5" type="515" pnt="2"/>'
        ' <GTXT_ON>a &lt; b</GTXT_ON> <GTXT_OFF>&amp;lt;</GTXT_OFF> </INPT>',
        '   <OUTPT id="1" desc="Relay 1"> <FANOUT desc="F"> <DRIVE id="1"> <GENETEC pnt="9999999"/>'
        ' </DRIVE> </FANOUT> </OUTPT>',
        '   <Coord lat="45.5000" long="-0.1235" alt="0.0000"/>',
        '  </NODE>',
        ' </NODES>',
        ' <RAW a="1"/>',
        ' <RAW2/>',
        '</QV_Serv>',
    ]),
    # The document is read only after a byte-order mark and the declaration.
    "no_bom.xml": doc(['<QV_Serv type="Vm">', '</QV_Serv>'], bom=False),
    "no_decl.xml": doc(['<QV_Serv type="Vm">', '</QV_Serv>'], decl=False),
    "empty.xml": b"",
    "bom_only.xml": BOM,
    # Two tags on a line, empty attributes, quotes of both kinds, blanks around "=", comments.
    "tags.xml": doc([
        '<R>',
        ' <A x="1"/><B y="2">',
        ' </B>',
        '<T a="1" b="" c=\'3\' d = "4" e=\'\'/>',
        '<!-- a comment -->',
        '<E/>',
        '  text outside tags is ignored',
        '</R>',
    ]),
    # Entities, "&amp;lt;" staying "&lt;", text across lines, a surrogate pair and U+011A.
    "text.xml": doc([
        '<R>',
        ' <T v="&lt;&amp;&quot;&gt;&apos;" w="&amp;lt;" x="&bogus; &amp"/>',
        ' <Desc>&amp;lt; typed</Desc>',
        ' <Desc>  first part',
        '     second part  </Desc>',
        ' <Desc>\U0001F600 \u011a</Desc>',
        ' <U d="\U0001F600\u011a"/>',
        ' <Desc></Desc>',
        ' <Desc/>',
        ' <Description>x</Description><Desc>y</Desc >',
        '</R>',
    ]),
    # A tag broken over two lines loses what stands on the second line.
    "broken.xml": doc([
        '<R>',
        ' <T a="1"',
        '  b="2">',
        ' </T>',
        ' <N k="v"/>',
        '</R>',
    ]),
    # An odd byte after the last unit is not a unit.
    "odd_tail.xml": doc(['<R>', ' <A x="1"/>', '</R>'], tail=b"\x41"),
    # Skipping an element stops at its own end tag: not at </NODES>, not at a nested NODE's end.
    "skip.xml": doc([
        '<QV_Serv>',
        ' <NODES>',
        '  <NODE id="1">',
        '   <NODE id="inner">',
        '    <X/>',
        '   </NODE>',
        '   <NODES/>',
        '   <NODEX></NODEX>',
        '  </NODE>',
        '  <NODE id="2"/>',
        ' </NODES>',
        ' <AFTER ok="1"/>',
        ' <NODE id="3">',
        '</QV_Serv>',
    ]),
}

for name, data in files.items():
    with open(name, "wb") as f:
        f.write(data)
