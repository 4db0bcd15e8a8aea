// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_pages_window.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "application.h"
#include "file_names.h"
#include "page_files.h"
#include "quiz_commands.h"

namespace tovrin::editor {
namespace {

constexpr int kNumberRole = Qt::UserRole;

QString pageText(const QuizPage& page, bool edited) {
    QString text = QStringLiteral("%1. ").arg(page.number);
    if (page.link) {
        text += QStringLiteral("(ссылка на другой файл: викторина её не читает)");
    } else {
        text += page.opens ? QString::fromStdString(page.caption)
                           : QStringLiteral("(читалка не откроет эту страницу)");
    }
    if (edited) {
        text += QStringLiteral(" — в редакторе");
    }
    return text;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

QuizPagesWindow::QuizPagesWindow(QuizCommands& commands, QWidget* parent)
    : QWidget(parent, Qt::Window), commands_(commands) {
    setObjectName(QStringLiteral("quizPagesWindow"));
    setWindowTitle(QStringLiteral("Страницы викторины"));
    folder_ = new QLabel(this);
    folder_->setObjectName(QStringLiteral("quizFolder"));
    folder_->setWordWrap(true);
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pages_ = new QListWidget(this);
    pages_->setObjectName(QStringLiteral("quizPages"));
    pages_->setAccessibleName(QStringLiteral("Страницы викторины"));
    folder_->setBuddy(pages_);
    open_ = button(QStringLiteral("openPage"), QStringLiteral("&Открыть"), this);
    add_ = button(QStringLiteral("addPage"), QStringLiteral("&Добавить страницу"), this);
    remove_ = button(QStringLiteral("removePage"), QStringLiteral("&Удалить страницу"), this);
    up_ = button(QStringLiteral("movePageUp"), QStringLiteral("В&ыше"), this);
    down_ = button(QStringLiteral("movePageDown"), QStringLiteral("&Ниже"), this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {open_, add_, remove_, up_, down_}) {
        buttons->addWidget(each);
    }
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(pages_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folder_);
    layout->addLayout(row);
    resize(520, 300);

    connect(pages_, &QListWidget::itemActivated, this, [this] { openChosen(); });
    connect(open_, &QPushButton::clicked, this, [this] { openChosen(); });
    connect(add_, &QPushButton::clicked, this, [this] { addPage(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeChosen(); });
    connect(up_, &QPushButton::clicked, this, [this] { moveChosen(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveChosen(1); });
    connect(pages_, &QListWidget::currentRowChanged, this, &QuizPagesWindow::enableButtons);
    refresh();
}

void QuizPagesWindow::refresh() {
    folder_->setText(QStringLiteral("Папка викторины: %1")
                         .arg(QString::fromStdString(fullPathText(commands_.quiz().folder()))));
    const std::size_t wasChosen = chosen();
    pages_->clear();
    listed_ = commands_.quiz().pages();
    for (const QuizPage& page : listed_) {
        auto* item = new QListWidgetItem(pageText(page, page.number == commands_.page()), pages_);
        item->setData(kNumberRole, static_cast<int>(page.number));
        if (page.number == (wasChosen != 0 ? wasChosen : commands_.page())) {
            pages_->setCurrentItem(item);
        }
    }
    if (pages_->currentItem() == nullptr) {
        pages_->setCurrentRow(0);
    }
    enableButtons();
}

void QuizPagesWindow::enableButtons() {
    const std::size_t number = chosen();
    open_->setEnabled(number != 0);
    remove_->setEnabled(number != 0);
    // A page moves down only in the place of the page after it, so the last has nowhere to go.
    const bool pageAfter =
        std::any_of(listed_.begin(), listed_.end(),
                    [number](const QuizPage& page) { return page.number == number + 1; });
    up_->setEnabled(number > 1);
    down_->setEnabled(number != 0 && pageAfter);
}

std::size_t QuizPagesWindow::chosen() const {
    const QListWidgetItem* item = pages_->currentItem();
    return item != nullptr ? static_cast<std::size_t>(item->data(kNumberRole).toInt()) : 0;
}

template <typename Command>
bool QuizPagesWindow::run(Command command) {
    bool ran = false;
    try {
        command();
        ran = true;
    } catch (...) {
        Application::instance()->ReportFailure(std::current_exception());
    }
    return ran;
}

void QuizPagesWindow::follow(QuizChange change) {
    if (change == QuizChange::Files) {
        refresh();
    } else {
        // Opening changes no page: the list stays, with its mark moved, and costs no reading.
        markEditedPage();
    }
}

void QuizPagesWindow::openChosen() {
    if (const std::size_t number = chosen()) {
        if (run([&] { commands_.openPage(number); })) {
            emit pageOpened();
        }
    }
}

void QuizPagesWindow::markEditedPage() {
    // The list's rows are the pages listed, in order.
    for (int row = 0; row < pages_->count(); ++row) {
        const QuizPage& page = listed_[static_cast<std::size_t>(row)];
        pages_->item(row)->setText(pageText(page, page.number == commands_.page()));
    }
}

void QuizPagesWindow::addPage() {
    if (run([&] { commands_.addPage(); })) {
        emit pageOpened();
    }
}

void QuizPagesWindow::removeChosen() {
    const std::size_t number = chosen();
    if (number == 0) {
        return;
    }
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Tovrin Engine"),
        QStringLiteral("Удалить страницу %1? Следующие страницы сдвинутся на её место; её текст "
                       "останется в истории версий.")
            .arg(number));
    if (answer == QMessageBox::Yes) {
        run([&] { commands_.removePage(number); });
    }
}

void QuizPagesWindow::moveChosen(int by) {
    const std::size_t number = chosen();
    if (number == 0) {
        return;
    }
    run([&] { commands_.movePage(number, by); });
    // The moved page stays chosen, in its new place.
    for (int row = 0; row < pages_->count(); ++row) {
        if (pages_->item(row)->data(kNumberRole).toInt() == static_cast<int>(number) + by) {
            pages_->setCurrentRow(row);
        }
    }
}

}  // namespace tovrin::editor
