/*
 * Shows the Main Interface screen: a folder tree, the files of the chosen folder, a selection list
 * of jobs and the Input, Original and Output fields, all placed by a CMainInterfaceLayout from
 * sizes in dialog units. The constructor only builds and wires the children; Initialize must then
 * create the splitter bars and initialize the three views, and only after it succeeds does Layout
 * do anything. Marks and the original chosen in the file view either fill the three fields at once
 * (single-file mode) or become CTarvoTaskEntry jobs in the selection list (AddFilesForProcessing).
 * A periodic tick relabels the fields by mode and loads the folder of the tree's current item,
 * going back to the previous folder when loading fails; the tree's item-deletion signal and
 * LoadTreeFolder share m_pLoadedItem and m_pPreviousItem.
 */
#include "mainview/MainInterfaceDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>
#include <new>

#include "errors/ReportInterfaceError.h"
#include "errors/WaitCursor.h"
#include "mainview/MainInterfaceLayout.h"
#include "mainview/MainViewTexts.h"
#include "SplashScreen.h"

namespace mvtext = qorvex::mainview::text;

namespace {

// Help context given to the invalid-delta-file box, so F1 over that box opens the help topic with
// anchor h61227.
constexpr unsigned kHelpInvalidDelta = 61227;

// The size of the template's tree and selection list, in dialog units.
constexpr int kTemplateTreeWidth = 140;
// Starting height of the selection list; ComputeMetrics turns it into pixels and a drop of the
// list splitter replaces it.
constexpr int kTemplateListHeight = 80;

// Turns a byte path from the core back into a QString with Qt's file-name decoding, the inverse of
// the QFile::encodeName calls that hand paths to the core.
QString Native(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// A critical box with only OK; helpId is passed on as the box's help context.
void ShowStop(QWidget* parent, const QString& text, unsigned helpId = 0) {
  qorvex::MessageBox(parent, text, QMessageBox::Critical, QMessageBox::Ok, helpId);
}

}  // namespace

// Every child is created with this screen as parent. The splitter bars are created later, in
// Initialize.
CMainInterfaceDialog::CMainInterfaceDialog(QWidget* pParent) : QWidget(pParent) {
  setObjectName(QStringLiteral("mainInterface"));
  m_pSystemView = new CSystemView(this);
  m_pDirView = new CDirView(this);
  m_pSelectionList = new CSelectionList(this);
  m_pInputLabel = new QLabel(mvtext::Tr(mvtext::kInputLabel), this);
  m_pOriginalLabel = new QLabel(mvtext::Tr(mvtext::kOriginalLabel), this);
  m_pOutputLabel = new QLabel(mvtext::Tr(mvtext::kOutputLabel), this);
  m_pSeparatorLabel = new QLabel(QStringLiteral("--"), this);
  m_pEqualsLabel = new QLabel(QStringLiteral("="), this);
  m_pSeparatorLabel->setAlignment(Qt::AlignCenter);
  m_pEqualsLabel->setAlignment(Qt::AlignCenter);
  m_pInputField = new CDropField(this);
  m_pOriginalField = new CDropField(this);
  m_pOutputField = new CDropField(this);
  m_pInputField->setObjectName(QStringLiteral("inputField"));
  m_pOriginalField->setObjectName(QStringLiteral("originalField"));
  m_pOutputField->setObjectName(QStringLiteral("outputField"));
  m_pLayout = new CMainInterfaceLayout(this);
  // Registers each widget under its role, so the layout places it by role rather than by creation
  // order.
  const std::pair<CMainInterfaceLayout::Part, QWidget*> parts[] = {
      {CMainInterfaceLayout::kTree, m_pSystemView},          {CMainInterfaceLayout::kDirView, m_pDirView},
      {CMainInterfaceLayout::kList, m_pSelectionList},       {CMainInterfaceLayout::kInputLabel, m_pInputLabel},
      {CMainInterfaceLayout::kOriginalLabel, m_pOriginalLabel}, {CMainInterfaceLayout::kOutputLabel, m_pOutputLabel},
      {CMainInterfaceLayout::kInputField, m_pInputField},    {CMainInterfaceLayout::kOriginalField, m_pOriginalField},
      {CMainInterfaceLayout::kOutputField, m_pOutputField},  {CMainInterfaceLayout::kSeparator, m_pSeparatorLabel},
      {CMainInterfaceLayout::kEquals, m_pEqualsLabel}};
  for (const auto& [part, widget] : parts) m_pLayout->SetPart(part, widget);
  // What a screen reader says for the three lists.
  m_pSystemView->setAccessibleName(mvtext::Tr(mvtext::kTreeName));
  m_pDirView->setAccessibleName(mvtext::Tr(mvtext::kDirViewName));
  m_pSelectionList->setAccessibleName(mvtext::Tr(mvtext::kSelectionListName));
  // The & letter of each label moves the focus to its field.
  m_pInputLabel->setBuddy(m_pInputField);
  m_pOriginalLabel->setBuddy(m_pOriginalField);
  m_pOutputLabel->setBuddy(m_pOutputField);
  // Tab goes from the tree to the files, through the three fields, then to the selection list.
  setTabOrder(m_pSystemView, m_pDirView);
  setTabOrder(m_pDirView, m_pInputField);
  setTabOrder(m_pInputField, m_pOriginalField);
  setTabOrder(m_pOriginalField, m_pOutputField);
  setTabOrder(m_pOutputField, m_pSelectionList);

  connect(m_pDirView, &CDirView::keyDown, this, &CMainInterfaceDialog::OnDirViewKey);
  connect(m_pDirView, &CDirView::rowDoubleClicked, this, &CMainInterfaceDialog::OnDirViewDoubleClick);
  connect(m_pDirView, &QWidget::customContextMenuRequested, this, &CMainInterfaceDialog::OnDirViewMenu);
  connect(m_pSystemView, &CSystemView::contextMenuRequested, this, &CMainInterfaceDialog::OnTreeMenu);
  // Clears any pointer to an item that is about to be freed, so LoadTreeFolder never compares
  // against it or loads it again.
  connect(m_pSystemView, &CSystemView::itemAboutToBeDeleted, this, [this](QTreeWidgetItem* item) {
    if (item == m_pLoadedItem) m_pLoadedItem = nullptr;
    if (item == m_pPreviousItem) m_pPreviousItem = nullptr;
  });
  for (CDropField* field : {m_pInputField, m_pOriginalField, m_pOutputField}) {
    // Each field passes itself along, so OnDrop knows which field the row was dropped on.
    connect(field, &CDropField::rowDropped, this, [this, field](int index) { OnDrop(field, index); });
  }
  // Whatever the user types into the Output field is the user's name.
  connect(m_pOutputField, &QLineEdit::textEdited, this, [this] { m_bOutputRecorded = false; });
  // A recorded name is shown where it goes: beside the difference file it
  // came from. Once the Input names another file, the path shown would no
  // longer be where the core puts it, so it counts as the user's own (and
  // Start Processing asks before it replaces anything).
  connect(m_pInputField, &QLineEdit::textChanged, this, [this] { m_bOutputRecorded = false; });
  // Remembers the last focused widget inside this screen, not counting the screen itself, for
  // HasFocusIn and focusInEvent.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && now != this && isAncestorOf(now)) m_pLastFocus = now;
  });
}

CMainInterfaceDialog::~CMainInterfaceDialog() {
  // The children go after this part of the object: their last signals must
  // not reach it.
  disconnect(m_pSystemView, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
}

// Dialog units: a horizontal unit is a quarter of the average character width, a vertical one an
// eighth of the line height. With a width of 7 and a height of 16, marginX = 6*7/4 = 10, treeWidth
// = 140*7/4 = 245 and listHeight = 80*16/8 = 160.
void CMainInterfaceDialog::ComputeMetrics() {
  const QFontMetrics metrics(font());
  // max(1, ...) keeps the units positive even if the font reports 0.
  const int unitX = std::max(1, metrics.averageCharWidth());
  const int unitY = std::max(1, metrics.height());
  auto horizontal = [unitX](int units) { return units * unitX / 4; };
  auto vertical = [unitY](int units) { return units * unitY / 8; };
  SMainLayoutInput& in = m_LayoutInput;
  in.marginX = horizontal(6);
  in.marginY = vertical(6);
  in.splitter = horizontal(2);
  in.columnGap = horizontal(8);
  in.labelToField = vertical(10);
  in.treeWidth = horizontal(kTemplateTreeWidth);
  in.listHeight = vertical(kTemplateListHeight);
  // With a frame width of 1, max(2, 1) = 2, so edgeX = edgeY = 4.
  in.edgeX = in.edgeY = 2 * std::max(2, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

// Returns false, after a stop box, as soon as one view fails; m_bNotReady is then never cleared,
// so Layout keeps returning at once.
bool CMainInterfaceDialog::Initialize(const QString& startFolder) {
  ComputeMetrics();
  // The limits are read from the layout's latest result at drag time, not from values taken when
  // the bars are created.
  const auto limits = [this](int nId) {
    const SMainLayout& now = m_pLayout->Current();
    return nId == kIdTreeSplitter ? now.treeSplitterLimits : now.listSplitterLimits;
  };
  m_pTreeSplitter = new CSplitterBar(this, limits, CSplitterBar::kMovesHorizontally, kIdTreeSplitter);
  m_pListSplitter = new CSplitterBar(this, limits, CSplitterBar::kMovesVertically, kIdListSplitter);
  connect(m_pTreeSplitter, &CSplitterBar::dropped, this, &CMainInterfaceDialog::OnSplitterDrop);
  connect(m_pListSplitter, &CSplitterBar::dropped, this, &CMainInterfaceDialog::OnSplitterDrop);
  // Raised so that the bars lie above the views they sit between and get the mouse first.
  m_pTreeSplitter->raise();
  m_pListSplitter->raise();
  m_pLayout->SetPart(CMainInterfaceLayout::kTreeSplitter, m_pTreeSplitter);
  m_pLayout->SetPart(CMainInterfaceLayout::kListSplitter, m_pListSplitter);

  if (!m_pSystemView->Initialize()) {
    ShowStop(this, mvtext::Tr(mvtext::kNoTree));
    return false;
  }
  // An empty start folder opens the home folder.
  m_pSystemView->OpenPath(startFolder.isEmpty() ? QDir::homePath() : startFolder);
  if (!m_pDirView->Initialize()) {
    ShowStop(this, mvtext::Tr(mvtext::kNoDirView));
    return false;
  }
  if (!m_pSelectionList->Initialize()) {
    ShowStop(this, mvtext::Tr(mvtext::kNoSelectionList));
    return false;
  }
  // Single-file mode allows one selected row and dragging; multiple-files mode allows neither, and
  // OnDrop also ignores drops in that mode.
  m_pDirView->SetSingleSelection(!m_bMultiple);
  m_pDirView->SetDragAllowed(!m_bMultiple);
  m_bNotReady = false;
  Layout();
  m_pSystemView->setFocus();
  return true;
}

// ---- layout -------------------------------------------------------------

void CMainInterfaceDialog::Layout() {
  if (m_bNotReady) return;
  m_LayoutInput.multiple = m_bMultiple;
  // The field height is taken again on each call, so a font change reaches the layout.
  m_LayoutInput.fieldHeight = m_pInputField->sizeHint().height();
  m_pLayout->SetInput(m_LayoutInput);
  // Setting the geometry makes the layout place every part again from the new input.
  m_pLayout->setGeometry(rect());
}

// topLeft arrives in global coordinates. Only the dropped bar's size changes; the other bar keeps
// its value.
void CMainInterfaceDialog::OnSplitterDrop(int nId, const QPoint& topLeft) {
  const QPoint drop = mapFromGlobal(topLeft);
  const SMainLayout& now = m_pLayout->Current();
  if (nId == kIdTreeSplitter) {
    m_LayoutInput.treeWidth = TreeWidthAfterDrop(now, drop);
  } else if (nId == kIdListSplitter) {
    m_LayoutInput.listHeight = ListHeightAfterDrop(now, m_LayoutInput, drop);
  }
  Layout();
}

// ---- marks, the original, the fields -------------------------------------

void CMainInterfaceDialog::MarkHighlighted(int index) {
  // An index of 0 or more toggles that one row (double-click or drop); a negative index toggles
  // every highlighted row (keys).
  try {
    if (index >= 0) {
      m_pDirView->ToggleMark(index);
    } else {
      for (int row : m_pDirView->GetHighlighted()) m_pDirView->ToggleMark(row);
    }
    // In multiple-files mode the marks stay until AddFilesForProcessing makes jobs of them.
    if (m_bMultiple || m_pDirView->GetMarks().isEmpty()) return;
    FillFromMarks();
  } catch (const CInterfaceException& e) {
    ReportInterfaceErrorOnce(e, this);
  }
}

// Uses the last mark. In construct mode the marked file is the Input and the output is its path
// plus ".mvr", so "a.bin" gives "a.bin.mvr". Otherwise the marked file is read as a difference
// file that names its reference and output files. The marks are cleared in both cases, even when
// the format check fails.
void CMainInterfaceDialog::FillFromMarks() {
  const QString path = m_pDirView->GetMarks().last();
  if (m_pDirView->IsConstruct()) {
    m_pInputField->setText(path);
    SetOutputField(path + QStringLiteral(".mvr"));
  } else {
    CTarvoTaskEntry entry;
    entry.SetExistingFile(QFile::encodeName(path).constData(), true);
    if (entry.CompleteTargetOutput()) {
      // Set before the output, because changing the Input clears m_bOutputRecorded; the other
      // order would lose the recorded flag.
      m_pInputField->setText(path);
      m_pOriginalField->setText(Native(entry.GetReferenceFile()));
      SetRecordedOutputField(Native(entry.GetOutputFile()));
    } else {
      ShowDeltaFormatError(path);
    }
  }
  m_pDirView->ClearMarks(true);
}

void CMainInterfaceDialog::ShowDeltaFormatError(const QString& path) {
  ShowStop(this, path + mvtext::Tr(mvtext::kInvalidDelta), kHelpInvalidDelta);
}

// A negative index means the focused highlighted row; with none, nothing happens. In
// multiple-files mode the original stays in the file view for AddFilesForProcessing to use.
void CMainInterfaceDialog::ChooseOriginal(int index) {
  if (index < 0) index = m_pDirView->GetFocusedHighlighted();
  if (index < 0) return;
  try {
    m_pDirView->SetOriginal(index);
    if (!m_bMultiple) {
      m_pOriginalField->setText(m_pDirView->GetOriginal());
      m_pDirView->ClearOriginal(true);
    }
  } catch (const CInterfaceException& e) {
    ReportInterfaceErrorOnce(e, this);
  }
}

// Needs marks, and in construct mode also an original. Each marked file that still exists becomes
// one job: construct mode completes a delta output, otherwise the output comes from the difference
// file, and a chosen original replaces the reference it names. A file that fails the format check
// gets its own box while the others are still queued.
void CMainInterfaceDialog::AddFilesForProcessing() {
  const bool construct = m_pDirView->IsConstruct();
  const QString original = m_pDirView->GetOriginal();
  if (m_pDirView->GetMarks().isEmpty() || (construct && original.isEmpty())) return;
  // Keeps the wait cursor up until the function returns.
  CWaitCursor wait;
  const QByteArray reference = QFile::encodeName(original);
  try {
    for (const QString& path : m_pDirView->GetMarks()) {
      // Deleted since it was marked, before the list followed: nothing to queue.
      if (!QFileInfo::exists(path)) continue;
      auto entry = std::make_unique<CTarvoTaskEntry>(reference.constData(), QFile::encodeName(path).constData(), nullptr);
      bool complete = true;
      if (construct) {
        entry->CompleteDeltaOutput();
      } else {
        complete = entry->CompleteTargetOutput();
        if (complete && !original.isEmpty()) entry->SetReferenceFile(reference.constData(), false);
      }
      if (complete) {
        m_pSelectionList->AddRow(std::move(entry));
      } else {
        ShowDeltaFormatError(Native(entry->GetExistingFile()));
      }
    }
  } catch (const CInterfaceException& e) {
    ReportInterfaceErrorOnce(e, this);
  } catch (const std::bad_alloc&) {
    ShowStop(this, mvtext::Tr(mvtext::kNoMemory));
  }
  // A separate try, so that the marks and the original are cleared even when the loop stopped on
  // an error.
  try {
    m_pDirView->ClearOriginal(true);
    m_pDirView->ClearMarks(true);
  } catch (const CInterfaceException& e) {
    ReportInterfaceErrorOnce(e, this);
  }
}

// Does nothing in multiple-files mode. A name set here counts as the user's, not as recorded.
void CMainInterfaceDialog::SetOutputField(const QString& text) {
  if (m_bMultiple) return;
  m_pOutputField->setText(text);
  m_bOutputRecorded = false;
}

// The name counts as recorded until the user edits the Output or the Input changes (see the
// constructor's handlers).
void CMainInterfaceDialog::SetRecordedOutputField(const QString& text) {
  if (m_bMultiple) return;
  m_pOutputField->setText(text);
  m_bOutputRecorded = true;
  m_bOutputAccepted = false;
}

// The fields, marks and original are cleared before the mode flag changes and Layout runs again.
void CMainInterfaceDialog::SetSingleFileMode() {
  SetOutputField(QString());
  m_pInputField->clear();
  m_pOriginalField->clear();
  m_pDirView->ClearMarks(true);
  m_pDirView->ClearOriginal(true);
  m_bMultiple = false;
  m_pDirView->SetSingleSelection(true);
  m_pDirView->SetDragAllowed(true);
  Layout();
}

// Clears the marks so that marks made in single-file mode do not turn into jobs.
void CMainInterfaceDialog::SetMultipleFilesMode() {
  m_pDirView->ClearMarks(true);
  m_pDirView->ClearOriginal(true);
  m_bMultiple = true;
  m_pDirView->SetSingleSelection(false);
  m_pDirView->SetDragAllowed(false);
  Layout();
}

// Changing direction drops every queued job and empties the fields, because each job was completed
// for the previous direction.
void CMainInterfaceDialog::SetConstructMode(bool bConstruct) {
  m_pDirView->SetConstruct(bConstruct);
  RemoveAllRows();
  m_pInputField->clear();
  m_pOriginalField->clear();
  SetOutputField(QString());
}

// Returns false after reporting the error.
bool CMainInterfaceDialog::RemoveAllRows() {
  try {
    m_pSelectionList->RemoveAll();
    return true;
  } catch (const CInterfaceException& e) {
    ReportInterfaceErrorOnce(e, this);
    return false;
  }
}

// m_bExiting stops LoadTreeFolder. The item pointers are cleared before the views release their
// contents.
void CMainInterfaceDialog::ReleaseForExit() {
  m_bExiting = true;
  RemoveAllRows();
  m_pLoadedItem = nullptr;
  m_pPreviousItem = nullptr;
  m_pSystemView->Release();
  m_pDirView->Release();
}

// ---- the timer tick ------------------------------------------------------

void CMainInterfaceDialog::SetModeLabels(bool bConstruct) {
  m_pSeparatorLabel->setText(bConstruct ? QStringLiteral("--") : QStringLiteral("+"));
  m_pInputLabel->setText(bConstruct ? mvtext::Tr(mvtext::kModifiedLabel) : mvtext::Tr(mvtext::kDifferenceLabel));
  m_pOutputLabel->setText(bConstruct ? mvtext::Tr(mvtext::kDifferenceLabel) : mvtext::Tr(mvtext::kModifiedLabel));
}

// SetHeaderMode returns early when the mode is unchanged; the labels are only redone when the mode
// differs from the one last shown. Ending the splash screen is repeated on every tick.
void CMainInterfaceDialog::PeriodicUpdate() {
  const bool construct = m_pDirView->IsConstruct();
  try {
    m_pSelectionList->SetHeaderMode(construct);
  } catch (const CSelectionListException& e) {
    ReportInterfaceErrorOnce(e, this);
  }
  // Stored as 0 or 1, so any other value forces a relabel on the next tick.
  if ((construct ? 1 : 0) != m_nLastShownMode) {
    m_nLastShownMode = construct ? 1 : 0;
    SetModeLabels(construct);
  }
  LoadTreeFolder();
  CSplashScreen::EndSplashScreen();
}

// Runs only when the tree's current item differs from the loaded one. A failed load is retried
// while the user asks for it; out of memory with sub-kind 3 asks Retry or Cancel, and any other
// error is reported, a true result meaning give up. After giving up, the previous folder is loaded
// again if there is one.
void CMainInterfaceDialog::LoadTreeFolder() {
  QTreeWidgetItem* current = m_pSystemView->currentItem();
  if (current == nullptr || current == m_pLoadedItem || m_bExiting) return;
  CWaitCursor wait;
  m_pPreviousItem = m_pLoadedItem;
  m_pLoadedItem = current;
  bool failed = false;
  for (;;) {
    const CSystemViewFolder* folder = CSystemView::RecordOf(m_pLoadedItem);
    // An item without a folder record loads nothing; m_pLoadedItem already points to it, so later
    // ticks do not try it again.
    if (folder == nullptr) return;
    std::unique_ptr<CInterfaceException> error;
    m_pDirView->LoadFolder(folder->GetPath(), &error);
    if (!error) {
      failed = false;
      // The process's current directory follows the folder shown.
      QDir::setCurrent(folder->GetPath());
      break;
    }
    failed = true;
    const auto* dirError = dynamic_cast<const CDirViewException*>(error.get());
    bool giveUp;
    if (dirError != nullptr && dirError->m_hResult == kHrOutOfMemory && dirError->m_nSubKind == 3) {
      giveUp = qorvex::MessageBox(this, mvtext::Tr(mvtext::kOutOfMemory), QMessageBox::Critical,
                                  QMessageBox::Retry | QMessageBox::Cancel) != QMessageBox::Retry;
    } else {
      giveUp = ReportInterfaceError(*error, this);
    }
    if (giveUp) break;
    // The error box runs an event loop in which the item can be deleted, which clears
    // m_pLoadedItem.
    if (m_pLoadedItem == nullptr) return;
  }
  if (!failed || m_pPreviousItem == nullptr) return;
  m_pLoadedItem = m_pPreviousItem;
  const CSystemViewFolder* previous = CSystemView::RecordOf(m_pPreviousItem);
  std::unique_ptr<CInterfaceException> error;
  m_pDirView->LoadFolder(previous->GetPath(), &error);
  if (error) {
    ReportInterfaceErrorOnce(*error, this);
  } else {
    // The tree goes back to the previous item; since that item is now m_pLoadedItem, the next tick
    // does not load it again.
    m_pSystemView->setCurrentItem(m_pPreviousItem);
  }
}

// ---- keys, clicks, menus, drops --------------------------------------------

void CMainInterfaceDialog::OnDirViewKey(QKeyEvent* event, bool* pbHandled) {
  // Ctrl+O or Shift+Space chooses the original. Ctrl+M in construct mode, Ctrl+D otherwise, or
  // Space without Ctrl or Alt marks. Shift+Space is checked first, so it never marks. Enter and
  // Esc beep. Any other key goes back to the view with *pbHandled false.
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  const bool alt = (mods & Qt::AltModifier) != 0;
  const bool shift = (mods & Qt::ShiftModifier) != 0;
  const int key = event->key();
  *pbHandled = true;
  if ((ctrl && key == Qt::Key_O) || (key == Qt::Key_Space && shift && !ctrl && !alt)) {
    ChooseOriginal(-1);
  } else if ((ctrl && key == Qt::Key_M && m_pDirView->IsConstruct()) ||
             (ctrl && key == Qt::Key_D && !m_pDirView->IsConstruct()) || (key == Qt::Key_Space && !ctrl && !alt)) {
    MarkHighlighted(-1);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
    QApplication::beep();
  } else {
    *pbHandled = false;
  }
}

void CMainInterfaceDialog::OnDirViewDoubleClick(int index) {
  const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
  // Double-clicks with Ctrl or Alt are ignored; Shift chooses the original and a plain
  // double-click marks.
  if ((mods & (Qt::ControlModifier | Qt::AltModifier)) != 0) return;
  if (index < 0) return;
  if ((mods & Qt::ShiftModifier) != 0) {
    ChooseOriginal(index);
  } else {
    MarkHighlighted(index);
  }
}

void CMainInterfaceDialog::SetContextMenus(QMenu* pDirViewMenu, QMenu* pTreeMenu) {
  // The menus are not owned here; a null menu turns off that view's menu.
  m_pDirViewMenu = pDirViewMenu;
  m_pTreeMenu = pTreeMenu;
}

void CMainInterfaceDialog::OnDirViewMenu(const QPoint& pos) {
  // The position arrives in viewport coordinates and is mapped to the screen for exec.
  if (m_pDirViewMenu != nullptr) m_pDirViewMenu->exec(m_pDirView->viewport()->mapToGlobal(pos));
}

void CMainInterfaceDialog::OnTreeMenu(const QPoint& globalPos) {
  if (m_pTreeMenu != nullptr) m_pTreeMenu->exec(globalPos);
}

void CMainInterfaceDialog::OnDrop(CDropField* pField, int index) {
  // Drops are ignored in multiple-files mode or for a row without a record. Input marks the row
  // (which fills the fields), Original chooses it, and Output takes its path as the user's own
  // name.
  if (m_bMultiple || m_pDirView->RecordOf(index) == nullptr) return;
  if (pField == m_pInputField) {
    MarkHighlighted(index);
  } else if (pField == m_pOriginalField) {
    ChooseOriginal(index);
  } else if (pField == m_pOutputField) {
    SetOutputField(m_pDirView->GetFullPath(index));
  }
}

// While the focus is inside this screen, only the exact widget counts. Otherwise the last focused
// part counts, but only while the screen is visible.
bool CMainInterfaceDialog::HasFocusIn(const QWidget* pPart) const {
  if (pPart == nullptr) return false;
  const QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && isAncestorOf(focus)) return focus == pPart;
  // The menu bar in keyboard mode, an open menu or another window holds
  // the focus for a moment; the commands then act on the part that had it.
  // Behind the status screen nothing of this screen has the focus.
  return isVisible() && m_pLastFocus == pPart;
}

// Toggles every markable row except the original, then updates the mark texts once at the end.
void CMainInterfaceDialog::ReverseMarks() {
  try {
    for (int i = 0; i < m_pDirView->GetItemCount(); ++i) {
      const QString path = m_pDirView->GetFullPath(i);
      if (path != m_pDirView->GetOriginal() && m_pDirView->IsMarkable(path)) m_pDirView->ToggleMark(i);
    }
    m_pDirView->UpdateMarkTexts();
  } catch (const CInterfaceException& e) {
    ReportInterfaceErrorOnce(e, this);
  }
}

// Expands or collapses the current item and selects it again.
void CMainInterfaceDialog::ToggleTreeSelection() {
  if (QTreeWidgetItem* item = m_pSystemView->currentItem()) {
    item->setExpanded(!item->isExpanded());
    m_pSystemView->setCurrentItem(item);
  }
}

// ---- keys and focus of the screen itself ----------------------------------

void CMainInterfaceDialog::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc have no button to press here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    QApplication::beep();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CMainInterfaceDialog::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Returns the focus to the part that last had it, or to the tree when that part is gone or
  // hidden.
  if (m_pLastFocus != nullptr && m_pLastFocus->isVisible()) {
    m_pLastFocus->setFocus();
  } else {
    m_pSystemView->setFocus();
  }
}
