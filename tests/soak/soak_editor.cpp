// SPDX-License-Identifier: GPL-2.0-or-later
// A long run of the real editor window: Open project and Save project through the menu, the
// file dialogs answered, each cycle opening a project and saving it to a new name; the bytes
// written must be the project's, and memory must stay flat.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "editor_window.h"
#include "modal_box_answerer.h"
#include "named_child.h"
#include "soak_memory.h"
#include "splash_window.h"
#include "workspace.h"

using tovrin::Application;
using tovrin::editor::Form1;
using tovrin::editor::Form2;
using tovrin::editor::test::Workspace;
using tovrin::test::ModalBoxAnswerer;
using tovrin::test::namedChild;

namespace {

constexpr int kProjects = 7;

// Projects of different lengths and texts, in Windows-1251 with CR LF breaks.
QByteArray projectBytes(int project) {
    std::string text;
    for (int slot = 0; slot < 18 + project * 3; ++slot) {
        text += "Проект " + std::to_string(project) + ", строка " + std::to_string(slot) +
                std::string(std::size_t(project * 11), '.') + "\r\n";
    }
    return QByteArray::fromStdString(tovrin::cp1251::fromUtf8(text));
}

QString projectName(int project) {
    return QStringLiteral("quizzes/project%1.nvk").arg(project);
}

}  // namespace

class SoakEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt's file dialog keeps its history in the user's settings: not in the tester's.
        QStandardPaths::setTestModeEnabled(true);
    }

    void openAndSaveKeepMemoryFlat() {
        const int cycles = tovrin::test::soakCount("TOVRIN_SOAK_EDITOR_CYCLES", 1000);
        // Long enough for the dialogs' models, icons and caches to have been met.
        const int warmUp = std::max(cycles / 10, 20);
        QVERIFY(cycles > warmUp);

        Workspace workspace;
        workspace.makeDir("quizzes");
        workspace.makeDir("compiled");
        for (int project = 0; project < kProjects; ++project) {
            workspace.write(projectName(project), projectBytes(project));
        }

        auto app = std::make_unique<Application>("soak_editor");
        app->setTitle("Tovrin Engine");
        app->AddWindow(Form1);
        app->AddWindow(Form2);
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));

        QString choice;
        ModalBoxAnswerer answerer;
        answerer.setPollInterval(1);
        answerer.setInspector([&choice](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                // As a user types a name: into the focused name field, which Return then
                // confirms, whatever the dialog had selected in its list.
                QApplication::setActiveWindow(dialog);
                auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                nameField->setFocus();
                nameField->setText(choice);
            }
        });

        QElapsedTimer clock;
        clock.start();
        tovrin::test::MemoryFigures before;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            if (cycle == warmUp) {
                before = tovrin::test::measureMemory();
            }
            const int project = cycle % kProjects;
            const QByteArray expected = projectBytes(project);

            choice = workspace.path(projectName(project));
            namedChild<QAction>(Form2, "N4")->trigger();
            if (QByteArray(Form2->document().Text().data(),
                           qsizetype(Form2->document().Text().size())) != expected) {
                QFAIL(
                    qPrintable(QStringLiteral("cycle %1: %2 did not load").arg(cycle).arg(choice)));
            }

            const QString saved = QStringLiteral("quizzes/saved%1.nvk").arg(cycle);
            choice = workspace.path(saved);
            namedChild<QAction>(Form2, "N3")->trigger();
            if (answerer.boxes().size() != 2 ||
                answerer.boxes()[0].kind != ModalBoxAnswerer::Kind::Other ||
                answerer.boxes()[1].kind != ModalBoxAnswerer::Kind::Other) {
                QFAIL(qPrintable(QStringLiteral("cycle %1: %2 boxes, not the two dialogs; last: %3")
                                     .arg(cycle)
                                     .arg(answerer.boxes().size())
                                     .arg(answerer.boxes().isEmpty()
                                              ? QString()
                                              : answerer.boxes().last().text)));
            }
            answerer.clearBoxes();
            for (const QString& written :
                 {saved, QStringLiteral("source"), QStringLiteral("compiled/source.nvk")}) {
                if (workspace.read(written) != expected) {
                    QFAIL(qPrintable(
                        QStringLiteral("cycle %1: %2 holds other bytes").arg(cycle).arg(written)));
                }
            }
            // The folder keeps its size, so the dialogs list as many files in every cycle.
            QVERIFY(QFile::remove(workspace.path(saved)));
        }
        const tovrin::test::MemoryFigures after = tovrin::test::measureMemory();

        tovrin::test::reportMemoryFlat(
            QStringLiteral("%1 cycles (%1 opens, %1 saves), warm-up %2").arg(cycles).arg(warmUp),
            clock.elapsed(), before, after);

        app.reset();
        QVERIFY(Form1 == nullptr);
        QVERIFY(Form2 == nullptr);
    }
};

int main(int argc, char** argv) {
    SoakEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "soak_editor.moc"
