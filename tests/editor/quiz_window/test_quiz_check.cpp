// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a quiz with the reader's own parts (the picture helper, the music module, the
// reader's fonts) over real folders: the sample quiz as shipped, and one broken thing at a time.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>
#include <functional>

#include "cp1251.h"
#include "file_fixture.h"
#include "file_names.h"
#include "picture_fixtures.h"
#include "quiz_check.h"
#include "reader_quiz_probes.h"

using tovrin::editor::QuizFinding;
using namespace tovrin::test;

Q_DECLARE_METATYPE(std::function<void(QByteArray&)>)
Q_DECLARE_METATYPE(std::vector<QuizFinding>)

namespace {

using Breaking = std::function<void(QByteArray&)>;

const QString kQuiz = QStringLiteral("compiled");

// The sample quiz's page 1, as the editor would hold it.
QByteArray samplePageOne() {
    return tovrin::test::readBytes(QStringLiteral(TOVRIN_SAMPLE_QUIZ "/source.nvk"));
}

QByteArray withLine(QByteArray page, int line, const QString& text) {
    QList<QByteArray> lines = page.split('\n');
    while (lines.size() <= line) {
        lines.append(QByteArray("\r"));
    }
    lines[line] = QByteArray::fromStdString(tovrin::cp1251::fromUtf8(text.toStdString())) + '\r';
    return lines.join('\n');
}

QByteArray firstLines(const QByteArray& page, int count) {
    return page.split('\n').mid(0, count).join('\n') + '\n';
}

QString inQuiz(const QString& name) {
    return kQuiz + u'/' + name;
}

// The quiz folder's full path stands for "@" in an expected text: the test's folder is made only
// when the test runs.
std::string fullPath(const QString& name) {
    return "@/" + name.toStdString();
}

std::vector<QuizFinding> inThisFolder(std::vector<QuizFinding> findings) {
    const QString folder = QString::fromStdString(tovrin::fullPathText(kQuiz.toStdString()));
    for (QuizFinding& finding : findings) {
        finding.text = QString::fromStdString(finding.text).replace(u'@', folder).toStdString();
    }
    return findings;
}

QuizFinding found(std::size_t page, std::optional<std::size_t> line, const std::string& text) {
    return {page, line, text};
}

// Every entry under the folder with its kind, size and time of change, and a small file's bytes,
// to see that the check writes nothing.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {};
        lstat(qPrintable(path), &status);
        QByteArray& entry = files[path];
        entry = QByteArray::number(status.st_mode) + ' ' + QByteArray::number(status.st_size) +
                ' ' + QByteArray::number(status.st_mtim.tv_sec) + '.' +
                QByteArray::number(status.st_mtim.tv_nsec);
        if (S_ISREG(status.st_mode) && status.st_size < (1 << 20) && (status.st_mode & 0444)) {
            entry += ' ' + tovrin::test::readBytes(path);
        }
    }
    return files;
}

std::vector<QuizFinding> check(const QByteArray& edited, std::vector<std::size_t> replaced = {},
                               std::size_t capacity = tovrin::ProjectDocument::kDefaultCapacity,
                               std::size_t page = 1) {
    tovrin::editor::ReaderQuizProbes probes;
    const std::string text = edited.toStdString();
    return tovrin::editor::checkQuiz(
        {text, std::move(replaced), kQuiz.toStdString(), capacity, page}, probes);
}

}  // namespace

namespace QTest {
template <>
char* toString(const std::vector<QuizFinding>& findings) {
    QByteArray text;
    for (const QuizFinding& finding : findings) {
        text += QByteArray::number(qulonglong(finding.page)) + ':' +
                (finding.line ? QByteArray::number(qulonglong(*finding.line)) : "-") + ' ' +
                QByteArray::fromStdString(finding.text) + '\n';
    }
    return qstrdup(text.constData());
}
}  // namespace QTest

class QuizCheckTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tovrin::test::ScratchFolder> folder_;

private slots:
    void init() {
        folder_ = std::make_unique<tovrin::test::ScratchFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir().mkdir(kQuiz));
        for (const QFileInfo& file :
             QDir(QStringLiteral(TOVRIN_SAMPLE_QUIZ)).entryInfoList(QDir::Files)) {
            QVERIFY(QFile::copy(file.filePath(), inQuiz(file.fileName())));
        }
    }
    void cleanup() { folder_.reset(); }

    // The sample quiz plays as it is: nothing to report, and nothing written.
    void sampleQuizHasNoFindings() {
        const auto before = filesUnder(folder_->path());
        QCOMPARE(check(samplePageOne()), std::vector<QuizFinding>{});
        QCOMPARE(filesUnder(folder_->path()), before);
    }

    void brokenQuiz_data() {
        QTest::addColumn<Breaking>("breaking");
        QTest::addColumn<std::vector<std::size_t>>("replaced");
        QTest::addColumn<std::vector<QuizFinding>>("expected");
        const auto row = [](const char* name, Breaking breaking, std::vector<QuizFinding> expected,
                            std::vector<std::size_t> replaced = {}) {
            QTest::newRow(name) << breaking << replaced << expected;
        };
        const auto onPage = [](int page, std::function<QByteArray(QByteArray)> edit) {
            return [page, edit](QByteArray&) {
                const QString name = inQuiz(QStringLiteral("source%1.nvk").arg(page));
                tovrin::test::writeBytes(name, edit(tovrin::test::readBytes(name)));
            };
        };
        const auto pageOne = [](std::function<QByteArray(QByteArray)> edit) {
            return [edit](QByteArray& page) { page = edit(page); };
        };
        const auto file = [](const QString& name, const QByteArray& bytes) {
            return [name, bytes](QByteArray&) { tovrin::test::writeBytes(inQuiz(name), bytes); };
        };
        const auto picture = [](const QString& name, const QByteArray& bytes) {
            return [name, bytes](QByteArray& page) {
                page = withLine(page, 16, name);
                tovrin::test::writeBytes(inQuiz(name), bytes);
            };
        };
        const std::string noPicture = "Картинка не покажется, а с ней и информационный текст: ";
        const std::string noMusic =
            "Музыка не откроется, и читалка не покажет ни картинку, ни информационный текст: ";

        // Lines.
        row("page 1 of 17 lines", pageOne([](QByteArray page) { return firstLines(page, 17); }),
            {found(1, 17, "В странице 17 строк: строка 17 будет пустой")});
        row("page of 12 lines", onPage(3, [](QByteArray page) { return firstLines(page, 12); }),
            {found(3, 12, "В странице 12 строк: строки 12–15 будут пустыми")});
        row("page of 1 line", onPage(7, [](QByteArray page) { return firstLines(page, 1); }),
            {found(7, 1, "В странице 1 строка: строки 1–15 будут пустыми")});
        row("page 2 with a picture and an info text",
            onPage(2,
                   [](QByteArray page) {
                       return withLine(withLine(page, 16, "map.jpg"), 17, "Карта");
                   }),
            {found(2, 16, "Картинку читалка берёт только со страницы 1"),
             found(2, 17, "Информационный текст читалка берёт только со страницы 1")});
        row("lines past 17",
            pageOne([](QByteArray page) { return withLine(withLine(page, 20, "лишнее"), 19, ""); }),
            {found(1, 18, "Строки 18–20 читалка не читает")});
        row("one line past 17, empty lines after it",
            onPage(5, [](QByteArray page) { return withLine(withLine(page, 19, ""), 18, "x"); }),
            {found(5, 18, "Строку 18 читалка не читает")});
        row("empty lines past 17 are no finding",
            pageOne([](QByteArray page) { return withLine(page, 19, ""); }), {});
        row("typed characters replaced", pageOne([](QByteArray page) { return page; }),
            {found(1, 2, "Знаки, которых нет в кодировке Windows-1251, заменены на «?»"),
             found(1, 11, "Знаки, которых нет в кодировке Windows-1251, заменены на «?»")},
            {2, 11});

        // Slot 1, as Compile would take it.
        row("project name with a slash",
            pageOne([](QByteArray page) { return withLine(page, 1, "Вопрос 1/7"); }),
            {found(1, 1, "Компиляция откажет: Invalid project name \"Вопрос 1/7\"")});
        row("empty project name", pageOne([](QByteArray page) { return withLine(page, 1, ""); }),
            {found(1, 1, "Компиляция откажет: Invalid project name \"\"")});

        // Texts measured with the reader's fonts against its controls.
        row("answer caption wider than its button",
            onPage(4, [](QByteArray page) { return withLine(page, 4, QString(120, u'Ж')); }),
            {found(4, 4, "Подпись кнопки B не помещается на кнопке")});
        row("answer caption that just fits",
            pageOne([](QByteArray page) { return withLine(page, 6, QString(60, u'и')); }), {});
        row("info text that clears the page buttons",
            pageOne([](QByteArray page) { return withLine(page, 17, "Викторина о географии"); }),
            {});
        row("info text over the page buttons", pageOne([](QByteArray page) {
                return withLine(
                    page, 17,
                    "Викторина о географии России: озёра, реки, горы, города и заповедники");
            }),
            {found(1, 17, "Информационный текст закроет кнопки страниц")});

        // The picture, with the reader's rules and decoders.
        row("picture named .png", picture("photo.png", pngFile({40, 30}, Qt::red)),
            {found(1, 16, noPicture + "Unknown picture file extension (.png)")});
        row("picture name with a blank after it",
            pageOne([](QByteArray page) { return withLine(page, 16, "russia.jpg "); }),
            {found(1, 16, noPicture + "Unknown picture file extension (.jpg )")});
        row("picture missing",
            pageOne([](QByteArray page) { return withLine(page, 16, "photo.jpg"); }),
            {found(1, 16,
                   noPicture + "Cannot open file \"" + fullPath("photo.jpg") +
                       "\". No such file or directory.")});
        row("picture that is text", picture("photo.jpg", "This is not a picture at all."),
            {found(1, 16, noPicture + "JPEG error #53.")});
        row("picture whose rows fail after its header",
            picture("photo.jpg", withFrameHeaderAfterData(jpegFile({64, 48}, Qt::blue))),
            {found(1, 16, noPicture + "JPEG error #58.")});
        row("bitmap with a bad header",
            picture("photo.bmp", withLe32(bitmapFile({8, 8}, Qt::red), 14, 3)),
            {found(1, 16, noPicture + "Bitmap image is not valid.")});
        row("picture in a folder of the quiz",
            [](QByteArray& page) {
                QDir().mkpath(inQuiz("pictures"));
                page = withLine(page, 16, "pictures\\map.bmp");
                tovrin::test::writeBytes(inQuiz("pictures/map.bmp"), bitmapFile({8, 8}, Qt::red));
            },
            {});

        // The music, with the reader's decoder.
        row("music missing", [](QByteArray&) { QFile::remove(inQuiz("music.wav")); },
            {found(1, std::nullopt, noMusic + "System error : No such file or directory.")});
        row("music that is text", file("music.wav", "just some words, not sound\n"),
            {found(1, std::nullopt, noMusic + "Format not recognised.")});
        row("music that is a pipe",
            [](QByteArray&) {
                QFile::remove(inQuiz("music.wav"));
                QCOMPARE(mkfifo(qPrintable(inQuiz("music.wav")), 0600), 0);
            },
            {found(1, std::nullopt,
                   noMusic + "Cannot open file \"" + fullPath("music.wav") +
                       "\". Operation not supported.")});

        // Pages that do not load, as the reader reports them.
        row("page missing", [](QByteArray&) { QFile::remove(inQuiz("source4.nvk")); },
            {found(4, std::nullopt,
                   "Страница не откроется: Cannot open file \"" + fullPath("source4.nvk") +
                       "\". No such file or directory.")});
        row("page that is a folder",
            [](QByteArray&) {
                QFile::remove(inQuiz("source5.nvk"));
                QDir().mkdir(inQuiz("source5.nvk"));
            },
            {found(5, std::nullopt,
                   "Страница не откроется: Cannot open file \"" + fullPath("source5.nvk") +
                       "\". Is a directory.")});
        row("page that is a pipe",
            [](QByteArray&) {
                QFile::remove(inQuiz("source6.nvk"));
                QCOMPARE(mkfifo(qPrintable(inQuiz("source6.nvk")), 0600), 0);
            },
            {found(6, std::nullopt,
                   "Страница не откроется: Cannot open file \"" + fullPath("source6.nvk") +
                       "\". Operation not supported.")});
        row("page of NUL bytes", file("source3.nvk", QByteArray(4096, '\0')),
            {found(3, 0, "В странице 0 строк: строки 0–15 будут пустыми")});
    }

    void brokenQuiz() {
        QFETCH(Breaking, breaking);
        QFETCH(std::vector<std::size_t>, replaced);
        QFETCH(std::vector<QuizFinding>, expected);
        QByteArray page = samplePageOne();
        breaking(page);
        const auto before = filesUnder(folder_->path());
        QCOMPARE(check(page, replaced), inThisFolder(expected));
        QCOMPARE(filesUnder(folder_->path()), before);
    }

    // The text checked as the page it is: that page's file is not read, page 1's is, and the
    // replaced characters are the text's.
    void theTextIsCheckedAsItsPage() {
        const QByteArray pageTwo = readBytes(inQuiz("source2.nvk"));
        QVERIFY(QFile::remove(inQuiz("source2.nvk")));
        QVERIFY(QDir().mkdir(inQuiz("source2.nvk")));
        writeBytes(inQuiz("source.nvk"), firstLines(samplePageOne(), 17));
        QCOMPARE(check(withLine(pageTwo, 4, QString(120, u'Ж')), {3},
                       tovrin::ProjectDocument::kDefaultCapacity, 2),
                 std::vector<QuizFinding>(
                     {found(1, 17, "В странице 17 строк: строка 17 будет пустой"),
                      found(2, 3, "Знаки, которых нет в кодировке Windows-1251, заменены на «?»"),
                      found(2, 4, "Подпись кнопки B не помещается на кнопке")}));
    }

    // A page over what the reader's document takes fails as the reader's load does.
    void pageOverCapacity() {
        const QByteArray line = QByteArray(60, 'x') + "\r\n";
        writeBytes(inQuiz("source2.nvk"), line.repeated(2000));
        QCOMPARE(check(samplePageOne(), {}, 100 * line.size()),
                 std::vector<QuizFinding>{
                     found(2, std::nullopt, "Страница не откроется: Text exceeds memo capacity.")});
    }

    // A page the checking user may not read is reported with the system's words.
    void unreadablePage() {
        QVERIFY(chmod(qPrintable(inQuiz("source7.nvk")), 0) == 0);
        QVERIFY(chmod(qPrintable(folder_->path()), 0755) == 0);
        const auto findings = tovrin::test::runAsNobody([] {
            std::string texts;
            for (const QuizFinding& finding : check(samplePageOne())) {
                texts += std::to_string(finding.page) + ' ' + finding.text + '\n';
            }
            return texts;
        });
        QVERIFY(findings.has_value());
        QCOMPARE(QString::fromStdString(*findings),
                 QString::fromStdString("7 Страница не откроется: Cannot open file \"" +
                                        tovrin::fullPathText("compiled/source7.nvk") +
                                        "\". Permission denied.\n"));
    }
};

QTEST_MAIN(QuizCheckTest)
#include "test_quiz_check.moc"
