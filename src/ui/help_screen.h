#pragma once

#include <QWidget>

namespace vantory::ui {

// Fixed texts: how to use the program, hints on the settings, the name and version.
class HelpScreen : public QWidget {
    Q_OBJECT

public:
    explicit HelpScreen(QWidget* parent = nullptr);
};

} // namespace vantory::ui
