// The Main Interface over real temporary folders: what marking, choosing the
// original and Add Files do in both modes, the selection list's rows and
// label editing, the periodic update and the layout. Every message box is
// answered by the test.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "browser/PathElision.h"
#include "CraftedDelta.h"
#include "mainview/MainInterfaceDialog.h"
#include "ModalScript.h"
#include "TarvoCore.h"

namespace {

// Creates the parent folders first so nested names such as inner/only.txt work. The QVERIFY checks
// fail the test but return only from this helper, so the caller goes on.
void MakeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Checks that every byte was written, not just that the write call succeeded.
  QVERIFY(file.write(bytes) == bytes.size());
}

// Holds what the scripted step saw of the one message box it answered. When no box appears, seen
// stays false and text stays empty, and labelEditing compares that empty text with its empty
// expected message.
struct SeenBox {
  bool seen = false;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Waits for one message box, notes it and presses `answer`.
ModalStep Answer(SeenBox* seen, QMessageBox::StandardButton answer) {
  // The first function matches only a QMessageBox. The second records the text and icon before
  // clicking, because the click closes the box. The answer must be one of the box's buttons, since
  // button() returns null for any other.
  return {[](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
          [seen, answer](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            seen->seen = true;
            seen->text = box->text();
            seen->icon = box->icon();
            box->button(answer)->click();
          }};
}

}  // namespace

// QtTest calls init before each private slot and cleanup after it. So every test starts with a new
// temporary folder holding the four fixture files, and with no dialog until it calls Open.
class MainInterfaceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void singleConstructFillsFields();
  void singleReconstructReadsHeader();
  void singleOriginalFillsField();
  void keysAndDrops();
  void onlyMarkableFilesAreMarked_data();
  void onlyMarkableFilesAreMarked();
  void selectionListShowsFileNames();
  void addFilesConstruct();
  void addFilesReconstruct();
  void addFilesSkipsAFileGoneSinceItWasMarked();
  void recordedOutputsShowWhereTheyGo();
  void rowIcons();
  void labelEditing_data();
  void labelEditing();
  void editorEndsInTheChecks();
  void periodicUpdate();
  void layoutVisibility();
  void tabOrder_data();
  void tabOrder();

 private:
  // Builds the full path of a name inside the current test's temporary folder. The path-valued
  // checks compare against these full paths.
  QString Path(const QString& name) const { return m_pDir->filePath(name); }
  // Returns the row whose display name matches, by a linear search of the directory view, or -1
  // when the name is not listed. periodicUpdate relies on the -1 to show a file that is not yet
  // listed.
  int Row(const QString& name) const;
  // Writes a real difference file through the core, so the Reconstruct tests read a header with
  // recorded original and modified names.
  void MakeDelta(const QString& original, const QString& modified, const QString& delta);
  // An empty folder means the temporary folder.
  void Open(const QString& folder = QString());

  // Recreated in each init. Replacing the pointer destroys the previous QTemporaryDir, which
  // removes its folder by default.
  std::unique_ptr<QTemporaryDir> m_pDir;
  // Reset in cleanup, so no dialog outlives its test or sees the next test's folder.
  std::unique_ptr<CMainInterfaceDialog> m_pScreen;
};

void MainInterfaceTest::init() {
  m_pDir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_pDir->isValid());
  // The original: 3000 bytes of 'o'.
  MakeFile(Path(QStringLiteral("orig.bin")), QByteArray(3000, 'o'));
  // The same 3000 bytes plus "tail", so a.exe differs from orig.bin only at its end and a delta
  // between them is small.
  MakeFile(Path(QStringLiteral("a.exe")), QByteArray(3000, 'o') + "tail");
  // An unrelated plain file, used where a second mark is needed.
  MakeFile(Path(QStringLiteral("b.exe")), QByteArray(2000, 'b'));
  // Has the difference-file name ending, but its content is not a header. It is used both to
  // trigger the invalid-format box and to test marking by kind.
  MakeFile(Path(QStringLiteral("fake.mvr")), "not a difference file at all, not even close to a header");
}

// Only the dialog is dropped here. The temporary folder is removed when the next init or the test
// object's destruction replaces it.
void MainInterfaceTest::cleanup() { m_pScreen.reset(); }

int MainInterfaceTest::Row(const QString& name) const {
  CDirView* view = m_pScreen->GetDirView();
  for (int i = 0; i < view->GetItemCount(); ++i) {
    // Display names are bare file names, not paths, so tests look rows up by name.
    if (view->RecordOf(i)->GetDisplayName() == name) return i;
  }
  return -1;
}

void MainInterfaceTest::MakeDelta(const QString& original, const QString& modified, const QString& delta) {
  // The first field carries the structure's own size. The remaining values are passed as they
  // stand.
  const S_TARVO_CONSTRUCT_OPTIONS options{sizeof options, 0, 1, 1, 0, 0, 0};
  // QFile::encodeName turns each QString path into the local 8-bit form the core's C-string
  // interface takes.
  QCOMPARE(ConstructDeltaFile(QFile::encodeName(original).constData(), QFile::encodeName(modified).constData(),
                              QFile::encodeName(delta).constData(), nullptr, &options),
           TARVO_OK);
}

void MainInterfaceTest::Open(const QString& folder) {
  m_pScreen = std::make_unique<CMainInterfaceDialog>();
  // The size is set before show, so layout-dependent tests start from a 900 by 600 window.
  m_pScreen->resize(900, 600);
  m_pScreen->show();
  QVERIFY(m_pScreen->Initialize(folder.isEmpty() ? m_pDir->path() : folder));
  // One tick right after Initialize brings tick-driven parts such as the labels and the file list
  // into step before any test acts.
  m_pScreen->PeriodicUpdate();
  // Confirms that the directory view really shows the folder that was asked for.
  QCOMPARE(m_pScreen->GetDirView()->GetCurrentFolder()->GetPath(), folder.isEmpty() ? m_pDir->path() : folder);
}

// In Single File mode, which Open starts in, marking a modified file fills the Input field with
// its path and the Output with that path plus ".mvr" (a.exe becomes a.exe.mvr). It adds no entry
// to the marks list and shows "+" in the mark column.
void MainInterfaceTest::singleConstructFillsFields() {
  Open();
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.exe")));
  QCOMPARE(m_pScreen->GetInputField()->text(), Path(QStringLiteral("a.exe")));
  QCOMPARE(m_pScreen->GetOutputField()->text(), Path(QStringLiteral("a.exe.mvr")));
  QVERIFY(m_pScreen->GetDirView()->GetMarks().isEmpty());
  QCOMPARE(m_pScreen->GetDirView()->ItemText(Row(QStringLiteral("a.exe")), CDirView::kColMark),
           QStringLiteral("+"));
}

void MainInterfaceTest::singleReconstructReadsHeader() {
  // a.mvr records orig.bin as its original and a.exe as its modified file. The next three checks
  // show the fields taking those recorded names.
  MakeDelta(Path(QStringLiteral("orig.bin")), Path(QStringLiteral("a.exe")), Path(QStringLiteral("a.mvr")));
  Open();
  m_pScreen->SetConstructMode(false);
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.mvr")));
  QCOMPARE(m_pScreen->GetInputField()->text(), Path(QStringLiteral("a.mvr")));
  QCOMPARE(m_pScreen->GetOriginalField()->text(), Path(QStringLiteral("orig.bin")));
  QCOMPARE(m_pScreen->GetOutputField()->text(), Path(QStringLiteral("a.exe")));

  SeenBox seen;
  // The script must be set up before the call that opens the box, because the box is modal and
  // MarkHighlighted does not return until it is answered.
  ModalScript script({Answer(&seen, QMessageBox::Ok)});
  m_pScreen->MarkHighlighted(Row(QStringLiteral("fake.mvr")));
  QVERIFY(script.Finished());
  // The error text is the file's full path, a colon, a blank line and the message.
  QCOMPARE(seen.text, Path(QStringLiteral("fake.mvr")) + QStringLiteral(":\n\nInvalid delta file format!"));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  // A file whose header cannot be read leaves the fields as the previous mark set them, and leaves
  // the marks list empty.
  QCOMPARE(m_pScreen->GetInputField()->text(), Path(QStringLiteral("a.mvr")));
  QCOMPARE(m_pScreen->GetOutputField()->text(), Path(QStringLiteral("a.exe")));
  QVERIFY(m_pScreen->GetDirView()->GetMarks().isEmpty());
}

void MainInterfaceTest::singleOriginalFillsField() {
  Open();
  // In Single File mode, choosing the original fills the Original field only. It does not set the
  // directory view's original, which stays empty.
  m_pScreen->ChooseOriginal(Row(QStringLiteral("orig.bin")));
  QCOMPARE(m_pScreen->GetOriginalField()->text(), Path(QStringLiteral("orig.bin")));
  QVERIFY(m_pScreen->GetDirView()->GetOriginal().isEmpty());
  // The Single File mode command empties the fields.
  m_pScreen->SetSingleFileMode();
  QCOMPARE(m_pScreen->GetOriginalField()->text(), QString());
}

// Key commands in Multiple Files mode, then drops onto the fields in Single File mode.
void MainInterfaceTest::keysAndDrops() {
  Open();
  m_pScreen->SetMultipleFilesMode();
  CDirView* view = m_pScreen->GetDirView();
  // Clears the selection so only one row is highlighted, and sets both the focused row and the
  // highlight, so a key command finds the row whichever of the two it reads.
  auto highlight = [this, view](const char* name) {
    view->clearSelection();
    view->SetFocusedRow(Row(QLatin1String(name)));
    view->SetHighlighted(Row(QLatin1String(name)), true);
  };
  highlight("orig.bin");
  // Ctrl+O chooses the highlighted file as the original.
  QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(view->GetOriginal(), Path(QStringLiteral("orig.bin")));
  highlight("b.exe");
  QTest::keyClick(view, Qt::Key_Space);
  QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);  // the Reconstruct key: nothing in Construct mode
  // Only b.exe is marked, so Ctrl+D added nothing.
  QCOMPARE(view->GetMarks(), QStringList{Path(QStringLiteral("b.exe"))});
  highlight("a.exe");
  QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
  // Marks are kept in the order they were given, so b.exe comes before a.exe.
  QCOMPARE(view->GetMarks(), (QStringList{Path(QStringLiteral("b.exe")), Path(QStringLiteral("a.exe"))}));
  // Shift+Space on a.exe makes it the original in place of orig.bin.
  QTest::keyClick(view, Qt::Key_Space, Qt::ShiftModifier);
  QCOMPARE(view->GetOriginal(), Path(QStringLiteral("a.exe")));

  // Drops onto the fields, in Single File mode.
  m_pScreen->SetSingleFileMode();
  // The signal is emitted directly, as a completed drag of that row would emit it. A drop on the
  // Output field sets that field alone.
  emit m_pScreen->GetOutputField()->rowDropped(Row(QStringLiteral("b.exe")));
  QCOMPARE(m_pScreen->GetOutputField()->text(), Path(QStringLiteral("b.exe")));
  emit m_pScreen->GetOriginalField()->rowDropped(Row(QStringLiteral("orig.bin")));
  QCOMPARE(m_pScreen->GetOriginalField()->text(), Path(QStringLiteral("orig.bin")));
  // A drop on the Input field also derives the Output from it, replacing the b.exe dropped there
  // before with a.exe.mvr.
  emit m_pScreen->GetInputField()->rowDropped(Row(QStringLiteral("a.exe")));
  QCOMPARE(m_pScreen->GetInputField()->text(), Path(QStringLiteral("a.exe")));
  QCOMPARE(m_pScreen->GetOutputField()->text(), Path(QStringLiteral("a.exe.mvr")));
}

using Act = std::function<void(CMainInterfaceDialog&, CDirView&)>;
// Declaring the std::function type lets each data row carry its own action as a QFETCH column.
Q_DECLARE_METATYPE(Act)

void MainInterfaceTest::onlyMarkableFilesAreMarked_data() {
  QTest::addColumn<bool>("construct");
  QTest::addColumn<QString>("highlighted");
  QTest::addColumn<Act>("act");
  QTest::addColumn<QStringList>("marks");
  const Act space = [](CMainInterfaceDialog&, CDirView& v) { QTest::keyClick(&v, Qt::Key_Space); };
  const Act ctrlM = [](CMainInterfaceDialog&, CDirView& v) { QTest::keyClick(&v, Qt::Key_M, Qt::ControlModifier); };
  const Act ctrlD = [](CMainInterfaceDialog&, CDirView& v) { QTest::keyClick(&v, Qt::Key_D, Qt::ControlModifier); };
  // A double click is stood for by emitting rowDoubleClicked for the focused row. The dialog
  // argument is not needed here.
  const Act twice = [](CMainInterfaceDialog& d, CDirView& v) {
    emit v.rowDoubleClicked(v.GetFocusedRow());
    Q_UNUSED(d);
  };
  const Act reverse = [](CMainInterfaceDialog& d, CDirView&) { d.ReverseMarks(); };
  QTest::newRow("construct, Space on a difference file") << true << "fake.mvr" << space << QStringList{};
  QTest::newRow("construct, Ctrl+M on a difference file") << true << "fake.mvr" << ctrlM << QStringList{};
  QTest::newRow("construct, double click on a difference file") << true << "fake.mvr" << twice << QStringList{};
  QTest::newRow("construct, Space on a modified file") << true << "a.exe" << space << QStringList{"a.exe"};
  // Reversing in Construct mode marks the plain files a.exe and b.exe. It leaves out orig.bin, the
  // chosen original, and fake.mvr, a file of the other kind.
  QTest::newRow("construct, reverse") << true << "a.exe" << reverse << QStringList{"a.exe", "b.exe"};
  QTest::newRow("reconstruct, Space on a plain file") << false << "a.exe" << space << QStringList{};
  QTest::newRow("reconstruct, Ctrl+D on a plain file") << false << "b.exe" << ctrlD << QStringList{};
  // fake.mvr is marked even though its content is no header, so the mark does not depend on
  // reading the file.
  QTest::newRow("reconstruct, Ctrl+D on a difference file") << false << "fake.mvr" << ctrlD << QStringList{"fake.mvr"};
  // Reversing in Reconstruct mode marks only fake.mvr, because every other file here is a plain
  // file.
  QTest::newRow("reconstruct, reverse") << false << "a.exe" << reverse << QStringList{"fake.mvr"};
}

// Multiple Files mode, orig.bin the original: a file of the other kind
// never gets a mark, so Add Files never queues x.mvr.mvr.
void MainInterfaceTest::onlyMarkableFilesAreMarked() {
  QFETCH(bool, construct);
  QFETCH(QString, highlighted);
  QFETCH(Act, act);
  QFETCH(QStringList, marks);
  Open();
  // The mode is set before switching to Multiple Files mode, and orig.bin is chosen, so the action
  // runs with an original already in place.
  m_pScreen->SetConstructMode(construct);
  m_pScreen->SetMultipleFilesMode();
  CDirView* view = m_pScreen->GetDirView();
  m_pScreen->ChooseOriginal(Row(QStringLiteral("orig.bin")));
  // Gives the view focus as a user's keys would, so the key clicks reach its handlers.
  view->setFocus();
  view->clearSelection();
  view->SetFocusedRow(Row(highlighted));
  view->SetHighlighted(Row(highlighted), true);
  act(*m_pScreen, *view);
  QStringList expected;
  for (const QString& name : marks) expected << Path(name);
  QCOMPARE(view->GetMarks(), expected);

  // Add Files is checked only in Construct mode. In Reconstruct mode fake.mvr would raise the
  // invalid-format box.
  if (!construct) return;
  m_pScreen->AddFilesForProcessing();
  // One queued row per mark. None may end in ".mvr.mvr", which is what queuing a difference file
  // in Construct mode would produce (fake.mvr plus ".mvr").
  QCOMPARE(m_pScreen->GetSelectionList()->GetRowCount(), marks.size());
  for (int i = 0; i < marks.size(); ++i) {
    QVERIFY(!QString::fromStdString(m_pScreen->GetSelectionList()->GetEntry(i)->GetOutputFile())
                 .endsWith(QStringLiteral(".mvr.mvr")));
  }
}

// Two jobs of one deep folder differ only at the end of their paths.
void MainInterfaceTest::selectionListShowsFileNames() {
  Open();
  m_pScreen->SetMultipleFilesMode();
  CSelectionList* list = m_pScreen->GetSelectionList();
  // Both output paths share this long folder and differ only in their file names.
  const QString deep = Path(QStringLiteral("Projects/some/very/deep/folder/of/the/user/typings/"));
  const QStringList outputs = {deep + QStringLiteral("custom-new.d.ts.mvr"), deep + QStringLiteral("custom-old.d.ts.mvr")};
  for (const QString& output : outputs) {
    // The entry is built from the original, the modified file and the output, in that order.
    list->AddRow(std::make_unique<CTarvoTaskEntry>(QFile::encodeName(Path(QStringLiteral("orig.bin"))).constData(),
                                                   QFile::encodeName(deep + QStringLiteral("m")).constData(),
                                                   QFile::encodeName(output).constData()));
  }
  // The narrower window forces eliding. qWait(0) lets the pending resize and layout events run
  // before the widths are read.
  m_pScreen->resize(700, 600);
  QTest::qWait(0);
  // Middle eliding keeps both the start and the end of a path.
  QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
  int widths = 0;
  for (int column = 0; column < 3; ++column) widths += list->columnWidth(column);
  // The three columns together fill the viewport exactly, with no gap or scroll.
  QCOMPARE(widths, list->viewport()->width());
  const QFontMetrics metrics(list->font());
  for (int row = 0; row < 2; ++row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    // Recomputes the shown text through ElidedPath, for column 0's width less 24, from the full
    // text kept in the item.
    const QString shown = ElidedPath(metrics, item->text(0), list->columnWidth(0) - 24);
    // Even when elided, each row must still end with "/" and its own file name, so the two rows
    // stay distinguishable.
    QVERIFY2(shown.endsWith(QLatin1Char('/') + QFileInfo(outputs[row]).fileName()), qPrintable(shown));
    // The tooltips carry the full paths: column 0 the output, column 1 the modified file, column 2
    // the original.
    QCOMPARE(item->toolTip(0), outputs[row]);
    QCOMPARE(item->toolTip(1), deep + QStringLiteral("m"));
    QCOMPARE(item->toolTip(2), Path(QStringLiteral("orig.bin")));
  }
}

void MainInterfaceTest::addFilesConstruct() {
  Open();
  m_pScreen->SetMultipleFilesMode();
  CSelectionList* list = m_pScreen->GetSelectionList();
  m_pScreen->MarkHighlighted(Row(QStringLiteral("b.exe")));
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.exe")));
  m_pScreen->AddFilesForProcessing();
  // Without an original, Add Files queues nothing and keeps the marks, so the next call still
  // finds both.
  QCOMPARE(list->GetRowCount(), 0);

  m_pScreen->ChooseOriginal(Row(QStringLiteral("orig.bin")));
  m_pScreen->AddFilesForProcessing();
  // The rows follow the order of marking: b.exe first, then a.exe.
  QCOMPARE(list->GetRowCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const QString name = i == 0 ? QStringLiteral("b.exe") : QStringLiteral("a.exe");
    const CTarvoTaskEntry* entry = list->GetEntry(i);
    QCOMPARE(QString::fromStdString(entry->GetExistingFile()), Path(name));
    QCOMPARE(QString::fromStdString(entry->GetOutputFile()), Path(name) + QStringLiteral(".mvr"));
    QCOMPARE(QString::fromStdString(entry->GetReferenceFile()), Path(QStringLiteral("orig.bin")));
    QCOMPARE(list->topLevelItem(i)->text(0), Path(name) + QStringLiteral(".mvr"));
    QCOMPARE(list->topLevelItem(i)->text(2), Path(QStringLiteral("orig.bin")));
  }
  // The first row added to an empty list becomes the current item.
  QCOMPARE(list->currentItem(), list->topLevelItem(0));
  // Queuing clears both the marks and the chosen original.
  QVERIFY(m_pScreen->GetDirView()->GetMarks().isEmpty());
  QVERIFY(m_pScreen->GetDirView()->GetOriginal().isEmpty());
  QCOMPARE(list->headerItem()->text(0), QStringLiteral("Output (Difference File)"));
  QCOMPARE(list->headerItem()->text(1), QStringLiteral("Modified File"));

  // Later rows leave the focus where it is; the Construct command empties the list.
  m_pScreen->ChooseOriginal(Row(QStringLiteral("orig.bin")));
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.exe")));
  m_pScreen->AddFilesForProcessing();
  QCOMPARE(list->GetRowCount(), 3);
  QCOMPARE(list->currentItem(), list->topLevelItem(0));
  // The Construct command empties the list even when the mode is already Construct.
  m_pScreen->SetConstructMode(true);
  QCOMPARE(list->GetRowCount(), 0);
}

void MainInterfaceTest::addFilesReconstruct() {
  MakeDelta(Path(QStringLiteral("orig.bin")), Path(QStringLiteral("a.exe")), Path(QStringLiteral("a.mvr")));
  MakeFile(Path(QStringLiteral("other.bin")), "another original");
  Open();
  m_pScreen->SetConstructMode(false);
  m_pScreen->SetMultipleFilesMode();
  // One tick after the mode changes, before the headers are checked.
  m_pScreen->PeriodicUpdate();
  CSelectionList* list = m_pScreen->GetSelectionList();
  QCOMPARE(list->headerItem()->text(0), QStringLiteral("Output (Modified File)"));
  QCOMPARE(list->headerItem()->text(1), QStringLiteral("Difference File"));

  // Without an original the recorded one is taken.
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.mvr")));
  m_pScreen->AddFilesForProcessing();
  QCOMPARE(list->GetRowCount(), 1);
  // With no chosen original, the entry takes the one recorded in a.mvr, and the output is the
  // recorded modified name.
  QCOMPARE(QString::fromStdString(list->GetEntry(0)->GetReferenceFile()), Path(QStringLiteral("orig.bin")));
  QCOMPARE(QString::fromStdString(list->GetEntry(0)->GetOutputFile()), Path(QStringLiteral("a.exe")));

  // A chosen original replaces it; a file that is not a difference file is skipped.
  m_pScreen->ChooseOriginal(Row(QStringLiteral("other.bin")));
  m_pScreen->MarkHighlighted(Row(QStringLiteral("fake.mvr")));
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.mvr")));
  SeenBox seen;
  ModalScript script({Answer(&seen, QMessageBox::Ok)});
  m_pScreen->AddFilesForProcessing();
  QVERIFY(script.Finished());
  QCOMPARE(seen.text, Path(QStringLiteral("fake.mvr")) + QStringLiteral(":\n\nInvalid delta file format!"));
  QCOMPARE(list->GetRowCount(), 2);
  // The chosen other.bin replaces the recorded original in the new row.
  QCOMPARE(QString::fromStdString(list->GetEntry(1)->GetReferenceFile()), Path(QStringLiteral("other.bin")));
  QCOMPARE(QString::fromStdString(list->GetEntry(1)->GetOutputFile()), Path(QStringLiteral("a.exe")));
}

// Deleted from a shell after it was marked, before the list followed the
// folder: Add Files queues the others only.
void MainInterfaceTest::addFilesSkipsAFileGoneSinceItWasMarked() {
  Open();
  m_pScreen->SetMultipleFilesMode();
  m_pScreen->MarkHighlighted(Row(QStringLiteral("a.exe")));
  m_pScreen->MarkHighlighted(Row(QStringLiteral("b.exe")));
  m_pScreen->ChooseOriginal(Row(QStringLiteral("orig.bin")));
  // b.exe is removed after it was marked and before any tick refreshes the file list.
  QVERIFY(QFile::remove(Path(QStringLiteral("b.exe"))));
  m_pScreen->AddFilesForProcessing();
  CSelectionList* list = m_pScreen->GetSelectionList();
  QCOMPARE(list->GetRowCount(), 1);
  QCOMPARE(QString::fromStdString(list->GetEntry(0)->GetExistingFile()), Path(QStringLiteral("a.exe")));
  // All marks are cleared, including the mark of the file that is gone.
  QVERIFY(m_pScreen->GetDirView()->GetMarks().isEmpty());
}

// A recorded modified name is shown where the core will create it, beside
// the difference file, and stays a recorded one until the user gives a name.
void MainInterfaceTest::recordedOutputsShowWhereTheyGo() {
  // A crafted difference file whose recorded original and modified names are full Windows paths.
  testsupport::Crafted crafted = testsupport::For({'o'}, {'m'}, {1, 1, 'm'});
  crafted.originalName = "D:\\src\\orig.bin";
  crafted.modifiedName = "C:\\Users\\Ann\\new.bin";
  testsupport::WriteFile(QFile::encodeName(Path(QStringLiteral("win.mvr"))).toStdString(), testsupport::Build(crafted));
  Open();
  m_pScreen->SetConstructMode(false);
  CDropField* output = m_pScreen->GetOutputField();
  m_pScreen->MarkHighlighted(Row(QStringLiteral("win.mvr")));
  // Only the last part of each recorded name is kept, and it is placed in the folder of win.mvr.
  QCOMPARE(output->text(), Path(QStringLiteral("new.bin")));
  QCOMPARE(m_pScreen->GetOriginalField()->text(), Path(QStringLiteral("orig.bin")));
  QVERIFY(m_pScreen->IsOutputFieldRecorded());
  // Typed into, dropped on, set by a command: the user's name.
  const std::function<void()> userNames[] = {
      [output] { QTest::keyClick(output, Qt::Key_X); },
      [this] { emit m_pScreen->GetOutputField()->rowDropped(Row(QStringLiteral("b.exe"))); },
      [this] { m_pScreen->SetOutputField(QStringLiteral("typed")); },
      // Another difference file in the Input: the shown path is no longer the recorded one's place.
      [this] { QTest::keyClick(m_pScreen->GetInputField(), Qt::Key_X); },
  };
  // Each round marks win.mvr again, which restores the recorded name. Then one user action must
  // make the Output the user's own.
  for (const auto& name : userNames) {
    m_pScreen->MarkHighlighted(Row(QStringLiteral("win.mvr")));
    QVERIFY(m_pScreen->IsOutputFieldRecorded());
    name();
    QVERIFY(!m_pScreen->IsOutputFieldRecorded());
  }

  // A row of the selection list shows the same name, and an edit makes it the user's.
  m_pScreen->SetMultipleFilesMode();
  CSelectionList* list = m_pScreen->GetSelectionList();
  m_pScreen->MarkHighlighted(Row(QStringLiteral("win.mvr")));
  m_pScreen->AddFilesForProcessing();
  QCOMPARE(list->GetRowCount(), 1);
  QCOMPARE(list->topLevelItem(0)->text(0), Path(QStringLiteral("new.bin")));
  // The queued entry keeps the recorded flag and shows the same path as the Output field did.
  QVERIFY(list->GetEntry(0)->IsOutputRecorded());
  // A successful label edit clears the flag.
  QVERIFY(list->EndLabelEdit(0, Path(QStringLiteral("mine.bin"))));
  QVERIFY(!list->GetEntry(0)->IsOutputRecorded());
}

void MainInterfaceTest::rowIcons() {
  Open();
  CSelectionList* list = m_pScreen->GetSelectionList();
  // An existing file at row 1's output path, which makes that row's icon differ.
  MakeFile(Path(QStringLiteral("b.exe.mvr")), "old output");
  auto add = [list](const QString& reference, const QString& existing, const QString& output) {
    list->AddRow(std::make_unique<CTarvoTaskEntry>(QFile::encodeName(reference).constData(),
                                                   QFile::encodeName(existing).constData(),
                                                   QFile::encodeName(output).constData()));
  };
  add(Path(QStringLiteral("orig.bin")), Path(QStringLiteral("a.exe")), Path(QStringLiteral("a.exe.mvr")));
  add(Path(QStringLiteral("orig.bin")), Path(QStringLiteral("b.exe")), Path(QStringLiteral("b.exe.mvr")));
  add(Path(QStringLiteral("orig.bin")), Path(QStringLiteral("missing.exe")), Path(QStringLiteral("m.mvr")));
  add(Path(QStringLiteral("missing.bin")), Path(QStringLiteral("a.exe")), Path(QStringLiteral("x.mvr")));
  // Ready: both inputs exist and the output does not. Output exists: the output file is already
  // there. Files missing: the modified file (row 2) or the original (row 3) is absent.
  QCOMPARE(list->GetIconId(0), CSelectionList::kIconReady);
  QCOMPARE(list->GetIconId(1), CSelectionList::kIconOutputExists);
  QCOMPARE(list->GetIconId(2), CSelectionList::kIconFilesMissing);
  QCOMPARE(list->GetIconId(3), CSelectionList::kIconFilesMissing);

  // Delete removes the highlighted rows with their jobs.
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  list->topLevelItem(3)->setSelected(true);
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(list->GetRowCount(), 2);
  QCOMPARE(QString::fromStdString(list->GetEntry(1)->GetExistingFile()), Path(QStringLiteral("missing.exe")));
}

// The typed name is relative to the temporary folder, and an empty one stands for an empty name.
// The answer is the button pressed on the box; taken is whether EndLabelEdit accepts the name;
// icon is the row's icon afterwards.
void MainInterfaceTest::labelEditing_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: no question
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<int>("icon");
  const QString badFolder = QStringLiteral(
      "You have typed an output file name\nwith an invalid directory!\n\nDo you really want to use it?");
  // An empty name is refused after an Ok-only box.
  QTest::newRow("empty") << QString() << "You must type a filename" << int(QMessageBox::Ok) << false
                         << int(CSelectionList::kIconReady);
  // A name in a folder that does not exist asks Yes or No. Yes keeps it and gives the row the
  // files-missing icon; No keeps the old name.
  QTest::newRow("missing folder, yes") << "nofolder/out.mvr" << badFolder << int(QMessageBox::Yes) << true
                                       << int(CSelectionList::kIconFilesMissing);
  QTest::newRow("missing folder, no") << "nofolder/out.mvr" << badFolder << int(QMessageBox::No) << false
                                      << int(CSelectionList::kIconReady);
  // An existing file is accepted without a question and shows the output-exists icon.
  QTest::newRow("existing file") << "b.exe" << QString() << 0 << true << int(CSelectionList::kIconOutputExists);
}

void MainInterfaceTest::labelEditing() {
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(int, answer);
  QFETCH(bool, taken);
  QFETCH(int, icon);
  Open();
  CSelectionList* list = m_pScreen->GetSelectionList();
  const QString before = Path(QStringLiteral("a.exe.mvr"));
  list->AddRow(std::make_unique<CTarvoTaskEntry>(QFile::encodeName(Path(QStringLiteral("orig.bin"))).constData(),
                                                 QFile::encodeName(Path(QStringLiteral("a.exe"))).constData(),
                                                 QFile::encodeName(before).constData()));
  // The empty case stays empty instead of being turned into the folder's path.
  const QString name = typed.isEmpty() ? typed : Path(typed);
  SeenBox seen;
  std::vector<ModalStep> steps;
  // The script gets a step only when a box is expected.
  if (!message.isEmpty()) steps.push_back(Answer(&seen, static_cast<QMessageBox::StandardButton>(answer)));
  ModalScript script(steps);
  QCOMPARE(list->EndLabelEdit(0, name), taken);
  QVERIFY(script.Finished());
  QCOMPARE(seen.text, message);
  // A refused edit leaves both the entry's output and the row's text at the previous name.
  const QString expected = taken ? name : before;
  QCOMPARE(QString::fromStdString(list->GetEntry(0)->GetOutputFile()), expected);
  QCOMPARE(list->topLevelItem(0)->text(0), expected);
  QCOMPARE(list->GetIconId(0), icon);
}

// The in-place editor, as a user types into it: the typed name goes through
// the same checks once the editor has closed.
void MainInterfaceTest::editorEndsInTheChecks() {
  Open();
  m_pScreen->SetMultipleFilesMode();
  CSelectionList* list = m_pScreen->GetSelectionList();
  // The row's original "o" and output "out.mvr" are bare relative names.
  list->AddRow(std::make_unique<CTarvoTaskEntry>("o", QFile::encodeName(Path(QStringLiteral("a.exe"))).constData(),
                                                 "out.mvr"));
  QTreeWidgetItem* row = list->topLevelItem(0);
  // Editing is asked for on column 2, yet the editor opens with the output name. So the in-place
  // editor works on the output whichever column is named.
  list->setCurrentItem(row, 2);
  list->editItem(row, 2);
  auto* editor = list->findChild<QLineEdit*>();
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->text(), QStringLiteral("out.mvr"));
  editor->setText(QString());
  SeenBox seen;
  ModalScript script({Answer(&seen, QMessageBox::Ok)});
  // Return closes the editor. The check and its box come only afterwards, so QTRY_VERIFY keeps the
  // event loop running until the script has answered.
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(script.Finished());
  QCOMPARE(seen.text, QStringLiteral("You must type a filename"));
  // The refused empty name leaves the row showing out.mvr.
  QCOMPARE(row->text(0), QStringLiteral("out.mvr"));

  list->editItem(row, 0);
  // The second edit waits until an editor is found again before using it.
  QTRY_VERIFY(list->findChild<QLineEdit*>() != nullptr);
  editor = list->findChild<QLineEdit*>();
  editor->setText(Path(QStringLiteral("new.mvr")));
  QTest::keyClick(editor, Qt::Key_Return);
  // The accepted name reaches the entry only as the event loop runs, hence the QTRY form.
  QTRY_COMPARE(QString::fromStdString(list->GetEntry(0)->GetOutputFile()), Path(QStringLiteral("new.mvr")));
  QCOMPARE(row->text(0), Path(QStringLiteral("new.mvr")));
}

void MainInterfaceTest::periodicUpdate() {
  QVERIFY(QDir().mkpath(Path(QStringLiteral("inner"))));
  MakeFile(Path(QStringLiteral("inner/only.txt")), "x");
  Open();
  auto labelTexts = [this] {
    QStringList texts;
    for (QLabel* label : m_pScreen->findChildren<QLabel*>()) texts << label->text();
    return texts;
  };
  // In Construct mode after Open's tick, the labels include "Mod&ified File" and "--".
  QVERIFY(labelTexts().contains(QStringLiteral("Mod&ified File")));
  QVERIFY(labelTexts().contains(QStringLiteral("--")));
  m_pScreen->SetConstructMode(false);
  // A mode change leaves the labels alone until the next tick.
  QVERIFY(labelTexts().contains(QStringLiteral("--")));  // labels follow at the tick
  m_pScreen->PeriodicUpdate();
  QVERIFY(labelTexts().contains(QStringLiteral("+")));
  QVERIFY(!labelTexts().contains(QStringLiteral("--")));

  // The file list follows the tree at the next tick, not at once.
  CSystemView* tree = m_pScreen->GetSystemView();
  // The tree's current item is the folder opened by Open. It is expanded so its subfolder items
  // can be found.
  QTreeWidgetItem* here = tree->currentItem();
  here->setExpanded(true);
  QTreeWidgetItem* inner = nullptr;
  for (int i = 0; i < here->childCount(); ++i) {
    if (here->child(i)->text(0) == QLatin1String("inner")) inner = here->child(i);
  }
  QVERIFY(inner != nullptr);
  tree->setCurrentItem(inner);
  // Selecting the subfolder in the tree does not change the file list by itself.
  QVERIFY(Row(QStringLiteral("only.txt")) < 0);
  m_pScreen->PeriodicUpdate();
  QCOMPARE(Row(QStringLiteral("only.txt")), 0);
  // The tick that follows the tree also makes that folder the process's current directory.
  QCOMPARE(QDir::currentPath(), Path(QStringLiteral("inner")));

  // A folder that cannot be read: the tree goes back to the one shown before.
  QVERIFY(QDir(Path(QStringLiteral("inner"))).removeRecursively());
  // A tick on the original folder makes it the one shown before the unreadable folder is tried.
  tree->setCurrentItem(here);
  m_pScreen->PeriodicUpdate();
  // The tree item for inner is still there although the folder is gone.
  tree->setCurrentItem(inner);
  SeenBox seen;
  ModalScript script({Answer(&seen, QMessageBox::Ok)});
  m_pScreen->PeriodicUpdate();
  QVERIFY(script.Finished());
  // The box names the folder by its last part only, followed by the error text.
  QCOMPARE(seen.text, QStringLiteral("inner is not accessible:\n\nUnknown error:\nThe error code is 0x80070002L"));
  // After the box, the tree's selection goes back to the folder shown before, and its files are
  // listed again.
  QCOMPARE(tree->currentItem(), here);
  QVERIFY(Row(QStringLiteral("a.exe")) >= 0);
}

void MainInterfaceTest::layoutVisibility() {
  Open();
  // Each list has a name of its own for a screen reader.
  const QStringList names = {m_pScreen->GetSystemView()->accessibleName(), m_pScreen->GetDirView()->accessibleName(),
                             m_pScreen->GetSelectionList()->accessibleName()};
  // Three names, all different and none empty.
  QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
  QVERIFY(!names.contains(QString()));
  QWidget* fields[] = {m_pScreen->GetInputField(), m_pScreen->GetOriginalField(), m_pScreen->GetOutputField()};
  // isHidden reads each widget's own hidden state, so the result does not depend on whether its
  // parents are on screen.
  auto visible = [](QWidget* w) { return !w->isHidden(); };
  for (QWidget* field : fields) QVERIFY(visible(field));
  // Single File mode shows the three fields and hides the selection list. Multiple Files mode
  // swaps them.
  QVERIFY(!visible(m_pScreen->GetSelectionList()));
  m_pScreen->SetMultipleFilesMode();
  for (QWidget* field : fields) QVERIFY(!visible(field));
  QVERIFY(visible(m_pScreen->GetSelectionList()));
  QVERIFY(visible(m_pScreen->GetSystemView()));

  // A window too small for the tree hides it instead of drawing it inside out.
  m_pScreen->resize(12, 600);
  QVERIFY(!visible(m_pScreen->GetSystemView()));
  QVERIFY(m_pScreen->GetSystemView()->width() >= 0);
  // At 12 pixels high both the tree and the directory view are hidden.
  m_pScreen->resize(900, 12);
  QVERIFY(!visible(m_pScreen->GetSystemView()));
  QVERIFY(!visible(m_pScreen->GetDirView()));
  m_pScreen->resize(900, 600);
  QVERIFY(visible(m_pScreen->GetSystemView()));

  // The tree splitter's drop sets the tree's width; it never passes the window's edge.
  const QRect tree = m_pScreen->GetSystemView()->geometry();
  // Dropping the tree splitter 300 pixels right of the tree's left edge makes the tree 300 wide.
  // The point is given in global coordinates.
  m_pScreen->OnSplitterDrop(CMainInterfaceDialog::kIdTreeSplitter, m_pScreen->mapToGlobal(QPoint(tree.left() + 300, 0)));
  QCOMPARE(m_pScreen->GetSystemView()->width(), 300);
  // A drop far past the window's edge still keeps the tree's right edge inside the window.
  m_pScreen->OnSplitterDrop(CMainInterfaceDialog::kIdTreeSplitter, m_pScreen->mapToGlobal(QPoint(5000, 0)));
  QVERIFY(m_pScreen->GetSystemView()->geometry().right() < m_pScreen->width());
  // The list splitter moved up by 50 makes the list 50 higher.
  const int height = m_pScreen->GetSelectionList()->height();
  const int top = m_pScreen->GetSelectionList()->geometry().top();
  // Drops the list splitter 50 pixels above a point 2 pixels over the list's top. The list should
  // grow by about 50, within 2 pixels.
  m_pScreen->OnSplitterDrop(CMainInterfaceDialog::kIdListSplitter,
                            m_pScreen->mapToGlobal(QPoint(0, top - 2 - 50)));
  QVERIFY(qAbs(m_pScreen->GetSelectionList()->height() - (height + 50)) <= 2);
}

void MainInterfaceTest::tabOrder_data() {
  QTest::addColumn<bool>("multiple");
  QTest::addColumn<QStringList>("order");
  // In Single File mode the three fields follow the two views.
  QTest::newRow("single file") << false
                               << QStringList{"systemView", "dirView", "inputField", "originalField", "outputField"};
  // In Multiple Files mode the fields are hidden, and the selection list follows the two views.
  QTest::newRow("multiple files") << true << QStringList{"systemView", "dirView", "selectionList"};
}

// Tab walks the screen top to bottom, left to right, over the parts shown.
void MainInterfaceTest::tabOrder() {
  QFETCH(bool, multiple);
  QFETCH(QStringList, order);
  Open();
  if (multiple) m_pScreen->SetMultipleFilesMode();
  QStringList walked;
  QWidget* w = m_pScreen->GetSystemView();
  // The focus chain is circular, so walking it from the system view ends back there after one
  // round.
  do {
    // Counts only widgets a user can reach by Tab: visible in the dialog, accepting Tab focus,
    // inside it, without a focus proxy, with an object name, and not counted before.
    if (w->isVisibleTo(m_pScreen.get()) && (w->focusPolicy() & Qt::TabFocus) != 0 && m_pScreen->isAncestorOf(w) &&
        w->focusProxy() == nullptr && !w->objectName().isEmpty() && !walked.contains(w->objectName())) {
      walked << w->objectName();
    }
    w = w->nextInFocusChain();
  } while (w != m_pScreen->GetSystemView());
  QCOMPARE(walked, order);
}

// Creates the application object and runs every private slot as a test. The moc include below is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainInterfaceTest)
#include "MainInterfaceTest.moc"
