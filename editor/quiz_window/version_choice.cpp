// SPDX-License-Identifier: GPL-2.0-or-later
#include "version_choice.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace tovrin::editor {

std::optional<FileVersion> chooseVersion(const VersionHistory& history, QWidget* parent) {
    const std::vector<FileVersion> versions = history.versions();
    QDialog box(parent);
    box.setObjectName(QStringLiteral("versionChoice"));
    box.setWindowTitle(QStringLiteral("Восстановить прежнюю версию"));
    auto* label = new QLabel(versions.empty()
                                 ? QStringLiteral("В истории версий пока ничего нет.")
                                 : QStringLiteral("Прежние версии файлов, новые сверху. Выбранная "
                                                  "заменит текст редактора; Ctrl+Z вернёт текст."),
                             &box);
    label->setWordWrap(true);
    auto* list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("versions"));
    list->setAccessibleName(QStringLiteral("Прежние версии"));
    label->setBuddy(list);
    const QLocale russian(QLocale::Russian);
    for (const FileVersion& version : versions) {
        const QDateTime kept = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(version.keptAt.time_since_epoch())
                .count());
        list->addItem(QStringLiteral("%1 — %2, %3")
                          .arg(russian.toString(kept, QStringLiteral("d MMMM yyyy, HH:mm:ss")),
                               QString::fromStdString(version.file),
                               russian.formattedDataSize(qint64(version.size))));
    }
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Восстановить"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!versions.empty());
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    box.resize(640, 360);
    if (box.exec() != QDialog::Accepted || list->currentRow() < 0 || versions.empty()) {
        return std::nullopt;
    }
    return versions[static_cast<std::size_t>(list->currentRow())];
}

}  // namespace tovrin::editor
