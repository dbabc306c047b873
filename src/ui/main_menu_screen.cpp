/*
 * Shows the title and a centred stack of buttons, and turns each click into a message. The screen
 * never switches pages or quits by itself: it hands the request to send_ and leaves the effect to
 * the receiver. The buttons must exist before connect_controls() runs, which is why the
 * constructor calls it last.
 */
#include "ui/main_menu_screen.h"

#include "ui/button_kind.h"
#include "ui/widget_factories.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vantory::ui {

namespace {

constexpr int menu_button_width = 300;

// The fixed width keeps the buttons equally wide whatever the length of their labels.
QPushButton* menu_button(const QString& label, ButtonKind kind, QWidget* parent) {
    QPushButton* button = make_button(label, kind, button_metrics::menu, parent);
    button->setFixedWidth(menu_button_width);
    return button;
}

} // namespace

MainMenuScreen::MainMenuScreen(MessageSink send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("mainMenu"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    // This stretch and the equal one after the buttons share the spare height, which keeps the
    // group in the middle vertically.
    column->addStretch(1);
    column->addWidget(make_text(QStringLiteral("Vantory"), 36, this), 0, Qt::AlignHCenter);
    // Created in the order shown, because Qt's default Tab order follows creation, not the layout.
    file_scan_ = menu_button(QStringLiteral("File & Scan"), ButtonKind::Primary, this);
    settings_ = menu_button(QStringLiteral("Settings"), ButtonKind::Primary, this);
    help_ = menu_button(QStringLiteral("Help"), ButtonKind::Primary, this);
    exit_ = menu_button(QStringLiteral("Exit"), ButtonKind::Destructive, this);
    for (QPushButton* button : {file_scan_, settings_, help_, exit_}) {
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    connect_controls();
}

void MainMenuScreen::connect_controls() {
    connect(file_scan_, &QPushButton::clicked, this,
            [this] { send_(ScreenChanged{Screen::FileScan}); });
    connect(settings_, &QPushButton::clicked, this,
            [this] { send_(ScreenChanged{Screen::Settings}); });
    connect(help_, &QPushButton::clicked, this, [this] { send_(ScreenChanged{Screen::Help}); });
    connect(exit_, &QPushButton::clicked, this, [this] { send_(ExitApp{}); });
}

} // namespace vantory::ui
