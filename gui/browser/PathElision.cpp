#include "browser/PathElision.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

QString ElidedPath(const QFontMetrics& metrics, const QString& path, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(slash + 1);
  const int nameWidth = metrics.horizontalAdvance(name);
  const QString ellipsis(QChar(0x2026));
  // Room for the name and at least the folder's first character and the ellipsis.
  if (slash < 0 || nameWidth + metrics.horizontalAdvance(path.left(1) + ellipsis) > width) {
    return metrics.elidedText(name, Qt::ElideMiddle, width);
  }
  // Kerning across the joint may add a pixel.
  return metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, width - nameWidth - 1) + name;
}

void CPathDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QWidget* widget = cell.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // The style keeps a margin on each side of the text inside its rectangle.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).width() - 2 * margin;
  cell.text = ElidedPath(cell.fontMetrics, cell.text, width);
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}
