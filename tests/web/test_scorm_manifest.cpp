// SPDX-License-Identifier: GPL-2.0-or-later
// The SCORM package's manifest for quizzes whose caption holds what XML would read as markup:
// it stays well-formed, and the title reads as the caption (less the control characters XML
// cannot hold).
#include <QTest>
#include <QXmlStreamReader>

#include "scorm_package.h"

// Passes each caption through scormManifest and reads the result back with Qt's XML parser, so
// escaping is judged by the text a parser recovers, not by the bytes written.
class TestScormManifest : public QObject {
    Q_OBJECT

private slots:
    void titleStaysText_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "География России"
                               << "География России";
        QTest::newRow("markup") << "</title><item>&amp;"
                                << "</title><item>&amp;";
        QTest::newRow("quotes") << R"("a" 'b' c=">")"
                                << R"("a" 'b' c=">")";
        QTest::newRow("line separators") << "a\u2028b\u2029c"
                                         << "a\u2028b\u2029c";
        // XML 1.0 forbids U+0001 and U+001B even as character references, so both are dropped; the
        // printable "[31m" stays, as does U+007F, which is allowed.
        QTest::newRow("control characters") << "a\x01\x1b[31mb\x7f"
                                            << "a[31mb\x7f";
        QTest::newRow("an XML declaration") << "<?xml version=\"1.0\"?><!-- x -->"
                                            << "<?xml version=\"1.0\"?><!-- x -->";
    }
    void titleStaysText() {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QXmlStreamReader manifest(
            QByteArray::fromStdString(tovrin::web::scormManifest(caption.toStdString())));
        QStringList titles;
        while (!manifest.atEnd()) {
            if (manifest.readNext() == QXmlStreamReader::StartElement &&
                manifest.name() == QLatin1String("title")) {
                // By default a child element here is a parser error, so an item tag left unescaped
                // in a caption cannot pass as text.
                titles << manifest.readElementText();
            }
        }
        // A parse error also makes atEnd() true, so the loop's ending alone does not prove the
        // manifest well-formed.
        QVERIFY2(!manifest.hasError(), qPrintable(manifest.errorString()));
        // Exactly two title elements must appear, both holding the caption.
        QCOMPARE(titles, (QStringList{title, title}));
    }
};

QTEST_APPLESS_MAIN(TestScormManifest)
#include "test_scorm_manifest.moc"
