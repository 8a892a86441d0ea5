#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QString>

// A table of string-table texts by id, in the form of the built-in table; a language library holds one.
class CStringTable
{
public:
    CStringTable() = default;
    explicit CStringTable(QHash<unsigned, QString> texts) : m_texts(std::move(texts)) {}
    // The lines of a table in the form of the built-in strings.tsv.
    static CStringTable FromTsv(QByteArrayView utf8);

    bool Contains(unsigned id) const { return m_texts.contains(id); }
    // The text of an id; empty when the id is not in the table.
    QString Text(unsigned id) const { return m_texts.value(id); }
    int Count() const { return int(m_texts.size()); }
    void Set(unsigned id, const QString& text) { m_texts.insert(id, text); }

    // The reverse of the table's escapes, for writing a table.
    static QString Escape(const QString& text);

private:
    QHash<unsigned, QString> m_texts;
};
