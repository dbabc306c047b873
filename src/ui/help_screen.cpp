/*
 * Lays out the fixed help texts as one column, built once in the constructor from a table of lines
 * and their pixel sizes; it takes no state and sends no messages.
 */
#include "ui/help_screen.h"

#include "ui/widget_factories.h"

#include <QVBoxLayout>

namespace vantory::ui {

namespace {

struct HelpLine {
    const char* text; // nullptr: a gap of 20
    int pixel_size;
};

constexpr int title_px = 28;
constexpr int head_px = 20;
constexpr int line_px = 16;

// Shown from top to bottom, so a new line of help needs only a new entry here. VANTORY_VERSION has
// to be a string literal, as it is joined to the text before it at compile time.
constexpr HelpLine help_lines[] = {
    {"Help & About", title_px},
    {"How to Use:", head_px},
    {"1. Click 'File & Scan' from the main menu", line_px},
    {"2. Click '📂 Browse' or type a path manually", line_px},
    {"3. Click 'Start Scan'", line_px},
    {"4. Use 'Sort By' to organize files", line_px},
    {"5. Click 'Go to Folder' to open location", line_px},
    {"6. Click 'Delete' -> 'Yes' to remove", line_px},
    {nullptr, 0},
    {"Settings:", head_px},
    {"• Set a 'Default Path' to auto-load", line_px},
    {"• Set 'Default Sort Order' for consistent listing", line_px},
    {"• Change filters and units", line_px},
    {nullptr, 0},
    {"About:", head_px},
    {"Vantory v" VANTORY_VERSION, line_px},
    {"Now with Default Sorting!", line_px},
};

} // namespace

HelpScreen::HelpScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const HelpLine& line : help_lines) {
        if (line.text == nullptr) {
            // The column's spacing of 10 applies on both sides of the gap, so the texts around it
            // stand 10 + 20 + 10 = 40 apart.
            column->addWidget(make_space(20, this));
            continue;
        }
        column->addWidget(make_text(QString::fromUtf8(line.text), line.pixel_size, this));
    }
}

} // namespace vantory::ui
