#include "vistrel/common/core/CLangLibrary.h"

#include <QFile>

#include "vistrel/framework/core/FileReader.h"

namespace CLangLibrary {

QString LibraryFileName(const QString& abbreviation)
{
    return QStringLiteral("QVS Vistrel - %1.dll").arg(abbreviation);
}

QString HelpFileName(const QString& abbreviation)
{
    return QStringLiteral("QVS Vistrel - %1.chm").arg(abbreviation);
}

std::shared_ptr<const CStringTable> Parse(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileSize)
        return nullptr;
    const qsizetype eol = bytes.indexOf('\n');
    QByteArray first = bytes.left(eol < 0 ? bytes.size() : eol);
    if (first.endsWith('\r'))
        first.chop(1);
    if (first != kMagic)
        return nullptr;
    return std::make_shared<const CStringTable>(
        CStringTable::FromTsv(eol < 0 ? QByteArrayView() : QByteArrayView(bytes).sliced(eol + 1)));
}

std::shared_ptr<const CStringTable> Load(const QString& fullPath)
{
    // The checked open: a FIFO or a device put at its name is refused, never opened.
    QFile f;
    if (!OpenFileForReading(f, fullPath, nullptr) || f.size() > kMaxFileSize)
        return nullptr;
    return Parse(f.read(kMaxFileSize + 1));
}

QByteArray Serialize(const QList<QPair<unsigned, QString>>& texts)
{
    QByteArray out = QByteArray(kMagic) + '\n';
    for (const auto& [id, text] : texts)
        out += QByteArray::number(id) + '\t' + CStringTable::Escape(text).toUtf8() + '\n';
    return out;
}

}  // namespace CLangLibrary
