#pragma once
// A whole document with a family's NODES section goes through the document tool (the real dialog with
// recording fixed and network pages and the five families' node pages) and must come back byte for byte.
#include <gtest/gtest.h>

#include "tests/configdlg/RecordingPages.h"
#include "tests/pages_pxossvkv/PageSupport.h"
#include "tests/support/SectionRoundTrip.h"
#include "vistrel/config/CfigFamilyPages.h"
#include "vistrel/model/DevTypes.h"

inline CallLog& DocRoundTripLog()
{
    static CallLog log;
    return log;
}

inline void RegisterDocRoundTripPages()
{
    RegisterCfigFamilyPages();
    RegisterRecordingPages(&DocRoundTripLog(), {NETTYPE_VM, NETTYPE_TL, NETTYPE_LD, NETTYPE_BN, NETTYPE_DN});
}

// The section of fixture in a document of docType ("Vm", "Tl"...), read and saved by the tool.
inline void ExpectDocRoundTrip(const char* fixture, const char* docType)
{
    ExpectSectionRoundTrip(Fixture(fixture), docType, RegisterDocRoundTripPages);
}