/*
 * Lists the queued jobs, one row per CTarvoTaskEntry that the row owns. Column 0 shows the output
 * name with an icon for the job's state, and columns 1 and 2 show the existing file and the
 * reference file. The header texts switch with the mode through SetHeaderMode. Only the output
 * name can be edited: the delegate writes nothing back, commitData defers the text to
 * EndLabelEdit, which checks it, stores it through SetOutput and redraws the row with ShowRow.
 * Failures throw CSelectionListException.
 */
#include "mainview/SelectionList.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include "browser/PathElision.h"
#include "browser/QorvexResources.h"
#include "errors/ReportInterfaceError.h"
#include "mainview/MainViewTexts.h"
#include "TarvoFileLib.h"

namespace mvtext = qorvex::mainview::text;

namespace {

// Names longer than 259 characters are cut to that length for display.
constexpr int kMaxText = 259;
// Stores the row's icon id, which GetIconId reads.
constexpr int kIconRole = Qt::UserRole + 1;

// Decodes a byte name from the core and cuts it to kMaxText characters.
QString Shown(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)).left(kMaxText); }

// A row owns its job.
class CSelectionRow : public QTreeWidgetItem {
 public:
  // Deleting the row deletes its entry. Every column is flagged editable, and the delegate limits
  // editing to column 0.
  explicit CSelectionRow(std::unique_ptr<CTarvoTaskEntry> entry) : m_pEntry(std::move(entry)) {
    setFlags(flags() | Qt::ItemIsEditable);
  }
  CTarvoTaskEntry* Entry() const { return m_pEntry.get(); }

 private:
  std::unique_ptr<CTarvoTaskEntry> m_pEntry;
};

// Only the output name is edited, and the list decides itself what to do
// with the typed text once the edit has ended.
class COutputLabelDelegate : public CPathDelegate {
 public:
  using CPathDelegate::CPathDelegate;
  // Gives an editor for column 0 only. setModelData does nothing, so the typed text never reaches
  // the item; commitData handles it.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return index.column() == 0 ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
  }
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
};

}  // namespace

CSelectionList::CSelectionList(QWidget* pParent) : QTreeWidget(pParent) {
  QorvexInitResources();
  setObjectName(QStringLiteral("selectionList"));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  // Paths are cut in the middle of their folders, so that both where a
  // file is and its whole name stay in sight: jobs of one folder differ
  // only at the end. The whole path is in the tooltip.
  setTextElideMode(Qt::ElideMiddle);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Editing starts on the platform's edit key or on a click on a row that is already selected.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setItemDelegate(new COutputLabelDelegate(this));
  header()->setSectionsClickable(false);
  header()->setStretchLastSection(false);
  // Three paths, none more telling than the others: they share the width.
  header()->setSectionResizeMode(QHeaderView::Stretch);
}

CSelectionList::~CSelectionList() = default;

// m_bConstructHeaders is set to false first, so SetHeaderMode(true) cannot return early and the
// headers get their texts. The minimum column width is half the width of a long sample path.
bool CSelectionList::Initialize() {
  setColumnCount(3);
  setHeaderLabels({mvtext::Tr(mvtext::kOutput), mvtext::Tr(mvtext::kFile), mvtext::Tr(mvtext::kOriginalFile)});
  // The narrowest a column may get before the list scrolls sideways.
  header()->setMinimumSectionSize(
      QFontMetrics(font()).horizontalAdvance(QStringLiteral("A_Drive:\\A_Long_Path\\A_Long_File_Name")) / 2);
  m_bConstructHeaders = false;
  SetHeaderMode(true);
  return true;
}

void CSelectionList::SetHeaderMode(bool bConstruct) {
  if (bConstruct == m_bConstructHeaders) return;
  QTreeWidgetItem* head = headerItem();
  // PeriodicUpdate catches this exception.
  if (head == nullptr) throw CSelectionListException(0);
  m_bConstructHeaders = bConstruct;
  head->setText(0, bConstruct ? mvtext::Tr(mvtext::kOutputDifference) : mvtext::Tr(mvtext::kOutputModified));
  head->setText(1, bConstruct ? mvtext::Tr(mvtext::kModifiedFile) : mvtext::Tr(mvtext::kDifferenceFile));
}

// Missing files come before an existing output, then ready. Only column 0 is redrawn; columns 1
// and 2 are set once in AddRow.
void CSelectionList::ShowRow(QTreeWidgetItem* pRow) {
  const CTarvoTaskEntry* entry = static_cast<CSelectionRow*>(pRow)->Entry();
  const int icon = !entry->ValidateExistingFiles() ? kIconFilesMissing
                   : entry->OutputExists()         ? kIconOutputExists
                                                   : kIconReady;
  pRow->setText(0, Shown(entry->GetOutputFile()));
  pRow->setToolTip(0, Shown(entry->GetOutputFile()));
  pRow->setIcon(0, QIcon(QString::fromLatin1(icon == kIconFilesMissing  ? ":/Qorvex/icons/job-files-missing.png"
                                             : icon == kIconOutputExists ? ":/Qorvex/icons/job-output-exists.png"
                                                                         : ":/Qorvex/icons/job-ready.png")));
  pRow->setData(0, kIconRole, icon);
}

void CSelectionList::AddRow(std::unique_ptr<CTarvoTaskEntry> pEntry) {
  if (!pEntry) throw CSelectionListException(0);
  const bool wasEmpty = topLevelItemCount() == 0;
  auto* row = new CSelectionRow(std::move(pEntry));
  ShowRow(row);
  addTopLevelItem(row);
  // The first row becomes current without being selected, so the keyboard has a row to start from.
  if (wasEmpty) setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
  for (const auto& [column, name] : {std::pair{1, row->Entry()->GetExistingFile()}, std::pair{2, row->Entry()->GetReferenceFile()}}) {
    row->setText(column, Shown(name));
    row->setToolTip(column, Shown(name));
  }
}

void CSelectionList::RemoveRow(int index) {
  // The row's entry is freed along with the row.
  QTreeWidgetItem* row = takeTopLevelItem(index);
  if (row == nullptr) throw CSelectionListException(0);
  delete row;
}

void CSelectionList::RemoveAll() {
  while (topLevelItemCount() > 0) RemoveRow(0);
}

void CSelectionList::RemoveHighlighted() {
  // Walks backwards, so removing a row does not shift the rows still to be checked.
  for (int i = topLevelItemCount() - 1; i >= 0; --i) {
    if (topLevelItem(i)->isSelected()) RemoveRow(i);
  }
}

CTarvoTaskEntry* CSelectionList::GetEntry(int index) const {
  auto* row = static_cast<CSelectionRow*>(topLevelItem(index));
  return row != nullptr ? row->Entry() : nullptr;
}

int CSelectionList::GetIconId(int index) const {
  const QTreeWidgetItem* row = topLevelItem(index);
  return row != nullptr ? row->data(0, kIconRole).toInt() : 0;
}

void CSelectionList::SetOutput(int index, const QString& name) {
  QTreeWidgetItem* row = topLevelItem(index);
  if (row == nullptr) throw CSelectionListException(0);
  static_cast<CSelectionRow*>(row)->Entry()->SetOutputFile(QFile::encodeName(name).constData(), false);
  ShowRow(row);
}

// Returns false, leaving the old name in place, for a missing row, an empty name, or a folder that
// is not a directory when the user does not answer Yes.
bool CSelectionList::EndLabelEdit(int index, const QString& text) {
  if (topLevelItem(index) == nullptr) return false;
  if (text.isEmpty()) {
    qorvex::MessageBox(this, mvtext::Tr(mvtext::kTypeAFileName), QMessageBox::Critical);
    return false;
  }
  const QByteArray native = QFile::encodeName(text);
  const std::string folder = TFLGetFileDir(TFLGetFullFileName(native.constData()).c_str());
  if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).isDir()) {
    const auto answer = qorvex::MessageBox(this, mvtext::Tr(mvtext::kInvalidFolder), QMessageBox::Warning,
                                           QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
  }
  SetOutput(index, text);
  return true;
}

void CSelectionList::commitData(QWidget* editor) {
  auto* field = qobject_cast<QLineEdit*>(editor);
  QTreeWidgetItem* row = currentItem();
  if (field == nullptr || row == nullptr) return;
  // The questions wait until the editor has gone, so that they do not take
  // its focus while it is still closing.
  const QString text = field->text();
  // QPointer and indexOfTopLevelItem drop the deferred check if the list, or the edited row, has
  // gone in the meantime.
  QPointer<CSelectionList> self(this);
  QTimer::singleShot(0, this, [self, row, text] {
    if (!self) return;
    const int index = self->indexOfTopLevelItem(row);
    if (index >= 0) self->EndLabelEdit(index, text);
  });
}

bool CSelectionList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // An edit started from any column opens the output name in column 0.
  return QTreeWidget::edit(index.isValid() ? index.siblingAtColumn(0) : index, trigger, event);
}

void CSelectionList::keyPressEvent(QKeyEvent* event) {
  // Only Delete without Ctrl, Shift or Alt removes the highlighted rows.
  if (event->key() == Qt::Key_Delete &&
      (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0) {
    try {
      RemoveHighlighted();
    } catch (const CSelectionListException& e) {
      ReportInterfaceError(e, this);
    }
    return;
  }
  QTreeWidget::keyPressEvent(event);
}
