// The file list and the folder tree over real temporary folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "browser/DirView.h"
#include "browser/PathElision.h"
#include "browser/SystemView.h"

namespace {

// Creates the parent folders, then writes `size` bytes of 'x', so size sorts have exact numbers to
// compare. An mtime of 0 keeps the time the write left. Any other value sets both access and
// modification time to that whole second through utime.
void MakeFile(const QString& path, qint64 size, time_t mtime = 0) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QVERIFY(file.write(QByteArray(size, 'x')) == size);
  file.close();
  if (mtime != 0) {
    const utimbuf times{mtime, mtime};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
  }
}

// The name column of every row in display order, which the order checks compare against.
QStringList Names(const CDirView& view) {
  QStringList names;
  for (int i = 0; i < view.GetItemCount(); ++i) names << view.ItemText(i, CDirView::kColName);
  return names;
}

// Answers "<no row>" when no row has the name, so a missing file never passes for a row whose mark
// is the empty string, as a file that takes no mark shows.
QString MarkOf(const CDirView& view, const QString& name) {
  for (int i = 0; i < view.GetItemCount(); ++i) {
    if (view.ItemText(i, CDirView::kColName) == name) return view.ItemText(i, CDirView::kColMark);
  }
  return QStringLiteral("<no row>");
}

// The row of the named file in the current display order, or -1 when it isn't listed. Rows move
// with every sort and reload, so the tests look them up again each time.
int Row(const CDirView& view, const QString& name) {
  for (int i = 0; i < view.GetItemCount(); ++i) {
    if (view.ItemText(i, CDirView::kColName) == name) return i;
  }
  return -1;
}

// The first-column texts of the item's direct children, in tree order.
QStringList Children(const QTreeWidgetItem* item) {
  QStringList names;
  for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
  return names;
}

// The first direct child whose first-column text is `name`, or nullptr.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& name) {
  for (int i = 0; i < item->childCount(); ++i) {
    if (item->child(i)->text(0) == name) return item->child(i);
  }
  return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test function. A slot ending in _data fills the rows that
// the slot of the same name reads with QFETCH, and init runs before every test function and every
// data row.
class BrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void listsFilesOnly();
  void sorting_data();
  void sorting();
  void marksAndOriginal_data();
  void marksAndOriginal();
  void onlyMarkableFilesTakeAMark_data();
  void onlyMarkableFilesTakeAMark();
  void datesCompareInWholeSeconds();
  void modelSortRolesAreTyped();
  void reloadFollowsTheDisk();
  void watchedFolderFollowsTheDisk();
  void marksOfRemovedFilesGoWithTheirRows_data();
  void marksOfRemovedFilesGoWithTheirRows();
  void missingFolder();
  void longNamesAreCutInTheMiddle();
  void treeSweepAndReopen();

 private:
  // Replaced in each init, so every test and data row starts with an empty folder. The old
  // QTemporaryDir removes its folder when it is destroyed.
  std::unique_ptr<QTemporaryDir> m_pDir;
  QString Path(const QString& name) const { return m_pDir->filePath(name); }
};

void BrowserTest::init() {
  m_pDir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_pDir->isValid());
}

// The listing includes hidden files and dangling links but no subfolder, nor anything inside one.
void BrowserTest::listsFilesOnly() {
  MakeFile(Path(QStringLiteral("a.txt")), 5);
  MakeFile(Path(QStringLiteral(".hidden")), 3);
  MakeFile(Path(QStringLiteral("sub/inner.txt")), 1);
  // symlink makes the link although "nowhere" doesn't exist, so the file it names can't be looked
  // at.
  QVERIFY(::symlink("nowhere", QFile::encodeName(Path(QStringLiteral("dangling"))).constData()) == 0);
  QDir().mkpath(Path(QStringLiteral("onlyfolders/x")));

  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  // After loading, the rows are in name order, and the first row is focused and highlighted.
  QCOMPARE(Names(view), (QStringList{".hidden", "a.txt", "dangling"}));
  QCOMPARE(view.GetFocusedRow(), 0);
  QCOMPARE(view.GetHighlighted(), std::vector<int>{0});
  // A link to nowhere cannot be looked at: no size, no date, and 0 in a size sort.
  QCOMPARE(view.ItemText(2, CDirView::kColSize), QString());
  QCOMPARE(view.ItemText(2, CDirView::kColDate), QString());
  QCOMPARE(view.ItemText(1, CDirView::kColSize), QStringLiteral("5"));
  // .hidden has 3 bytes and a.txt has 5, so the link sorting first shows its size counts as 0.
  view.Sort(CDirView::kColSize, false);
  QCOMPARE(Names(view).first(), QStringLiteral("dangling"));

  // A folder holding only a subfolder gives no rows at all.
  view.LoadFolder(Path(QStringLiteral("onlyfolders")));
  QCOMPARE(view.GetItemCount(), 0);
}

using Steps = std::function<void(CDirView&)>;
// Registers the std::function type so QTest::addColumn can hold it as a data column.
Q_DECLARE_METATYPE(Steps)

void BrowserTest::sorting_data() {
  QTest::addColumn<Steps>("steps");
  QTest::addColumn<QStringList>("order");
  // Each click step emits the header's sectionClicked, the signal a mouse click on that column's
  // header sends.
  auto click = [](int column) {
    return [column](CDirView& view) { emit view.header()->sectionClicked(column); };
  };
  // Runs a and then b on the same view, for two clicks in one data row.
  auto both = [](Steps a, Steps b) { return Steps([a, b](CDirView& v) { a(v); b(v); }); };
  // The files come from sorting(): b.txt has 30 bytes at t1+100, A.dat 10 at t1+200, and c.mvr and
  // d.txt 20 each at t1. With no step, the default order by name stays.
  QTest::newRow("name") << Steps([](CDirView&) {}) << QStringList{"A.dat", "b.txt", "c.mvr", "d.txt"};
  // A click on the column already sorted by reverses its direction.
  QTest::newRow("name descending") << Steps(click(CDirView::kColName))
                                   << QStringList{"d.txt", "c.mvr", "b.txt", "A.dat"};
  // Ascending: A.dat with 10, then c.mvr and d.txt with 20 in name order, then b.txt with 30.
  QTest::newRow("size, ties by name") << Steps(click(CDirView::kColSize))
                                      << QStringList{"A.dat", "c.mvr", "d.txt", "b.txt"};
  // The second click reverses the whole order, including the tie, so d.txt comes before c.mvr.
  QTest::newRow("size twice: descending") << both(click(CDirView::kColSize), click(CDirView::kColSize))
                                          << QStringList{"b.txt", "d.txt", "c.mvr", "A.dat"};
  // Oldest first: c.mvr and d.txt share t1 and go by name, then b.txt at t1+100 and A.dat at
  // t1+200.
  QTest::newRow("date, ties by name") << Steps(click(CDirView::kColDate))
                                      << QStringList{"c.mvr", "d.txt", "b.txt", "A.dat"};
  // Original first, then marked, then markable, whatever the direction.
  QTest::newRow("marked in front, descending")
      << Steps([](CDirView& view) {
           // The name click makes the order descending before the mark click puts the chosen files
           // in front. In the view's starting mode an .mvr file takes no mark, so c.mvr comes
           // after d.txt.
           view.SetOriginal(Row(view, QStringLiteral("A.dat")));
           view.ToggleMark(Row(view, QStringLiteral("b.txt")));
           emit view.header()->sectionClicked(CDirView::kColName);
           emit view.header()->sectionClicked(CDirView::kColMark);
         })
      << QStringList{"A.dat", "b.txt", "d.txt", "c.mvr"};
  // Two clicks on the mark column turn marked-in-front on and off again. The size key and
  // ascending direction from the first click stay, so the order equals the "size, ties by name"
  // row.
  QTest::newRow("mark column only switches marked in front")
      << Steps([](CDirView& view) {
           emit view.header()->sectionClicked(CDirView::kColSize);
           emit view.header()->sectionClicked(CDirView::kColMark);
           emit view.header()->sectionClicked(CDirView::kColMark);
           QCOMPARE(view.GetSortKey(), CDirView::kColSize);
           QCOMPARE(view.GetSortDirection(), 1);
           QVERIFY(!view.IsMarkedInFront());
         })
      << QStringList{"A.dat", "c.mvr", "d.txt", "b.txt"};
}

void BrowserTest::sorting() {
  QFETCH(Steps, steps);
  QFETCH(QStringList, order);
  // A fixed base second plus offsets gives dates that differ by whole seconds, so the expected
  // orders don't depend on when the test runs.
  const time_t t1 = 1700000000;
  MakeFile(Path(QStringLiteral("b.txt")), 30, t1 + 100);
  MakeFile(Path(QStringLiteral("A.dat")), 10, t1 + 200);
  MakeFile(Path(QStringLiteral("c.mvr")), 20, t1);
  MakeFile(Path(QStringLiteral("d.txt")), 20, t1);
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  steps(view);
  QCOMPARE(Names(view), order);
}

void BrowserTest::marksAndOriginal_data() {
  QTest::addColumn<bool>("construct");
  QTest::addColumn<QString>("markText");
  QTest::addColumn<QString>("markable");      // shows "+"
  QTest::addColumn<QString>("notMarkable");   // shows nothing
  // In construct mode a marked file shows "Mod" and .mvr files take no mark. In reconstruct mode
  // only .mvr files take one, and it reads "Dif".
  QTest::newRow("construct") << true << "Mod" << "a.bin" << "z.mvr";
  QTest::newRow("reconstruct") << false << "Dif" << "z.mvr" << "a.bin";
}

void BrowserTest::marksAndOriginal() {
  QFETCH(bool, construct);
  QFETCH(QString, markText);
  QFETCH(QString, markable);
  QFETCH(QString, notMarkable);
  MakeFile(Path(QStringLiteral("a.bin")), 1);
  MakeFile(Path(QStringLiteral("b.bin")), 1);
  MakeFile(Path(QStringLiteral("y.mvr")), 1);
  MakeFile(Path(QStringLiteral("z.mvr")), 1);
  // `other` is a second markable file for the mode: b.bin in construct, y.mvr in reconstruct.
  const QString other = construct ? QStringLiteral("b.bin") : QStringLiteral("y.mvr");
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  view.SetConstruct(construct);
  QCOMPARE(MarkOf(view, markable), QStringLiteral("+"));
  QCOMPARE(MarkOf(view, notMarkable), QString());

  // Marks keep the order of marking; a second toggle removes one.
  view.ToggleMark(Row(view, other));
  view.ToggleMark(Row(view, markable));
  // GetMarks gives full paths in marking order, not display order. In construct mode b.bin comes
  // first although a.bin sorts before it.
  QCOMPARE(view.GetMarks(), (QStringList{Path(other), Path(markable)}));
  QCOMPARE(MarkOf(view, markable), markText);
  // The second toggle unmarks `other`, and its cell goes back to "+" because it can still take a
  // mark.
  view.ToggleMark(Row(view, other));
  QCOMPARE(MarkOf(view, other), QStringLiteral("+"));
  QCOMPARE(view.GetMarks(), QStringList{Path(markable)});

  // The original leaves the marks; marking it again drops the choice.
  view.SetOriginal(Row(view, markable));
  // Making a file the original takes it out of the marks, which leaves the list empty here.
  QCOMPARE(MarkOf(view, markable), QStringLiteral("ORG"));
  QVERIFY(view.GetMarks().isEmpty());
  // Marking the original clears the original and marks the file in one step.
  view.ToggleMark(Row(view, markable));
  QCOMPARE(view.GetOriginal(), QString());
  QCOMPARE(MarkOf(view, markable), markText);

  // A new original takes the place of the old; the same one twice leaves none.
  view.SetOriginal(Row(view, notMarkable));
  // Whether or not notMarkable ever held the original, it shows nothing once `other` holds it, so
  // only one row shows "ORG".
  view.SetOriginal(Row(view, other));
  QCOMPARE(MarkOf(view, notMarkable), QString());
  QCOMPARE(MarkOf(view, other), QStringLiteral("ORG"));
  // SetOriginal on the current original clears it, and the row falls back to "+".
  view.SetOriginal(Row(view, other));
  QCOMPARE(view.GetOriginal(), QString());
  QCOMPARE(MarkOf(view, other), QStringLiteral("+"));

  // The marked file from the toggle above shows "+" again after ClearMarks.
  view.ClearMarks(true);
  QCOMPARE(MarkOf(view, markable), QStringLiteral("+"));
  // A change of mode drops every choice.
  view.ToggleMark(Row(view, markable));
  view.SetOriginal(Row(view, other));
  // In the other mode, `markable` is the kind of file that takes no mark, so its cell ends empty,
  // not "+".
  view.SetConstruct(!construct);
  QVERIFY(view.GetMarks().isEmpty());
  QVERIFY(view.GetOriginal().isEmpty());
  QCOMPARE(MarkOf(view, markable), QString());
}

void BrowserTest::onlyMarkableFilesTakeAMark_data() {
  QTest::addColumn<bool>("construct");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("mark");  // after a toggle
  QTest::newRow("construct, modified file") << true << "a.bin" << "Mod";
  QTest::newRow("construct, difference file") << true << "x.mvr" << "";
  // The upper-case extension still counts as .mvr, so Y.MVR is refused in construct mode just like
  // x.mvr.
  QTest::newRow("construct, difference file in capitals") << true << "Y.MVR" << "";
  QTest::newRow("reconstruct, difference file") << false << "x.mvr" << "Dif";
  QTest::newRow("reconstruct, text file") << false << "a.bin" << "";
}

// A file of the wrong kind would become a job that cannot work: x.mvr.mvr,
// or a text file to rebuild a modified file from.
void BrowserTest::onlyMarkableFilesTakeAMark() {
  QFETCH(bool, construct);
  QFETCH(QString, file);
  QFETCH(QString, mark);
  // All three files exist in every row, so Row finds whichever file the row names.
  for (const char* name : {"a.bin", "x.mvr", "Y.MVR"}) MakeFile(Path(QLatin1String(name)), 1);
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  view.SetConstruct(construct);
  view.ToggleMark(Row(view, file));
  QCOMPARE(MarkOf(view, file), mark);
  // A refused toggle adds nothing, and the marks list stays empty.
  QCOMPARE(view.GetMarks(), mark.isEmpty() ? QStringList() : QStringList{Path(file)});
}

void BrowserTest::datesCompareInWholeSeconds() {
  // Saved within one second, b.txt a little earlier than a.txt: equally old.
  MakeFile(Path(QStringLiteral("a.txt")), 1);
  MakeFile(Path(QStringLiteral("b.txt")), 1);
  MakeFile(Path(QStringLiteral("c.txt")), 1, 1700000000);
  // utimensat takes nanoseconds, while MakeFile's utime takes only whole seconds. Both files get
  // the same second with different fractions.
  const auto setTime = [this](const char* name, long nsec) {
    const timespec times[2] = {{1700000500, nsec}, {1700000500, nsec}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(Path(QLatin1String(name))).constData(), times, 0) == 0);
  };
  // a.txt at .9 s is later than b.txt at .1 s within that second.
  setTime("a.txt", 900000000);
  setTime("b.txt", 100000000);
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  emit view.header()->sectionClicked(CDirView::kColDate);
  // c.txt is 500 seconds older and comes first. a.txt and b.txt compare equal and fall back to
  // name order, whereas comparing the fractions would put b.txt before a.txt.
  QCOMPARE(Names(view), (QStringList{"c.txt", "a.txt", "b.txt"}));
  emit view.header()->sectionClicked(CDirView::kColDate);
  // Descending reverses the tie too, so b.txt now comes before a.txt.
  QCOMPARE(Names(view), (QStringList{"b.txt", "a.txt", "c.txt"}));
}

// A size of 1000 sorts after 999 only as a number; the time is whole seconds.
void BrowserTest::modelSortRolesAreTyped() {
  // One file of 1000 bytes with a set time. As text, "1000" would sort before "999".
  MakeFile(Path(QStringLiteral("a.txt")), 1000, 1700000123);
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  const QAbstractItemModel* model = view.model();
  auto sortValue = [model](int column) { return model->index(0, column).data(CDirViewModel::kSortRole); };
  // kSortRole carries an unsigned 64-bit size and a signed 64-bit second count, so the model
  // compares numbers. The date equals the set time exactly, with no fraction.
  QCOMPARE(sortValue(CDirView::kColSize).typeId(), QMetaType::ULongLong);
  QCOMPARE(sortValue(CDirView::kColSize).toULongLong(), 1000ull);
  QCOMPARE(sortValue(CDirView::kColDate).typeId(), QMetaType::LongLong);
  QCOMPARE(sortValue(CDirView::kColDate).toLongLong(), 1700000123ll);
  QCOMPARE(sortValue(CDirView::kColName).toString(), QStringLiteral("a.txt"));
  // The name cell's tooltip is the full path.
  QCOMPARE(model->index(0, CDirView::kColName).data(Qt::ToolTipRole).toString(), Path(QStringLiteral("a.txt")));
}

// Reload keeps the mark on keep.txt, drops gone.txt's row and adds new.txt's row, in name order.
void BrowserTest::reloadFollowsTheDisk() {
  MakeFile(Path(QStringLiteral("keep.txt")), 1);
  MakeFile(Path(QStringLiteral("gone.txt")), 1);
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  view.ToggleMark(Row(view, QStringLiteral("keep.txt")));
  QVERIFY(QFile::remove(Path(QStringLiteral("gone.txt"))));
  MakeFile(Path(QStringLiteral("new.txt")), 1);
  view.Reload();
  QCOMPARE(Names(view), (QStringList{"keep.txt", "new.txt"}));
  QCOMPARE(MarkOf(view, QStringLiteral("keep.txt")), QStringLiteral("Mod"));
}

// Without F5: a file deleted or added while its folder is shown.
void BrowserTest::watchedFolderFollowsTheDisk() {
  // Before any change the rows are a, gone, keep, orig and z.txt.
  for (const char* name : {"a.txt", "gone.txt", "keep.txt", "orig.txt", "z.txt"}) MakeFile(Path(QLatin1String(name)), 1);
  CDirView view;
  QVERIFY(view.Initialize());
  view.LoadFolder(m_pDir->path());
  // Multiple selection lets two rows stay highlighted. clearSelection drops the first row's
  // highlight from loading, so only z.txt and keep.txt end up highlighted.
  view.SetSingleSelection(false);
  view.ToggleMark(Row(view, QStringLiteral("keep.txt")));
  view.SetOriginal(Row(view, QStringLiteral("orig.txt")));
  view.clearSelection();
  view.SetFocusedRow(Row(view, QStringLiteral("z.txt")));
  view.SetHighlighted(Row(view, QStringLiteral("z.txt")), true);
  view.SetHighlighted(Row(view, QStringLiteral("keep.txt")), true);

  QVERIFY(QFile::remove(Path(QStringLiteral("gone.txt"))));
  // QTRY_COMPARE keeps the event loop running until the view's folder watch has applied the
  // change, and fails only after its timeout.
  QTRY_COMPARE(Names(view), (QStringList{"a.txt", "keep.txt", "orig.txt", "z.txt"}));
  MakeFile(Path(QStringLiteral("new.txt")), 1);
  // With gone.txt out and new.txt in, the rows are a, keep, new, orig and z.txt. new.txt lands at
  // row 2, and keep.txt moves from row 2 to row 1.
  QTRY_COMPARE(Row(view, QStringLiteral("new.txt")), 2);
  QCOMPARE(MarkOf(view, QStringLiteral("keep.txt")), QStringLiteral("Mod"));
  QCOMPARE(MarkOf(view, QStringLiteral("orig.txt")), QStringLiteral("ORG"));
  QCOMPARE(view.GetMarks(), QStringList{Path(QStringLiteral("keep.txt"))});
  // Focus and highlights follow their files, not row numbers. z.txt stays focused, and the
  // highlights are keep.txt at row 1 and z.txt at row 4, listed in row order.
  QCOMPARE(view.GetFocusedRow(), Row(view, QStringLiteral("z.txt")));
  std::vector<int> highlighted{Row(view, QStringLiteral("keep.txt")), Row(view, QStringLiteral("z.txt"))};
  QCOMPARE(view.GetHighlighted(), highlighted);
}

// Marked files and the original deleted from a shell: the mark goes with
// the row, whether the list follows by itself or on F5, and a mark in
// another folder stays until that folder is listed without its file.
void BrowserTest::marksOfRemovedFilesGoWithTheirRows_data() {
  QTest::addColumn<bool>("watched");
  QTest::newRow("followed by the watcher") << true;
  QTest::newRow("reloaded") << false;
}

void BrowserTest::marksOfRemovedFilesGoWithTheirRows() {
  QFETCH(bool, watched);
  // other/ is a subfolder, so none of its files show as rows of the top folder.
  for (const char* name : {"keep.txt", "gone.txt", "orig.txt", "other/far.txt", "other/far-gone.txt"}) {
    MakeFile(Path(QLatin1String(name)), 1);
  }
  CDirView view;
  QVERIFY(view.Initialize());
  // The marks are made in other first, and loading the top folder afterwards keeps them.
  view.LoadFolder(Path(QStringLiteral("other")));
  view.ToggleMark(Row(view, QStringLiteral("far.txt")));
  view.ToggleMark(Row(view, QStringLiteral("far-gone.txt")));
  view.LoadFolder(m_pDir->path());
  view.ToggleMark(Row(view, QStringLiteral("keep.txt")));
  view.ToggleMark(Row(view, QStringLiteral("gone.txt")));
  view.SetOriginal(Row(view, QStringLiteral("orig.txt")));

  QVERIFY(QFile::remove(Path(QStringLiteral("gone.txt"))));
  QVERIFY(QFile::remove(Path(QStringLiteral("orig.txt"))));
  QVERIFY(QFile::remove(Path(QStringLiteral("other/far-gone.txt"))));
  // The watched row waits for the folder watch; the other row rereads the folder at once with
  // Reload.
  if (watched) {
    QTRY_COMPARE(Names(view), (QStringList{"keep.txt"}));
  } else {
    view.Reload();
    QCOMPARE(Names(view), (QStringList{"keep.txt"}));
  }
  const QStringList far = {Path(QStringLiteral("other/far.txt")), Path(QStringLiteral("other/far-gone.txt"))};
  // Marks and the original for removed files that were listed are dropped. far-gone.txt keeps its
  // mark because its folder isn't listed, and marking order is kept.
  QCOMPARE(view.GetMarks(), far + QStringList{Path(QStringLiteral("keep.txt"))});
  QCOMPARE(view.GetOriginal(), QString());
  QCOMPARE(MarkOf(view, QStringLiteral("keep.txt")), QStringLiteral("Mod"));

  view.LoadFolder(Path(QStringLiteral("other")));
  // Listing other drops far-gone.txt's mark. keep.txt's mark stays although its folder is no
  // longer listed.
  QCOMPARE(view.GetMarks(), (QStringList{far[0], Path(QStringLiteral("keep.txt"))}));
}

// File managers cut a long name in its middle, so that its extension stays
// in sight; a path is cut in its folder first, keeping the whole name.
void BrowserTest::longNamesAreCutInTheMiddle() {
  CDirView view;
  QVERIFY(view.Initialize());
  // The view's own elide mode is middle. ElidedPath is tested directly with the view's font
  // metrics.
  QCOMPARE(view.textElideMode(), Qt::ElideMiddle);

  const QFontMetrics metrics(view.font());
  const QString name = QStringLiteral("quarterly-report-final-version.tar.gz");
  const QString path = QStringLiteral("/home/ann/Documents/archive/2026/") + name;
  const int nameWidth = metrics.horizontalAdvance(name);
  // Each case gives the text, the width in pixels, and the two ends the cut text has to keep.
  const struct {
    const char* what;
    QString text;
    int width;
    QString starts, ends;  // what the cut text keeps at each end
  } cases[] = {
      {"a path that fits", path, metrics.horizontalAdvance(path), path, path},
      {"the folder cut", path, nameWidth + metrics.horizontalAdvance(QStringLiteral("/home/a…/")), QStringLiteral("/h"),
       QLatin1Char('/') + name},
      {"no room for the folder: the name cut", path, nameWidth / 2, QStringLiteral("qu"), QStringLiteral(".gz")},
      {"a bare name", name, nameWidth / 2, QStringLiteral("qu"), QStringLiteral(".gz")},
  };
  // For every case, the result must fit, keep the expected ends, and equal the input exactly when
  // the width holds the whole input. In "the folder cut", ElidedPath gives the folder part one
  // pixel less than the short piece's width, so the folder is cut but still begins "/h".
  for (const auto& c : cases) {
    const QString shown = ElidedPath(metrics, c.text, c.width);
    QVERIFY2(metrics.horizontalAdvance(shown) <= c.width, c.what);
    QVERIFY2(shown.startsWith(c.starts) && shown.endsWith(c.ends), qPrintable(QLatin1String(c.what) + ": " + shown));
    QVERIFY2((shown == c.text) == (c.width >= metrics.horizontalAdvance(c.text)), c.what);
  }
}

// Work is never created.
void BrowserTest::missingFolder() {
  CDirView view;
  QVERIFY(view.Initialize());
  std::unique_ptr<CInterfaceException> error;
  // Given an error pointer, LoadFolder reports the failure through it instead of throwing.
  view.LoadFolder(Path(QStringLiteral("Work")), &error);
  QVERIFY(error != nullptr);
  const auto* dirError = dynamic_cast<const CDirViewException*>(error.get());
  QVERIFY(dirError != nullptr);
  // The exception names the folder by its last component, "Work", not by its full path.
  QCOMPARE(dirError->m_nSubKind, 1);
  QCOMPARE(dirError->m_strObjectName, QStringLiteral("Work"));
  QCOMPARE(dirError->m_strMessage, QStringLiteral("Unknown error:\nThe error code is 0x80070002L"));
  // Without the pointer, the same failure is thrown as a CDirViewException.
  QVERIFY_THROWS_EXCEPTION(CDirViewException, view.LoadFolder(Path(QStringLiteral("Work"))));
}

// Four folders, one of them hidden, with a subfolder under Alpha.
void BrowserTest::treeSweepAndReopen() {
  for (const char* folder : {"top/beta", "top/Alpha/deep", "top/gamma", "top/.dot"}) {
    QVERIFY(QDir().mkpath(Path(QString::fromLatin1(folder))));
  }
  CSystemView tree;
  QVERIFY(tree.Initialize());
  // The first top-level item is the root "/".
  QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("/"));
  // OpenPath makes top's item current, and GetCurrentFolder reports its path.
  tree.OpenPath(Path(QStringLiteral("top")));
  QTreeWidgetItem* top = tree.currentItem();
  QVERIFY(top != nullptr);
  QCOMPARE(tree.GetCurrentFolder()->GetPath(), Path(QStringLiteral("top")));

  // A user expansion lists the subfolders, hidden ones too, by name ignoring case.
  top->setExpanded(true);
  QCOMPARE(Children(top), (QStringList{".dot", "Alpha", "beta", "gamma"}));
  QTreeWidgetItem* alpha = Child(top, QStringLiteral("Alpha"));
  alpha->setExpanded(true);
  QCOMPARE(Children(alpha), QStringList{"deep"});
  // Before expansion, deep shows an expand indicator although it has no subfolders. Expanding it
  // finds none and removes the indicator.
  QVERIFY(Child(alpha, QStringLiteral("deep"))->childIndicatorPolicy() != QTreeWidgetItem::DontShowIndicator);
  Child(alpha, QStringLiteral("deep"))->setExpanded(true);
  QCOMPARE(Child(alpha, QStringLiteral("deep"))->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

  // The folder beta goes away, delta comes; Alpha stays open through a collapse of top.
  QVERIFY(QDir(Path(QStringLiteral("top/beta"))).removeRecursively());
  QVERIFY(QDir().mkpath(Path(QStringLiteral("top/delta"))));
  QVERIFY(QDir().mkpath(Path(QStringLiteral("top/Alpha/deeper"))));
  // Collapsing and reopening top rereads the disk: beta goes, delta comes, and Alpha stays
  // expanded with its subfolders read again, so deeper shows up.
  top->setExpanded(false);
  top->setExpanded(true);
  QCOMPARE(Children(top), (QStringList{".dot", "Alpha", "delta", "gamma"}));
  // Alpha is looked up again, not reused from before the reread.
  alpha = Child(top, QStringLiteral("Alpha"));
  QVERIFY(alpha->isExpanded());
  QCOMPARE(Children(alpha), (QStringList{"deep", "deeper"}));

  // Refresh reaches the open folders below the root.
  QVERIFY(QDir().mkpath(Path(QStringLiteral("top/epsilon"))));
  // Refresh picks up epsilon under top without top being collapsed and reopened.
  tree.Refresh();
  QCOMPARE(Children(top), (QStringList{".dot", "Alpha", "delta", "epsilon", "gamma"}));
}

// QTEST_MAIN supplies main with the application object the widgets need, and runs every test slot.
QTEST_MAIN(BrowserTest)
#include "BrowserTest.moc"
