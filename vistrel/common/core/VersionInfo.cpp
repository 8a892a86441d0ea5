#include "vistrel/common/core/VersionInfo.h"

#ifndef VISTREL_FILE_VERSION
#define VISTREL_FILE_VERSION "0.0.0.0"
#endif
#ifndef VISTREL_PRODUCT_VERSION
#define VISTREL_PRODUCT_VERSION VISTREL_FILE_VERSION
#endif

CVersionBlock ProgramVersionBlock()
{
    return {QStringLiteral(VISTREL_FILE_VERSION), QStringLiteral(VISTREL_PRODUCT_VERSION)};
}

CVersionTexts VersionTextsFrom(const CVersionBlock* block)
{
    CVersionTexts t;
    if (!block)
        return t;
    if (block->fileVersion)
        t.fileVersion = *block->fileVersion;
    if (block->productVersion) {
        t.versionText = block->productVersion->left(49);
        if (!t.versionText.isEmpty()) {
            const QChar last = t.versionText.back();
            if (!(last >= u'0' && last <= u'9'))
                t.versionText = (t.versionText + QStringLiteral(" (BETA)")).left(49);
        }
    }
    return t;
}
