#include "vistrel/config/lumeda/CCfigLdNetTab.h"

#include "vistrel/config/NiuSection.h"
#include "vistrel/model/CXmlStream.h"

int CCfigLdNetTab::ReadXml(CXmlStream& xml)
{
    TakeNiuAttribute(xml, kLdNiuValues[0], m_commType, int(kLdNiuValues[0].lo));
    SkipNiuContent(xml);
    return 0;
}
