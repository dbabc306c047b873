#include "ui/result_row.h"

#include "scan/size_text.h"
#include "ui/button_kind.h"
#include "ui/elided_label.h"
#include "ui/widget_factories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vantory::ui {

namespace {

constexpr int row_text_px = 12;

} // namespace

ResultRow::ResultRow(std::size_t index, MessageSink send, QWidget* parent)
    : PanelContainer(stripe_for_row(index), parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("resultRow"));

    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(5, 5, 5, 5);
    layout_->setSpacing(10);

    label_ = new ElidedLabel(this);
    set_pixel_size(label_, row_text_px);
    label_->setObjectName(QStringLiteral("rowLabel"));
    // Long paths are shortened in the middle instead of widening the list.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(label_, 1, Qt::AlignVCenter);

    go_to_folder_ = make_button(QStringLiteral("Go to Folder"), ButtonKind::Secondary,
                                button_metrics::row, this);
    delete_ =
        make_button(QStringLiteral("Delete"), ButtonKind::Destructive, button_metrics::row, this);
    layout_->addWidget(go_to_folder_, 0, Qt::AlignVCenter);
    layout_->addWidget(delete_, 0, Qt::AlignVCenter);
    connect_controls();
}

void ResultRow::build_confirmation() {
    are_you_sure_ = make_text(QStringLiteral("Are you sure?"), row_text_px, this);
    confirm_ = make_button(QStringLiteral("Yes, Delete"), ButtonKind::Destructive,
                           button_metrics::row, this);
    cancel_ =
        make_button(QStringLiteral("Cancel"), ButtonKind::Secondary, button_metrics::row, this);
    layout_->addWidget(are_you_sure_, 0, Qt::AlignVCenter);
    layout_->addWidget(confirm_, 0, Qt::AlignVCenter);
    layout_->addWidget(cancel_, 0, Qt::AlignVCenter);
    // Made long after the other rows, these would otherwise come last in the tab chain.
    QWidget::setTabOrder(delete_, confirm_);
    QWidget::setTabOrder(confirm_, cancel_);
    connect_controls();
}

// A screen reader reads a row's buttons without the row around them; each names its entry.
void ResultRow::name_buttons(const QString& path) {
    go_to_folder_->setAccessibleName(QStringLiteral("Go to Folder %1").arg(path));
    delete_->setAccessibleName(QStringLiteral("Delete %1").arg(path));
    if (confirm_ != nullptr) {
        confirm_->setAccessibleName(QStringLiteral("Yes, Delete %1").arg(path));
        cancel_->setAccessibleName(QStringLiteral("Cancel %1").arg(path));
    }
}

// Called once the plain buttons exist and again once the confirmation exists; each call wires
// only the controls it has not wired before.
void ResultRow::connect_controls() {
    if (confirm_ == nullptr) {
        connect(go_to_folder_, &QPushButton::clicked, this,
                [this] { send_(OpenFolder{shown_.path}); });
        connect(delete_, &QPushButton::clicked, this,
                [this] { send_(RequestDelete{shown_.path}); });
        return;
    }
    connect(confirm_, &QPushButton::clicked, this, [this] { send_(ConfirmDelete{}); });
    connect(cancel_, &QPushButton::clicked, this, [this] { send_(CancelDelete{}); });
}

void ResultRow::render(const FileInfo& entry, SizeUnit unit,
                       const std::optional<EntryPath>& pending) {
    // Every row whose text is the waiting one shows the confirmation, compared as text.
    const bool confirming = !entry.is_dir && pending.has_value() && pending->text == entry.path;
    // A row handed another entry with the same text still acts on that other entry from now on.
    shown_.path.system = entry.system_path;
    const bool same_text = shown_.valid && shown_.path.text == entry.path &&
                           shown_.size == entry.size && shown_.is_dir == entry.is_dir &&
                           shown_.unit == unit;
    if (same_text && shown_.confirming == confirming) {
        return;
    }
    if (!same_text) {
        // A long path is shortened in the middle; hovering shows it whole.
        label_->setText(to_qstring(entry_row_text(entry, unit)));
    }
    const bool built = confirming && confirm_ == nullptr;
    if (built) {
        build_confirmation();
    }
    if (!same_text || built) {
        name_buttons(to_qstring(entry.path));
    }

    // A keyboard user who pressed Delete lands on Cancel, the safe answer, and one who answered
    // lands back on Delete, instead of on the next row's buttons. The focus moves before the
    // buttons that held it are hidden, so Qt never passes it on (and scrolls) by itself.
    const bool focus_on_plain = go_to_folder_->hasFocus() || delete_->hasFocus();
    const bool focus_on_confirmation =
        confirm_ != nullptr && (confirm_->hasFocus() || cancel_->hasFocus());
    const bool plain = !entry.is_dir && !confirming;
    if (confirming) {
        are_you_sure_->setVisible(true);
        confirm_->setVisible(true);
        cancel_->setVisible(true);
        if (focus_on_plain) {
            cancel_->setFocus(Qt::OtherFocusReason);
        }
    }
    go_to_folder_->setVisible(plain);
    delete_->setVisible(plain);
    if (plain && focus_on_confirmation) {
        delete_->setFocus(Qt::OtherFocusReason);
    }
    if (!confirming && confirm_ != nullptr) {
        are_you_sure_->setVisible(false);
        confirm_->setVisible(false);
        cancel_->setVisible(false);
    }
    shown_ =
        Shown{{entry.path, entry.system_path}, entry.size, entry.is_dir, unit, confirming, true};
}

} // namespace vantory::ui
