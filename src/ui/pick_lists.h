#pragma once

#include "scan/size_unit.h"
#include "scan/sort_order.h"

#include <QComboBox>

namespace vantory::ui {

// Pick lists of the six orders and of the three units, in declaration order, showing labels.
QComboBox* make_order_picker(QWidget* parent);
QComboBox* make_unit_picker(QWidget* parent);

// The value at a pick-list index; out-of-range indexes (never sent by Qt) give the first value.
SortOrder order_at(int index);
SizeUnit unit_at(int index);

// Changes the selection without sending a message, and only when it differs, so an open pick
// list stays open.
void select_order(QComboBox* picker, SortOrder order);
void select_unit(QComboBox* picker, SizeUnit unit);

} // namespace vantory::ui
