// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_window.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "application.h"
#include "colour_themes.h"
#include "control_places.h"
#include "cp1251.h"
#include "failure_boundary.h"
#include "info_font.h"
#include "info_label.h"
#include "media_player.h"
#include "page_flow.h"
#include "picture_control.h"
#include "qt_text.h"
#include "source_view.h"
#include "system_colours.h"
#include "window_fonts.h"
#include "window_manager_hints.h"
#include "window_texts.h"

namespace tovrin::reader {

// Builds the reader's window and connects it to the page flow. The constructor sets up colours,
// menu and controls, then creates the page flow over the source view's document with the window as
// its requests interface, and binds the signals last. From then on control runs in a circle: a
// click calls a page flow handler inside a failure boundary, and the page flow changes the window
// through its request methods. Theme items bypass the page flow and only recolour the client area.
TForm1* Form1 = nullptr;

namespace {

QRect toQRect(const player::Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// Gives the control its name and rectangle from the table row and returns it with its own type, so
// that creating, placing and storing it fit in one expression.
template <typename Control>
Control* place(Control* control, const player::ControlPlace& row) {
    control->setObjectName(QString::fromUtf8(row.name));
    control->setGeometry(toQRect(row.place));
    return control;
}

QPushButton* pushButton(QWidget* parent, const player::ControlPlace& row, const QString& caption) {
    auto* button = place(new QPushButton(caption, parent), row);
    // Enter clicks the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

// The menu owns the action. Items appear in the order of these calls.
QAction* menuItem(QMenu* menu, const player::ControlText& row) {
    QAction* item = menu->addAction(QString::fromUtf8(row.text));
    item->setObjectName(QString::fromUtf8(row.name));
    return item;
}

// For the program's own texts, which are UTF-8; texts from the page flow are Windows-1251 and go
// through `toQString` instead.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8);
}

// The window starts in the desktop's caption colour.
static_assert(system_colour::kActiveCaption == player::kStartTheme.colour);

}  // namespace

TForm1::TForm1() {
    setWindowTitle(text(player::kWindowCaption));
    setFont(windowFont());

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(system_colour::kButtonFace));
    colours.setColor(QPalette::Button, QColor(system_colour::kButtonFace));
    colours.setColor(QPalette::Base, QColor(system_colour::kWindow));
    // The Disabled group is left out, so disabled controls keep the palette's own text colour for
    // that state.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        colours.setColor(QPalette::Active, role, QColor(system_colour::kWindowText));
        colours.setColor(QPalette::Inactive, role, QColor(system_colour::kWindowText));
    }
    setPalette(colours);

    createMenu();
    createControls();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // As the layout's menu bar, the menu sits above the client area, so the control places count
    // from below it.
    layout->setMenuBar(MainMenu1);
    layout->addWidget(clientArea_);
    // Applies the layout now, which gives the window its minimum size from the client area and the
    // menu bar; the resize below relies on it.
    layout->activate();
    // The designed size is the least; there is no greatest, for window managers offer the
    // maximize box only to a window that may grow.
    resize(minimumSize());
    move(kLeft, kTop);

    // Has to follow `createControls()`, which makes the source view whose document is passed here.
    pageFlow_ = std::make_unique<player::PageFlow>(ReaderScript->document(),
                                                   static_cast<player::ReaderRequests&>(*this));
    bindEvents();
}

// Defined here, where PageFlow is a complete type, as its deletion requires.
TForm1::~TForm1() = default;

void TForm1::createControls() {
    // Made before the other controls because it is their parent; their coordinates are relative to
    // it.
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("clientArea"));
    clientArea_->setMinimumSize(player::kClientWidth, player::kClientHeight);
    // Needed for `setBackground()` to show: it changes only the palette, and this makes the widget
    // paint itself in that colour.
    clientArea_->setAutoFillBackground(true);
    setBackground(player::kStartTheme.colour);

    // In the table's order, which is stacking order.
    using player::controlPlace;
    obl = place(new PictureControl(clientArea_), controlPlace("obl"));
    ReaderScript = place(new SourceView(clientArea_), controlPlace("ReaderScript"));
    A = pushButton(clientArea_, controlPlace("A"), QStringLiteral("A"));
    B = pushButton(clientArea_, controlPlace("B"), QStringLiteral("B"));
    C = pushButton(clientArea_, controlPlace("C"), QStringLiteral("C"));
    D = pushButton(clientArea_, controlPlace("D"), QStringLiteral("D"));
    // Caption 0 belongs to `next`, and captions 1 to 5 to Button1 to Button5.
    const auto& pageCaptions = player::kPageButtonCaptions;
    next = pushButton(clientArea_, controlPlace("next"), text(pageCaptions[0]));
    Button1 = pushButton(clientArea_, controlPlace("Button1"), text(pageCaptions[1]));
    Button2 = pushButton(clientArea_, controlPlace("Button2"), text(pageCaptions[2]));
    Button3 = pushButton(clientArea_, controlPlace("Button3"), text(pageCaptions[3]));
    Button4 = pushButton(clientArea_, controlPlace("Button4"), text(pageCaptions[4]));
    Button5 = pushButton(clientArea_, controlPlace("Button5"), text(pageCaptions[5]));
    MediaPlayer1 = place(new MediaPlayer(clientArea_), controlPlace("MediaPlayer1"));

    // Not placed from the table like the others: it gets a position here but no size.
    info = new InfoLabel(clientArea_);
    info->setObjectName(QStringLiteral("info"));
    info->setFont(infoFont());
    QPalette infoColours = info->palette();
    // Only the text colour is set on the label itself, so the theme's Window colour still reaches
    // it from the client area.
    infoColours.setColor(QPalette::WindowText, QColor(player::kInfoColour));
    info->setPalette(infoColours);
    info->move(player::kInfoLeft, player::kInfoTop);
    info->setText(text(player::kInfoStartText));

    // Each call puts its second control right after its first, so the calls must stay in chain
    // order. The picture and the info label are not part of the chain.
    QWidget::setTabOrder(ReaderScript, A);
    QWidget::setTabOrder(A, B);
    QWidget::setTabOrder(B, C);
    QWidget::setTabOrder(C, D);
    QWidget::setTabOrder(D, next);
    QWidget::setTabOrder(next, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);
    QWidget::setTabOrder(Button3, Button4);
    QWidget::setTabOrder(Button4, Button5);
    QWidget::setTabOrder(Button5, MediaPlayer1);
}

void TForm1::createMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N1 = MainMenu1->addMenu(text(player::kMainMenu.text));
    N1->setObjectName(text(player::kMainMenu.name));
    // The items are added as N2, N4, N3, which is their order in the menu; the names do not follow
    // it.
    N2 = menuItem(N1, player::controlText(player::kMainMenuItems, "N2"));
    N4 = menuItem(N1, player::controlText(player::kMainMenuItems, "N4"));
    N3 = menuItem(N1, player::controlText(player::kMainMenuItems, "N3"));
    N5 = MainMenu1->addMenu(text(player::kThemeMenu.text));
    N5->setObjectName(text(player::kThemeMenu.name));
    for (const player::ColourTheme& theme : player::kColourThemes) {
        QAction* item = N5->addAction(QString::fromUtf8(theme.caption));
        item->setObjectName(QString::fromUtf8(theme.item));
        // Capturing `theme` by reference is sound because it refers to an element of the constant
        // theme table, not to a copy local to the loop.
        connect(item, &QAction::triggered, this,
                failureBoundary([this, &theme] { setBackground(theme.colour); }));
    }
}

void TForm1::bindEvents() {
    // Every handler is a failure boundary: what escapes it goes to the error box.
    const auto bind = [this](auto* sender, auto signal, void (player::PageFlow::*handler)()) {
        // The page flow is looked up when the signal arrives, not when it is bound. The signal's
        // checked flag is not passed on, since the handlers take no arguments. `get()` is there
        // because a unique_ptr has no `->*`.
        connect(sender, signal, this,
                failureBoundary([this, handler] { (pageFlow_.get()->*handler)(); }));
    };
    bind(A, &QPushButton::clicked, &player::PageFlow::AClick);
    bind(B, &QPushButton::clicked, &player::PageFlow::BClick);
    bind(C, &QPushButton::clicked, &player::PageFlow::CClick);
    bind(D, &QPushButton::clicked, &player::PageFlow::DClick);
    bind(next, &QPushButton::clicked, &player::PageFlow::nextClick);
    bind(Button1, &QPushButton::clicked, &player::PageFlow::Button1Click);
    bind(Button2, &QPushButton::clicked, &player::PageFlow::Button2Click);
    bind(Button3, &QPushButton::clicked, &player::PageFlow::Button3Click);
    bind(Button4, &QPushButton::clicked, &player::PageFlow::Button4Click);
    bind(Button5, &QPushButton::clicked, &player::PageFlow::Button5Click);
    bind(N2, &QAction::triggered, &player::PageFlow::N2Click);
    bind(N4, &QAction::triggered, &player::PageFlow::N4Click);
    bind(N3, &QAction::triggered, &player::PageFlow::N3Click);
}

// Relies on the page flow that the constructor creates, so it can run only on a fully constructed
// window.
void TForm1::FormCreate() {
    pageFlow_->FormCreate();
}

void TForm1::setBackground(std::uint32_t colour) {
    // The client area's children that draw no background of their own, and info, which draws
    // the window's, follow it; buttons and the source view keep their colours.
    QPalette colours = clientArea_->palette();
    // QColor ignores the top byte of a QRgb, so a plain 0xRRGGBB value gives an opaque colour.
    colours.setColor(QPalette::Window, QColor(QRgb(colour)));
    clientArea_->setPalette(colours);
}

// The new title also raises a WindowTitleChange event, on which `event()` writes the window
// manager hints again.
void TForm1::SetCaption(std::string_view text) {
    setWindowTitle(toQString(text));
}

void TForm1::SetAnswerCaption(player::AnswerButton button, std::string_view text) {
    // Must list the buttons in the order of the AnswerButton enumerators, whose values are the
    // indexes: C is 2 and selects the third entry.
    QPushButton* const buttons[] = {A, B, C, D};
    buttons[static_cast<int>(button)]->setText(toQString(text));
}

void TForm1::ShowMessageBox(std::string_view text) {
    Application::instance()->ShowMessageBox(text);
}

void TForm1::OpenMusic() {
    MediaPlayer1->Open();
}

void TForm1::PlayMusic() {
    MediaPlayer1->Play();
}

void TForm1::LoadPicture(std::string_view fileName) {
    // The name comes as Windows-1251 bytes, while the picture control reads it as UTF-8. A failed
    // load throws through here to the page flow.
    obl->LoadPicture(cp1251::toUtf8(fileName));
}

void TForm1::SetInfoText(std::string_view text) {
    info->setText(toQString(text));
}

void TForm1::SetSourceViewVisible(bool visible) {
    ReaderScript->setVisible(visible);
}

void TForm1::CloseWindow() {
    Application::instance()->CloseWindow(this);
}

bool TForm1::event(QEvent* event) {
    // The base class goes first and its result is returned unchanged: writing the hints does not
    // count as handling the event.
    const bool handled = Form::event(event);
    // After Qt has written its own: at creation, before the window is mapped, and with each
    // caption.
    switch (event->type()) {
        // A new native window does not carry the hints of the earlier one, so they are written for
        // each.
        case QEvent::WinIdChange:
        case QEvent::Show:
        case QEvent::WindowTitleChange:
            writeWindowManagerHints(this);
            break;
        default:
            break;
    }
    return handled;
}

}  // namespace tovrin::reader
