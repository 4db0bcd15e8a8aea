// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's command line: one project file at most, --help and --version, and what is
// refused.
#include <QTest>
#include <vector>

#include "command_line.h"

using tovrin::editor::CommandLine;
using tovrin::editor::readCommandLine;

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void readsWhatItIsGiven_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("output");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << ""
                                 << "";
        QTest::newRow("a file") << QStringList{"quiz.nvk"} << A::Run << "quiz.nvk"
                                << "";
        QTest::newRow("a lone dash is a name") << QStringList{"-"} << A::Run << "-"
                                               << "";
        QTest::newRow("a name after --") << QStringList{"--", "-quiz.nvk"} << A::Run << "-quiz.nvk"
                                         << "";
        QTest::newRow("help") << QStringList{"--help"} << A::PrintHelp << ""
                              << "Использование: nveditor [ФАЙЛ]";
        QTest::newRow("help after a file") << QStringList{"quiz.nvk", "-h"} << A::PrintHelp << ""
                                           << "Использование: nveditor [ФАЙЛ]";
        QTest::newRow("version") << QStringList{"--version"} << A::PrintVersion << ""
                                 << "nveditor (Tovrin Engine) ";
        QTest::newRow("unknown option") << QStringList{"--play"} << A::Refuse << ""
                                        << "nveditor: неизвестный ключ «--play»";
        QTest::newRow("two files") << QStringList{"a.nvk", "b.nvk"} << A::Refuse << ""
                                   << "nveditor: можно открыть только один файл";
        QTest::newRow("empty name") << QStringList{""} << A::Refuse << ""
                                    << "nveditor: пустое имя файла";
    }
    void readsWhatItIsGiven() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, file);
        QFETCH(QString, output);
        std::vector<QByteArray> bytes;
        std::vector<const char*> pointers;
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toUtf8());
        }
        for (const QByteArray& argument : bytes) {
            pointers.push_back(argument.constData());
        }
        const CommandLine line = readCommandLine(pointers);
        QCOMPARE(line.action, action);
        QCOMPARE(QString::fromStdString(line.projectFile.value_or("")), file);
        QVERIFY2(QString::fromStdString(line.output).startsWith(output), line.output.c_str());
        QCOMPARE(line.output.empty(), output.isEmpty());
        if (action == CommandLine::Action::Refuse) {
            QVERIFY(line.output.ends_with("Использование: nveditor [ФАЙЛ]\n"));
        }
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
