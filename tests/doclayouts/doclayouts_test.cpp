// Each family's full document written in the layouts the common XML tools write, each layout alone and
// in seeded mixes, read and saved by the document tool: what it writes equals, byte for byte, what it
// writes for the sound document, and it says nothing but that the file came in another encoding.
// Failures are summed up by layout; a layout failing on the whole document also names the first
// elements that fail it alone.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTextStream>

#include <map>
#include <random>

#include "tests/support/DocLayouts.h"
#include "tests/support/DocSlips.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigDocStructure.h"

namespace {

using doclayouts::FileForm;
using doclayouts::Form;
using doclayouts::Layout;
using docslips::DocModel;
using docslips::Failure;
using docslips::Saved;

class DocLayoutsTest : public docslips::DocSweepBase
{
protected:
    // The file in that layout against the sound document's save; empty when they agree.
    QString Check(const Layout& layout, const std::vector<Form>& forms, const FileForm& file)
    {
        const QString text = layout.Text(forms, file);
        const Saved got = SaveBytes(Layout::Bytes(text, file));
        const Saved& twin = Twin(m_sound);
        QStringList want = twin.out.split(u'\n', Qt::SkipEmptyParts);
        const bool reencoded = file.encoding->code != doclayouts::Encoding::Utf16LE || !file.encoding->bom;
        if (reencoded)
            want << QStringLiteral("problem %1").arg(IDS_DOC_REENCODED);
        // Save keeps no DOCTYPE, nor a comment or instruction: the DOCTYPE is told at its line with an
        // outline of what it declares, and the first comment or instruction past the declaration and
        // the DOCTYPE (whose own go with it) at its line.
        qsizetype from = text.startsWith(u"<?xml "_qs) ? text.indexOf(u"?>"_qs) + 2 : 0;
        QStringList problems = got.out.split(u'\n', Qt::SkipEmptyParts);
        bool outlined = true;
        if (const qsizetype doctype = text.indexOf(u"<!DOCTYPE"_qs); doctype >= 0) {
            from = text.indexOf(u"]>\n"_qs, doctype) + 2;
            want << QStringLiteral("problem %1 line %2").arg(IDS_DOC_DOCTYPE).arg(QStringView(text).left(doctype).count(u'\n') + 1);
            const qsizetype told = problems.indexOf(want.back());
            outlined = told >= 0 && told + 1 < problems.size() && problems[told + 1].startsWith(u"  <!DOCTYPE "_qs) &&
                       problems[told + 1].endsWith(u'>');
            if (outlined)
                problems.removeAt(told + 1);
        }
        static const QRegularExpression note(QStringLiteral("<!--|<\\?"));
        if (const qsizetype at = text.indexOf(note, from); at >= 0)
            want << QStringLiteral("problem %1 line %2").arg(IDS_DOC_COMMENTS).arg(QStringView(text).left(at).count(u'\n') + 1);
        QString what;
        QTextStream why(&what);
        if (got.rc != twin.rc)
            why << "rc " << got.rc << " (sound " << twin.rc << ") " << got.err;
        else if (problems != want || !outlined)
            why << "problems \"" << got.out.simplified() << "\", expected \"" << want.join(u' ')
                << (outlined ? "\"" : "\" with the DOCTYPE's outline below its line");
        else if (got.err != twin.err)
            why << "messages \"" << got.err.simplified() << "\", the sound's \"" << twin.err.simplified() << '"';
        else if (got.written != twin.written)
            why << "written differs: " << FirstDifference(got.written, twin.written);
        return what;
    }

    // The forms with `kind` applied to the elements it fits (all of them, or the one given).
    std::vector<Form> With(const Layout& layout, const doclayouts::Kind& kind, int only, std::mt19937& random) const
    {
        std::vector<Form> forms = layout.Untouched();
        for (int i = 0; i < int(layout.Count()); ++i)
            if ((only < 0 || i == only) && kind.fits(layout.At(i)))
                kind.apply(layout.At(i), forms[size_t(i)], random);
        return forms;
    }

    QString m_sound;
};

TEST_P(DocLayoutsTest, EveryLayoutReadsAsTheSoundDocument)
{
    QElapsedTimer timer;
    timer.start();
    // A text with characters of the 8-bit range, which no family's document holds otherwise.
    m_sound = Sound();
    ASSERT_TRUE(m_sound.contains(u">ping "_qs));
    m_sound.replace(u">ping "_qs, u">ping I\u00B2C T\u00FCr \u00E9t\u00E9 "_qs);
    const DocModel model(m_sound, ConfigDocStructure(m_netType));
    const Layout layout(model);
    ASSERT_EQ(Twin(m_sound).rc, 0);
    ASSERT_EQ(Twin(m_sound).out, QString()) << "the sound document is not read sound";
    // Untouched, the model writes the sound document itself.
    ASSERT_EQ(Layout::Bytes(layout.Text(layout.Untouched(), {}), {}), Utf16Doc(m_sound));

    std::vector<Failure> failures;
    std::map<QString, int> rows;
    std::mt19937 random(20261217u + unsigned(qHash(QLatin1String(GetParam()))) % 1000u);
    auto row = [&](const QString& name, const QString& elem, const std::vector<Form>& forms, const FileForm& file) {
        ++rows[name];
        const QString what = Check(layout, forms, file);
        if (!what.isEmpty())
            failures.push_back({name, elem, what});
        return what.isEmpty();
    };

    for (const doclayouts::Kind& kind : doclayouts::kKinds) {
        const QString name = QLatin1String(kind.name);
        if (row(name, u"every element"_qs, With(layout, kind, -1, random), {}))
            continue;
        // Which elements fail it alone: the first few, so that a broken reader shows by name.
        int named = 0;
        for (int i = 0; i < int(layout.Count()) && named < 4; ++i) {
            if (!kind.fits(layout.At(i)))
                continue;
            const QString what = Check(layout, With(layout, kind, i, random), {});
            if (!what.isEmpty()) {
                failures.push_back({name + u" (alone, the first few)"_qs,
                                    QStringLiteral("%1 (line %2)").arg(model.Elements()[size_t(i)].name)
                                        .arg(model.Line(model.Elements()[size_t(i)].s0)),
                                    what});
                ++named;
            }
        }
        rows[name + u" (alone, the first few)"_qs] += named;
    }
    for (const doclayouts::Encoding& enc : doclayouts::kEncodings)
        if (&enc != &doclayouts::kEncodings[0])
            row(QLatin1String(enc.name), u"the file"_qs, layout.Untouched(), {&enc, false});
    row(u"line feeds alone"_qs, u"the file"_qs, layout.Untouched(), {&doclayouts::kEncodings[0], true});
    row(u"a DOCTYPE whose declarations change nothing"_qs, u"the file"_qs, layout.Untouched(),
        {&doclayouts::kEncodings[0], false, true});

    // Mixes: every element a few of the layouts at random, the file one encoding.
    std::vector<const doclayouts::Kind*> kinds;
    for (const doclayouts::Kind& kind : doclayouts::kKinds)
        kinds.push_back(&kind);
    std::vector<const doclayouts::Encoding*> encodings;
    for (const doclayouts::Encoding& enc : doclayouts::kEncodings)
        encodings.push_back(&enc);
    std::bernoulli_distribution take(0.3);
    for (int mix = 0; mix < 6; ++mix) {
        std::vector<Form> forms = layout.Untouched();
        QStringList used;
        for (int i = 0; i < int(layout.Count()); ++i)
            for (const doclayouts::Kind* kind : kinds)
                if (kind->fits(layout.At(i)) && take(random)) {
                    kind->apply(layout.At(i), forms[size_t(i)], random);
                    if (!used.contains(QLatin1String(kind->name)))
                        used << QLatin1String(kind->name);
                }
        const FileForm file{encodings[std::uniform_int_distribution<size_t>(0, encodings.size() - 1)(random)],
                            take(random), mix % 2 == 1};
        row(u"seeded mixes"_qs,
            QStringLiteral("mix %1 (%2 layouts, %3%4)")
                .arg(mix)
                .arg(used.size())
                .arg(QLatin1String(file.encoding->name), QString(file.lineFeeds ? u", line feeds"_qs : QString()) +
                                                              (file.doctype ? u", a DOCTYPE"_qs : QString())),
            forms, file);
    }
    Summary(failures, rows, timer.elapsed());
}

INSTANTIATE_TEST_SUITE_P(Families, DocLayoutsTest, DOCSWEEP_FAMILIES);

}  // namespace
