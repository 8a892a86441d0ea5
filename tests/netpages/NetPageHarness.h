#pragma once
// What the network-page tests share: the UI, registry and USB doubles, seeded serial ports, and a page's
// NIU section read from and written to text.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QWidget>
#include <QtEndian>

#include "tests/support/DialogTestEnv.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/framework/core/SerialComm.h"
#include "vistrel/framework/core/UsbXpress.h"
#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/CXmlStream.h"

class NetPageTest : public ::testing::Test, private TestAppFirst
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
        SetUsbXpress(&usb);
        SetSerialCommProvider(nullptr);
    }
    void TearDown() override
    {
        SetUsbXpress(nullptr);
        SetUiService(nullptr);
    }
    // The key of the serial ports with one value per name.
    static void SeedPorts(const QStringList& ports)
    {
        CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey));
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey)), 0);
        for (int i = 0; i < ports.size(); ++i)
            key.SetString(QStringLiteral("\\Device\\Serial%1").arg(i), ports[i]);
    }
    static void RemovePortKey() { CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey)); }

    // Reads a section given as its lines ("\n" line ends) into the page; the reader's result.
    static int ReadSection(CCfigTab& page, const QString& niu)
    {
        QString t = QStringLiteral("\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<QV_Serv>\n") + niu +
                    QStringLiteral("</QV_Serv>\n");
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        QByteArray bytes(t.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(t.utf16(), t.size(), bytes.data());
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream xml(&buf, XMLSTREAM_READ);
        QString name;
        for (int kind; (kind = xml.NextTag(name)) != XMLTAG_EOF;)
            if (kind == XMLTAG_START && name == u"NIU")
                return page.ReadXml(xml);
        ADD_FAILURE() << "no NIU in the fixture";
        return -1;
    }
    // The page's section as written, "\n" line ends.
    static QString WriteSection(CCfigTab& page)
    {
        QByteArray bytes;
        {
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            CXmlStream xml(&buf, XMLSTREAM_WRITE);
            page.WriteXml(xml);
            xml.Flush();
        }
        QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        t.remove(0, t.indexOf(u'\n') + 1);  // the byte-order mark and the declaration
        return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    int Messages(const QString& text) const
    {
        int n = 0;
        for (const auto& m : ui.MessageBoxes())
            n += m.text == text;
        return n;
    }
    static QStringList BoxItems(const CDialog& page, int id)
    {
        QStringList items;
        auto* box = page.Item<CComboBox>(id);
        for (int i = 0; box && i < box->GetCount(); ++i)
            items << box->GetLBText(i);
        return items;
    }

    CFakeUiService ui;
    CScopedRegistryDirs reg;
    CFakeUsbXpress usb;
    QWidget host;
};
