#include "ui/result_row.h"

#include "ui/button_kind.h"
#include "ui/elided_label.h"
#include "ui/widget_factories.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vantory::ui {

namespace {

constexpr int row_text_px = 12;

} // namespace

ResultRow::ResultRow(PanelStyle stripe, MessageSink send, QWidget* parent)
    : PanelContainer(stripe, parent), send_(std::move(send)) {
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
        // Only a drawn row is ever shown; a press on one that never was sends nothing.
        connect(go_to_folder_, &QPushButton::clicked, this, [this] {
            if (drawn_.has_value()) {
                send_(OpenFolder{drawn_->entry});
            }
        });
        connect(delete_, &QPushButton::clicked, this, [this] {
            if (drawn_.has_value()) {
                send_(RequestDelete{drawn_->entry});
            }
        });
        return;
    }
    connect(confirm_, &QPushButton::clicked, this, [this] { send_(ConfirmDelete{}); });
    connect(cancel_, &QPushButton::clicked, this, [this] { send_(CancelDelete{}); });
}

void ResultRow::render(const FileScanRow& row) {
    if (drawn_ == row) {
        return;
    }
    // Another entry with the same text changes nothing shown, but drawn_ takes its system path,
    // which the buttons act on.
    const FileScanRow* before = drawn_.has_value() ? &*drawn_ : nullptr;
    set_panel_style(row.stripe);
    if (before == nullptr || before->text != row.text) {
        label_->setText(to_qstring(row.text));
    }
    if (before == nullptr || before->details != row.details) {
        const QString details = to_qstring(row.details);
        label_->set_note(details);
        label_->setAccessibleDescription(details);
    }
    const bool built = row.actions == RowActions::ConfirmDelete && confirm_ == nullptr;
    if (built) {
        build_confirmation();
    }
    if (before == nullptr || before->shown_path != row.shown_path || built) {
        name_buttons(to_qstring(row.shown_path));
    }
    if (before == nullptr || before->actions != row.actions) {
        show_actions(row.actions);
    }
    drawn_ = row;
}

QWidget* ResultRow::focus_target() const {
    if (!drawn_.has_value()) {
        return nullptr;
    }
    switch (drawn_->actions) {
    case RowActions::GoToFolderAndDelete:
        return delete_;
    case RowActions::ConfirmDelete:
        return cancel_;
    case RowActions::None:
        break;
    }
    return nullptr;
}

// The Delete key on a file row does what its Delete button does. The label and the buttons pass
// the key on to their row. (Escape is the frame's: Cancel while a row asks.)
void ResultRow::keyPressEvent(QKeyEvent* event) {
    const bool plain = drawn_.has_value() && drawn_->actions == RowActions::GoToFolderAndDelete;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() != Qt::Key_Delete || modifiers != Qt::NoModifier || !plain) {
        PanelContainer::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) {
        send_(RequestDelete{drawn_->entry});
    }
}

void ResultRow::show_actions(RowActions actions) {
    // Delete moves the focus to Cancel, the safe answer, and answering moves it back to Delete;
    // it moves before its button is hidden, so Qt never passes it on (and scrolls) by itself.
    const bool focus_on_plain =
        go_to_folder_->hasFocus() || delete_->hasFocus() || label_->hasFocus();
    const bool focus_on_confirmation =
        confirm_ != nullptr && (confirm_->hasFocus() || cancel_->hasFocus());
    const bool confirming = actions == RowActions::ConfirmDelete;
    const bool plain = actions == RowActions::GoToFolderAndDelete;
    if (confirming) {
        are_you_sure_->setVisible(true);
        confirm_->setVisible(true);
        cancel_->setVisible(true);
        if (focus_on_plain) {
            cancel_->setFocus(Qt::OtherFocusReason);
        }
    }
    // A click on a file's text gives the row the focus, for its Delete key; it is no Tab stop.
    label_->setFocusPolicy(plain || confirming ? Qt::ClickFocus : Qt::NoFocus);
    if (!plain && !confirming && label_->hasFocus()) {
        label_->clearFocus();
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
}

} // namespace vantory::ui
