#pragma once

#include "ui/panel_appearance.h"

#include <QWidget>

namespace vantory::ui {

// A container drawn in one of the panel styles. Texts inside take the style's text colour (see
// window_style_sheet); buttons keep the colours of their kind.
class PanelContainer : public QWidget {
    Q_OBJECT

public:
    explicit PanelContainer(PanelStyle style, QWidget* parent = nullptr);

    PanelStyle panel_style() const { return style_; }
    void set_panel_style(PanelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void take_style();

    PanelStyle style_;
    PanelAppearance appearance_;
};

} // namespace vantory::ui
