// How a path too long for its cell is cut: in the middle, as file managers
// cut names, and in the folder part first, so that the file name (and with
// it the extension, which tells the files of one folder apart) stays whole.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

// The path as it fits in `width` pixels: unchanged when it fits; else the
// folder part cut in its middle before the whole file name; else the file
// name alone, cut in its middle.
QString ElidedPath(const QFontMetrics& metrics, const QString& path, int width);

// Paints every cell with ElidedPath; a text without a folder is cut in its
// middle like any other.
class CPathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
