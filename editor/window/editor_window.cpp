// SPDX-License-Identifier: GPL-2.0-or-later
#include "editor_window.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "application.h"
#include "backslash_paths.h"
#include "document_binding.h"
#include "editor_assets.h"
#include "editor_template.h"
#include "failure_boundary.h"
#include "failures.h"
#include "file_dialogs.h"
#include "file_names.h"
#include "line_tips.h"
#include "message_box.h"
#include "music_choice.h"
#include "picture_file_dialog.h"
#include "picture_insertion.h"
#include "progress_run.h"
#include "project_text_view.h"
#include "quiz_check_window.h"
#include "quiz_pages_window.h"
#include "quiz_play.h"
#include "slots.h"
#include "soft_breaks.h"
#include "spelling_underlines.h"
#include "system_colours.h"
#include "version_choice.h"
#include "web_page_saving.h"
#include "window_fonts.h"

namespace tovrin::editor {

TForm2* Form2 = nullptr;

namespace {

// The gutter's numbers: one per line of the first 33, each followed by a line break.
constexpr int kGutterLines = 33;

QString gutterText() {
    QString text;
    for (int line = 0; line < kGutterLines; ++line) {
        text += QString::number(line) + u'\n';
    }
    return text;
}

void setColours(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

const QString kTitle = QStringLiteral("Tovrin Engine");

}  // namespace

TForm2::TForm2(std::size_t capacity)
    : document_(capacity),
      history_(versionHistoryFolder()),
      commands_(document_, *this, &history_),
      quizCommands_(document_, history_) {
    setWindowTitle(kTitle);
    setWindowIcon(assets::windowIcon());
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(system_colour::kGradientActiveCaption));
    palette.setColor(QPalette::WindowText, QColor(system_colour::kWindowText));
    setPalette(palette);
    setAutoFillBackground(true);

    createMenu();
    createControls();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(scrollArea_);

    // Until the frame is known, the designed outer size stands for the inner one.
    move(kDesignedFrame.topLeft());
    resize(kDesignedFrame.size());

    document_.ClearText();
    for (const std::string& line : editorTemplateLines()) {
        document_.AppendLine(line);
    }
    // The template is where the view's undo history starts.
    binding_ = std::make_unique<DocumentBinding>(document_, ScriptEditor);
    new LineTips(ScriptEditor, tabs, [this] { return binding_->mayHaveSoftBreaks(); });
    new SpellingUnderlines(ScriptEditor, SpellingUnderlines::systemDictionaryFolder(),
                           SpellingUnderlines::personalWordList());
    // The first control in tab order takes the focus when the window first becomes active.
    ScriptEditor->setFocus();
}

TForm2::~TForm2() {
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::createControls() {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("scrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setBackgroundRole(QPalette::Window);
    scrollArea_->viewport()->setBackgroundRole(QPalette::Window);
    scrollArea_->viewport()->setAutoFillBackground(true);

    // The controls keep their designed places; the window scrolls them when it is smaller.
    controls_ = new QWidget;
    controls_->setObjectName(QStringLiteral("controls"));
    controls_->setFixedSize(kControlsExtent);

    Image1 = new QLabel(controls_);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, -8, 865, 577);
    Image1->setScaledContents(true);
    // A background picture, nothing to read.
    Image1->setAccessibleName(QStringLiteral("Фон"));
    // Its picture is decoded when the window is first shown: the splash comes up sooner.

    ScriptEditor = new ProjectTextView(controls_);
    ScriptEditor->setObjectName(QStringLiteral("ScriptEditor"));
    ScriptEditor->setAccessibleName(QStringLiteral("Текст проекта"));
    ScriptEditor->setGeometry(176, 8, 673, 545);
    setColours(ScriptEditor, QColor(system_colour::k3DDarkShadow), QColor(system_colour::kWindow));
    ScriptEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ScriptEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScriptEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScriptEditor->setTabChangesFocus(true);

    clear = new QPushButton(QStringLiteral("Очистить окно редактора"), controls_);
    clear->setObjectName(QStringLiteral("clear"));
    clear->setGeometry(8, 40, 137, 33);
    connect(clear, &QPushButton::clicked, this,
            failureBoundary([this] { commands_.clearClick(); }));

    tabs = new QPlainTextEdit(controls_);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(QStringLiteral("Номера строк"));
    tabs->setGeometry(152, 8, 25, 545);
    setColours(tabs, QColor(system_colour::kWindow), QColor(system_colour::kWindowText));
    QPalette greyed = tabs->palette();
    greyed.setColor(QPalette::Disabled, QPalette::Text, QColor(system_colour::kGrayText));
    tabs->setPalette(greyed);
    tabs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tabs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabs->setPlainText(gutterText());
    tabs->setEnabled(false);

    setTabOrder(ScriptEditor, clear);
    setTabOrder(clear, tabs);
    scrollArea_->setWidget(controls_);
}

namespace {

// A menu of the window, and where the window keeps it.
struct MenuRow {
    QMenu* TForm2::*menu;
    const char* name;
    const char* caption;
};

// An item: its menu, where the window keeps it, its key and what it does.
struct ItemRow {
    QMenu* TForm2::*menu;
    QAction* TForm2::*item;
    const char* name;
    const char* caption;
    QKeySequence key;
    void (TForm2::*command)();
    bool separatedBefore = false;
};

}  // namespace

void TForm2::runProjectCommand(void (ProjectCommands::*command)()) {
    (commands_.*command)();
    if (command == &ProjectCommands::N3Click || command == &ProjectCommands::N9Click) {
        quizCommands_.filesChanged();
    }
}

void TForm2::createMenu() {
    // The designed menus first, in their order and with their texts, then the quiz's two.
    static const MenuRow kMenus[] = {
        {&TForm2::N1, "N1", "Проект"},
        {&TForm2::N5, "N5", "Помощь"},
        {&TForm2::N7, "N7", "Автор"},
        {&TForm2::serviceMenu, "serviceMenu", "Сервис"},
        {&TForm2::quizMenu, "quizMenu", "Викторина"},
    };
    // The designed items run the project's commands; the rest are the window's.
    static const std::pair<QAction * TForm2::*, void (ProjectCommands::*)()> kDesigned[] = {
        {&TForm2::N4, &ProjectCommands::N4Click}, {&TForm2::N3, &ProjectCommands::N3Click},
        {&TForm2::N9, &ProjectCommands::N9Click}, {&TForm2::N2, &ProjectCommands::N2Click},
        {&TForm2::N6, &ProjectCommands::N6Click}, {&TForm2::N8, &ProjectCommands::N8Click},
    };
    static const ItemRow kItems[] = {
        {&TForm2::N1, &TForm2::N4, "N4", "Открыть проект", {}, nullptr},
        {&TForm2::N1, &TForm2::N3, "N3", "Сохранить проект", {}, nullptr},
        {&TForm2::N1, &TForm2::N9, "N9", "Компилировать проект", {}, nullptr},
        {&TForm2::N1, &TForm2::N2, "N2", "Выход", {}, nullptr},
        {&TForm2::N5, &TForm2::N6, "N6", "Справочник по языку  Товрин", {}, nullptr},
        {&TForm2::N7, &TForm2::N8, "N8", "Автор", {}, nullptr},
        {&TForm2::serviceMenu, &TForm2::checkQuizItem, "checkQuizItem", "Проверить викторину",
         Qt::Key_F7, &TForm2::checkQuiz},
        {&TForm2::serviceMenu, &TForm2::playQuizItem, "playQuizItem", "Играть", Qt::Key_F9,
         &TForm2::playQuiz},
        {&TForm2::serviceMenu,
         &TForm2::saveWebPageItem,
         "saveWebPageItem",
         "Сохранить как веб-страницу…",
         {},
         &TForm2::saveWebPage},
        {&TForm2::serviceMenu,
         &TForm2::saveScormItem,
         "saveScormItem",
         "Сохранить для системы обучения (SCORM 1.2)…",
         {},
         &TForm2::saveScorm},
        {&TForm2::quizMenu,
         &TForm2::newQuizItem,
         "newQuizItem",
         "Новая викторина…",
         {},
         &TForm2::newQuiz},
        {&TForm2::quizMenu,
         &TForm2::openQuizItem,
         "openQuizItem",
         "Открыть викторину…",
         {},
         &TForm2::openQuiz},
        {&TForm2::quizMenu, &TForm2::quizPagesItem, "quizPagesItem", "Страницы викторины…",
         Qt::Key_F6, &TForm2::showQuizPages},
        {&TForm2::quizMenu, &TForm2::savePageItem, "savePageItem", "Сохранить страницу",
         QKeySequence::Save, &TForm2::savePage},
        {&TForm2::quizMenu,
         &TForm2::insertPictureItem,
         "insertPictureItem",
         "Вставить картинку…",
         {},
         &TForm2::insertPicture,
         true},
        {&TForm2::quizMenu,
         &TForm2::chooseMusicItem,
         "chooseMusicItem",
         "Выбрать музыку…",
         {},
         &TForm2::chooseMusic},
        {&TForm2::quizMenu,
         &TForm2::restoreVersionItem,
         "restoreVersionItem",
         "Восстановить прежнюю версию…",
         {},
         &TForm2::restoreVersion,
         true},
    };

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuRow& row : kMenus) {
        this->*row.menu = MainMenu1->addMenu(QString::fromUtf8(row.caption));
        (this->*row.menu)->setObjectName(QString::fromLatin1(row.name));
    }
    for (const ItemRow& row : kItems) {
        QMenu* menu = this->*row.menu;
        if (row.separatedBefore) {
            menu->addSeparator();
        }
        QAction* item = menu->addAction(QString::fromUtf8(row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        item->setShortcut(row.key);
        this->*row.item = item;
        std::function<void()> run = [this, command = row.command] { (this->*command)(); };
        for (const auto& [designed, projectCommand] : kDesigned) {
            if (designed == row.item) {
                run = [this, projectCommand] { runProjectCommand(projectCommand); };
            }
        }
        connect(item, &QAction::triggered, this, failureBoundary(std::move(run)));
    }

    webPageSaving_ = new WebPageSaving(this, web::PageFormat::Plain);
    scormSaving_ = new WebPageSaving(this, web::PageFormat::Scorm);
    musicChoice_ = new MusicChoice(history_, this);
    pictureRun_ = new ProgressRun(this, this);
    quizCommands_.setChangeHandler([this](QuizChange change) { emit quizChanged(change); });
}

void TForm2::savePage() {
    quizCommands_.savePage();
}

void TForm2::playQuiz() {
    editor::playQuiz(document_.Text(), quizCommands_.page(), quizCommands_.pictureName(),
                     QString::fromStdString(hostPath(quizCommands_.quiz().folder())));
}

void TForm2::saveWebPage() {
    webPageSaving_->save(std::string(document_.Text()), quizCommands_.page(),
                         quizCommands_.quiz().folder());
}

void TForm2::saveScorm() {
    scormSaving_->save(std::string(document_.Text()), quizCommands_.page(),
                       quizCommands_.quiz().folder());
}

void TForm2::chooseMusic() {
    musicChoice_->choose(quizCommands_.quiz().folder());
}

void TForm2::newQuiz() {
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("newQuizBox"));
    box.setWindowTitle(QStringLiteral("Новая викторина"));
    box.setLabelText(QStringLiteral("Название викторины: так будет названа её папка в «%1»")
                         .arg(QDir::currentPath()));
    box.setOkButtonText(QStringLiteral("Создать"));
    box.setCancelButtonText(QStringLiteral("Отмена"));
    if (box.exec() != QDialog::Accepted) {
        return;
    }
    quizCommands_.newQuiz(box.textValue().toStdString());
    showQuizPages();
}

void TForm2::openQuiz() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Открыть викторину"),
        QString::fromStdString(fullPathText(quizCommands_.quiz().folder())),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) {
        return;
    }
    quizCommands_.openQuiz(folder.toStdString());
    showQuizPages();
}

void TForm2::showQuizPages() {
    if (quizPagesWindow_ == nullptr) {
        quizPagesWindow_ = new QuizPagesWindow(quizCommands_, this);
        connect(this, &TForm2::quizChanged, quizPagesWindow_, &QuizPagesWindow::follow);
        connect(quizPagesWindow_, &QuizPagesWindow::pageOpened, this, [this] {
            activateWindow();
            raise();
            ScriptEditor->setFocus();
        });
    }
    quizPagesWindow_->refresh();
    quizPagesWindow_->show();
    quizPagesWindow_->raise();
    quizPagesWindow_->activateWindow();
}

void TForm2::insertPicture() {
    if (pictureRun_->running()) {
        return;
    }
    PictureFileDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::string chosen = dialog.selectedFiles().first().toStdString();
    const std::string folder = quizCommands_.quiz().folder();
    const auto inserted = std::make_shared<std::optional<std::string>>();
    // The check and the copy may take seconds for a large picture: the window answers meanwhile.
    pictureRun_->start(
        QStringLiteral("Вставляю картинку в викторину…"),
        [this, folder, chosen, inserted](const ProgressRun::Progress& progress) {
            *inserted = editor::insertPicture(folder, chosen, history_, progress);
        },
        [this, inserted](const std::exception_ptr& failure) {
            if (failure) {
                Application::instance()->ReportFailure(failure);
            } else if (*inserted) {
                pictureInserted(**inserted);
            }
        });
}

void TForm2::pictureInserted(const std::string& name) {
    quizCommands_.setPicture(name);
    MessageBox box(QStringLiteral("Tovrin Engine"),
                   withAmpersandsShown(QStringLiteral("Картинка «%1» вставлена в викторину: её "
                                                      "называет строка 16 страницы 1.")
                                           .arg(QString::fromStdString(name))),
                   this);
    box.exec();
}

void TForm2::restoreVersion() {
    if (const auto version = chooseVersion(history_, this)) {
        quizCommands_.restore(*version);
    }
}

void TForm2::checkQuiz() {
    if (quizCheckWindow_ == nullptr) {
        quizCheckWindow_ = new QuizCheckWindow(this);
        connect(quizCheckWindow_, &QuizCheckWindow::lineChosen, this, &TForm2::goToLine);
    }
    // The quiz being made, with the text as the page it is.
    quizCheckWindow_->check(std::string(document_.Text()),
                            ScriptEditor->linesWithReplacedCharacters(),
                            quizCommands_.quiz().folder(), quizCommands_.page());
    quizCheckWindow_->show();
    quizCheckWindow_->raise();
    quizCheckWindow_->activateWindow();
}

void TForm2::goToLine(std::size_t line) {
    QTextBlock block = ScriptEditor->document()->firstBlock();
    std::size_t at = 0;
    while (at < line && block.next().isValid()) {
        block = block.next();
        if (!startsAfterSoftBreak(block)) {
            ++at;
        }
    }
    QTextCursor cursor(block);
    if (at < line) {
        cursor.movePosition(QTextCursor::End);
    }
    ScriptEditor->setTextCursor(cursor);
    ScriptEditor->ensureCursorVisible();
    activateWindow();
    raise();
    ScriptEditor->setFocus();
}

void TForm2::FormClose(TCloseAction& /*action*/) {
    commands_.N2Click();
}

void TForm2::openWhenShown(std::string fileName) {
    fileToOpen_ = std::move(fileName);
}

void TForm2::showEvent(QShowEvent* event) {
    if (Image1->pixmap().isNull()) {
        Image1->setPixmap(assets::editorBackground());
    }
    Form::showEvent(event);
    fitFrame();
    if (fileToOpen_) {
        // Queued, so that the window is on the screen before an error box can cover it.
        QTimer::singleShot(0, this, failureBoundary([this, fileName = std::move(*fileToOpen_)] {
                               if (holdsBackslash(fileName)) {
                                   throw Exception(backslashWarning(fileName));
                               }
                               commands_.OpenFile(fileName);
                           }));
        fileToOpen_.reset();
    }
}

void TForm2::moveEvent(QMoveEvent* event) {
    Form::moveEvent(event);
    fitFrame();
}

void TForm2::fitFrame() {
    if (frameFitted_ || windowHandle() == nullptr || size() != kDesignedFrame.size()) {
        return;
    }
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) {
        return;
    }
    frameFitted_ = true;
    resize(kDesignedFrame.size().shrunkBy(frame));
}

std::optional<std::string> TForm2::RunOpenDialog(const FileDialogSettings& settings) {
    return runFileDialog(settings, this);
}

std::optional<std::string> TForm2::RunSaveDialog(const FileDialogSettings& settings) {
    return runFileDialog(settings, this);
}

std::string TForm2::versionHistoryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/tovrin-engine/versions";
}

void TForm2::ShowTextNotice(std::string_view notice) {
    setWindowTitle(notice.empty() ? kTitle
                                  : kTitle + QStringLiteral(" — ") +
                                        QString::fromUtf8(notice.data(), qsizetype(notice.size())));
}

void TForm2::ShowMessageBox(std::string_view text) {
    Application::instance()->ShowMessageBox(text);
}

void TForm2::HideEditorWindow() {
    setVisible(false);
}

void TForm2::CloseSplashWindow() {
    // The splash window is the main window: closing it ends the program.
    Application* app = Application::instance();
    app->CloseWindow(app->mainWindow());
}

}  // namespace tovrin::editor
