#include "ui/window_style_sheet.h"

#include "ui/panel_appearance.h"
#include "ui/theme.h"

namespace vantory::ui {

namespace {

QString css(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

QString button_rules(const char* kind, const QColor& base, const QColor& label) {
    return QStringLiteral("QPushButton[kind=\"%1\"] { background-color: %2; color: %3; }\n"
                          "QPushButton[kind=\"%1\"]:hover { background-color: %4; }\n"
                          "QPushButton[kind=\"%1\"]:pressed { background-color: %5; }\n")
        .arg(QString::fromLatin1(kind), css(base), css(label), css(base.lighter(112)),
             css(base.darker(118)));
}

} // namespace

QString window_style_sheet() {
    const QColor secondary = mix(theme::background, theme::text, 0.25);
    const QColor input = mix(theme::background, Rgb{0, 0, 0}, 0.25);
    const QColor input_border = mix(theme::background, theme::text, 0.25);

    // The border shows only on a keyboard-focused button (see button_kind); it is part of the
    // gap, so the label still sits `padding` from the edge.
    QString sheet =
        QStringLiteral("QPushButton { border: 1px solid transparent; border-radius: 2px; "
                       "text-align: left; }\n"
                       "QPushButton[focusShown=\"true\"] { border-color: %1; }\n")
            .arg(css(to_qcolor(theme::white)));
    sheet += button_rules("primary", to_qcolor(theme::primary), to_qcolor(theme::white));
    sheet += button_rules("secondary", secondary, to_qcolor(theme::text));
    sheet += button_rules("destructive", to_qcolor(theme::danger), to_qcolor(theme::white));
    for (int padding : {5, 10, 20}) {
        sheet += QStringLiteral("QPushButton[padding=\"%1\"] { padding: %2px; }\n")
                     .arg(padding)
                     .arg(padding - 1);
    }

    // The one-pixel border is part of the gap, so the text sits `padding` from the edge.
    sheet += QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px solid %3; "
                            "border-radius: 2px; selection-background-color: %4; }\n"
                            "QLineEdit:focus { border-color: %4; }\n")
                 .arg(css(input), css(to_qcolor(theme::text)), css(input_border),
                      css(to_qcolor(theme::primary)));
    for (int padding : {5, 10}) {
        sheet += QStringLiteral("QLineEdit[padding=\"%1\"] { padding: %2px; }\n")
                     .arg(padding)
                     .arg(padding - 1);
    }

    // Pick lists look like the inputs (a padding of 5 with the border); Fusion still draws the
    // arrow. The option under the pointer or the arrow keys is marked in the accent colour.
    sheet += QStringLiteral("QComboBox { background-color: %1; color: %2; border: 1px solid %3; "
                            "border-radius: 2px; padding: 4px; }\n"
                            "QComboBox:focus, QComboBox:on { border-color: %4; }\n"
                            "QComboBox QAbstractItemView { background-color: %1; color: %2; "
                            "selection-background-color: %4; selection-color: %5; }\n"
                            "QComboBox QAbstractItemView::item { padding: 4px 5px; }\n"
                            "QComboBox QAbstractItemView::item:selected { background-color: %4; "
                            "color: %5; }\n")
                 .arg(css(input), css(to_qcolor(theme::text)), css(input_border),
                      css(to_qcolor(theme::primary)), css(to_qcolor(theme::white)));

    // Palette colours do not reach the children of a widget under a style sheet, so each panel
    // style's text colour is set here.
    for (PanelStyle style : {PanelStyle::Framed, PanelStyle::StripeLight, PanelStyle::StripeDark}) {
        sheet += QStringLiteral("*[panelStyle=\"%1\"] QLabel { color: %2; }\n")
                     .arg(static_cast<int>(style))
                     .arg(css(to_qcolor(panel_appearance(style).text)));
    }
    return sheet;
}

} // namespace vantory::ui
